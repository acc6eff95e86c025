#include "main/setup/pages/generalpage.h"

#include "main/setup/setupfolderpicker.h"
#include "platform/globals.h"
#include "ui/runtime/controls/textboxw.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace velmor;

namespace {

struct Picker final : SetupFolderPicker
{
    QStringList PickPaths(QWidget *, const Request &request) override
    {
        starts << request.startFolder;
        return answer;
    }
    QStringList starts, answer;
};

} // namespace

TEST(GeneralPage, TheTempFolderTakesOnePickedFolder)
{
    g_TempPath = QStringLiteral("/var/tmp/velmor-test/temp");
    QWidget host;
    Picker picker;
    GeneralPage::Services services;
    services.picker = [&]() -> SetupFolderPicker & { return picker; };
    services.formActivated = [] { return false; };
    GeneralPage page(&host, std::move(services));
    const struct
    {
        const char *box;
        QStringList answer;
        const char *start;
        const char *after;
    } cases[] = {
        { "", { QStringLiteral("/data/tmp") }, "/var/tmp/velmor-test/temp", "/data/tmp" },
        { " /srv/t ", { QStringLiteral("/a"), QStringLiteral("/b") }, "/srv/t",
            " /srv/t " }, // two: no change
        { "/srv/t", {}, "/srv/t", "/srv/t" }, // cancelled
    };
    for (const auto &c : cases) {
        picker.starts.clear();
        picker.answer = c.answer;
        page.txtTempFolder->setText(QString::fromUtf8(c.box));
        page.cmdSelectArchiveTempPath_Click();
        EXPECT_EQ(picker.starts, QStringList { QString::fromUtf8(c.start) }) << c.box;
        EXPECT_EQ(page.txtTempFolder->Text(), QString::fromUtf8(c.after)) << c.box;
    }
}
