#pragma once

#include <QString>

#include <deque>
#include <functional>

namespace velmor {

class DuplicateSearch;

// One file the walk passed to the comparison, as Search_CheckFile takes it.
struct WalkFile
{
    QString folder; // plain file: its folder; member: the archive's full path
    QString fileName; // name with extension
    QString
        fullPath; // plain file: folder/name (filled by add when empty); member: its folder inside the archive
    qint64 size = 0;
    double dateModified = 0;
    double dateCreated = 0;
    qint32 attributes = 0;
    qint32 sourceNr = 0; // the ticked source folder it was found in
    quint8 archiveKind = 0;
    quint64 tag = 0; // the walk's own, handed back unchanged
    QString key; // the comparison key its announcement built (set by add)
    // Plain file: who it is as the walk's stat saw it (inode 0: unknown).
    quint64 device = 0;
    quint64 inode = 0;
    qint64 mtimeNs = 0;
};

// The batched hand-off between the walk and the per-file check. The walk
// adds files in walk order; each is announced at once, so that its first
// block or checksum is read on the worker threads, and reaches the check
// (in the same order) once what was asked for it is done, or when too many
// wait. The walk's thread thus reads folders and announces while the workers
// read content, and waits only for a result the next check needs.
//
//     search.enableChecksumPrefetch(threads);
//     CheckHandOff handOff(search, [&](WalkFile &f) {
//         search.m_CurrentSourceNr = f.sourceNr;
//         search.Search_CheckFile(f);
//         // ... the walk's own per-file bookkeeping (counters, limits)
//     });
//     for each file that passed the filters: handOff.add(file);
//     handOff.flush(); // at the end of the walk, or before a step that needs every check done
//
// Without a check function the hand-off makes exactly that call. Archive
// members go through add as well, so that the order stays the walk's; they
// are not announced. Once SearchState is 3 (stop) no further file is checked;
// flush then drops the waiting files.
class CheckHandOff
{
public:
    using Check = std::function<void(WalkFile &)>;
    explicit CheckHandOff(DuplicateSearch &search, Check check = {}, int maxWaiting = 4096);

    void add(WalkFile file);
    void flush();
    qsizetype waiting() const { return qsizetype(m_Waiting.size()); }

private:
    void checkFront();

    DuplicateSearch &m_Search;
    Check m_Check;
    const size_t m_MaxWaiting;
    std::deque<WalkFile> m_Waiting;
};

} // namespace velmor
