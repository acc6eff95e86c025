/*
 * Turns stored settings texts into values and compares whole set-up states. The small parsers undo
 * the framing and number forms a settings file uses, NameOf and EntryName build the names under
 * which SetupState holds its values, and DefaultEntries and DefaultTick supply what a check list
 * starts with.
 */
#include "main/setup/setupstate.h"

#include "search/run/setupoptions.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velmor {

QStringList DateFormatList()
{
    return { u"dd/MM/yyyy hh:nn:ss"_s, u"dd.MM.yyyy hh:nn:ss"_s, u"d.m.yyyy hh:nn:ss"_s,
        u"dd-MM-yyyy hh:nn:ss"_s, u"dd. mmm yyyy hh:nn:ss"_s, u"yyyy-mm-dd hh:nn:ss"_s,
        u"MM/dd/yyyy h:n:s AM/PM"_s, u"dd-mmm-yyyy h:n:s AM/PM"_s, u"dd mmm yyyy h:n:s AM/PM"_s };
}

// Needs both colons as separate characters: ":a:b:" gives "a:b" and "::" gives an empty text, but
// a lone ":" is returned as it is.
QString UnframeColons(const QString &stored)
{
    if (stored.size() >= 2 && stored.startsWith(u':') && stored.endsWith(u':'))
        return stored.mid(1, stored.size() - 2);
    return stored;
}

// Takes off one asterisk at most, so a text that itself begins with one survives: "**;" gives
// "*;".
QString UnstarDelimiters(const QString &stored)
{
    return stored.startsWith(u'*') ? stored.mid(1) : stored;
}

// On failure value keeps what the caller put there, so a default can be set beforehand.
bool ParseStoredInt(const QString &text, qint32 &value)
{
    bool ok = false;
    const qint32 v = text.trimmed().toInt(&ok);
    if (ok)
        value = v;
    return ok;
}

// "-1", "2" and " true " count as ticked; "0", an empty text and other words do not.
bool StoredTruth(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    qint32 v = 0;
    return ParseStoredInt(t, v) && v != 0;
}

// For -1.25 this gives -1, where rounding down would give -2, the day before.
qint32 OleDayOf(double oleDate)
{
    // An OLE date's day is its whole part (before 1900 the fraction still
    // counts forward from that day), so the picked day never rounds onward.
    return qint32(std::trunc(oleDate));
}

// Ticks and colours share one control among several keys, so the entry number keeps them apart:
// entry 3 of list "x" is held as "x#3".
QString SetupState::NameOf(const SettingsKey &k)
{
    const QString control = QString::fromUtf8(k.control ? k.control : "");
    if (k.form == KeyForm::Tick || k.form == KeyForm::Colour)
        return EntryName(control, QString::number(k.entry));
    return control;
}

QString SetupState::EntryName(const QString &control, const QString &entry)
{
    return control + u'#' + entry;
}

QStringList SetupState::DefaultEntries(const QString &list)
{
    // The lists sort their entries without regard to case; the item data
    // travels with an archive kind's entry.
    auto byText = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    if (list == u"lbSimilarImageExtensions") {
        QStringList e = PictureExtensions();
        std::stable_sort(e.begin(), e.end(), byText);
        return e;
    }
    // Sorted by the visible text but returned as item data, so the numbers themselves need not
    // ascend.
    if (list == u"lbArchive") {
        QList<OptionEntry> kinds = ArchiveKindList().entries;
        std::stable_sort(kinds.begin(), kinds.end(),
            [&](const OptionEntry &a, const OptionEntry &b) { return byText(a.Text(), b.Text()); });
        QStringList e;
        for (const OptionEntry &k : kinds)
            e.append(QString::number(k.itemData));
        return e;
    }
    return {};
}

bool SetupState::DefaultTick(const QString &list, const QString &entry)
{
    return list == u"lbSimilarImageExtensions" && PictureExtensionFirstTick(entry);
}

// Entry lists and filter rows must agree in order as well. A value stored as empty differs from
// one that is absent.
bool SetupState::operator==(const SetupState &o) const
{
    auto sameFilters = [](const QList<FilterListRow> &a, const QList<FilterListRow> &b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a[i].text != b[i].text || a[i].ticked != b[i].ticked)
                return false;
        return true;
    };
    return m_values == o.m_values && m_entries == o.m_entries && m_disabled == o.m_disabled
        && sources == o.sources && sameFilters(fileFilters, o.fileFilters)
        && sameFilters(folderFilters, o.folderFilters) && previewLists == o.previewLists;
}

} // namespace velmor
