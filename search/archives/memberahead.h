#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace velmor {

class MemberArchive;
struct SearchRunControl;

// Takes members of a non-solid archive out on a thread of its own, in the
// order the check is expected to ask for them and a bounded number of
// members ahead of it, so that each copy is made while the check hashes the
// one before. A member asked for out of that order, or whose copy failed,
// is not handed out: the caller extracts it itself (with its error text).
class MemberAhead
{
public:
    struct Item
    {
        int index = -1; // in the archive's listing
        QString path; // as the listing gives it
        qint64 size = 0;
        // The copy's file name in the folder; empty: its position in the order.
        // A named copy is made only where no file of that name is, and one not
        // taken goes at finish (the folder is shared with other files).
        QString name;
    };
    // folder: ending in "/"; the copies are made there and stay until taken
    // (unnamed ones: an empty folder of its own, which the caller removes).
    // open: a new archive object for the thread (used only there).
    // search: the run state whose stop ends the copying; none: only finish() does.
    MemberAhead(const QString &archivePath, std::function<std::unique_ptr<MemberArchive>()> open,
        const QString &folder, std::vector<Item> order, const SearchRunControl *search = nullptr);
    ~MemberAhead();
    MemberAhead(const MemberAhead &) = delete;
    MemberAhead &operator=(const MemberAhead &) = delete;

    // The copy of the member at index, waiting while it is being made; empty
    // when there is none to hand out. Each copy is handed out once. poll is
    // called while waiting; false gives up.
    QString take(int index, const std::function<bool()> &poll);

    // Deletes a copy the check is done with on a thread of its own, so that
    // the check goes on while the file system lets go of the bytes.
    void discard(const QString &path);
    // Waits for both threads to end (the deletions asked for are done).
    void finish();
    // The deletions that failed so far: path and error text; emptied by the call.
    QList<QPair<QString, QString>> failedDeletes();

    // Members the thread may be ahead of the last one asked for.
    static constexpr int kWindow = 64;

private:
    void run();
    void runDiscards();
    QString copyPath(int position) const;

    const QString m_ArchivePath;
    const SearchRunControl *m_Run;
    const std::function<std::unique_ptr<MemberArchive>()> m_Open;
    const QString m_Folder;
    const std::vector<Item> m_Order;
    QHash<int, int> m_Position; // index -> position in m_Order

    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::vector<char> m_Made; // per position: the copy is there
    std::vector<char> m_Taken; // per position: handed out or removed
    int m_Done = 0; // positions before this one are finished
    int m_Asked = 0; // one past the furthest position asked for
    bool m_Stop = false;
    bool m_Ended = false;
    int m_Swept = 0; // positions before this one were handed out or removed
    std::thread m_Thread;

    std::mutex m_DiscardLock;
    std::condition_variable m_DiscardChanged;
    QStringList m_Discards;
    QList<QPair<QString, QString>> m_DiscardFailures;
    bool m_DiscardStop = false;
    std::thread m_DiscardThread;
};

} // namespace velmor
