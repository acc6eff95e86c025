#pragma once

#include "app/base/colorscheme.h"
#include "app/base/texttable.h"
#include "ui/toolkit/tooltip.h"
#include "ui/toolkit/windowhelpers.h"

#include <QBasicTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include <QWidget>

namespace velmor {

// Lets the toolkit's windows read the colour scheme. The program entry calls it.
void InstallWindowColors();

// The control kind the form translation and the colour set-up test: the
// "typeName" dynamic property when set, else the class name without namespace.
// A control of a kind without a class of its own (an image) is marked this way.
QString ControlTypeName(const QObject *control);
// Marks a control with its kind and its translation Tag: caption id, the
// letter T, tooltip id (either side "-" for none).
void SetControlKind(QObject *control, const QString &typeName, const QString &tag = {});

// Translates a window's controls from their Tags and attaches their tooltips
// through the program-wide tooltip slots; registers the window as loaded.
void TranslateAllObjects(QWidget *window);

// The tooltip slots, for tests and the error report.
qint32 ToolTipSlotCount();
QString ToolTipSlotOwner(qint32 slot);
CTooltip *ToolTipSlot(qint32 slot);
qint32 NextToolTipSlot();
void ResetToolTipSlots();

} // namespace velmor
