#pragma once

#include "controls/common/layoutexport.h"

#include <QString>
#include <QVariant>

#include <optional>

class QObject;

namespace velmor::layout {

// Late-bound member access as the windows use it on controls: properties by
// name without regard to case. An exact match wins; otherwise the most derived
// class's property wins, so "enabled" on a control that has its own
// "Enabled" reaches the control's, not QWidget's. Dynamic properties count too.
VELMOR_LAYOUT_EXPORT std::optional<QVariant> getMember(const QObject *object, const QString &name);
// False when the object has no such member or refuses the value.
VELMOR_LAYOUT_EXPORT bool setMember(QObject *object, const QString &name, const QVariant &value);
VELMOR_LAYOUT_EXPORT bool hasMember(const QObject *object, const QString &name);

// A control-array member answers to Index.
VELMOR_LAYOUT_EXPORT bool isControlArrayMember(const QObject *object);

// The class name as a host reports it: without namespaces ("velmor::ListBoxW" gives "ListBoxW").
VELMOR_LAYOUT_EXPORT QString typeName(const QObject *object);

} // namespace velmor::layout
