/*
 * Tests the choice of applications and the way a file reaches them, on desktop entries written to
 * temporary folders. The first two tests call the query functions with explicit folders, so the
 * desktop of the machine has no part in the result. The last one starts a real script, which
 * records its arguments, and follows the link it was given back to the file.
 */
#include "platform/desktop/desktopapps.h"

#include "platform/files/filename.h"
#include "tests/support/temptree.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(DesktopApps, ApplicationsOfMimeTypeAndTheirArguments)
{
    test::TempTree user, system;
    user.createFile("applications/edit.desktop",
        "[Desktop Entry]\nType=Application\nName=Zed Editor\nExec=zed --new %F\nMimeType=text/plain;\n");
    // Lists the type and has an Exec, so NoDisplay alone keeps it out.
    user.createFile("applications/hidden.desktop",
        "[Desktop Entry]\nType=Application\nName=H\nExec=h %f\nNoDisplay=true\nMimeType=text/plain;\n");
    system.createFile("applications/edit.desktop", // shadowed by the user's entry of the same id
        "[Desktop Entry]\nType=Application\nName=Old\nExec=old %f\nMimeType=text/plain;\n");
    // The Name in the action group must not replace Alpha View.
    system.createFile("applications/view.desktop",
        "[Desktop Entry]\nType=Application\nName=Alpha View\nExec=\"/opt/a b/view\" %u\n"
        "MimeType=image/png;text/plain;\n[Desktop Action x]\nName=Other\n");
    system.createFile("applications/img.desktop",
        "[Desktop Entry]\nType=Application\nName=Img\nExec=img %f\nMimeType=image/png;\n");
    const QList<DesktopApplication> apps
        = ApplicationsForMimeType(u"text/plain"_s, { user.path(), system.path() });
    // Five entries leave two: the hidden one, the shadowed one and the image viewer fall away.
    // Alpha View comes first by name, although the user's folder is read before the system's.
    ASSERT_EQ(apps.size(), 2);
    EXPECT_EQ(apps[0].name, u"Alpha View"_s);
    EXPECT_EQ(apps[1].name, u"Zed Editor"_s);

    // Holds blanks, a quote, a dollar sign and a semicolon: characters at which a shell or a
    // second split would break the name apart.
    const QString file = u"/data/it's a $file; rm -rf ~.txt"_s;
    // In the third case %i leaves no argument and 100%% becomes 100%. In the last the open quote
    // gives an empty list.
    const struct
    {
        const char *exec;
        QStringList args;
    } cases[] = {
        { "zed --new %F", { u"zed"_s, u"--new"_s, file } },
        { "\"/opt/a b/view\" %u",
            { u"/opt/a b/view"_s, u"file:///data/it%27s%20a%20%24file%3B%20rm%20-rf%20~.txt"_s } },
        { "app --title=\"say \\\"hi\\\"\" %i %f 100%%",
            { u"app"_s, u"--title=say \"hi\""_s, file, u"100%"_s } },
        { "broken \"quote", {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExecArguments(QString::fromUtf8(c.exec), file), c.args) << c.exec;
    // A name that is not UTF-8 goes to a program taking addresses as its own bytes.
    EXPECT_EQ(ExecArguments(u"view %u"_s, FileNameFromBytes("/d/caf\xe9 \xc3\xa9")),
        (QStringList { u"view"_s, u"file:///d/caf%E9%20%C3%A9"_s }));
}

TEST(DesktopApps, AssociationsOfTheTypeAndItsParentsInTheirOrder)
{
    test::TempTree config, dataHome, system;
    const auto entry = [](const char *name, const char *types) -> QByteArray {
        return QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=" + name
            + " %f\nIcon=" + name + "-icon\nMimeType=" + types + "\n";
    };
    dataHome.createFile("applications/listed.desktop", entry("Listed", "text/plain;"));
    dataHome.createFile("applications/default.desktop", entry("Zdefault", "text/plain;"));
    // Lists no type, so only the added association can bring it in. The same holds for
    // gnome-only.desktop.
    dataHome.createFile("applications/added.desktop", entry("Added", ""));
    dataHome.createFile("applications/removed.desktop", entry("Removed", "text/plain;"));
    dataHome.createFile("applications/csrc.desktop", entry("Csrc", "text/x-csrc;"));
    system.createFile("applications/other.desktop", entry("Another", "text/plain;"));
    system.createFile("applications/gnome-only.desktop", entry("Gnome", ""));
    config.createFile("mimeapps.list",
        "[Default Applications]\ntext/plain=default.desktop;missing.desktop;\n"
        "[Added Associations]\ntext/plain=added.desktop;\n"
        "[Removed Associations]\ntext/plain=removed.desktop;\n");
    config.createFile("gnome-mimeapps.list", "[Added Associations]\ntext/plain=gnome-only.desktop;\n");
    XdgFolders folders;
    folders.configHome = config.path();
    folders.dataHome = dataHome.path();
    folders.dataDirs = { system.path() };
    // This folder does not exist; its association files are skipped.
    folders.configDirs = { config.path() + u"/none"_s };

    // Sets the desktops in the shared folders, where they stay after the call.
    const auto names = [&](const QStringList &types, const QStringList &desktops) {
        folders.desktops = desktops;
        QStringList out;
        for (const DesktopApplication &a : AssociatedApplications(types, folders))
            out << a.name;
        return out;
    };
    // Zdefault is the default, and missing.desktop beside it has no entry. Added comes from the
    // added associations, then Another and Listed by name. Removed lists the type but was taken
    // out, and Gnome needs its desktop to be named.
    EXPECT_EQ(names({ u"text/plain"_s }, {}),
        (QStringList { u"Zdefault"_s, u"Added"_s, u"Another"_s, u"Listed"_s }));
    // The list of the desktop is stronger than mimeapps.list in the same folder, so even its added
    // association comes before the default of the general file.
    EXPECT_EQ(names({ u"text/plain"_s }, { u"gnome"_s }).value(0), u"Gnome"_s);
    // A C file: its own type first, then what it derives from.
    EXPECT_EQ(names({ u"text/x-csrc"_s, u"text/plain"_s }, {}).mid(0, 2),
        (QStringList { u"Csrc"_s, u"Zdefault"_s }));
    // The desktops are empty again from the last call of names, so the default application is
    // first.
    EXPECT_EQ(AssociatedApplications({ u"text/plain"_s }, folders).value(0).icon, u"Zdefault-icon"_s);
}

TEST(DesktopApps, ANameThatIsNotUtf8ReachesTheProgramAsALinkToTheSameFile)
{
    test::TempTree tree;
    // Neither byte is valid here: E9 would need continuation bytes where a blank follows, and FF
    // never occurs in UTF-8. The plain .txt lets the link keep its extension.
    const QByteArray file = tree.createFile("caf\xE9 \xFF.txt", "x");
    const QByteArray recorded = tree.absolute("argv.txt");
    // Writes one argument per line, so a path split at its blank would show as two lines.
    const QByteArray script = tree.createFile("record.sh",
        "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + recorded + ".tmp\"\nmv \"" + recorded + ".tmp\" \""
            + recorded + "\"\n");
    ASSERT_EQ(::chmod(script.constData(), 0700), 0);
    const DesktopApplication app { u"r.desktop"_s, u"R"_s, QString::fromUtf8(script) + u" %f"_s, {} };
    ASSERT_TRUE(LaunchDesktopApplication(app, FileNameFromBytes(file)));
    QFile out(QString::fromUtf8(recorded));
    // The script moves its record into place when it is done.
    QFileSystemWatcher folder({ tree.path() });
    QSignalSpy changed(&folder, &QFileSystemWatcher::directoryChanged);
    // The file is looked for before each wait, since the script may have finished before the
    // watcher was set up. Other changes in the folder only cause another look; 15 seconds without
    // a change end the loop.
    while (!out.exists() && changed.wait(15000)) { }
    ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << "the program did not run";
    const QByteArray passed = out.readAll().trimmed();
    EXPECT_TRUE(passed.endsWith("/file.txt")) << passed.constData();
    char target[4096] = {};
    // readlink writes no end mark. The zeroed array and the byte held back keep the target
    // terminated.
    ASSERT_GT(::readlink(passed.constData(), target, sizeof target - 1), 0);
    // The link must lead to the original name byte for byte.
    EXPECT_EQ(QByteArray(target), file);
}
