#pragma once

#include "platform/desktop/shellops.h"

#include <QString>

#include <optional>

namespace velmor {

// What marking needs of the result window beyond the result view's host: the
// undo split button (239) with its history drop-down (ids from 6000), the
// captions of commands as the command bars show them, the input box and the
// folder chooser. The result window implements it; tests pass a fake.
class MarkingHost
{
public:
    virtual ~MarkingHost() = default;

    // The undo command's enabled state and tooltip.
    virtual void setUndoCommand(bool enabled, const QString &tooltip) = 0;
    // A history entry of the undo drop-down; first: inserted at position 1.
    virtual void addUndoHistory(int id, const QString &caption, bool first) = 0;
    virtual void removeUndoHistory(int id) = 0;
    // The caption of a command as the command bars show it; empty when none.
    virtual QString commandCaption(int id) const = 0;
    // InputBoxWide; nothing when the user cancelled.
    virtual std::optional<QString> InputBoxWide(
        const QString &prompt, const QString &title, const QString &defaultText)
        = 0;
    // SelectSingleFolder (start folder, start is root, root folder, caption);
    // empty when cancelled. The window's form asks FolderPickerRequest.
    virtual QString SelectSingleFolder(const FolderPickerArgs &args) = 0;
};

} // namespace velmor
