#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QMimeData;
class QPoint;
class QWidget;

namespace velmor {

class CheckBoxW;
class ComboBoxW;
class CommandButtonW;
class ListBoxW;
class SetupFolderPicker;
class SetupState;
class TextBoxW;
struct OptionList;

// What the container hands to the pages that hold lists: the lists' menus
// and the one list tip are the container's.
struct ListPageServices
{
    std::function<SetupFolderPicker &()> picker;
    QWidget *owner = nullptr; // of the dialogs
    // Opens context menu menuId at a global point.
    std::function<void(qint32 menuId, const QPoint &globalPos)> showMenu;
    // Opens it a third of the way into the list.
    std::function<void(QWidget *list, qint32 menuId)> showMenuAtKey;
    std::function<bool()> menuVisible;
    std::function<void(QWidget *list, const QString &text)> setTip;
    std::function<void()> destroyTip;
    // m_TipItemIndex, shared by the source and filter lists.
    std::function<qint32 &()> tipItemIndex;
};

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
// A size box of the filter and archive pages: digits by its name's rule and default.
void SizeBox(TextBoxW *box);
// Each entry's text with its item data.
void Fill(ComboBoxW *box, const OptionList &list);
void Fill(ListBoxW *box, const OptionList &list);
// Tall enough for every entry of a tick list.
void ShowEveryRow(ListBoxW *list);
// The ticks of a list's entries in the state, each named by the entry's
// text (byText) or its item data; an entry the state does not name keeps its tick.
void LoadEntryTicks(const SetupState &state, ListBoxW &list, bool byText);
void StoreEntryTicks(SetupState &state, const ListBoxW &list, bool byText);

} // namespace setuppage

} // namespace velmor
