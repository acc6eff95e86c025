// The result window as its parts see it (frame and search window), its
// layout, the notification-area icon and the dark colouring.

#include "result/window/frmdupsearch_parts.h"
#include "result/window/resultwindowcompanions.h"

#include "app/ui/trayicon.h"
#include "app/ui/translate.h"
#include "controls/common/memberaccess.h"
#include "controls/frame/krframe.h"
#include "controls/scrollcontainer/scrollcontainer.h"
#include "controls/splitter/splitter2.h"
#include "platform/compat/errortrap.h"
#include "platform/globals.h"
#include "records/searchstate.h"
#include "result/files/savedresult.h"
#include "result/marking/marking.h"
#include "search/run/panel/searchpanel.h"
#include "search/run/searchrun.h"
#include "ui/runtime/commandbars/commandbarsview.h"
#include "ui/runtime/controls/textboxw.h"
#include "ui/runtime/controls/vbcontrol.h"
#include "ui/runtime/treelist/treelistview.h"
#include "ui/toolkit/widehelpers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolTip>
#include <QWidgetAction>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Names the class in the error traps below. The unnamed namespace gives this file its own copy, so
// it does not clash with the same constant beside the constructor.
const QString kModule = u"frmDupSearch"_s;

// Reads a colour with red in the lowest byte, the reverse of Qt's QRgb order, so it must not be
// passed to QColor directly. 0xFF8000 gives red 0, green 128, blue 255. Bits above the lowest 24
// are dropped.
QColor qColour(quint32 ole)
{
    return QColor(int(ole & 0xff), int((ole >> 8) & 0xff), int((ole >> 16) & 0xff));
}

// Changes a copy of the widget's palette, so the other roles stay as they are. With no text colour
// given, both text roles are left alone. Auto-fill is needed because a plain QWidget does not
// otherwise fill itself with its Window colour.
void paint(QWidget *w, quint32 back, std::optional<quint32> text)
{
    QPalette p = w->palette();
    for (QPalette::ColorRole role : { QPalette::Window, QPalette::Base })
        p.setColor(role, qColour(back));
    if (text) {
        for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text })
            p.setColor(role, qColour(*text));
    }
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

// --- the frame ------------------------------------------------------------------------------

QWidget *frmDupSearch::Frame::owner() const
{
    return &w;
}

// Takes the normal close path, so closeEvent runs and can refuse. The window may still be open
// when this returns.
void frmDupSearch::Frame::closeWindow()
{
    w.close();
}

void frmDupSearch::Frame::RestoreFromTray()
{
    w.RestoreFromTray();
}

void frmDupSearch::Frame::setSavedOrLoaded()
{
    w.m_bSavedResultsChanged = true;
    // What a save just wrote needs no question at the close.
    if (!w.m_loadingResult)
        w.m_savedSnapshot = w.snapshot();
}

// The frame's callers cannot ask for the error to show at the progress display; that argument is
// fixed to false here.
void frmDupSearch::Frame::LogProtokoll(const QString &text, bool error, bool showAtLogWindow)
{
    w.LogProtokoll(text, error, false, showAtLogWindow);
}

QString frmDupSearch::Frame::searchLogFile() const
{
    return g_SearchLogFile;
}

void frmDupSearch::Frame::setCaption(const QString &caption)
{
    SetFormCaptionW(&w, caption, false);
}

QString frmDupSearch::Frame::caption() const
{
    return w.windowTitle();
}

void frmDupSearch::Frame::showGridTooltip(const QString &text)
{
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), text, w.tvwPL);
}

void frmDupSearch::Frame::setLblGesamt(const QString &text)
{
    w.picInfo->setLabel(RunLabel::lblGesamt, text);
}

void frmDupSearch::Frame::showLoadPanel(bool visible)
{
    if (visible) {
        // Placed before it is shown, so the panel does not appear at an outdated size. It lies
        // over the splitters as their sibling, hence the raise.
        w.placeClientArea();
        w.fraLoadSearch->show();
        w.fraLoadSearch->raise();
    } else {
        w.fraLoadSearch->hide();
    }
}

void frmDupSearch::Frame::setLoadPanelText(int item, const QString &text)
{
    // Labels are made on first use and found again by item number. They stand in order of first
    // use, not of number: item 3 set before item 1 stays above it. The panel owns them as their
    // parent.
    QLabel *label = loadLabels.value(item);
    if (!label) {
        label = new QLabel(w.fraLoadSearch);
        label->setObjectName(u"Label1(%1)"_s.arg(item));
        // Without this, QLabel guesses the format, and a text that looks like markup would be
        // rendered instead of shown as written.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter);
        w.m_loadLines->addWidget(label);
        loadLabels.insert(item, label);
    }
    label->setText(text);
}

