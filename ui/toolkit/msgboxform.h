#pragma once

#include "platform/compat/msgboxhook.h"

#include <functional>

class QMessageBox;
class QWidget;

namespace velmor {

// The QMessageBox form of MsgBoxW: the style's button set, icon, default
// button and topmost flag; with a count-down the caption shows the seconds
// left once a second and the box closes itself with IDABORT when they run out,
// whatever its buttons. Seconds are counted on a steady clock.
qint32 ShowMsgBoxForm(const MsgBoxRequest &request);

// Makes every MsgBoxW show the form. The start-up calls it once.
void InstallMsgBoxForm();

// Builds the box for a request without showing it (tests grab it).
QMessageBox *CreateMsgBoxForm(const MsgBoxRequest &request, QWidget *owner);

// The count-down's clock (steady milliseconds) and its tick interval. Tests
// install a clock of their own so a count-down needs no real seconds; an empty
// nowMs brings back the steady clock and its one-second tick.
struct MsgBoxCountDownClock
{
    std::function<qint64()> nowMs;
    int tickMs = 1000;
};
void SetMsgBoxCountDownClock(MsgBoxCountDownClock clock);

} // namespace velmor
