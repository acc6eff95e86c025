// The result window's first activation, keys and close sequence.

#include "result/window/frmdupsearch.h"

#include "app/base/logs.h"
#include "controls/splitter/splitter2.h"
#include "media/gdiplus.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/eventpump.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "records/contentchecksum.h"
#include "records/searchstate.h"
#include "result/files/savedresult.h"
#include "result/marking/marking.h"
#include "result/view/resultpreview.h"
#include "result/window/commandbarsetup.h"
#include "result/window/frmdupsearch_parts.h"
#include "search/run/panel/searchpanel.h"
#include "search/run/searchrun.h"
#include "ui/runtime/commandbars/commandbarsview.h"
#include "ui/runtime/commandbars/keyevent.h"
#include "ui/runtime/controls/textboxw.h"
#include "ui/runtime/treelist/treelistview.h"
#include "ui/toolkit/help.h"
#include "ui/toolkit/windowhelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QTimer>
#include <QWidgetAction>
#include <QWindow>

#include <cmath>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kModule = u"frmDupSearch"_s;

// Above this many rows the release of the result takes long enough to say so.
constexpr int kCloseNoticeRows = 75000;

bool iniFlag(const QString &key, const QString &defaultValue)
{
    return ReadOptionFlag(
        ProfileGetItemWide(u"Optionen"_s, key, defaultValue, g_IniFile), defaultValue != u"0"_s);
}

void setCheckedIfThere(CommandBars &bars, qint32 id, bool on)
{
    if (CommandBarControl *c = bars.FindControl(controltype::Any, id))
        c->setChecked(on);
}

} // namespace

// --- first activation ---------------------------------------------------------------------

void frmDupSearch::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    placeClientArea();
    // The search runs after the show, never inside it. The window's first
    // paint waits for the search's end, or the busy state (panel shown, bars
    // off) of a search still going after a moment, so it paints once rather
    // than once before and again; a start that waits (a message first) paints
    // after a moment anyway.
    if (!m_bActivated && !m_activationQueued) {
        m_activationQueued = true;
        if (QWindow *window = windowHandle()) {
            m_firstPaintHeld = true;
            window->installEventFilter(this);
            QTimer::singleShot(kFirstPaintHoldMs, this, &frmDupSearch::releaseFirstPaint);
        }
        QTimer::singleShot(0, this, &frmDupSearch::Form_Activate);
    }
}

void frmDupSearch::releaseFirstPaint()
{
    if (!m_firstPaintHeld)
        return;
    m_firstPaintHeld = false;
    QWindow *window = windowHandle();
    if (!window)
        return;
    window->removeEventFilter(this);
    // Posted: the paint comes with the next pump, after the caller's changes.
    if (m_exposeHeld) {
        m_exposeHeld = false;
        QCoreApplication::postEvent(window, new QExposeEvent(QRegion(QRect(QPoint(), window->size()))));
    }
}

