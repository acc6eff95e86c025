/*
 * Runs real modal task dialogs and checks the controls they build, the signals they raise and the
 * results they leave. The usual path is to fill a cTaskDialog after Init, queue a step with
 * whenOpen, then call ShowDialog, which blocks while the step runs inside the dialog's event loop.
 * The step has to be queued before ShowDialog and has to end in something that closes the dialog,
 * or the call would not return. Results are read once ShowDialog is back, when the control
 * accessors are null again. Some checks use no dialog at all and look at the stored settings
 * alone.
 */
#include "ui/toolkit/taskdialog.h"

#include "platform/compat/oledate.h"
#include "tests/support/ui/toolkit/answerwindow.h"
#include "tests/support/ui/toolkit/recordingshell.h"
#include "tests/support/testenv.h"
#include "ui/runtime/commandbars/imagemanager.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// Runs the steps once the dialog exists, each in its own turn of the loop.
void whenOpen(cTaskDialog &td, std::function<void()> step)
{
    // The zero timer puts the step off until the event loop turns again, so it does not run inside
    // the DialogCreated emission. The connection fires once, so each further ShowDialog on the
    // same object needs its own whenOpen. Steps may capture test locals by reference because
    // ShowDialog keeps the test body waiting.
    QObject::connect(
        &td, &cTaskDialog::DialogCreated, &td, [step] { QTimer::singleShot(0, step); },
        Qt::SingleShotConnection);
}

// Does not make the dialog visible; it fits the size to the contents and handles pending layout
// and paint events, so that a grab taken next shows the settled state.
void show(QDialog *dialog)
{
    dialog->adjustSize();
    QCoreApplication::processEvents();
}

} // namespace

TEST(TaskDialog, SettingsAndLists)
{
    cTaskDialog td;
    td.Init();
    EXPECT_EQ(td.zzComboGetInitialItem(), -1);
    td.ComboAddItem(QString());
    td.ComboAddItem(u"a"_s); // replaces the empty first item
    td.ComboAddItem(u"b"_s);
    QStringList texts;
    QList<qint32> images, overlays;
    // The return value is not the number of entries: two are left here and it gives 1.
    EXPECT_EQ(td.zzComboGetItemData(texts, images, overlays), 1);
    EXPECT_EQ(texts, QStringList({ u"a"_s, u"b"_s }));

    td.SetButtonHold(5);
    td.ReleaseButtonHold(5);
    // Releasing a hold leaves its slot in the list with 0 in it, so the list reads { 0 } and not
    // empty.
    EXPECT_EQ(td.zzGetButtonHolds(), QList<qint32>({ 0 }));
    td.EnableButton(1, 0);
    td.EnableButton(2, 0);
    td.EnableButton(3, 0);
    td.EnableButton(2, 1);
    // Enabling takes an id out of the middle and keeps the order of the rest: 1, 2, 3 without 2 is
    // { 1, 3 }.
    EXPECT_EQ(td.zzGetDisabledButtons(), QList<qint32>({ 1, 3 }));

    // Content takes its line break only once the flags ask for an input box.
    td.setContent(u"Name:"_s);
    EXPECT_EQ(td.Content(), u"Name:"_s);
    // Flags must be set before setContent, which looks at them at the time of the call; setting
    // them later does not change a text already stored.
    td.Flags = TDX_INPUT;
    td.setContent(u"Name:"_s);
    EXPECT_EQ(td.Content(), u"Name:\r\n"_s);

    td.SetCommonButtonIcon(8, 7);
    td.SetCommonButtonIcon(64, 9);
    // The six slots follow the bits of the button flags. Flag 8 is 1 << 3, so its icon 7 lands at
    // index 3; flag 64 would be index 6, past the end, and its icon 9 is dropped.
    EXPECT_EQ(td.zzGetCommonButtonIcon(), QList<qint32>({ 0, 0, 0, 7, 0, 0 }));
    // Without a dialog the live members only store.
    td.setSliderValue(4);
    EXPECT_EQ(td.SliderValue(), 4);
    // The items added above do not count as a selection while no dialog is open.
    EXPECT_EQ(td.ComboIndex(), -1);
}