void frmDupSearch::Frame::focusFindBox()
{
    CommandBarControl *box = w.m_bars.FindControl(controltype::Edit, 50);
    if (!box)
        return;
    // The bar control is only the model; the widget that can take the keyboard sits in the view's
    // action. If the control, the action or its widget is absent, the focus stays where it is.
    if (auto *action = qobject_cast<QWidgetAction *>(w.m_view->actionOf(box))) {
        if (QWidget *edit = action->defaultWidget())
            edit->setFocus();
    }
}

void frmDupSearch::Frame::showContextMenu(int menuId, std::optional<QPoint> globalPos)
{
    CommandBar *bar = w.m_bars.FindContextMenu(menuId);
    if (!bar)
        return;
    // Holds the menu's id just for the duration of the ShowPopup call; 0 stands for no menu. An
    // unknown id has returned above without touching it.
    m_openMenu = menuId;
    if (globalPos)
        bar->ShowPopup(*globalPos);
    else
        bar->ShowPopup();
    m_openMenu = 0;
}

void frmDupSearch::Frame::addToFilterList(int list, const QString &entry)
{
    w.m_main.addToFilterList(list, entry);
}

void frmDupSearch::Frame::showFileManager(const QString &serialList)
{
    w.m_companions->showFileManager(serialList);
}

FileOpsHost::CompareProgram frmDupSearch::Frame::compareProgram() const
{
    return w.m_main.compareProgram();
}

// --- the search window -----------------------------------------------------------------

quintptr frmDupSearch::SearchHost::windowId() const
{
    // Qt creates the native window here if there is none yet, and the id changes when that window
    // is recreated, so ask again rather than keep it.
    return quintptr(w.winId());
}

void frmDupSearch::SearchHost::setStatusPane(int pane, const QString &text)
{
    w.m_hosts->setPaneText(pane, text);
}

void frmDupSearch::SearchHost::setCaption(const QString &caption)
{
    SetFormCaptionW(&w, caption, false);
}

void frmDupSearch::SearchHost::DisableControls(bool showProgress, bool progBarVisible)
{
    w.m_busy.DisableControls(showProgress, progBarVisible);
    // A stop asked for before the window was locked takes effect here. It must follow the
    // DisableControls call, because the busy state can set the run back to SearchRunning through
    // resetSearchRunState, which would wipe out the stop. Clearing the flag first keeps it from
    // stopping a later run too.
    if (w.m_stopPending) {
        w.m_stopPending = false;
        w.m_run->runState() = SearchStop;
        w.m_run->stopReason() = StopReasonUser;
    }
}

void frmDupSearch::SearchHost::EnableControls()
{
    w.m_busy.EnableControls();
}

bool frmDupSearch::SearchHost::isBusy() const
{
    return w.m_busy.busy();
}

void frmDupSearch::SearchHost::setBusy(bool on)
{
    w.m_busy.setBusy(on);
}

void frmDupSearch::SearchHost::Init_CreateSourceFolderMenu(qint32 sourceNr, const QString &path)
{
    // A source number outside the list counts as unprotected: with three flags, number 3 or -1
    // gives false and no element is read.
    const QList<quint8> &flags = ProtectedSourceFlags();
    w.m_hosts->addSourceFolder(
        sourceNr, path, sourceNr >= 0 && sourceNr < flags.size() && flags[sourceNr] != 0);
}

// The result view's description wins; the panel's own is the fallback when the view has none.
QString frmDupSearch::SearchHost::GetSearchDescription(bool saveSearch)
{
    const QString described = w.m_resultView->GetSearchDescription(saveSearch);
    return described.isEmpty() ? PanelSearchWindow::GetSearchDescription(saveSearch) : described;
}

QString frmDupSearch::SearchHost::SetAppTitle(const QString &description)
{
    // The result view builds the caption, so a later size-unit change keeps it.
    QString text = description;
    // Works on the local copy, so the caller's description is unchanged. The return value is the
    // caption the view stored, which is why it is read after this call.
    w.m_resultView->SetAppTitle(text);
    return w.m_resultView->m_sResultCaption;
}

void frmDupSearch::SearchHost::Report_ChangeFileSize(qint32 unit, bool force, bool taskbar)
{
    w.m_resultView->Report_ChangeFileSize(unit, force, taskbar);
}

