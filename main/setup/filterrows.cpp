/*
 * Keeps the rows of a filter list together with a count of the rows holding each lower-cased text,
 * and supplies the pattern helpers and standard filters that feed such a list. Adding consults the
 * counts to refuse a duplicate, while editing and removing adjust them and the bulk changes
 * rebuild them. Code that changes a row's text must keep the counts in step, or a later Add
 * refuses a free text or accepts a listed one.
 */
#include "main/setup/filterrows.h"

#include <algorithm>

#include "platform/compat/errortrap.h"
#include "records/wildcardfilters.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace velmor {

// A refused duplicate still leaves the caller's text trimmed, and the selection stays where it
// was.
void SetupFilterList::Add(QString &text, bool ticked)
{
    text = text.trimmed();
    const QString key = text.toLower();
    if (m_keys.contains(key))
        return;
    m_rows.append({ text, ticked });
    m_keys[key] += 1;
    m_selected = qint32(m_rows.size());
}

void SetupFilterList::SetText(qint32 position, const QString &text)
{
    if (position < 1 || position > m_rows.size())
        return;
    QString &t = m_rows[position - 1].text;
    // The old key is taken before the assignment, because t refers to the row itself. Counts
    // rather than a plain set are needed here: editing "a" into a listed "b" makes that count 2,
    // so removing one of the two still leaves "b" listed.
    const QString old = t.toLower();
    if ((m_keys[old] -= 1) <= 0)
        m_keys.remove(old);
    t = text;
    m_keys[t.toLower()] += 1;
}

void SetupFilterList::RemoveSelected()
{
    if (m_selected < 1 || m_selected > m_rows.size())
        return;
    const QString key = m_rows[m_selected - 1].text.toLower();
    if ((m_keys[key] -= 1) <= 0)
        m_keys.remove(key);
    m_rows.removeAt(m_selected - 1);
    // The position stays, so it now means the row that moved up; removing row 4 of 4 gives min(4,
    // 3) = 3.
    m_selected = m_rows.isEmpty() ? 0 : std::min<qint32>(m_selected, qint32(m_rows.size()));
}

void SetupFilterList::RemoveAll()
{
    m_rows.clear();
    m_keys.clear();
    m_selected = 0;
}

void SetupFilterList::Rehash()
{
    m_keys.clear();
    for (const FilterListRow &r : m_rows)
        m_keys[r.text.toLower()] += 1;
}

void SetupFilterList::SortByText(bool ascending)
{
    const FilterListRow *selected
        = m_selected >= 1 && m_selected <= Count() ? &m_rows[m_selected - 1] : nullptr;
    // The text is copied before sorting because the pointer addresses a place in the list, not a
    // row. Afterwards the pointer serves just as a flag that something was selected.
    const QString selectedText = selected ? selected->text : QString();
    std::stable_sort(
        m_rows.begin(), m_rows.end(), [ascending](const FilterListRow &a, const FilterListRow &b) {
            const int c = a.text.compare(b.text, Qt::CaseInsensitive);
            return ascending ? c < 0 : c > 0;
        });
    Rehash();
    if (selected)
        for (qint32 i = 0; i < Count(); ++i)
            if (m_rows[i].text == selectedText)
                m_selected = i + 1;
}

// Running this twice escapes twice, as the brackets put in by the first run are wildcard
// characters themselves.
void SetupFilterList::EscapeAll()
{
    for (FilterListRow &r : m_rows)
        r.text = EscapeWildcards(r.text);
    Rehash();
}

void SetupFilterList::UnescapeAll()
{
    for (FilterListRow &r : m_rows)
        r.text = UnescapeWildcards(r.text);
    Rehash();
}

// A malformed row stays in the list, and its text is returned even if it was already unticked.
QStringList SetupFilterList::UntickMalformed()
{
    QStringList bad;
    for (FilterListRow &r : m_rows)
        if (!FilterPatternIsValid(r.text)) {
            bad.append(r.text);
            r.ticked = false;
        }
    return bad;
}

bool FilterPatternIsValid(const QString &text)
{
    try {
        // The result of the match is of no interest; a pattern is unusable when matching raises a
        // RuntimeError.
        LikeBinary(u"aa"_s, text);
        return true;
    } catch (const RuntimeError &) {
        return false;
    }
}

QString FilterTextOfPath(const QString &path, bool wildcardsAsText)
{
    return wildcardsAsText ? path : EscapeWildcards(path);
}

QStringList StandardFolderFilters()
{
    QStringList f { u"/proc"_s, u"/sys"_s, u"/dev"_s, u"/run"_s, u"*/lost+found"_s, u"*/.Trash-*"_s };
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // This is a real path, so it is escaped to match literally, unlike the entries whose leading *
    // must stay a wildcard. Where Qt knows no data location the entry is left out.
    if (!data.isEmpty())
        f.append(EscapeWildcards(QDir::cleanPath(data + u"/Trash"_s)));
    f.append(u"*/System Volume Information"_s);
    f.append(u"*/$RECYCLE.BIN"_s);
    return f;
}

QStringList StandardFileFilters()
{
    return { u"*.jpg"_s, u"*.jpeg"_s, u"*.png"_s, u"*.bmp"_s, u"*.gif"_s, u"*.mp3"_s, u"*.flac"_s, u"*.zip"_s,
        u"*.rar"_s };
}

} // namespace velmor