TEST(TaskDialog, InputBoxRoundTrip)
{
    cTaskDialog td;
    td.Init();
    td.Flags = TDX_INPUT;
    td.setContent(u"Name of the profile:"_s);
    td.CommonButtons = TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON;
    td.setInputText(u"old"_s);
    whenOpen(td, [&] {
        ASSERT_TRUE(td.hWndInput());
        EXPECT_EQ(td.areaOf(td.hWndInput()), AreaContent);
        // Keyboard focus is demanded only of an active window, since a test run may never get its
        // window activated by the desktop.
        EXPECT_TRUE(td.hWndInput()->hasFocus() || !td.hWndDlg()->isActiveWindow());
        EXPECT_EQ(td.InputText(), u"old"_s);
        td.hWndInput()->setText(u"Ünïcode name"_s);
        show(td.hWndDlg());
        test::saveGrab(td.hWndDlg(), u"toolkit_taskdialog_input"_s);
        // Common buttons are found by their dialog result ids and not by their flags; 1 is OK.
        td.buttonById(1)->click();
    });
    EXPECT_TRUE(td.ShowDialog());
    EXPECT_EQ(td.ResultMain(), 1);
    EXPECT_EQ(td.ResultInput(), u"Ünïcode name"_s);
    // The first line break was added by setContent, the other two are padding added for the shown
    // page to make room for the input box. They stay in Content() after the dialog has closed.
    EXPECT_EQ(td.Content(), u"Name of the profile:\r\n\r\n\r\n"_s);
    EXPECT_EQ(td.hWndDlg(), nullptr);
    EXPECT_EQ(td.hWndInput(), nullptr);

    // An emptied box gives "" although a default was set.
    td.Init();
    // Init has dropped the earlier common buttons and none are set again, yet button 1 can be
    // clicked below: a dialog given no buttons still gets an OK button.
    td.Flags = TDX_INPUT;
    td.setInputText(u"default"_s);
    whenOpen(td, [&] {
        td.hWndInput()->clear();
        // A plain QDialog rejects itself on Escape, so this checks that the dialog stops the key;
        // the next line still needs the button to be there.
        QTest::keyClick(td.hWndDlg(), Qt::Key_Escape); // no Cancel button: Escape does nothing
        td.buttonById(1)->click();
    });
    td.ShowDialog();
    EXPECT_EQ(td.ResultInput(), QString());
}

TEST(TaskDialog, OneControlPerArea)
{
    cTaskDialog td;
    td.Init();
    td.Flags = TDX_INPUT | TDX_COMBO | TDX_DATETIME;
    td.VerifyText = u"Do not ask again"_s;
    td.InputAlign = AreaButtons; // taken by the check box
    td.ComboAlign = AreaContent;
    td.DateTimeAlign = AreaButtons; // placed all the same
    whenOpen(td, [&] {
        // A control whose area is taken is not created at all. It does not move to another area,
        // so callers must expect a null accessor even though the flag is set.
        EXPECT_EQ(td.hWndInput(), nullptr);
        ASSERT_TRUE(td.hWndCombo());
        EXPECT_EQ(td.areaOf(td.hWndCombo()), AreaContent);
        ASSERT_TRUE(td.hWndDateTime());
        EXPECT_EQ(td.areaOf(td.hWndDateTime()), AreaButtons);
        EXPECT_EQ(td.hWndCombo()->count(), 1); // an empty combo shows one empty entry
        // The spy has to exist before the popup opens, as it records only what is emitted after
        // its construction.
        QSignalSpy dropping(&td, &cTaskDialog::ComboDropdown);
        td.hWndCombo()->showPopup();
        td.hWndCombo()->hidePopup();
        EXPECT_EQ(dropping.count(), 1);
        td.CloseDialog();
    });
    td.ShowDialog();

    td.Init();
    // Here the alignments are left as Init sets them, and the input box wins over the combo box.
    td.Flags = TDX_INPUT | TDX_COMBO;
    whenOpen(td, [&] {
        EXPECT_TRUE(td.hWndInput());
        EXPECT_EQ(td.hWndCombo(), nullptr);
        td.CloseDialog();
    });
    td.ShowDialog();
}

