/*
 * Runs the sound buttons against a scripted file picker and a player that counts its calls, so no
 * dialog opens and nothing sounds. The page gets both through its services, and clicks are made by
 * calling cmdSoundFile_Click directly.
 */
#include "main/setup/pages/searchrunpage.h"

#include "main/setup/setupfolderpicker.h"
#include "main/setup/setupsoundplayer.h"
#include "platform/globals.h"
#include "ui/runtime/controls/textboxw.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

struct Picker final : SetupFolderPicker
{
    QString BrowseFile(QWidget *, const QString &start, const QString &) override
    {
        starts << start;
        // Answers are used up in order; with none left it returns the empty path of a cancelled
        // dialog.
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QStringList starts, answers;
};

struct Sound final : SetupSoundPlayer
{
    bool SetFileName(const QString &file, QString &error, qint32 &number) override
    {
        files << file;
        // Error and number are filled even on success, so the page has to go by the return value.
        error = u"no sound"_s;
        number = 5;
        return file.endsWith(QLatin1String(".wav"));
    }
    void Play() override { ++plays; }
    void Stop() override { ++stops; }
    QStringList files;
    qint32 plays = 0, stops = 0;
};

} // namespace

TEST(SearchRunPage, TheSoundButtonsWorkOnThePageAlone)
{
    // Must precede the page, which reads it while building the sound box.
    g_AppPath = u"/opt/velmor"_s;
    QWidget host;
    Picker picker;
    Sound sound;
    SearchRunPage page(&host,
        { [&]() -> SetupFolderPicker & { return picker; }, [&]() -> SetupSoundPlayer & { return sound; } });
    EXPECT_EQ(page.txtSoundFile->Text(), u"/opt/velmor/sound/4.mp3"_s);
    page.txtSoundFile->setText(u"  "_s);
    picker.answers = { u"/music/ding.wav"_s };
    page.cmdSoundFile_Click(0);
    EXPECT_EQ(picker.starts, QStringList { u"/opt/velmor/sound"_s }); // an empty box starts there
    EXPECT_EQ(page.txtSoundFile->Text(), u"/music/ding.wav"_s);
    page.cmdSoundFile_Click(1); // no such file: nothing plays
    EXPECT_EQ(sound.plays, 0);
    page.cmdSoundFile_Click(2);
    EXPECT_EQ(sound.stops, 1);
}
