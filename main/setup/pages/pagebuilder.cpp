/*
 * Shared helpers for the settings pages: they create named controls, fill lists from option tables
 * and move tick states between list boxes and the setup state. Control names carry the link
 * between these parts, since number limits, defaults and stored ticks are all looked up by them.
 * Loading and storing ticks build their keys through the same function, so both must be called
 * with the same choice of key.
 */
#include "main/setup/pages/pagebuilder.h"

#include "search/run/setupoptions.h"
#include "main/setup/sourcelist.h"
#include "platform/compat/tl.h"
#include "main/setup/setupstate.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/runtime/controls/commandbuttonw.h"
#include "ui/runtime/controls/controlnames.h"
#include "ui/runtime/controls/textboxw.h"
#include "ui/toolkit/help.h"
#include "ui/toolkit/widehelpers.h"

#include <QHBoxLayout>
#include <QMimeData>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace velmor::setuppage {

// An id of 0 takes the text as it is, without translation.
CheckBoxW *Check(const char *name, qint32 id, const char *text)
{
    return Named(new CheckBoxW(id ? TL(id, QString::fromUtf8(text)) : QString::fromUtf8(text)),
        QString::fromUtf8(name));
}

TextBoxW *NumberBox(const char *name)
{
    auto *t = Named(new TextBoxW, QString::fromUtf8(name));
    t->setNumbersOnly(true);
    t->setVbAlignment(1);
    if (const NumericBoxRule *r = NumericBoxRuleOf(QString::fromUtf8(name)))
        t->setMaxLength(r->maxLength);
    t->setText(NumericBoxDefault(QString::fromUtf8(name)));
    // Leaves room for nine digits in the current font plus 12 pixels: with digits 7 pixels wide
    // that is 7 * 9 + 12 = 75.
    t->setMaximumWidth(t->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 9 + 12);
    return t;
}

CommandButtonW *Button(const char *name, const QString &caption, qint32 tipId, const char *tip)
{
    auto *b = Named(new CommandButtonW(caption), QString::fromUtf8(name));
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (tipId)
        b->setToolTip(TL(tipId, QString::fromUtf8(tip)));
    return b;
}

QHBoxLayout *Line(std::initializer_list<QWidget *> widgets, bool stretch)
{
    auto *h = new QHBoxLayout;
    for (QWidget *w : widgets)
        h->addWidget(w);
    if (stretch)
        h->addStretch(1);
    return h;
}

CommandButtonW *HelpButton(const QString &topic)
{
    auto *b = Named(new CommandButtonW(u"?"_s), u"cmdHelp(%1)"_s.arg(topic));
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    b->setToolTip(topic);
    // The topic is captured by value because the click comes long after this function has
    // returned. The button is also the context object, so the connection ends with it.
    QObject::connect(b, &CommandButtonW::Click, b, [topic] { ShowHelpTopic(topic); });
    return b;
}

QStringList DroppedPaths(const QMimeData *data)
{
    // Byte for byte from the URI list: a name that is not UTF-8 stays the same file.
    QStringList names;
    GetDroppedFileNames(data, names);
    QStringList paths;
    for (const QString &name : std::as_const(names))
        paths << SourceKeyOf(name);
    return paths;
}

// The box must already carry its object name, and that name must have a number rule, because limit
// and default are both looked up by it.
void SizeBox(TextBoxW *box)
{
    box->setNumbersOnly(true);
    box->setVbAlignment(1);
    box->setMaxLength(NumericBoxRuleOf(box->objectName())->maxLength);
    box->setText(NumericBoxDefault(box->objectName()));
}

template<class Box> void FillBox(Box *box, const OptionList &list)
{
    for (const OptionEntry &e : list.entries) {
        box->AddItem(e.Text());
        // NewIndex gives the place where the entry was put, so the item data stays with its text
        // in a sorted list too.
        box->setItemData(box->NewIndex(), e.itemData);
    }
}

void Fill(ComboBoxW *box, const OptionList &list)
{
    FillBox(box, list);
}

void Fill(ListBoxW *box, const OptionList &list)
{
    FillBox(box, list);
}

void ShowEveryRow(ListBoxW *list)
{
    if (!list || list->ListCount() == 0)
        return;
    // Takes the first row's height for all rows and adds the frame above and below: 7 rows of 18
    // pixels with a frame of 1 need 7 * 18 + 2 = 128.
    list->setMinimumHeight(list->sizeHintForRow(0) * list->ListCount() + 2 * list->frameWidth());
}

namespace {

// By text the key is the row's caption; otherwise it is the item data as a number, so item data 5
// gives "5".
QString EntryKey(const ListBoxW &list, qint32 i, bool byText)
{
    return byText ? list.List(i) : QString::number(list.ItemData(i));
}

} // namespace

void LoadEntryTicks(const SetupState &state, ListBoxW &list, bool byText)
{
    for (qint32 i = 0; i < list.ListCount(); ++i) {
        const QString name = SetupState::EntryName(list.objectName(), EntryKey(list, i, byText));
        // An entry the file does not name keeps its tick.
        if (state.Has(name))
            list.setSelected(i, StoredTruth(state.Value(name)));
    }
}

void StoreEntryTicks(SetupState &state, const ListBoxW &list, bool byText)
{
    QStringList entries;
    for (qint32 i = 0; i < list.ListCount(); ++i) {
        entries.append(EntryKey(list, i, byText));
        state.SetValue(
            SetupState::EntryName(list.objectName(), entries.last()), list.Selected(i) ? u"1"_s : u"0"_s);
    }
    // The list of keys is stored besides the single ticks, in row order and including the unticked
    // entries.
    state.SetEntries(list.objectName(), entries);
}

} // namespace velmor::setuppage