TEST(TaskDialog, HeldButtonKeepsTheDialogOpen)
{
    cTaskDialog td;
    td.Init();
    td.AddCustomButton(100, u"Apply"_s);
    td.CommonButtons = TDCBF_CLOSE_BUTTON;
    // A held button still raises ButtonClick but leaves the dialog open. The first click below is
    // held, the second comes after the release and closes, which makes two signals and a result of
    // 100.
    td.SetButtonHold(100);
    QSignalSpy clicks(&td, &cTaskDialog::ButtonClick);
    whenOpen(td, [&] {
        td.buttonById(100)->click();
        EXPECT_TRUE(td.hWndDlg());
        td.ReleaseButtonHold(100);
        td.buttonById(100)->click();
    });
    td.ShowDialog();
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(td.ResultMain(), 100);
}

// The icons given to custom and common buttons are drawn on them, at the
// size asked for: the system libraries' ids from the desktop's icon theme,
// other values from the program's own icons.
TEST(TaskDialog, ButtonsDrawTheirIcons)
{
    // QIcon has no comparison of its own, so icons are compared by their pixels, at the same 24
    // pixels the buttons are given below.
    const auto image = [](const QIcon &icon) { return icon.pixmap(24).toImage(); };
    struct Case
    {
        qint32 flags;
        qint32 custom, cancel;
        QIcon customIcon, cancelIcon;
    };
    // The flag decides where an icon number is looked up: 3 is the theme's folder with
    // TDX_IMAGERES_BUTTON_ICONS and the program's own icon 3 without a flag. A cancel value of 0
    // means no icon.
    const Case cases[] = {
        { TDX_SHELL32_BUTTON_ICONS, 4, 32, ImageManager::themeIcon(u"folder-open"_s),
            ImageManager::themeIcon(u"user-trash"_s) },
        { TDX_IMAGERES_BUTTON_ICONS, 3, 84, ImageManager::themeIcon(u"folder"_s),
            ImageManager::themeIcon(u"dialog-warning"_s) },
        { 0, 3, 0, ImageManager::instance().icon(3), QIcon() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        // Two null images compare equal, so without this check a missing icon would let the
        // comparison below pass with nothing drawn.
        ASSERT_FALSE(c.customIcon.isNull());
        cTaskDialog td;
        td.Init();
        td.Flags = c.flags;
        td.AddCustomButton(100, u"Ordner"_s, c.custom);
        td.AddCustomButton(101, u"Ohne"_s);
        td.CommonButtons = TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON;
        td.SetCommonButtonIcon(TDCBF_CANCEL_BUTTON, c.cancel);
        td.SetWindowsButtonIconSize(24);
        whenOpen(td, [&] {
            QPushButton *custom = td.buttonById(100);
            ASSERT_NE(custom, nullptr);
            EXPECT_EQ(custom->iconSize(), QSize(24, 24));
            test::saveGrab(td.hWndDlg(),
                u"toolkit_taskdialog_buttonicons_"_s
                    + (c.flags & TDX_SHELL32_BUTTON_ICONS         ? u"shell32"_s
                            : c.flags & TDX_IMAGERES_BUTTON_ICONS ? u"imageres"_s
                                                                  : u"own"_s));
            EXPECT_EQ(image(custom->icon()), image(c.customIcon));
            EXPECT_TRUE(td.buttonById(101)->icon().isNull());
            EXPECT_TRUE(td.buttonById(1)->icon().isNull());
            if (c.cancelIcon.isNull())
                EXPECT_TRUE(td.buttonById(2)->icon().isNull());
            else
                EXPECT_EQ(image(td.buttonById(2)->icon()), image(c.cancelIcon));
            custom->click();
        });
        td.ShowDialog();
        EXPECT_EQ(td.ResultMain(), 100);
    }
}

TEST(TaskDialog, AutoCloseCountsSecondsWithoutTimerEvents)
{
    cTaskDialog td;
    td.Init();
    td.AutocloseTime = 1;
    td.CommonButtons = TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON;
    QSignalSpy timer(&td, &cTaskDialog::Timer);
    QSignalSpy autoClose(&td, &cTaskDialog::AutoClose);
    // A clock of the test's own: a quarter second passes at each reading.
    struct RestoreClock
    {
        // A clock with an empty nowMs brings back the steady one. Doing it in a destructor covers
        // an early return from the test too, so later tests do not run on this clock.
        ~RestoreClock() { SetTaskDialogClock({}); }
    } restore;
    qint64 now = 0;
    SetTaskDialogClock({ [&] { return now += 250; }, 5 });
    td.ShowDialog();
    // Closed once more than the one second had passed, not a tick sooner.
    EXPECT_EQ(now, 2250);
    EXPECT_EQ(autoClose.count(), 1);
    // The dialog ticks internally to count the time, but without TDF_CALLBACK_TIMER in the flags
    // those ticks are not passed on as Timer signals.
    EXPECT_EQ(timer.count(), 0);
    EXPECT_EQ(td.ResultMain(), 8); // the close button's id
}

TEST(TaskDialog, NavigateBuildsTheNextPage)
{
    cTaskDialog td;
    td.Init();
    td.setMainInstruction(u"Step 1"_s);
    td.AddCustomButton(10, u"Next"_s);
    // The hold lets the click raise ButtonClick without ending the dialog, so that the handler can
    // change the page in the open window.
    td.SetButtonHold(10);
    // This object is never shown. It only carries the settings of the next page, while td keeps
    // the window, the signals and the results.
    cTaskDialog page2;
    page2.Init();
    page2.setMainInstruction(u"Step 2"_s);
    page2.PageIndex = 2;
    page2.Flags = TDX_SLIDER;
    page2.SliderSetRange(0, 20, 5);
    page2.setSliderValue(7);
    page2.CommonButtons = TDCBF_OK_BUTTON;
    QSignalSpy navigated(&td, &cTaskDialog::Navigated);
    QObject::connect(&td, &cTaskDialog::ButtonClick, &td, [&](qint32 id) {
        if (id == 10)
            td.NavigatePage(page2);
    });
    whenOpen(td, [&] {
        // The click runs the handler, and with it NavigatePage, before it returns, so the new
        // page's slider can be asked for on the next line.
        td.buttonById(10)->click();
        ASSERT_TRUE(td.hWndSlider());
        EXPECT_EQ(td.hWndSlider()->value(), 7);
        EXPECT_EQ(td.PageIndex, 2);
        td.hWndSlider()->setValue(12);
        td.buttonById(1)->click();
    });
    td.ShowDialog();
    EXPECT_EQ(navigated.count(), 1);
    EXPECT_EQ(td.ResultMain(), 1);
    EXPECT_EQ(td.ResultSlider(), 12);
    // The object's own texts stay as they were.
    EXPECT_EQ(td.MainInstruction(), u"Step 1"_s);
    // With no dialog open there is nothing to navigate, and the call reports 0.
    cTaskDialog closed;
    EXPECT_EQ(closed.NavigatePage(page2), 0);
}

TEST(TaskDialog, ControlsAndPickers)
{
    cTaskDialog td;
    td.Init();
    td.Flags = TDX_COMBO | TDX_SLIDER | TDX_DATETIME;
    td.ComboAlign = AreaFooter;
    td.SliderAlign = AreaContent;
    td.DateTimeAlign = AreaButtons;
    td.DateTimeType = 6; // date, time with a check box
    td.setIconMain(TD_INFORMATION_ICON);
    td.setMainInstruction(u"Choose the options"_s);
    td.setContent(u"The slider, pickers and a footer combo box."_s);
    td.ComboAddItem(u"First"_s);
    td.ComboAddItem(u"Second"_s);
    td.ComboSetInitialItem(1);
    td.DateTimeSetInitial(OleDateFromParts(2024, 3, 1, 10, 30, 0));
    td.CommonButtons = TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON;
    QPixmap logo(48, 48);
    logo.fill(QColor(0x30, 0x80, 0xE0));
    td.SetLogoImage(logo, 0, 4, 4);
    whenOpen(td, [&] {
        // No footer text was set, but the combo box was aligned to the footer, so a single blank
        // is put in to make that area exist.
        EXPECT_EQ(td.Footer(), u" "_s); // the placeholder gives a footer area
        EXPECT_EQ(td.areaOf(td.hWndCombo()), AreaFooter);
        EXPECT_EQ(td.hWndCombo()->currentIndex(), 1);
        ASSERT_TRUE(td.hWndDateTime2());
        EXPECT_FALSE(td.hWndDateTime2()->isEnabled()); // first checked flag off
        // In this picker type the only check box belongs to the time picker, so flag 1 enables the
        // second control. With type 5 each picker has its own flag, and the second one's is 2.
        td.setDateTimeChecked(1);
        EXPECT_TRUE(td.hWndDateTime2()->isEnabled());
        td.hWndDateTime2()->setTime(QTime(18, 45));
        ASSERT_TRUE(td.hWndLogo());
        show(td.hWndDlg());
        test::saveGrab(td.hWndDlg(), u"toolkit_taskdialog_controls"_s);
        td.buttonById(1)->click();
    });
    td.ShowDialog();
    EXPECT_EQ(td.ResultComboIndex(), 1);
    EXPECT_EQ(td.ResultComboText(), u"Second"_s);
    // The result joins the two pickers: the date 1 March 2024 is left from the initial value, and
    // 18:45 from the second picker replaces its 10:30.
    EXPECT_EQ(OleDateToDateTime(td.ResultDateTime()), QDateTime(QDate(2024, 3, 1), QTime(18, 45)));
    EXPECT_EQ(td.ResultDateTimeChecked(), 1);
}

TEST(TaskDialog, NoticeWithVerification)
{
    cTaskDialog td;
    td.Init();
    td.setMainInstruction(QString());
    td.setContent(u"12 files will be moved to the trash."_s);
    td.CommonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
    td.setIconMain(TD_INFORMATION_ICON);
    td.VerifyText = u"Do not show this notice again"_s;
    whenOpen(td, [&] {
        show(td.hWndDlg());
        td.ClickVerification(1, 0);
        test::saveGrab(td.hWndDlg(), u"toolkit_taskdialog_notice"_s);
        // 6 is the result id of the Yes button, whatever its flag value is.
        td.buttonById(6)->click();
    });
    td.ShowDialog();
    EXPECT_EQ(td.ResultMain(), 6);
    EXPECT_EQ(td.ResultVerify(), 1);

    QString title;
    cTaskDialog simple;
    // Has to be set up before the call, because SimpleDialog blocks until its dialog has been
    // answered.
    test::answerWhenOpen<QDialog>([](QDialog *d) { d->findChildren<QPushButton *>().first()->click(); });
    EXPECT_EQ(simple.SimpleDialog(u"Done."_s, TDCBF_OK_BUTTON, title, QString(), 0, nullptr), 1);
    // The title is passed by reference; it went in empty and comes back filled with the one used.
    EXPECT_FALSE(title.isEmpty());
}

TEST(TaskDialog, LinksOpenAndStillRaiseTheirEvent)
{
    // Takes the place of the shell handler so that the link is recorded and no browser starts. The
    // former handler is put back before this local object goes out of scope.
    RecordingShell shell;
    ShellHandler *previous = SetShellHandler(&shell);
    cTaskDialog td;
    td.Init();
    td.Flags = TDF_ENABLE_HYPERLINKS | TDX_OPEN_LINKS;
    td.setContent(u"See <a href=\"https://example.org/help\">the help</a> & more"_s);
    QSignalSpy links(&td, &cTaskDialog::HyperlinkClick);
    whenOpen(td, [&] {
        QLabel *content = nullptr;
        for (QLabel *l : td.hWndDlg()->findChildren<QLabel *>()) {
            if (l->text().contains(u"href"_s))
                content = l;
        }
        ASSERT_TRUE(content);
        // The bare ampersand must be escaped for the label's rich text, while the anchor around
        // the link has to come through as markup.
        EXPECT_TRUE(content->text().contains(u"&amp; more"_s));
        // Emitting the label's own signal spares the test from finding the link's position on
        // screen for a mouse click.
        emit content->linkActivated(u"https://example.org/help"_s);
        td.buttonById(1)->click();
    });
    td.ShowDialog();
    SetShellHandler(previous);
    EXPECT_EQ(links.count(), 1);
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened.first(), QUrl(u"https://example.org/help"_s));
}

