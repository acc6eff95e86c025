/*
 * Creates a command-bar control, sets its properties and, if a key text is given, binds that key
 * to the control's command id. The pointer lives outside the trapped block, so a control that was
 * added is still returned when a later step ends the block early.
 */
#include "ui/toolkit/addcontrol.h"

#include "platform/compat/errortrap.h"
#include "ui/runtime/commandbars/commandbars.h"

using namespace Qt::StringLiterals;

namespace velmor {

qint32 AddControlKeyCode(const QString &key)
{
    if (key.isEmpty())
        return 0;
    // "F4" gives 111 + 4 = 115; "F13" and "f5" match nothing here and fall through to their first
    // letter, 70.
    for (int n = 1; n <= 12; ++n) {
        if (key == QLatin1Char('F') + QString::number(n))
            return 111 + n;
    }
    return key.left(1).toUpper().at(0).unicode();
}

CommandBarControl *AddControl(CommandBar *Controls, qint32 ControlType, qint32 Id, const QString &Caption,
    qint32 IconId, bool BeginGroup, const QString &ToolTipText, qint32 Style, const QString &Category,
    bool CaptionAsToolTip, qint32 KeyModifiers, QString *Key, bool Enabled, bool Visible, bool Checked,
    bool CloseSubMenuOnClick, const QString &Description, qint32 Position, bool Temporary)
{
    CommandBarControl *control = nullptr;
    ErrorTrap trap(u"AddControl"_s, u"modGlobalFunctions"_s);
    trap.run([&] {
        if (!Controls)
            return;
        control = Controls->Add(ControlType, Id, Caption, Position, Temporary);
        if (!control)
            return;
        control->setCloseSubMenuOnClick(CloseSubMenuOnClick);
        control->setBeginGroup(BeginGroup);
        control->setDescriptionText(QString());
        // The caption steps in only for an empty tooltip with CaptionAsToolTip on; with it off,
        // both texts become empty.
        if (!ToolTipText.isEmpty() || !CaptionAsToolTip) {
            control->setTooltipText(ToolTipText);
            control->setDescriptionText(ToolTipText);
        } else {
            control->setTooltipText(Caption);
            control->setDescriptionText(Caption);
        }
        // Has to follow the tooltip branch, which writes the description too.
        if (!Description.isEmpty())
            control->setDescriptionText(Description);
        if (IconId != -1)
            control->setIconId(IconId);
        control->setEnabled(Enabled);
        control->setStyle(Style);
        control->setCategory(Category);
        control->setVisible(Visible);
        control->setChecked(Checked);
        // Key is overwritten with its code, so each call needs a fresh text: "115" passed again
        // would bind its first character, code 49.
        if (Key && !Key->isEmpty()) {
            const qint32 code = AddControlKeyCode(*Key);
            *Key = QString::number(code);
            if (CommandBars *bars = Controls->bars())
                bars->keyBindings().Add(KeyModifiers, code, Id);
        }
    });
    return control;
}

} // namespace velmor
