#pragma once

#include "search/run/runlabel.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace velmor {

class TreeListModel;

// g_AppCaption, a blank and text 3738 "- Suchergebnis '%1'" with the description.
QString SearchResultCaption(const QString &description);

// Everything the search run asks of the result window: the panel, caption,
// taskbar, status pane, busy protocol, folder menus, sound and the calls
// into the result view, marking and saving. The result window implements
// it; HeadlessSearchWindow is the do-nothing default for the bench and
// tests, which override what they watch. Message boxes go through MsgBoxW.
class SearchWindow
{
public:
    virtual ~SearchWindow() = default;

    // The result grid tvwPL.
    virtual TreeListModel &tvwPL() = 0;
    // An id for the taskbar entry (the window's handle).
    virtual quintptr windowId() const { return 0; }

    // --- panel ------------------------------------------------------------------------
    virtual void setLabel(RunLabel label, const QString &text)
    {
        Q_UNUSED(label)
        Q_UNUSED(text)
    }
    // The percent bar, already clamped to 0..100.
    virtual void drawProgressBar(qint32 percent) { Q_UNUSED(percent) }
    // cmdStop(0..5).
    virtual void setStopEnabled(int index, bool enabled)
    {
        Q_UNUSED(index)
        Q_UNUSED(enabled)
    }
    virtual void setStopCaption(int index, const QString &caption, bool bold)
    {
        Q_UNUSED(index)
        Q_UNUSED(caption)
        Q_UNUSED(bold)
    }
    // cmdStop(3): whether it is pressed (the after-search frame shows).
    virtual bool optionsPressed() const { return false; }
    virtual void setOptionsPressed(bool pressed) { Q_UNUSED(pressed) }
    virtual void appendLogLine(const QString &line) { Q_UNUSED(line) }
    virtual void setStatusPane(int pane, const QString &text)
    {
        Q_UNUSED(pane)
        Q_UNUSED(text)
    }
    virtual void setCaption(const QString &caption) { Q_UNUSED(caption) }

    // The after-search frame: chkPlaySound, chkSaveReport, cboActionAfterSearch.
    virtual bool playSoundChecked() const { return false; }
    virtual void setPlaySoundChecked(bool on) { Q_UNUSED(on) }
    virtual bool saveReportChecked() const { return false; }
    virtual qint32 actionAfterSearch() const { return 0; }
    virtual void fillActionAfterSearch(const QStringList &items) { Q_UNUSED(items) }
    // Starts playing and returns at once; errors stay silent.
    virtual void PlaySoundFile(const QString &fileName) { Q_UNUSED(fileName) }

    // --- message pump -------------------------------------------------------------------
    // Lets pending events through (the run buttons act here).
    virtual void processEvents();
    // Holds the caller about ms milliseconds while events keep flowing.
    virtual void waitEvents(int ms);

    // --- busy protocol and menus ----------------------------------------------------------
    virtual void DisableControls(bool showProgress, bool progBarVisible)
    {
        Q_UNUSED(showProgress)
        Q_UNUSED(progBarVisible)
    }
    virtual void EnableControls() { }
    // The window's busy flag: set while a search runs, cleared before its
    // last steps (the column fit does nothing while it is set); the controls
    // stay locked until EnableControls.
    virtual bool isBusy() const { return m_Busy; }
    virtual void setBusy(bool on) { m_Busy = on; }
    virtual void Init_CreateSourceFolderMenu(qint32 sourceNr, const QString &path)
    {
        Q_UNUSED(sourceNr)
        Q_UNUSED(path)
    }

    // --- result view, marking, saving -------------------------------------------------------
    // The short description of the method and criteria.
    virtual QString GetSearchDescription(bool saveSearch);
    // The caption "- Suchergebnis '%1'" built from the description; returns it.
    virtual QString SetAppTitle(const QString &description);
    virtual void Report_ChangeFileSize(qint32 unit, bool force, bool taskbar)
    {
        Q_UNUSED(unit)
        Q_UNUSED(force)
        Q_UNUSED(taskbar)
    }
    virtual void Group_ExpandAll(bool expand, bool force);
    virtual void Report_Resize_Columns(bool onlyAuto, int column)
    {
        Q_UNUSED(onlyAuto)
        Q_UNUSED(column)
    }
    virtual void ShowDupCount() { }
    virtual void RemoveGroup_DupsNotExistAtAllSourcefolders(bool duringSearch) { Q_UNUSED(duringSearch) }
    virtual bool Report_Save(bool askName, bool autoSave)
    {
        Q_UNUSED(askName)
        Q_UNUSED(autoSave)
        return false;
    }
    virtual void focusGrid() { }

    // What the headless description gives (the run sets the method's caption).
    QString m_Description;

private:
    bool m_Busy = false;
};

// The do-nothing window with a grid of its own.
class HeadlessSearchWindow : public SearchWindow
{
public:
    HeadlessSearchWindow();
    ~HeadlessSearchWindow() override;
    TreeListModel &tvwPL() override { return *m_Grid; }

private:
    TreeListModel *m_Grid;
};

} // namespace velmor