void frmDupSearch::SearchHost::Group_ExpandAll(bool expand, bool force)
{
    w.m_resultView->Group_ExpandAll(expand, force);
}

void frmDupSearch::SearchHost::Report_Resize_Columns(bool onlyAuto, int column)
{
    w.m_resultView->Report_Resize_Columns(onlyAuto, column);
}

void frmDupSearch::SearchHost::ShowDupCount()
{
    w.m_resultView->ShowDupCount();
}

void frmDupSearch::SearchHost::RemoveGroup_DupsNotExistAtAllSourcefolders(bool duringSearch)
{
    w.m_marking->RemoveGroup_DupsNotExistAtAllSourcefolders(duringSearch);
}

bool frmDupSearch::SearchHost::Report_Save(bool askName, bool autoSave)
{
    return w.m_savedResults->Report_Save(askName, autoSave);
}

void frmDupSearch::SearchHost::focusGrid()
{
    w.tvwPL->setFocus();
}

// --- layout ------------------------------------------------------------------------------------

void frmDupSearch::placeClientArea()
{
    // Errors ignored: a layout step never stops the next.
    const QRect r = m_client->rect();
    // The grid's splitter goes first, because the progress and load panels copy its position and
    // size. Qt may hold a widget to its minimum size, and the panels then still cover the splitter
    // exactly.
    splMain->setGeometry(r);
    splInfo->setGeometry(0, splMain->y(), splMain->width(), splMain->height());
    fraLoadSearch->setGeometry(0, splMain->y(), splMain->width(), splMain->height());
}

void frmDupSearch::centreCloseNotice()
{
    // Wide enough for its text, a few lines high, never wider than the window.
    const QFontMetrics fm(txtCloseWindow->font());
    // With a text 300 pixels wide and an average character of 8, the notice is 332 wide; in a
    // window of 320 it is cut to 320.
    const int wide = fm.horizontalAdvance(txtCloseWindow->Text()) + 4 * fm.averageCharWidth();
    txtCloseWindow->resize(qMin(wide, width()), qMin(fm.height() * 3, height()));
    // Uses the size just set, so it must follow the resize. In a window 900 wide, a notice of 332
    // starts at 450 - 166 = 284.
    txtCloseWindow->move(
        width() / 2 - txtCloseWindow->width() / 2, height() / 2 - txtCloseWindow->height() / 2);
}

void frmDupSearch::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The notice is a direct child of the window and in no layout, so nothing else recentres it.
    // The constructor's resize comes before the notice exists, but Qt delivers no resize event to
    // a window until it is shown.
    centreCloseNotice();
}

void frmDupSearch::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Tested as a bit, since a minimized window can carry the maximized flag as well. The last
    // state is recorded only while not minimized: a maximized window stores 2, keeps it through
    // minimizing, and RestoreFromTray brings it back maximized.
    if (!(windowState() & Qt::WindowMinimized)) {
        RemoveTaskbarIconWide();
        m_LastWindowState = (windowState() & Qt::WindowMaximized) ? 2 : 0;
        return;
    }
    const CommandBarControl *tray = m_bars.FindControl(controltype::Any, 251);
    // If the bars hold no such control, the window minimizes to the taskbar as usual.
    if (tray && tray->Checked()) {
        const QString tip = g_AppCaption;
        // Hidden only when the icon is there to bring it back.
        MinimizeToTaskbarIcon(
            this, picTaskbar, tip, [this](qint32 message) { picTaskbar_MouseMove(message); });
    }
}

