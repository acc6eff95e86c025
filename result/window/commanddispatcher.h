#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <optional>

namespace velmor {

class CommandBarControl;
class CommandBars;
class ResultCommands;
class ResultWindowBusy;

// One procedure call of the dispatcher into the result view, marking, file
// operations or the preview: the procedure's name and its arguments in the
// order of its parameters. The window routes each name to its owner.
struct CommandCall
{
    QString name;
    QVariantList args;
    bool operator==(const CommandCall &) const = default;
};

// What the dispatcher needs of the window beyond the command bars. Every
// member does nothing by default, so a window part not built yet stays quiet.
struct DispatcherState;

class ResultWindowActions
{
public:
    virtual ~ResultWindowActions() = default;

    virtual void call(const CommandCall &call) { Q_UNUSED(call) }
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
    // Before a command (fromWindow) the members take the window's values;
    // after it the window takes theirs.
    virtual void syncState(DispatcherState &state, bool fromWindow)
    {
        Q_UNUSED(state)
        Q_UNUSED(fromWindow)
    }
    // The protection switch of a source folder (also kept in DispatcherState).
    virtual void setSourceProtected(qint32 source, bool on)
    {
        Q_UNUSED(source)
        Q_UNUSED(on)
    }
};

// The window members the commands read and write.
struct DispatcherState
{
    qint32 SelectionMode = 0;
    QString m_sFormatSize;
    qint32 m_FormatSizeType = 0;
    qint32 m_ColumnFitFlags = 32;
    bool m_bShowInfoSymbols = false;
    bool m_bVelmorBeenden = false;
    // One byte per source folder, 1 = protected; grown on demand.
    QByteArray ProtectedSourceFlags;
};

// The handler of the command bars' Execute: maps an executed control's id to
// its one action. An entry of a toolbar's own menu (5000 + id) carries the
// bar's number as its parameter; without one the first control found counts. Marking and file commands that
// the grid shares go through ResultCommands; the rest through ResultWindowActions.
class CommandDispatcher
{
public:
    CommandDispatcher(CommandBars &bars, const ResultWindowBusy &busy, DispatcherState &state,
        ResultCommands &commands, ResultWindowActions &actions)
        : m_bars(bars)
        , m_busy(busy)
        , m_state(state)
        , m_commands(commands)
        , m_actions(actions)
    { }

    void cbrMain_Execute(CommandBarControl *control);

private:
    void dispatch(CommandBarControl &control);
    bool dispatchFixed(CommandBarControl &control, qint32 id);
    void dispatchFolder(CommandBarControl &control, qint32 id);

    CommandBars &m_bars;
    const ResultWindowBusy &m_busy;
    DispatcherState &m_state;
    ResultCommands &m_commands;
    ResultWindowActions &m_actions;
};

} // namespace velmor
