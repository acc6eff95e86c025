#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmor {

// One row of the file or folder filter list (lvwFiF, lvwFoF).
struct FilterListRow
{
    QString text;
    bool ticked = false;
};

// A filter list without its widget. Positions count from 1; 0 is none.
class SetupFilterList
{
public:
    const QList<FilterListRow> &Rows() const { return m_rows; }
    qint32 Count() const { return qint32(m_rows.size()); }
    const FilterListRow &Row(qint32 position) const { return m_rows[position - 1]; }
    qint32 Selected() const { return m_selected; }
    void Select(qint32 position) { m_selected = position; }
    void SetTicked(qint32 position, bool on) { m_rows[position - 1].ticked = on; }

    // Trims the text (also the caller's); a text already listed in any letter
    // case adds nothing and leaves that row alone. The new row is selected.
    void Add(QString &text, bool ticked);
    // Sets the selected row's text; the tick stays, nothing is merged.
    void SetText(qint32 position, const QString &text);
    // Removes the selected row and selects the one now at its place, or the last.
    void RemoveSelected();
    void RemoveAll();
    void EscapeAll();
    void UnescapeAll();
    // One-time sort by the text without regard to case; the selection follows its row.
    void SortByText(bool ascending);
    // The rows whose text is no usable pattern lose their tick; returns those texts.
    QStringList UntickMalformed();

private:
    void Rehash();

    QList<FilterListRow> m_rows;
    QHash<QString, qint32> m_keys; // lower-cased text -> rows holding it
    qint32 m_selected = 0;
};

// True when the text is usable as a wildcard pattern.
bool FilterPatternIsValid(const QString &text);
// A path picked or dropped onto a list: while wildcards are active its
// wildcard characters are bracketed, so a folder named "a[1]" stays itself.
QString FilterTextOfPath(const QString &path, bool wildcardsAsText);

// The standard filters: folders ticked, files unticked.
QStringList StandardFolderFilters();
QStringList StandardFileFilters();

} // namespace velmor
