/*
 * Checks that the button for the temporary folder opens the picker at the right place and accepts
 * exactly one path, using a picker that notes its start folder and returns a prepared answer.
 */
#include "main/setup/pages/generalpage.h"

#include "main/setup/setupfolderpicker.h"
#include "platform/globals.h"
#include "ui/runtime/controls/textboxw.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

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
    // Set before the page is built, because the constructor copies it into the box and the first
    // case, with an empty box, falls back on it.
    g_TempPath = u"/var/tmp/velmor-test/temp"_s;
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
        { "", { u"/data/tmp"_s }, "/var/tmp/velmor-test/temp", "/data/tmp" },
        { " /srv/t ", { u"/a"_s, u"/b"_s }, "/srv/t", " /srv/t " }, // two: no change
        { "/srv/t", {}, "/srv/t", "/srv/t" }, // cancelled
    };
    for (const auto &c : cases) {
        picker.starts.clear();
        picker.answer = c.answer;
        page.txtTempFolder->setText(QString::fromUtf8(c.box));
        page.cmdSelectArchiveTempPath_Click();
        // Comparing the whole list also proves that one click opens the picker just once.
        EXPECT_EQ(picker.starts, QStringList { QString::fromUtf8(c.start) }) << c.box;
        EXPECT_EQ(page.txtTempFolder->Text(), QString::fromUtf8(c.after)) << c.box;
    }
}
