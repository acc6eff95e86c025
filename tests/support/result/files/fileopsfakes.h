#pragma once

#include "platform/files/fileidentity.h"
#include "result/files/fileopshost.h"
#include "tests/support/result/view/resultviewfakes.h"

#include <QFile>
#include <QStringList>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmor::test {

using namespace Qt::StringLiterals;

// A file row under a group as the search writes it: folder, name, source
// number, not a member, and size and identity as the disk has them now.
inline TreeListRowId AddSearchFileRow(
    TreeListModel &grid, TreeListRowId group, const QString &path, qint32 qnr = 0)
{
    const TreeListRowId row = grid.addChild(group, path);
    const qsizetype slash = path.lastIndexOf(u'/');
    grid.setCell(row, u"path"_s, path.left(slash));
    grid.setCell(row, u"dupname"_s, path.mid(slash + 1));
    grid.setCell(row, u"qnr"_s, qnr);
    grid.setCell(row, u"archiv"_s, 0);
    if (const auto id = LstatIdentity(path)) {
        grid.setCell(row, u"size"_s, QVariant::fromValue<qint64>(id->size));
        grid.setCell(row, u"fid"_s, FileIdentityText(*id));
    }
    return row;
}

// A FileOpsHost that answers the prompts from scripted values and records
// what the operations hand to the windows around them.
class FakeFileOpsHost : public FileOpsHost
{
public:
    explicit FakeFileOpsHost(TreeListModel &grid)
        : m_Grid(grid)
    { }
    SourceFolderContext &sourceFolders() override { return sources; }
    void Init_CreateSourceFolderMenu(int source, const QString &path) override
    {
        menus << QString::number(source) + path;
    }
    TreeListRowId Report_Create_Root_Node() override
    {
        const TreeListRowId root = m_Grid.addRow(u"Suchergebnis"_s);
        m_Grid.setCell(root, u"anz"_s, 0);
        m_Grid.setCell(root, u"size"_s, 0);
        return root;
    }
    void setSavedOrLoaded() override { ++savedOrLoaded; }
    QString searchLogFile() const override { return log; }
    void setLoadedResultLog(const QString &path) override { loadedLog = path; }
    std::optional<QString> InputBoxWide(const QString &, const QString &, const QString &def, bool) override
    {
        defaults << def;
        if (answers.isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    }
    QString SelectSingleFolder(const QString &, const QString &start) override
    {
        pickerStarts << start;
        return chosenFolder;
    }
    void showLoadPanel(bool) override { }
    void setLoadPanelText(int, const QString &) override { }
    void addToFilterList(int list, const QString &entry) override
    {
        filters << QString::number(list) + entry;
    }
    void showFileManager(const QString &serials) override { fileManager << serials; }
    CompareProgram compareProgram() const override { return compare; }

    SourceFolderContext sources;
    QStringList menus, answers, defaults;
    QString log, loadedLog, chosenFolder;
    QStringList pickerStarts, filters, fileManager;
    CompareProgram compare;
    int savedOrLoaded = 0;

private:
    TreeListModel &m_Grid;
};

// A window frame whose message boxes answer from a script (6 when it runs out).
struct ScriptedResultHost : FakeResultHost
{
    QList<int> answers;
    QStringList boxes, titles;
    int MsgBoxW(const QString &prompt, int, const QString &title) override
    {
        boxes << prompt;
        titles << title;
        return answers.isEmpty() ? 6 : answers.takeFirst();
    }
};

// Rewrites a file's bytes in place and puts its dates back, as a tag editor,
// a sync tool or "touch -r" does.
inline bool RewriteKeepingDates(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before;
    if (::lstat(name.constData(), &before) != 0)
        return false;
    const int fd = ::open(name.constData(), O_WRONLY | O_TRUNC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    const struct timespec times[2] = { before.st_atim, before.st_mtim };
    return written && ::utimensat(AT_FDCWD, name.constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// The ways a file (an archive, say) can change between the search and an action.
enum class AfterSearch { Unchanged, RewrittenDatesPutBack, Rewritten, ReplacedByRename };
struct AfterSearchCase
{
    const char *name;
    AfterSearch change;
};
inline constexpr AfterSearchCase kAfterSearchCases[] = {
    { "as the search saw it", AfterSearch::Unchanged },
    { "rewritten, date put back", AfterSearch::RewrittenDatesPutBack },
    { "rewritten", AfterSearch::Rewritten },
    { "replaced by a new file renamed over it", AfterSearch::ReplacedByRename },
};

// Gives path the bytes the way change says (for a date put back, of the same size).
inline bool ChangeAfterSearch(const QString &path, AfterSearch change, const QByteArray &bytes)
{
    const auto write = [&bytes](const QString &target) {
        QFile f(target);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    switch (change) {
    case AfterSearch::Unchanged:
        return true;
    case AfterSearch::RewrittenDatesPutBack:
        return RewriteKeepingDates(path, bytes);
    case AfterSearch::Rewritten:
        return write(path);
    case AfterSearch::ReplacedByRename: {
        const QString fresh = path + u".new"_s;
        return write(fresh)
            && ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) == 0;
    }
    }
    return false;
}

// Exit code of InChild when the child cannot get what it needs (privileges
// to drop, a mount): the test is skipped.
inline constexpr int kChildCannot = 77;

// Runs body in a forked child and returns its exit code (0 when body gave
// true). unprivileged: as the user nobody, the paths handed over to it first.
inline int InChild(
    const std::function<bool()> &body, bool unprivileged = false, const QStringList &handOver = {})
{
    constexpr uid_t kNobody = 65534;
    if (unprivileged && ::geteuid() == 0) {
        for (const QString &p : handOver) {
            if (::chown(QFile::encodeName(p).constData(), kNobody, kNobody) != 0)
                return kChildCannot;
        }
    }
    const pid_t pid = ::fork();
    if (pid < 0)
        return kChildCannot;
    if (pid == 0) {
        if (unprivileged && ::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(kChildCannot);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

// In a child: a mount name space of its own, and from over onto under (the
// mount is gone with the child). False when mounting is refused here.
inline bool BindMountInOwnNamespace(const QString &from, const QString &onto)
{
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    return ::mount(QFile::encodeName(from).constData(), QFile::encodeName(onto).constData(), nullptr, MS_BIND,
               nullptr)
        == 0;
}

} // namespace velmor::test