void frmDupSearch::RestoreFromTray()
{
    // The state is set before show, so the window appears at its final size. The icon goes last,
    // once the window is visible again; changeEvent may have removed it already, but that depends
    // on a state change being reported.
    setWindowState(m_LastWindowState == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
    show();
    RemoveTaskbarIconWide();
}

void frmDupSearch::picTaskbar_MouseMove(qint32 message)
{
    ErrorTrap trap(u"picTaskbar_MouseMove"_s, kModule);
    trap.run([&] {
        if (message == TrayDoubleClick) {
            RestoreFromTray();
        } else if (message == TrayRightButtonUp) {
            // Windows closes a menu opened from a notification-area icon on an outside click only
            // if its owner is in the foreground, so activation is requested before the menu opens.
            raise();
            activateWindow();
            m_frame->showContextMenu(423, std::nullopt);
        }
    });
}

void frmDupSearch::splInfo_AfterResize()
{
    // Errors ignored: a layout step never stops the next.
    const int designWidth = m_designInfoWidth > 0 ? m_designInfoWidth : picInfo->sizeHint().width();
    const int height = qMax(picInfo->sizeHint().height(), scInfo->height());
    // With a design width of 600, a container 900 wide gives a panel of 868. A container of 500
    // leaves the panel at 600, wider than the container, rather than squeezing its contents. The
    // height is never below the panel's own hint.
    if (designWidth < scInfo->width())
        picInfo->resize(scInfo->width() - 32, height);
    else
        picInfo->resize(designWidth, height);
    scInfo->ResizeControl();
    scInfo->ResizeControl();
}

// --- dark mode -----------------------------------------------------------------------------

void frmDupSearch::Init_Search_DarkMode()
{
    // Outside the dark mode nothing is touched, so each control keeps the colours it was built
    // with.
    if (!g_bDarkMode)
        return;
    const quint32 back = g_BackColor, text = g_TextColor, line = g_FaceColor, frame = g_FrameColor;
    // The log view keeps its text colour, whatever its parents take.
    const QColor logText = rtfLog->palette().color(QPalette::Text);
    ErrorTrap trap(u"Init_Search_DarkMode"_s, kModule);
    trap.run([&] {
        trap.at(10);
        // The window's own surface is its client area; the bars keep the
        // look their theme gives them.
        paint(m_client, back, text);
        trap.at(20);
        scInfo->setBackColor(back);
        paint(picInfo, back, text);
        picInfo->setColours(qColour(back), qColour(text));
        trap.at(30);
        m_grid.gridBackColour = TreeListColour(back);
        m_grid.gridTextColour = TreeListColour(text);
        // Level 1 keeps its own style. File rows also carry colours of their own, which
        // Init_Variablen has set to the same two values.
        for (int level : { 0, 2 }) {
            m_grid.levelRef(level).style.backColour = TreeListColour(back);
            m_grid.levelRef(level).style.textColour = TreeListColour(text);
        }
        paint(tvwPL, back, text);
        trap.at(40);
        paint(fraLoadSearch, back, text);
        txtCloseWindow->setProperty("BackColor", qint64(back));
        txtCloseWindow->setProperty("ForeColor", qint64(text));
        paint(rtfLog, back, std::nullopt);
        // The log can inherit its text colour from the parents painted above. Setting the colour
        // noted at the start explicitly stops it from following them.
        QPalette log = rtfLog->palette();
        log.setColor(QPalette::Text, logText);
        rtfLog->setPalette(log);
        trap.at(50);
        for (Splitter2 *s : { splMain, splInfo }) {
            s->setBackgroundColor(line);
            s->setSplitterColorAussen(line);
            s->setSplitterColorInnen(line);
            s->setGripperColor1(text);
            s->setGripperColor2(text);
        }
        trap.at(60);
        // The controls by their exact type name; every other type keeps its colours.
        const auto all = findChildren<QWidget *>();
        // Covers descendants at any depth. The match is on the exact name, so a type derived from
        // one of these under another name is passed over.
        for (QWidget *control : all) {
            const QString type = layout::typeName(control);
            if (type == u"LabelW"_s || type == u"TextBoxW"_s) {
                layout::setMember(control, u"BackColor"_s, qint64(back));
                layout::setMember(control, u"ForeColor"_s, qint64(text));
            } else if (type == u"CheckBoxW"_s) {
                layout::setMember(control, u"BackColor"_s, qint64(back));
                layout::setMember(control, u"ForeColor"_s, qint64(text));
                // A check box drawn by the Windows theme takes its text colour from the theme, so
                // theming is switched off for ForeColor to show.
                layout::setMember(control, u"VisualStyles"_s, false);
            } else if (type == u"krFrame"_s) {
                layout::setMember(control, u"BackColor"_s, back);
                layout::setMember(control, u"FillColor"_s, back);
                layout::setMember(control, u"textColor"_s, text);
                layout::setMember(control, u"FrameColor"_s, frame);
            } else if (type == u"ComboBoxW"_s) {
                layout::setMember(control, u"BackColor"_s, qint64(back));
                layout::setMember(control, u"ForeColor"_s, qint64(text));
                // The drop-down list has colours separate from the field's; without these two it
                // would stay light under a dark field.
                layout::setMember(control, u"ListBackColor"_s, qint64(back));
                layout::setMember(control, u"ListForeColor"_s, qint64(text));
            }
        }
    });
}

} // namespace velmor
