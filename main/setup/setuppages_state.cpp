// The set-up pages and a SetupState: each key's value goes into its control
// (its handlers run as on a user's change) and comes back in stored form.
#include "main/setup/setuppages.h"

#include "main/setup/pages/pagebuilder.h"
#include "main/setup/settingskeys.h"
#include "main/setup/setupstate.h"
#include "search/run/searchoptions.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/controlnames.h"
#include "ui/runtime/controls/dtpicker.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/runtime/controls/listview.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/runtime/controls/textboxw.h"
#include "ui/toolkit/widehelpers.h"

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

QString Flag(bool on)
{
    return on ? u"1"_s : u"0"_s;
}

// Keys for which StoreKey turns an empty text box into 0, and only when its caller passes
// zeroEmptyNumbers.
bool EmptyBecomesZero(const QString &key)
{
    return key == u"ZipSizeFilterSize"_s || key == u"Grösse"_s || key == u"Grösse2"_s;
}

} // namespace

// Returns false when the key has no control name, the state lacks the key or the control isn't
// found, and the page then stays as it was. Past the switch it returns true even if the control's
// type doesn't suit the form and nothing was set.
bool SetupPages::LoadKey(const SetupState &state, const SettingsKey &k)
{
    const QString name = SetupState::NameOf(k);
    if (!k.control || !state.Has(name))
        return false;
    QString value = state.Value(name);
    qint32 number = 0;
    const bool numeric = ParseStoredInt(value, number);
    // The stored number is the index of the button to turn on: 2 picks Indexed(k.control, 2). An
    // index with no button gives false.
    if (k.form == KeyForm::Option) {
        auto *o = m_controls.ControlOfType<OptionButtonW>(Indexed(k.control, number));
        if (o)
            o->setValue(true);
        return o != nullptr;
    }
    QWidget *w = m_controls.Control(QString::fromUtf8(k.control));
    if (k.form == KeyForm::Colour) {
        auto *box = qobject_cast<TextBoxW *>(w);
        if (!box)
            return false;
        if (k.entry == 0)
            box->setBackColor(number);
        else
            box->setForeColor(number);
        return true;
    }
    if (!w)
        return false;
    // Tested before the form switch, so a date picker takes its day number whatever form its key
    // has, Option and Colour aside.
    if (auto *d = qobject_cast<DTPicker *>(w)) {
        d->setValue(double(number));
        return true;
    }
    switch (k.form) {
    case KeyForm::Check:
        if (auto *c = qobject_cast<CheckBoxW *>(w))
            c->setValue(number);
        break;
    case KeyForm::Position:
        if (auto *c = qobject_cast<ComboBoxW *>(w)) {
            const qint32 count = c->ListCount();
            // With 5 entries and a stored 7, Clamp::Last gives 4 and Clamp::Zero gives 0; with
            // neither, 7 fails the range test below and nothing is selected. An empty list ends at
            // -1 under both clamps.
            if (number >= count && k.clamp == Clamp::Last)
                number = count - 1;
            else if (number >= count && k.clamp == Clamp::Zero)
                number = 0;
            c->setListIndex(number >= 0 && number < count ? number : -1);
            // Asks the control rather than number, so the fallback applies whenever nothing is
            // selected after the call above. A negative fallback means there is none.
            if (c->ListIndex() < 0 && k.fallback >= 0 && k.fallback < count)
                c->setListIndex(k.fallback);
        }
        break;
    case KeyForm::Code:
        if (auto *c = qobject_cast<ComboBoxW *>(w)) {
            const qint32 count = c->ListCount();
            // Position 2 is the choice for a number outside the list's range. Inside it, an entry
            // whose item data equals the number wins, else the number itself is the position. With
            // item data 0, 2, 1, 3, a stored 2 selects position 1 and a stored 9 selects position
            // 2. A list too short for position 2 gets no selection.
            qint32 position = 2;
            if (number >= 0 && number < count) {
                position = number;
                for (qint32 i = 0; i < count; ++i)
                    if (c->ItemData(i) == number) {
                        position = i;
                        break;
                    }
            }
            c->setListIndex(position < count ? position : -1);
        }
        break;
    case KeyForm::Tick:
        if (auto *l = qobject_cast<ListBoxW *>(w); l && k.entry < l->ListCount())
            l->setSelected(k.entry, StoredTruth(value));
        break;
    case KeyForm::Text:
    case KeyForm::Framed:
    case KeyForm::Starred:
        // The notNumber replacement is reached by plain Text keys only; the framed and starred
        // forms just lose their added marks.
        if (k.form == KeyForm::Framed)
            value = UnframeColons(value);
        else if (k.form == KeyForm::Starred)
            value = UnstarDelimiters(value);
        else if (k.notNumber && !numeric)
            value = QString::fromUtf8(k.notNumber);
        if (auto *t = qobject_cast<TextBoxW *>(w)) {
            t->setText(value);
        } else if (auto *c = qobject_cast<ComboBoxW *>(w)) {
            // The date-format list is refilled on every load: always the nine formats.
            c->Clear();
            for (const QString &f : DateFormatList())
                c->AddItem(f);
            // Set after the refill, so that clearing and adding entries can't disturb the loaded
            // text.
            c->setText(value);
        }
        break;
    default:
        break;
    }
    return true;
}

