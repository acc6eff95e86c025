/*
 * Builds two data folders with entries that compete for text/plain, checks which ones are found
 * and in what order, then splits several Exec values for a file name full of shell characters.
 */
#include "platform/desktopapps.h"

#include "tests/support/temptree.h"

#include <gtest/gtest.h>

using namespace velmor;

TEST(DesktopApps, ApplicationsOfMimeTypeAndTheirArguments)
{
    // The user folder is passed first, so its edit.desktop wins over the system one.
    test::TempTree user, system;
    user.createFile("applications/edit.desktop",
        "[Desktop Entry]\nType=Application\nName=Zed Editor\nExec=zed --new %F\nMimeType=text/plain;\n");
    // This entry lists the right type and has an Exec, so NoDisplay alone keeps it out.
    user.createFile("applications/hidden.desktop",
        "[Desktop Entry]\nType=Application\nName=H\nExec=h %f\nNoDisplay=true\nMimeType=text/plain;\n");
    system.createFile("applications/edit.desktop", // shadowed by the user's entry of the same id
        "[Desktop Entry]\nType=Application\nName=Old\nExec=old %f\nMimeType=text/plain;\n");
    // The second group brings another Name; expecting "Alpha View" shows that keys outside
    // [Desktop Entry] are ignored.
    system.createFile("applications/view.desktop",
        "[Desktop Entry]\nType=Application\nName=Alpha View\nExec=\"/opt/a b/view\" %u\n"
        "MimeType=image/png;text/plain;\n[Desktop Action x]\nName=Other\n");
    system.createFile("applications/img.desktop",
        "[Desktop Entry]\nType=Application\nName=Img\nExec=img %f\nMimeType=image/png;\n");
    const QList<DesktopApplication> apps
        = ApplicationsForMimeType(QStringLiteral("text/plain"), { user.path(), system.path() });
    // Of the five entries the NoDisplay one, the shadowed one and the image one drop out.
    ASSERT_EQ(apps.size(), 2);
    EXPECT_EQ(apps[0].name, QStringLiteral("Alpha View"));
    EXPECT_EQ(apps[1].name, QStringLiteral("Zed Editor"));

    // The quote, blanks, dollar sign and semicolon must arrive unchanged within a single argument.
    const QString file = QStringLiteral("/data/it's a $file; rm -rf ~.txt");
    // In the third row %i vanishes without leaving an empty argument, and 100%% becomes 100%.
    const struct
    {
        const char *exec;
        QStringList args;
    } cases[] = {
        { "zed --new %F", { QStringLiteral("zed"), QStringLiteral("--new"), file } },
        { "\"/opt/a b/view\" %u",
            { QStringLiteral("/opt/a b/view"),
                QStringLiteral("file:///data/it's%20a%20$file;%20rm%20-rf%20~.txt") } },
        { "app --title=\"say \\\"hi\\\"\" %i %f 100%%",
            { QStringLiteral("app"), QStringLiteral("--title=say \"hi\""), file, QStringLiteral("100%") } },
        { "broken \"quote", {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExecArguments(QString::fromUtf8(c.exec), file), c.args) << c.exec;
}
