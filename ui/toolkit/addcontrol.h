#pragma once

#include <QString>

namespace velmor {

using namespace Qt::StringLiterals;

class CommandBar;
class CommandBarControl;

// Adds one command-bar control and sets its look in the fixed order; with a
// key ("F1" to "F12", else the first character in upper case) the key also
// runs the command. Key receives the virtual-key code as decimal text. A
// non-empty Description replaces the tooltip-derived description.
CommandBarControl *AddControl(CommandBar *Controls, qint32 ControlType, qint32 Id, const QString &Caption,
    qint32 IconId = -1, bool BeginGroup = false, const QString &ToolTipText = {}, qint32 Style = 0,
    const QString &Category = u"Controls"_s, bool CaptionAsToolTip = true, qint32 KeyModifiers = 0,
    QString *Key = nullptr, bool Enabled = true, bool Visible = true, bool Checked = false,
    bool CloseSubMenuOnClick = true, const QString &Description = {}, qint32 Position = 0,
    bool Temporary = false);

// The virtual-key code a key text binds: 112..123 for "F1".."F12" exactly,
// else the first character in upper case; 0 for the empty text.
qint32 AddControlKeyCode(const QString &key);

} // namespace velmor
