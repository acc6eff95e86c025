#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace velmor {

// "/" or a mount point: such a row is a drive row (kind 0).
bool IsDriveRoot(const QString &path);
// Replaces the mount points IsDriveRoot knows (tests); an empty set reads the
// mount table again.
void SetDriveRootsForTest(const QSet<QString> &mountPoints);

// A path as the source list keeps it: trimmed, no trailing "/" but the root.
QString SourceKeyOf(const QString &path);

// One row of the source-folder list lvwSource.
struct SourceListRow
{
    QString path; // as entered, trimmed
    QString key; // the path without a trailing "/": no two rows share one
    bool ticked = false;
    qint32 kind = 2; // 0 drive, 2 folder
    bool subfolders = true;
    QString sortText; // kind digit and path
    QString spare; // the description as passed to the add; emptied by a replace
    bool protection = false;
    QString description;
    bool selected = false;
};

// The rows of the source-folder list without the widget. Positions are
// 1-based as the list view counts them; 0 means none.
class SourceList
{
public:
    struct AddOptions
    {
        bool ticked = true;
        bool subfolders = true;
        bool select = false;
        bool protection = false;
        bool alone = false;
    };

    const QList<SourceListRow> &Rows() const { return m_rows; }
    qint32 Count() const { return qint32(m_rows.size()); }
    const SourceListRow &Row(qint32 position) const { return m_rows[position - 1]; }
    qint32 Current() const { return m_current; }
    void SetCurrent(qint32 position) { m_current = position; }
    void SetTicked(qint32 position, bool on) { m_rows[position - 1].ticked = on; }
    void SetSelected(qint32 position, bool on) { m_rows[position - 1].selected = on; }
    void SetSubfolders(qint32 position, bool on) { m_rows[position - 1].subfolders = on; }
    void SetProtection(qint32 position, bool on) { m_rows[position - 1].protection = on; }
    void SetDescription(qint32 position, const QString &text) { m_rows[position - 1].description = text; }

    // The row that matches the path, 0 when none.
    qint32 Find(const QString &path) const;

    // Adds a row or, when one matches, gives it the tick and selection asked
    // for; returns the new row's position, 0 when none was added. A drive
    // row added without a description gets the volume label, also in
    // `description`.
    qint32 Add(const QString &path, QString &description, const AddOptions &options);

    enum class ReplaceResult { Unchanged, Duplicate, Replaced };
    ReplaceResult Replace(qint32 position, const QString &answer);

    void RemoveSelected();
    // Removes every row but the drive rows.
    void RemoveAllFolders();
    // Removes the rows whose folder does not exist.
    void RemoveNonExisting();
    void DeselectAll();
    void UnmarkAll();
    void Clear();
    // One-time ascending sort by the sort text: drives first, then folders.
    void Sort();

private:
    void RemoveAt(qint32 index);

    QList<SourceListRow> m_rows;
    QHash<QString, qint32> m_keys; // key -> rows holding it (side hash for the adds)
    qint32 m_current = 0;
};

// The paths a clipboard text names: lines that start with "/" or are
// "file://" URLs; the rest are skipped.
QStringList SourcePathsFromClipboard(const QString &text);

} // namespace velmor