void frmDupSearch::Form_Activate()
{
    if (m_bActivated || m_closed) {
        releaseFirstPaint();
        return;
    }
    // The search pumps at its poll points, and a pump that is running refuses
    // them: a window shown from inside one starts when that one is over.
    if (EventPump::pumping()) {
        releaseFirstPaint(); // the wait may be long
        QTimer::singleShot(0, this, &frmDupSearch::Form_Activate);
        return;
    }
    bool closeIt = false;
    ErrorTrap trap(u"Form_Activate"_s, kModule);
    trap.run([&] {
        trap.at(10);
        m_run->stopReason() = StopReasonNone;
        closeIt = false;
        m_bActivated = true;
        trap.at(20);
        const QString state
            = ProfileGetItemWide(u"WindowPos"_s, objectName() + u"_WindowState"_s, u"0"_s, g_IniFile);
        if (state.trimmed().toInt() == 2)
            setWindowState(windowState() | Qt::WindowMaximized);
        trap.at(30);
        // The whole progress panel shows when there is room; else half the window.
        const int panel = picInfo->sizeHint().height();
        splInfo->setSplitterPosition(splMain->height() > panel ? panel : m_client->height() / 2);
        trap.at(40);
        setCheckedIfThere(m_bars, 110, iniFlag(u"LoeschenBestaetigen"_s, u"1"_s));
        setCheckedIfThere(m_bars, 111, iniFlag(u"BeendenBestaetigen"_s, u"1"_s));
        setCheckedIfThere(m_bars, 251, iniFlag(u"ShowSystray"_s, u"0"_s));
        setCheckedIfThere(m_bars, 254, iniFlag(u"ShowFilePropsInOneColumn"_s, u"0"_s));
        trap.at(50);
        // Starting counts as busy from here: a close before the search
        // locks the window (its filter question, say) must not run the close.
        m_starting = true;
        if (m_main.m_bLADEN()) {
            releaseFirstPaint();
            EventPump::doEventsNow();
            // The main window refreshes its list even when the load fails.
            m_bSavedResultsChanged = true;
            m_loadingResult = true;
            const bool loaded = m_savedResults->Report_Laden();
            m_loadingResult = false;
            closeIt = !loaded;
        } else {
            m_run->Init_FilterOptionen();
            closeIt = m_run->Search_Start();
        }
    });
    releaseFirstPaint(); // a search that never got busy
    m_loadingResult = false;
    m_starting = false;
    if (closeIt) {
        m_closedFromActivation = true;
        close();
        return;
    }
    if (m_closed)
        return;
    // The grid's cursor on the root row, opened, with the focus; errors ignored.
    try {
        if (m_grid.rowCount() > 0) {
            m_grid.setCurrentIndex(0);
            m_grid.setExpanded(m_grid.rowAt(0), true);
        }
        tvwPL->setFocus();
    } catch (...) { }
    ErrorTrap after(u"Form_Activate"_s, kModule);
    after.run([&] {
        after.at(90);
        if (iniFlag(u"DateivorschauAktiv"_s, u"1"_s))
            m_resultView->Dateivorschau();
    });
}

// --- keys --------------------------------------------------------------------------------------

bool frmDupSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (m_firstPaintHeld && event->type() == QEvent::Expose && watched == windowHandle()) {
        m_exposeHeld = true;
        return true;
    }
    if (watched == m_client && event->type() == QEvent::Resize) {
        placeClientArea();
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QMainWindow::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    // Each key once: at the widget that has the focus (the window without one).
    QWidget *focus = QApplication::focusWidget();
    if (!widget || widget->window() != this || (focus ? widget != focus : widget != this))
        return QMainWindow::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (event->type() == QEvent::KeyPress && findKey(*key))
        return true;
    if (event->type() == QEvent::KeyPress)
        return Form_KeyDown(key->key());
    Form_KeyUp(key->key(), key->modifiers());
    return false;
}

QLineEdit *frmDupSearch::findBoxEdit() const
{
    CommandBarControl *box = m_bars.FindControl(controltype::Edit, 50);
    auto *action = box && m_view ? qobject_cast<QWidgetAction *>(m_view->actionOf(box)) : nullptr;
    QWidget *widget = action ? action->defaultWidget() : nullptr;
    if (!widget)
        return nullptr;
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit;
    return qobject_cast<QLineEdit *>(widget->focusProxy());
}

