#pragma once

#include "result/view/resultwindowstate.h"
#include "result/window/commandids.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmor {

class CommandBarControl;
class CommandBars;
class ResultCommands;
class ResultWindowBusy;

// What the dispatcher needs of the window beyond the command bars. Every
// member does nothing by default, so a window part not built yet stays quiet.
class ResultWindowActions
{
public:
    virtual ~ResultWindowActions() = default;

    // The calls whose arguments the dispatcher works out from the executed
    // control or the window's state; the ones with fixed arguments are the
    // table's own handlers.
    virtual void Toolbar_HideAll(bool hide) { Q_UNUSED(hide) }
    virtual void Dateivorschau_Show() { }
    virtual void Report_FilePreview_Show_TopMost(bool on) { Q_UNUSED(on) }
    virtual void Report_FilePreview_ShowAtTaskBar(bool on) { Q_UNUSED(on) }
    virtual void Report_FilePreview_Show(bool ShowAgain, bool NoDoEvents, int ForceDisplay, int MouseButton)
    {
        Q_UNUSED(ShowAgain)
        Q_UNUSED(NoDoEvents)
        Q_UNUSED(ForceDisplay)
        Q_UNUSED(MouseButton)
    }
    virtual void Report_Resize_Columns(bool onlyIfAutomatic, int columnIndex)
    {
        Q_UNUSED(onlyIfAutomatic)
        Q_UNUSED(columnIndex)
    }
    virtual void Report_ChangeFileSize(int unit, bool force, bool details)
    {
        Q_UNUSED(unit)
        Q_UNUSED(force)
        Q_UNUSED(details)
    }
    virtual void Group_ExpandThem(bool check1, bool check2, int minimum, bool namesDiffer, bool stemsDiffer)
    {
        Q_UNUSED(check1)
        Q_UNUSED(check2)
        Q_UNUSED(minimum)
        Q_UNUSED(namesDiffer)
        Q_UNUSED(stemsDiffer)
    }
    virtual void Select_MatchHigherLower(bool higher, const QString &prompt)
    {
        Q_UNUSED(higher)
        Q_UNUSED(prompt)
    }
    // The per-source-folder families.
    virtual void Select_DupInSameFolderByPath(
        bool bSelect, bool bSubfolders, int lCommandID, const QString &sFolder)
    {
        Q_UNUSED(bSelect)
        Q_UNUSED(bSubfolders)
        Q_UNUSED(lCommandID)
        Q_UNUSED(sFolder)
    }
    virtual void Select_DupInSameFolderByPathSelection(bool bSelect, int lCommandID)
    {
        Q_UNUSED(bSelect)
        Q_UNUSED(lCommandID)
    }
    virtual void Select_DupFromFilesOfThisFolder(
        bool bSelect, const QString &sFolder, bool bChooseFolder, int lCommandID)
    {
        Q_UNUSED(bSelect)
        Q_UNUSED(sFolder)
        Q_UNUSED(bChooseFolder)
        Q_UNUSED(lCommandID)
    }
    virtual void File_RemoveFromSameFolder(const QString &sFolder, bool bChooseFolder)
    {
        Q_UNUSED(sFolder)
        Q_UNUSED(bChooseFolder)
    }

    virtual void RestoreFromTray() { }
    // False unless the result was saved.
    virtual bool Report_Save(bool askName, bool autoSave)
    {
        Q_UNUSED(askName)
        Q_UNUSED(autoSave)
        return false;
    }
    // Starts the close sequence, which may still refuse.
    virtual void closeWindow() { }
    // The numbers-only prompt; nothing on Cancel.
    virtual std::optional<QString> InputBoxWide(const QString &prompt, const QString &defaultText)
    {
        Q_UNUSED(prompt)
        Q_UNUSED(defaultText)
        return std::nullopt;
    }
    virtual bool filePreviewVisible() const { return false; }
    // The result grid.
    virtual void setGridLines(int style) { Q_UNUSED(style) }
    virtual void setPictureHidden(int picture, bool hidden)
    {
        Q_UNUSED(picture)
        Q_UNUSED(hidden)
    }
    virtual void setInfoIconDisplay(int value) { Q_UNUSED(value) }
    // The preview's text view: 0 none, 2 vertical only (wrapped), 3 both.
    virtual int textViewScrollBars() const { return 2; }
    virtual void setTextViewScrollBars(int value) { Q_UNUSED(value) }
    virtual QString textViewSelection() const { return {}; }
    virtual void SetClipboardTextW(const QString &text, bool clearFirst)
    {
        Q_UNUSED(text)
        Q_UNUSED(clearFirst)
    }
    virtual void showExportWindow() { }
    // The protection switch of a source folder (also kept in ResultWindowState).
    virtual void setSourceProtected(qint32 source, bool on)
    {
        Q_UNUSED(source)
        Q_UNUSED(on)
    }
};

// The handler of the command bars' Execute: maps an executed control's id to
// its one action. A fixed id runs its handler in the window's command table;
// the dispatcher adds the window's own handlers there (check marks, bars,
// its members, the save and close sequence, the grid's shared commands) and
// the router those of the parts. An entry of a toolbar's own menu (5000 + id)
// carries the bar's number as its parameter; without one the first control
// found counts. The per-source-folder families go through ResultWindowActions.
class CommandDispatcher
{
public:
    CommandDispatcher(CommandBars &bars, const ResultWindowBusy &busy, ResultWindowState &state,
        ResultCommands &commands, ResultWindowActions &actions, ResultCommandTable &table);

    void cbrMain_Execute(CommandBarControl *control);

private:
    void addWindowCommands();
    void dispatch(CommandBarControl &control);
    void dispatchFolder(CommandBarControl &control, qint32 id);

    CommandBars &m_bars;
    const ResultWindowBusy &m_busy;
    ResultWindowState &m_state;
    ResultCommands &m_commands;
    ResultWindowActions &m_actions;
    ResultCommandTable &m_table;
};

} // namespace velmor
