#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

class QHBoxLayout;
class QMimeData;
class QWidget;

namespace velmor {

class CheckBoxW;
class CommandButtonW;
class TextBoxW;

// The small builders the set-up pages share.
namespace setuppage {

// A check box captioned by a text id (0: the text as it is).
CheckBoxW *Check(const char *name, qint32 id, const char *text);
// A right-aligned box for digits with its rule's length and default.
TextBoxW *NumberBox(const char *name);
CommandButtonW *Button(const char *name, const QString &caption, qint32 tipId, const char *tip);
// A check box with its box (and an optional label) on one line.
QHBoxLayout *Line(std::initializer_list<QWidget *> widgets, bool stretch = true);
// The "?" button that opens a help topic.
CommandButtonW *HelpButton(const QString &topic);
// The local paths of a drop on a list, in the source list's key form.
QStringList DroppedPaths(const QMimeData *data);

} // namespace setuppage

} // namespace velmor