bool frmDupSearch::findKey(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers held
        = key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // A key the user bound to a command stays that command's.
    if (!m_bars.keyBindings().commandsOf(KeyChordOfEvent(&key)).isEmpty())
        return false;
    QLineEdit *edit = findBoxEdit();
    if (!edit)
        return false;
    if (key.key() == Qt::Key_F && held == Qt::ControlModifier) {
        // The find key brings the find bar up, hidden or not, with its text ready to type over.
        CommandBarControl *box = m_bars.FindControl(controltype::Edit, 50);
        box->Parent()->setVisible(true);
        layout()->activate();
        // A row too full for the bar puts the box into the bar's overflow, out of reach of
        // the keyboard: the bar then starts a row of its own.
        QToolBar *bar = m_view->toolBarOf(box->Parent());
        if (bar && !edit->isVisibleTo(this)) {
            insertToolBarBreak(bar);
            layout()->activate();
        }
        edit->setFocus(Qt::ShortcutFocusReason);
        edit->selectAll();
        return true;
    }
    // In the find box the arrows search as its buttons do, the focus staying in the box.
    if (held == Qt::NoModifier && (key.key() == Qt::Key_Down || key.key() == Qt::Key_Up)
        && QApplication::focusWidget() == edit && !m_busy.busy()) {
        m_resultView->Report_Search(true, key.key() == Qt::Key_Up);
        return true;
    }
    return false;
}

bool frmDupSearch::Form_KeyDown(int key)
{
    bool swallowed = false;
    ErrorTrap trap(u"Form_KeyDown"_s, kModule);
    trap.run([&] {
        if (key == Qt::Key_F1) {
            ZeigeHelpTopic(u"searchresult.htm"_s);
            swallowed = true;
        }
    });
    return swallowed;
}

bool frmDupSearch::Form_KeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    bool acted = false;
    ErrorTrap trap(u"Form_KeyUp"_s, kModule);
    trap.run([&] {
        const Qt::KeyboardModifiers held
            = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (key != Qt::Key_Escape || held != Qt::NoModifier || !m_busy.busy()
            || m_run->runState() != SearchRunning)
            return;
        acted = true;
        if (splInfo->isVisible())
            m_run->CancelSearch();
        else
            m_run->runState() = SearchStop;
    });
    return acted;
}

// --- close -----------------------------------------------------------------------------------

void frmDupSearch::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    if (m_closing || !Form_QueryUnload()) {
        event->ignore();
        return;
    }
    event->accept();
    m_closed = true;
    emit closed();
}

frmDupSearch::SavedSnapshot frmDupSearch::snapshot() const
{
    return { m_grid.rowCount(), m_counters.DupCount, m_counters.DupCountSelected, m_counters.FilesizeSelected,
        m_marking ? m_marking->undoCount() : 0 };
}

bool frmDupSearch::askToSave()
{
    const CommandBarControl *ask = m_bars.FindControl(controltype::Any, 111);
    if (!ask || !ask->Checked() || m_grid.rowCount() < 1 || m_grid.childCount(m_grid.rowAt(0)) < 1)
        return true;
    // Nothing a save would take: the question would only end in a refusal.
    if (m_grid.rowCount() < 3 || m_counters.DupCount == 0)
        return true;
    // Just saved and not changed since: nothing to lose.
    if (m_savedSnapshot == snapshot())
        return true;
    const qint32 answer
        = MsgBoxW(TL(5660, u"Soll das Suchergebnis gespeichert werden?"_s), MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES)
        return true;
    return m_savedResults->Report_Save(false, false);
}

