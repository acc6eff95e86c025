#include "preview/vlcplayer.h"

#include "tests/support/media/audiofiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    for (QDeadlineTimer deadline(ms); !done() && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A silent mono clip of the given length.
QString writeWav(const QTemporaryDir &dir, quint32 seconds)
{
    const QString path = dir.filePath(u"clip.wav"_s);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(test::SilentWav(seconds));
    return path;
}

// The user holds the slider's handle and moves it to the value.
void drag(QSlider *slider, int value)
{
    slider->setSliderDown(true);
    slider->setSliderPosition(value);
}

} // namespace

TEST(VlcPlayer, TipTexts)
{
    const std::pair<const char *, const char *> times[] = { { "205", "00:03:25" }, { "0", "00:00:00" },
        { "32768", "9:06:08" }, { "12.7", "00:00:12" }, { "abc", "abc" }, { "", "" } };
    for (auto [tip, shown] : times)
        EXPECT_EQ(
            VlcPlayerView::vlcTimeSlider_ModifyTipText(QString::fromLatin1(tip)), QString::fromLatin1(shown))
            << tip;
    EXPECT_EQ(VlcPlayerView::vlcVolumeSlider_ModifyTipText(u"75"_s), u"75%"_s);

    // Without a player the buttons do nothing, the fit button keeps its state.
    VlcPlayerView none(nullptr);
    none.button(4)->click();
    none.cmdVLC_Click(4);
    EXPECT_FALSE(none.button(4)->isChecked());
}

TEST(VlcPlayer, ThePanelFollowsTheClipAndTheSlidersShowTheirTips)
{
    QTemporaryDir dir;
    const QString clip = writeWav(dir, 20);
    // ALSA's null device: a real audio output (volume and mute) that plays to nowhere.
    std::shared_ptr<LibVlc> vlc = LoadLibVlc(
        { u"--aout=alsa"_s, u"--alsa-audio-device=null"_s, u"--vout=vdummy"_s, u"--no-video-title-show"_s });
    if (!vlc)
        GTEST_SKIP() << "libvlc 3 with its plug-ins is not installed";
    VlcPlayerView view(vlc);
    view.resize(480, 300);
    view.show();
    view.setMediaInList(true);
    ASSERT_TRUE(view.load(clip));
    view.setControlPanelVisible(true);

    view.cmdVLC_Click(0);
    if (!waitFor([&] { return view.button(0)->text() == u";"_s; })
        || !waitFor([&] { return view.playerVolume() >= 0; }, 3000))
        GTEST_SKIP() << "libvlc found no audio output it can open here (ALSA's null device)";
    ASSERT_TRUE(waitFor([&] { return view.timeSlider()->maximum() == 20; }));
    EXPECT_EQ(view.completeTimeText(), u"00:00:20"_s);
    EXPECT_TRUE(view.timeSlider()->isEnabled());
    EXPECT_TRUE(view.button(2)->isEnabled());
    EXPECT_TRUE(view.button(3)->isEnabled());
    EXPECT_FALSE(view.button(1)->isEnabled()); // no picture: no full screen

    // The volume reaches the player while it plays; its tip has the percent sign.
    drag(view.volumeSlider(), 75);
    EXPECT_EQ(view.volumeSliderTip(), u"75%"_s);
    EXPECT_EQ(QToolTip::text(), u"75%"_s);
    view.volumeSlider()->setSliderDown(false);
    // The audio output takes the volume once it runs; the panel hands it on again until then.
    EXPECT_TRUE(waitFor([&] { return view.playerVolume() == 75; })) << view.playerVolume();

    view.cmdVLC_Click(3);
    EXPECT_TRUE(waitFor([&] { return view.button(3)->text() == u"x"_s; }));
    view.cmdVLC_Click(3);
    EXPECT_TRUE(waitFor([&] { return view.button(3)->text() == u"X"_s; }));

    const bool fitted = view.button(4)->isChecked();
    view.cmdVLC_Click(4);
    EXPECT_NE(view.button(4)->isChecked(), fitted);
    view.button(4)->click();
    EXPECT_EQ(view.button(4)->isChecked(), fitted);

    view.cmdVLC_Click(0); // pause
    EXPECT_TRUE(waitFor([&] { return view.button(0)->text() == u"4"_s; }));
    EXPECT_FALSE(view.button(3)->isEnabled());
    EXPECT_TRUE(view.button(2)->isEnabled());
    view.cmdVLC_Click(0); // on again
    EXPECT_TRUE(waitFor([&] { return view.button(0)->text() == u";"_s; }));

    // A seek by the slider: the tip and the position show the time text, and the
    // player's own time events leave the held slider where the user put it.
    drag(view.timeSlider(), 15);
    EXPECT_EQ(view.timeSliderTip(), u"00:00:15"_s);
    EXPECT_EQ(QToolTip::text(), u"00:00:15"_s);
    EXPECT_EQ(view.currentTimeText(), u"00:00:15"_s);
    view.xVLC_MediaPlayerTimeChanged(1400);
    EXPECT_EQ(view.currentTimeText(), u"00:00:01"_s);
    EXPECT_EQ(view.timeSlider()->value(), 15);
    view.timeSlider()->setSliderDown(false);
    // Let go, the slider follows the player from where it was sent.
    EXPECT_TRUE(waitFor([&] { return view.currentTimeText() >= u"00:00:15"_s; }));

    view.cmdVLC_Click(2);
    EXPECT_TRUE(waitFor([&] { return !view.timeSlider()->isEnabled(); }));
    EXPECT_EQ(view.currentTimeText(), u"00:00:00"_s);
    EXPECT_EQ(view.completeTimeText(), u"00:00:20"_s);
    EXPECT_EQ(view.timeSlider()->value(), 0);
    EXPECT_FALSE(view.button(2)->isEnabled());
}
