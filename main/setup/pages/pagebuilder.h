#pragma once

#include <QString>

#include <initializer_list>

class QHBoxLayout;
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

} // namespace setuppage

} // namespace velmor