bool frmDupSearch::Form_QueryUnload()
{
    // Step 1 decides alone: a busy or starting window never closes.
    if (m_busy.busy() || m_starting) {
        ErrorTrap busyTrap(u"Form_QueryUnload"_s, kModule);
        busyTrap.run([&] {
            if (splInfo->isVisible()) {
                m_run->CancelSearch();
            } else {
                m_run->runState() = SearchStop;
                // Before the search locks the window its lock would clear
                // the stop again: it is applied once the lock is in place.
                m_stopPending = !m_busy.busy();
            }
        });
        return false;
    }
    m_closing = true;
    bool refused = false;
    qint32 stepReached = 0;
    ErrorTrap trap(u"Form_QueryUnload"_s, kModule,
        { [this] { return QVariant(m_run->m_Settings.m_ZipTempPath); },
            [] { return QVariant(g_DataPath); } });
    trap.run([&] {
        trap.at(20);
        stepReached = 20;
        if (!askToSave()) {
            refused = true;
            return;
        }
        trap.at(30);
        stepReached = 30;
        if (m_grid.rowCount() > kCloseNoticeRows) {
            centreCloseNotice();
            txtCloseWindow->show();
            txtCloseWindow->raise();
            EventPump::doEventsNow();
        }
        trap.at(40);
        Save_Options();
        trap.at(50);
        Save_Form_Position(this, u"WindowPos"_s, g_IniFile);
        trap.at(60);
        Save_Toolbars();
        trap.at(70);
        SaveCommandBarVisibleState(m_bars, g_IniFile);
        trap.at(80);
        m_grid.clear();
        m_counters = CompareCounters {};
        trap.at(90);
        m_run->Search_DeleteFileCollection();
        trap.at(100);
        if (m_parts.preview && m_parts.preview->isLoaded())
            m_parts.preview->Report_FilePreview_Reset();
        trap.at(110);
        // Only the folder this run made, checked by its identity.
        m_run->RemoveArchiveTempFolder();
        trap.at(120);
        if (m_bSavedResultsChanged)
            m_main.Init_SearchResults();
        trap.at(130);
        m_main.SaveTmpLog();
        trap.at(140);
        if (m_main.KZ_RemoveAddedFolderFromList()) {
            for (qint32 row = m_main.sourceRowCount() - 1; row >= 0; --row) {
                if (m_main.sourceRowTicked(row))
                    m_main.removeSourceRow(row);
            }
        }
        trap.at(150);
        if (m_gdiplusStarted) {
            StopGdiplus();
            m_gdiplusStarted = false;
        }
        ReleaseCryptoProvider();
        trap.at(160);
        if (m_state.m_bVelmorBeenden) {
            m_main.unloadMainWindow();
            return;
        }
        trap.at(170);
        if (m_bWizardBarWasVisible)
            m_main.setWizardBarVisible(true);
        trap.at(180);
        if (m_main.m_OptionsNr() == 9)
            m_main.Log_Show_Last_Search(false);
        trap.at(190);
        m_main.showMainWindow();
        m_main.GetDBinfo();
    });
    m_closing = false;
    txtCloseWindow->hide();
    Q_UNUSED(stepReached)
    // An error in the sequence does not keep the window open.
    return !refused;
}

void frmDupSearch::Save_Options()
{
    ResultWindowOptions o = m_options;
    GatherOptionsFromBars(m_bars, o);
    ErrorTrap trap(u"Save_Options"_s, kModule);
    trap.run([&] {
        trap.at(10);
        o.columnIndex.clear();
        const int columns = m_grid.columnCount();
        for (int n = 1; n < columns; ++n)
            o.columnIndex.append(m_resultView->List_Folder_GetColIndexByID(n));
        trap.at(20);
        o.selectionMode = m_state.SelectionMode;
        // A window that closes from its first activation never showed its
        // preview: the unchecked pane says nothing about the user's choice.
        if (m_closedFromActivation)
            o.dateivorschauAktiv = m_options.dateivorschauAktiv;
        trap.at(50);
        const TreeListFont font = m_grid.font();
        if (font.size > 0)
            o.fontSize = font.size;
        if (!font.name.isEmpty())
            o.fontName = font.name;
        trap.at(60);
        o.formatSize = m_resultView->m_FormatSizeType;
    });
    SaveResultWindowOptions(o, g_IniFile);
}

void frmDupSearch::Save_Toolbars()
{
    const QString path = JoinPath(g_DataPath, u"Toolbar4.bin"_s);
    if (g_DataPath.isEmpty())
        return;
    QString error;
    // A layout that cannot be written costs the next window its arrangement,
    // nothing else: one log line, and the close goes on.
    if (!m_view->SaveStateToFile(path, error))
        LogProtokollMain(u"ERROR: Save_Toolbars: "_s + path + u" - "_s + error);
}

} // namespace velmor
