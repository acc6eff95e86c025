// The end-of-search check of the grouped files: each is looked up once more,
// so that a file changed or gone after it was last read leaves its group.
#pragma once

#include "platform/files/fileidentity.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QString>

#include <atomic>
#include <thread>
#include <vector>

namespace velmor {

struct GroupedFileChange
{
    TreeListRowId group = 0;
    TreeListRowId row = 0;
    QString path;
    bool gone = false; // else its identity differs from the one recorded
};

// The file rows under the grid's groups (children of the top row) that are
// gone or changed since their identity ("fid") was recorded, in row order.
// A member ("archiv" set) is checked through its archive, which its "path"
// names. Reads the grid from several threads where it holds many rows: the
// caller must not change it meanwhile.
std::vector<GroupedFileChange> FindChangedGroupedFiles(const TreeListModel &grid);

// The same look-ups begun on threads of their own, so that the caller can do
// other work that leaves the grid alone until take(). Files that work writes
// (named by their identities in writtenMeanwhile) are looked up by take()
// itself, after it; every other file once its turn comes. A check not taken
// is left off and waited for when it goes.
class GroupedFileCheck
{
public:
    explicit GroupedFileCheck(const TreeListModel &grid, std::vector<FileIdentity> writtenMeanwhile = {});
    ~GroupedFileCheck();
    GroupedFileCheck(const GroupedFileCheck &) = delete;
    GroupedFileCheck &operator=(const GroupedFileCheck &) = delete;

    // The caller's thread takes the runs of groups still left and waits for
    // the others: from here the grid may be read on the caller's thread alone
    // again (before a box whose event loop paints it). Once is enough.
    void finish();
    // finish(), the files written meanwhile looked up now, and what
    // FindChangedGroupedFiles gives. Once.
    std::vector<GroupedFileChange> take();

private:
    struct Entry;
    void work();
    void checkRun(size_t run);

    const TreeListModel &m_Grid;
    TreeListModel::KeyId m_Fid, m_Path, m_Name, m_Archiv;
    std::vector<FileIdentity> m_WrittenMeanwhile;
    TreeListRowId m_Root = 0;
    size_t m_Groups = 0, m_RunGroups = 1, m_Runs = 0;
    std::atomic<size_t> m_NextRun { 0 };
    std::atomic<bool> m_LeftOff { false };
    std::vector<std::vector<Entry>> m_Found; // by run, in row order
    std::vector<std::thread> m_Workers;
};

} // namespace velmor
