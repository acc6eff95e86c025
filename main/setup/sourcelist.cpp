/*
 * Keeps the source-folder rows, their order and the current position, and reads folder paths from
 * clipboard text. Paths are reduced to a key by SourceKeyOf before they are compared or stored,
 * and m_keys counts the rows per key so that Find can reject an unknown path without a scan.
 * Adding, replacing and removing rows must therefore update m_rows and m_keys together. Drive rows
 * are told from folders by a set of mount points shared by all lists and guarded by a mutex.
 */
#include "main/setup/sourcelist.h"
#include "platform/files/filename.h"

#include "platform/files/volumes.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <mutex>

namespace velmor {

namespace {

std::mutex g_rootsMutex;
QSet<QString> g_roots;
bool g_rootsRead = false;

} // namespace

// The mount table is read at the first call that needs it and then kept; "/" is answered without
// it.
bool IsDriveRoot(const QString &path)
{
    const QString p = SourceKeyOf(path);
    if (p == QLatin1String("/"))
        return true;
    std::lock_guard lock(g_rootsMutex);
    if (!g_rootsRead) {
        for (const MountEntry &m : ReadMountInfo())
            g_roots.insert(m.mountPoint);
        g_rootsRead = true;
    }
    return g_roots.contains(p);
}

void SetDriveRootsForTest(const QSet<QString> &mountPoints)
{
    std::lock_guard lock(g_rootsMutex);
    g_roots = mountPoints;
    g_rootsRead = !mountPoints.isEmpty();
}

// "/mnt/data//" becomes "/mnt/data"; the size test stops "///" at "/". Letter case is kept.
QString SourceKeyOf(const QString &path)
{
    QString p = path.trimmed();
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

qint32 SourceList::Find(const QString &path) const
{
    const QString key = SourceKeyOf(path);
    if (!m_keys.contains(key))
        return 0;
    for (qint32 i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].key == key)
            return i + 1;
    return 0;
}

// The description is both input and output: a drive row added with an empty one hands its volume
// label back to the caller. New rows go to the end, so the caller sorts when it needs the order.
qint32 SourceList::Add(const QString &rawPath, QString &description, const AddOptions &o)
{
    const QString path = rawPath.trimmed();
    if (path.isEmpty())
        return 0;
    // A match clears the other rows' selection even without the alone option, and leaves the row's
    // description and other flags as they were.
    if (const qint32 found = Find(path)) {
        UnmarkAll();
        SourceListRow &r = m_rows[found - 1];
        r.ticked = o.ticked;
        r.selected = o.select;
        m_current = found;
        return 0;
    }
    SourceListRow r;
    r.path = SourceKeyOf(path);
    r.key = r.path;
    r.ticked = o.ticked;
    r.kind = IsDriveRoot(r.path) ? 0 : 2;
    r.subfolders = o.subfolders;
    // The leading digit groups the rows: "0/mnt/data" sorts before "2/home/u".
    r.sortText = QString::number(r.kind) + r.path;
    // Taken before the label lookup, so spare holds the caller's text and not the volume label.
    r.spare = description;
    r.protection = o.protection;
    if (description.isEmpty() && r.kind == 0) {
        QString error;
        qint32 flags = 0;
        description = xGetDriveLabelW(r.path, error, flags);
    }
    r.description = description;
    if (o.select) {
        if (o.alone)
            UnmarkAll();
        r.selected = true;
    }
    m_keys[r.key] += 1;
    m_rows.append(std::move(r));
    return qint32(m_rows.size());
}

// Tick, subfolders, protection and description stay with the row. Answering "/a/one/" for the row
// "/a/one" finds that row itself, so it counts as Replaced, not as Duplicate.
SourceList::ReplaceResult SourceList::Replace(qint32 position, const QString &rawAnswer)
{
    if (position < 1 || position > m_rows.size())
        return ReplaceResult::Unchanged;
    const QString answer = rawAnswer.trimmed();
    SourceListRow &r = m_rows[position - 1];
    if (answer.isEmpty() || answer == r.path)
        return ReplaceResult::Unchanged;
    const qint32 other = Find(answer);
    if (other && other != position)
        return ReplaceResult::Duplicate;
    m_keys[r.key] -= 1;
    if (m_keys[r.key] <= 0)
        m_keys.remove(r.key);
    r.path = SourceKeyOf(answer);
    r.key = r.path;
    m_keys[r.key] += 1;
    r.kind = IsDriveRoot(r.path) ? 0 : 2;
    r.sortText = QString::number(r.kind) + r.path;
    r.spare.clear();
    // Copied because r refers to a place in the list, and after the sort another row may stand
    // there.
    const QString key = r.key;
    Sort();
    m_current = Find(key);
    return ReplaceResult::Replaced;
}

// The index is 0-based, unlike the public positions, and must name an existing row.
void SourceList::RemoveAt(qint32 index)
{
    const QString key = m_rows[index].key;
    if ((m_keys[key] -= 1) <= 0)
        m_keys.remove(key);
    m_rows.removeAt(index);
    if (m_current > index)
        --m_current;
    else if (m_current == index + 1)
        m_current = 0;
}

// Runs from the end so that a removal does not shift the rows still to be looked at.
void SourceList::RemoveSelected()
{
    for (qint32 i = qint32(m_rows.size()) - 1; i >= 0; --i)
        if (m_rows[i].selected)
            RemoveAt(i);
}

void SourceList::RemoveAllFolders()
{
    for (qint32 i = qint32(m_rows.size()) - 1; i >= 0; --i)
        if (!IsDriveRoot(m_rows[i].path))
            RemoveAt(i);
}

void SourceList::RemoveNonExisting()
{
    for (qint32 i = qint32(m_rows.size()) - 1; i >= 0; --i)
        if (!QFileInfo(m_rows[i].path).isDir())
            RemoveAt(i);
}

void SourceList::DeselectAll()
{
    for (SourceListRow &r : m_rows)
        r.ticked = false;
}

void SourceList::UnmarkAll()
{
    for (SourceListRow &r : m_rows)
        r.selected = false;
}

void SourceList::Clear()
{
    m_rows.clear();
    m_keys.clear();
    m_current = 0;
}

void SourceList::Sort()
{
    // Positions change with the sort, so the current row is remembered by its key and looked up
    // again; a null key means there was none.
    const QString currentKey = m_current ? m_rows[m_current - 1].key : QString();
    std::stable_sort(m_rows.begin(), m_rows.end(),
        [](const SourceListRow &a, const SourceListRow &b) { return a.sortText < b.sortText; });
    if (!currentKey.isNull())
        m_current = Find(currentKey);
}

// Paths come back in line order with duplicates kept. Trimming also removes the "\r" of Windows
// line ends.
QStringList SourcePathsFromClipboard(const QString &text)
{
    QStringList paths;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1String("file://"))) {
            const QUrl url(line);
            if (!url.isLocalFile())
                continue;
            // The path's escapes are the name's bytes: a name that is not UTF-8
            // must not decode to replacement characters.
            QString path = url.host().isEmpty() || url.host() == QLatin1String("localhost")
                ? FileNameFromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()))
                : url.toLocalFile();
            if (!path.isEmpty())
                paths.append(std::move(path));
        } else if (line.startsWith(QLatin1Char('/'))) {
            paths.append(line);
        }
    }
    return paths;
}

} // namespace velmor