// The reverse of LoadKey: reads the control and writes the stored form under the key's name. If
// the control is missing or of an unsuitable type, the key's value in the state is left alone.
void SetupPages::StoreKey(SetupState &state, const SettingsKey &k, bool zeroEmptyNumbers) const
{
    if (!k.control)
        return;
    const QString name = SetupState::NameOf(k);
    // For this form k.entry is the number of buttons. With three buttons and the second on, the
    // buttons' own names get 0, 1, 0 and the key itself gets 1, the index of the first one on.
    if (k.form == KeyForm::Option) {
        // Each button too: before any choice none of a pair is on.
        for (qint32 i = 0; i < k.entry; ++i)
            if (auto *o = m_controls.ControlOfType<OptionButtonW>(Indexed(k.control, i)))
                state.SetValue(Indexed(k.control, i), Flag(o->Value()));
        for (qint32 i = 0; i < k.entry; ++i)
            if (auto *o = m_controls.ControlOfType<OptionButtonW>(Indexed(k.control, i)); o && o->Value()) {
                state.SetValue(name, QString::number(i));
                return;
            }
        if (m_controls.ControlOfType<OptionButtonW>(Indexed(k.control, 0)))
            state.SetValue(name, u"0"_s);
        return;
    }
    QWidget *w = m_controls.Control(QString::fromUtf8(k.control));
    // WA_ForceDisabled marks a widget disabled in its own right, so one that is grey only because
    // its parent is disabled still counts as enabled. The flag is filed under the control's name,
    // not the key's.
    if (w)
        state.SetEnabled(QString::fromUtf8(k.control), !w->testAttribute(Qt::WA_ForceDisabled));
    // A colour box on the page is the colour's store (entry 0 back, 1 text).
    if (k.form == KeyForm::Colour) {
        if (auto *box = qobject_cast<TextBoxW *>(w))
            state.SetValue(name, QString::number(k.entry == 0 ? box->BackColor() : box->ForeColor()));
        return;
    }
    if (auto *d = qobject_cast<DTPicker *>(w)) {
        state.SetValue(name, QString::number(OleDayOf(d->Value())));
        return;
    }
    switch (k.form) {
    case KeyForm::Check:
        if (auto *c = qobject_cast<CheckBoxW *>(w))
            state.SetValue(name, QString::number(c->Value()));
        break;
    case KeyForm::Position:
        if (auto *c = qobject_cast<ComboBoxW *>(w))
            state.SetValue(name, QString::number(c->ListIndex()));
        break;
    case KeyForm::Code:
        // Stores the selected entry's item data, not its position, to match the lookup in LoadKey;
        // no selection stores 0.
        if (auto *c = qobject_cast<ComboBoxW *>(w))
            state.SetValue(name, QString::number(c->ListIndex() >= 0 ? c->ItemData(c->ListIndex()) : 0));
        break;
    case KeyForm::Tick:
        // A list too short to hold this entry has no tick to read, so the key's default is stored
        // instead.
        if (auto *l = qobject_cast<ListBoxW *>(w))
            state.SetValue(name,
                k.entry < l->ListCount() ? Flag(l->Selected(k.entry)) : QString::fromUtf8(k.defaultValue));
        break;
    case KeyForm::Text:
    case KeyForm::Framed:
    case KeyForm::Starred: {
        QString text;
        if (auto *t = qobject_cast<TextBoxW *>(w)) {
            // This changes the page as well as the state, although the method is const: the box
            // itself shows 0 afterwards, and the text is read only then.
            if (zeroEmptyNumbers && EmptyBecomesZero(QString::fromUtf8(k.key)) && t->Text().isEmpty())
                t->setText(u"0"_s);
            text = t->Text();
        } else if (auto *c = qobject_cast<ComboBoxW *>(w)) {
            text = c->Text();
        } else {
            break;
        }
        // Puts back the marks LoadKey takes off: abc becomes :abc: or *abc. An empty text still
        // gets them, as :: or *.
        if (k.form == KeyForm::Framed)
            text = u':' + text + u':';
        else if (k.form == KeyForm::Starred)
            text = u'*' + text;
        state.SetValue(name, text);
        break;
    }
    default:
        break;
    }
}

void SetupPages::StoreKeys(SetupState &state, bool zeroEmptyNumbers) const
{
    for (const QList<SettingsKey> *list : { &MethodKeys(), &GeneralKeys() })
        for (const SettingsKey &k : *list)
            StoreKey(state, k, zeroEmptyNumbers);
    StoreKey(state, JunctionKey(), zeroEmptyNumbers);
    StoreKey(state, SourceModeKey(), zeroEmptyNumbers);
    for (const QList<SettingsKey> &keys : { FileFilterKeys(), DateAndSizeKeys(), FolderFilterKeys() })
        for (const SettingsKey &k : keys)
            StoreKey(state, k, zeroEmptyNumbers);
    StoreKey(state, FilterModeKey(false), zeroEmptyNumbers);
    StoreKey(state, FilterModeKey(true), zeroEmptyNumbers);
}

// The pages store after the keys, so a page that writes a name already set by StoreKeys has the
// last word.
void SetupPages::StoreState(SetupState &state, bool zeroEmptyNumbers) const
{
    StoreKeys(state, zeroEmptyNumbers);
    for (const SetupPage *page : m_pages)
        page->store(state);
}

SearchOptions SetupPages::searchOptions() const
{
    SetupState state;
    // Passes false so that merely asking for the options doesn't put zeros into boxes the user has
    // left empty.
    StoreState(state, false);
    return SearchOptionsOf(state);
}

} // namespace velmor
