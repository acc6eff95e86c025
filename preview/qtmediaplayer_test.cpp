/*
 * Drives the Qt Multimedia view through its own buttons and sliders with short tone files written
 * to a temporary directory, first as a bare widget, then inside the preview window. Player changes
 * arrive through the event loop, so steps that depend on them poll with waitFor before plain
 * expectations read the labels and buttons. Where no multimedia back end is found, the tests skip
 * instead of failing.
 */
#include "preview/qtmediaplayer.h"

#include "preview/frmpreview.h"
#include "preview/linkedpreviewcomponents.h"
#include "tests/support/preview/previewwindowfakes.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QAudioOutput>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMediaPlayer>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

#include <cmath>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// Tests the condition before each pass and once more after the loop, so one that comes true in the
// last pass before the deadline still counts. A condition that holds at the start processes no
// events at all.
bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    for (QDeadlineTimer deadline(ms); !done() && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A quiet 440 Hz tone, 8 kHz mono, of the given whole seconds.
QString writeToneWav(const QTemporaryDir &dir, const QString &name, int seconds)
{
    const quint32 samples = 8000 * quint32(seconds);
    QByteArray b;
    // Both helpers copy the number's bytes as they lie in memory, which gives the little-endian
    // order of RIFF on a little-endian host.
    auto u32 = [&](quint32 v) { b.append(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [&](quint16 v) { b.append(reinterpret_cast<const char *>(&v), 2); };
    b.append("RIFF");
    // The RIFF size counts what follows this field: 4 bytes of WAVE, 24 of the fmt chunk and 8 of
    // the data header make 36, plus two bytes per sample. Three seconds are 24000 samples, so
    // 48036.
    u32(36 + samples * 2);
    b.append("WAVEfmt ");
    // A 16-byte PCM format: one channel, 8000 samples and so 16000 bytes a second, 2 bytes per
    // frame, 16 bits per sample.
    u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
    b.append("data");
    u32(samples * 2);
    // The step through qint16 keeps the sign bits of the negative half wave: -500 is stored as
    // 65036.
    for (quint32 i = 0; i < samples; ++i)
        u16(quint16(qint16(std::lround(500 * std::sin(2 * M_PI * 440 * i / 8000.0)))));
    const QString path = dir.filePath(name);
    // Closed and flushed by its destructor on return, so the player opens a complete file.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
    return path;
}

} // namespace

// Walks one view through empty, loaded, playing, paused, moved and stopped. Each stage starts from
// the one before, so a failed wait for a state ends the test.
TEST(QtMediaPlayerControls, ThePanelShowsTheMediaAndTheBarSeeks)
{
    QTemporaryDir dir;
    // The space, # and % check the way from path to URL: taken as URL text, the name would be cut
    // at the #.
    const QString wav = writeToneWav(dir, u"tone #1%.wav"_s, 3);
    QtMediaPlayerView view;
    if (!view.available())
        GTEST_SKIP() << "no Qt Multimedia back end";
    view.resize(480, 300);
    view.show();
    EXPECT_FALSE(view.controlPanel()->isVisible());
    view.setControlPanelVisible(true);
    EXPECT_TRUE(view.controlPanel()->isVisible());
    // Nothing open yet: nothing to play or to seek.
    EXPECT_EQ(view.timeText(), u"00:00 / 00:00"_s);
    EXPECT_FALSE(view.button(QtMediaPlayerView::PlayButton)->isEnabled());
    EXPECT_FALSE(view.positionSlider()->isEnabled());

    ASSERT_TRUE(view.load(wav));
    ASSERT_TRUE(waitFor([&] { return view.player()->mediaStatus() == QMediaPlayer::LoadedMedia; }));
    // The bar counts milliseconds, so three seconds give 3000. The duration has a wait of its own,
    // apart from the loaded status.
    ASSERT_TRUE(waitFor([&] { return view.positionSlider()->maximum() == 3000; }));
    EXPECT_EQ(view.timeText(), u"00:00 / 00:03"_s);
    EXPECT_EQ(view.statusText(), u"Stopped"_s);
    EXPECT_TRUE(view.button(QtMediaPlayerView::PlayButton)->isEnabled());
    EXPECT_FALSE(view.button(QtMediaPlayerView::PauseButton)->isEnabled());
    EXPECT_FALSE(view.button(QtMediaPlayerView::StopButton)->isEnabled());

    view.button(QtMediaPlayerView::PlayButton)->click();
    ASSERT_TRUE(waitFor([&] { return view.player()->playbackState() == QMediaPlayer::PlayingState; }));
    EXPECT_EQ(view.statusText(), u"Playing"_s);
    EXPECT_FALSE(view.button(QtMediaPlayerView::PlayButton)->isEnabled());
    EXPECT_TRUE(view.button(QtMediaPlayerView::PauseButton)->isEnabled());
    EXPECT_TRUE(view.button(QtMediaPlayerView::StopButton)->isEnabled());
    view.button(QtMediaPlayerView::PauseButton)->click();
    ASSERT_TRUE(waitFor([&] { return view.player()->playbackState() == QMediaPlayer::PausedState; }));
    EXPECT_EQ(view.statusText(), u"Paused"_s);
    EXPECT_TRUE(view.button(QtMediaPlayerView::PlayButton)->isEnabled());
    EXPECT_TRUE(view.button(QtMediaPlayerView::StopButton)->isEnabled());

    // The user moves the bar: the player goes there and the display follows.
    ASSERT_TRUE(waitFor([&] { return view.positionSlider()->isEnabled(); }));
    // With no mouse press the slider emits no sliderMoved, so the view has to seek on the value
    // change or the slider action.
    view.positionSlider()->setSliderPosition(2000);
    // The player is paused, so the position doesn't run on; the 300 ms allow for a back end that
    // lands near the target rather than on it.
    EXPECT_TRUE(waitFor([&] { return std::abs(view.player()->position() - 2000) < 300; }))
        << view.player()->position();
    EXPECT_EQ(view.timeText(), u"00:02 / 00:03"_s);
    EXPECT_EQ(view.positionSlider()->value(), 2000);
    test::saveGrab(&view, u"preview_qtmediaplayer"_s);

    view.button(QtMediaPlayerView::StopButton)->click();
    ASSERT_TRUE(waitFor([&] { return view.player()->playbackState() == QMediaPlayer::StoppedState; }));
    EXPECT_EQ(view.statusText(), u"Stopped"_s);
    EXPECT_TRUE(waitFor([&] { return view.timeText() == u"00:00 / 00:03"_s; }))
        << view.timeText().toStdString();
    EXPECT_EQ(view.positionSlider()->value(), 0);

    view.setControlPanelVisible(false);
    EXPECT_FALSE(view.controlPanel()->isVisible());
}

TEST(QtMediaPlayerControls, VolumeAndTheBarsSwitch)
{
    QTemporaryDir dir;
    const QString wav = writeToneWav(dir, u"v.wav"_s, 2);
    QtMediaPlayerView view;
    if (!view.available())
        GTEST_SKIP() << "no Qt Multimedia back end";
    view.setControlPanelVisible(true);
    view.show();
    EXPECT_EQ(view.volumeSlider()->value(), 100);
    // No wait follows: the slider must reach the audio output within the call, with 25 of 100
    // becoming 0.25.
    view.volumeSlider()->setValue(25);
    EXPECT_FLOAT_EQ(view.audioOutput()->volume(), 0.25f);
    view.volumeSlider()->setValue(0);
    EXPECT_FLOAT_EQ(view.audioOutput()->volume(), 0.0f);

    ASSERT_TRUE(view.load(wav));
    // Waits until the bar has come on by itself, so that switching it off below is a real change.
    ASSERT_TRUE(waitFor([&] { return view.positionSlider()->isEnabled(); }));
    view.setPositionSliderEnabled(false);
    EXPECT_FALSE(view.positionSlider()->isEnabled());
    // Loading again keeps the bar switched off until it is switched on.
    ASSERT_TRUE(view.load(wav));
    // That something stays off can't be waited for; one pass delivers the events that are already
    // queued.
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.positionSlider()->isEnabled());
    view.setPositionSliderEnabled(true);
    EXPECT_TRUE(view.positionSlider()->isEnabled());

    // An emptied player has nothing to seek or to play; its display is back at zero.
    view.clearMedia();
    ASSERT_TRUE(waitFor([&] { return view.player()->mediaStatus() == QMediaPlayer::NoMedia; }));
    EXPECT_FALSE(view.positionSlider()->isEnabled());
    EXPECT_FALSE(view.button(QtMediaPlayerView::PlayButton)->isEnabled());
    EXPECT_EQ(view.timeText(), u"00:00 / 00:00"_s);
    EXPECT_EQ(view.statusText(), QString());
}

TEST(QtMediaPlayerControls, ThePreviewWindowShowsThemWithTheFile)
{
    QTemporaryDir dir;
    previewfakes::FakePreviewHost host;
    for (int l = 0; l < PreviewListCount; ++l)
        host.lists.fillDefaults(PreviewList(l));
    frmPreview w(host, LinkedPreviewComponents());
    w.resize(560, 420);
    w.show();
    // Only the value 2 will do here, while ResultWindowPreview::mPlayerOk accepts any value but 0.
    if (w.MPlayerOK != 2)
        GTEST_SKIP() << "no Qt Multimedia back end";
    // The player is made only when a file first goes to it.
    EXPECT_EQ(w.wmpPlayer().widget(), nullptr);
    const TreeListRowId g = host.addGroup(u"g"_s);
    // Set before the show call, which takes no path: the window has to ask its host for the file.
    host.current = host.addFile(g, writeToneWav(dir, u"w.wav"_s, 2));
    w.Report_FilePreview_Show(false, true, 403, 1);
    auto *view = dynamic_cast<QtMediaPlayerView *>(w.wmpPlayer().widget());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->controlPanel()->isVisible());
    // No button is clicked here: unlike the bare view, which loads stopped, the window starts the
    // playback itself.
    EXPECT_TRUE(waitFor([&] { return view->statusText() == u"Playing"_s; }))
        << view->statusText().toStdString();
    EXPECT_TRUE(waitFor([&] { return view->positionSlider()->maximum() == 2000; }));
    EXPECT_FALSE(view->button(QtMediaPlayerView::PlayButton)->isEnabled());
    EXPECT_TRUE(view->button(QtMediaPlayerView::PauseButton)->isEnabled());
    EXPECT_TRUE(view->button(QtMediaPlayerView::StopButton)->isEnabled());
    EXPECT_TRUE(view->positionSlider()->isEnabled());
    // Only the end is compared, as the elapsed time on the left moves on during playback.
    EXPECT_TRUE(view->timeText().endsWith(u" / 00:02"_s)) << view->timeText().toStdString();
    // The controls lie inside the view area, above the window's status bar.
    EXPECT_LE(view->controlPanel()->mapTo(&w, QPoint(0, view->controlPanel()->height())).y(), w.m_ViewHeight);
    test::saveGrab(&w, u"preview_window_qtmediaplayer"_s);
}