TEST(TaskDialog, TimerEventsExpansionAndProgress)
{
    cTaskDialog td;
    td.Init();
    td.Flags = TDF_CALLBACK_TIMER | TDF_SHOW_PROGRESS_BAR | TDX_INPUT;
    td.setContent(u"Working"_s);
    td.setExpandedInfo(u"Details"_s);
    td.CommonButtons = TDCBF_OK_BUTTON;
    QList<qint32> ticks;
    QObject::connect(&td, &cTaskDialog::Timer, &td, [&](qint32 ms) {
        ticks.append(ms);
        // ResetTimer only sets a flag for the dialog to act on, so its effect shows in a later
        // tick's value.
        if (ticks.size() == 1)
            td.ResetTimer();
        if (ticks.size() == 3)
            td.ClickButton(1);
    });
    whenOpen(td, [&] {
        td.ProgressSetRange(0, 50);
        td.ProgressSetValue(20);
        ASSERT_TRUE(td.hWndProgress());
        EXPECT_EQ(td.hWndProgress()->maximum(), 50);
        EXPECT_EQ(td.hWndProgress()->value(), 20);
        const QString padded = td.Content();
        EXPECT_TRUE(padded.endsWith(u"\r\n\r\n"_s));
        // Expanding takes the padding back, collapsing gives it again.
        for (QPushButton *b : td.hWndDlg()->findChildren<QPushButton *>()) {
            // The expand button is picked out by being flat, as no accessor gives it.
            if (b->isFlat())
                b->click();
        }
        // The padding is two line breaks of two characters each, hence the 4.
        EXPECT_EQ(td.Content(), padded.left(padded.size() - 4));
        for (QPushButton *b : td.hWndDlg()->findChildren<QPushButton *>()) {
            if (b->isFlat())
                b->click();
        }
        EXPECT_EQ(td.Content(), padded);
    });
    td.ShowDialog();
    ASSERT_EQ(ticks.size(), 3);
    // With ticks 200 ms apart, a count that ran on would go from about 200 to 400 and miss the
    // limit of 350; one begun again stays near 200.
    EXPECT_LT(ticks.at(1), ticks.at(0) + 150); // counted anew after the reset
}

TEST(TaskDialog, TwoPickersWithTheirChecks)
{
    cTaskDialog td;
    td.Init();
    td.Flags = TDX_DATETIME;
    td.DateTimeType = 5;
    td.DateTimeSetInitial(OleDateFromParts(2025, 6, 7, 8, 9, 10));
    td.setDateTimeChecked(2); // only the second
    whenOpen(td, [&] {
        ASSERT_TRUE(td.hWndDateTime() && td.hWndDateTime2());
        EXPECT_FALSE(td.hWndDateTime()->isEnabled());
        EXPECT_TRUE(td.hWndDateTime2()->isEnabled());
        EXPECT_EQ(td.DateTimeChecked(), 2);
        td.buttonById(1)->click();
    });
    td.ShowDialog();
    EXPECT_EQ(td.ResultDateTimeChecked(), 2);
    // Unchecking the first picker does not blank the value: the initial date and time come back
    // whole, and the checks have to be read separately.
    EXPECT_EQ(OleDateToDateTime(td.ResultDateTime()), QDateTime(QDate(2025, 6, 7), QTime(8, 9, 10)));
}

TEST(TaskDialog, AreaOfAfterTheDialogClosedIsNone)
{
    cTaskDialog td;
    td.Init();
    td.Flags = TDX_INPUT;
    whenOpen(td, [&] { td.buttonById(1)->click(); });
    td.ShowDialog();
    // The area layouts went with the dialog; asking must not reach them.
    QLineEdit stray;
    // The box was never part of the dialog, so -1 is the answer before and after closing.
    EXPECT_EQ(td.areaOf(&stray), -1);
}

TEST(TaskDialog, ButtonListsReadBackWithoutWidgets)
{
    TaskDialogConfig config;
    config.AddCustomButton(100, u"Apply"_s);
    config.AddCustomButton(101, u"Skip"_s, 3);
    config.AddRadioButton(7, u"Keep"_s);
    config.SetSplitButton(101);
    QList<qint32> ids;
    QStringList texts;
    config.GetCustomButtons(ids, texts);
    EXPECT_EQ(ids, QList<qint32>({ 100, 101 }));
    EXPECT_EQ(texts, QStringList({ u"Apply"_s, u"Skip"_s }));
    // The same lists are passed again while they still hold the custom buttons, so each getter
    // must replace their contents and not append to them.
    config.GetRadioButtons(ids, texts);
    EXPECT_EQ(ids, QList<qint32>({ 7 }));
    EXPECT_EQ(texts, QStringList({ u"Keep"_s }));
    config.ClearCustomButtons(); // takes the split button with it
    config.GetCustomButtons(ids, texts);
    EXPECT_TRUE(ids.isEmpty() && texts.isEmpty());
    EXPECT_EQ(config.zzGetSplitButton(), 0);
}
