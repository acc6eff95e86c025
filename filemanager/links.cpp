/*
 * Makes symbolic and hard links to a kept file and reports each attempt as a LinkResult.
 * CreateShortcutLink and PrepareHardlink first compare the files on disk with the identities
 * handed in, while PrepareCheckedHardlink relies on its caller for that. A hard link passes
 * through a HardlinkPlan, whose temporary field is set exactly while the plan has a name on disk
 * to clean up. A plan that comes back Done therefore has to be committed or abandoned, since
 * nothing removes that name by itself.
 */
#include "filemanager/links.h"

#include "platform/files/fileprimitives.h"
#include "platform/files/filename.h"

#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

QByteArray Bytes(const QString &path)
{
    return FileNameToBytes(path);
}

// An empty result means getcwd failed, and the caller reads the reason from errno. "." and ".."
// parts are not resolved.
QString AbsolutePath(const QString &path)
{
    if (path.startsWith(QLatin1Char('/')))
        return path;
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf))
        return {};
    return JoinPath(FileNameFromBytes(QByteArrayView(buf)), path);
}

// "/dup/a.jpg" gives "/dup", "/a.jpg" gives "/", and a bare "a.jpg" gives ".".
QString FolderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return u"."_s;
    return slash == 0 ? u"/"_s : path.left(slash);
}

LinkResult Result(LinkOutcome outcome, int error = 0, const QString &linkPath = {})
{
    return LinkResult { outcome, error, linkPath };
}

// The file at path is there and is the one the result found (when that is known).
bool Matches(const QString &path, const std::optional<FileIdentity> &expected, FileIdentity &now)
{
    const auto id = LstatIdentity(path);
    if (!id || (expected && !id->unchanged(*expected)))
        return false;
    // Written only on success, so a caller must not use it after false.
    now = *id;
    return true;
}

} // namespace

QString ShortcutPathFor(const QString &duplicatePath)
{
    return duplicatePath + u".lnk"_s;
}

LinkResult CreateShortcutLink(
    const QString &source, const std::optional<FileIdentity> &sourceId, const QString &duplicatePath)
{
    const QString linkPath = ShortcutPathFor(duplicatePath);
    FileIdentity kept;
    if (source.isEmpty() || duplicatePath.isEmpty() || !Matches(source, sourceId, kept))
        return Result(LinkOutcome::SourceChanged, 0, linkPath);
    // A relative target would be resolved from the link's folder, not from the current one, so the
    // absolute path is stored.
    const QString target = AbsolutePath(source);
    if (target.isEmpty())
        return Result(LinkOutcome::Failed, errno, linkPath);
    // A shortcut in the kept file's own place would hide it.
    if (AbsolutePath(linkPath) == target)
        return Result(LinkOutcome::AlreadyLinked, 0, linkPath);
    // symlink fails with EEXIST on a taken name, which is what keeps an existing file from being
    // replaced.
    if (::symlink(Bytes(target).constData(), Bytes(linkPath).constData()) != 0)
        return Result(LinkOutcome::Failed, errno, linkPath);
    return Result(LinkOutcome::Done, 0, linkPath);
}

HardlinkPlan PrepareHardlink(const QString &source, const std::optional<FileIdentity> &sourceId,
    const QString &duplicate, const std::optional<FileIdentity> &duplicateId)
{
    HardlinkPlan plan;
    plan.duplicate = duplicate;
    plan.result.linkPath = duplicate;
    if (source.isEmpty() || !Matches(source, sourceId, plan.source)) {
        plan.result.outcome = LinkOutcome::SourceChanged;
        return plan;
    }
    if (duplicate.isEmpty() || !Matches(duplicate, duplicateId, plan.duplicateId)) {
        plan.result.outcome = LinkOutcome::DuplicateChanged;
        return plan;
    }
    // The identities just read are passed on, so the later commit compares with the duplicate as
    // it was here.
    return PrepareCheckedHardlink(source, plan.source, duplicate, plan.duplicateId);
}

HardlinkPlan PrepareCheckedHardlink(const QString &source, const FileIdentity &sourceNow,
    const QString &duplicate, const FileIdentity &duplicateNow)
{
    HardlinkPlan plan;
    plan.duplicate = duplicate;
    plan.result.linkPath = duplicate;
    plan.source = sourceNow;
    plan.duplicateId = duplicateNow;
    // Has to be ruled out first: rename between two names of one file does nothing and would leave
    // the temporary name behind.
    if (plan.duplicateId.sameFile(plan.source)) {
        plan.result.outcome = LinkOutcome::AlreadyLinked;
        return plan;
    }
    if (plan.duplicateId.device != plan.source.device) {
        plan.result = Result(LinkOutcome::OtherDevice, EXDEV, duplicate);
        return plan;
    }
    // The temporary name lies in the duplicate's folder so that the final rename stays within one
    // directory.
    const QString folder = FolderOf(duplicate);
    const QByteArray from = Bytes(source);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A 32-bit random number as eight hex digits: 42 gives ".velmor-link-0000002a.tmp".
        const QString name
            = u".velmor-link-%1.tmp"_s.arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString temporary = JoinPath(folder, name);
        if (::link(from.constData(), Bytes(temporary).constData()) == 0) {
            plan.temporary = temporary;
            plan.result = Result(LinkOutcome::Done, 0, duplicate);
            return plan;
        }
        // Only a taken name is worth another try; any other error would come back with a new name
        // too.
        const int error = errno;
        if (error == EEXIST)
            continue;
        // A bind or nested mount shows one device number for two file systems.
        plan.result = Result(error == EXDEV ? LinkOutcome::OtherDevice
                : error == EMLINK           ? LinkOutcome::LinkLimit
                                            : LinkOutcome::Failed,
            error, duplicate);
        return plan;
    }
    // All hundred names were taken.
    plan.result = Result(LinkOutcome::Failed, EEXIST, duplicate);
    return plan;
}

LinkResult CommitHardlinkOnto(HardlinkPlan &plan)
{
    // A plan whose Prepare failed has no temporary name, so its stored outcome is handed back.
    if (plan.temporary.isEmpty())
        return plan.result;
    // The duplicate is checked once more right before its name is taken over.
    FileIdentity now;
    if (!Matches(plan.duplicate, plan.duplicateId, now)) {
        AbandonHardlink(plan);
        return Result(LinkOutcome::DuplicateChanged, 0, plan.duplicate);
    }
    // rename swaps the name in one step, so the duplicate's path is never without a file.
    if (::rename(Bytes(plan.temporary).constData(), Bytes(plan.duplicate).constData()) != 0) {
        // Saved first, because the unlink in AbandonHardlink may overwrite errno.
        const int error = errno;
        AbandonHardlink(plan);
        return Result(LinkOutcome::Failed, error, plan.duplicate);
    }
    plan.temporary.clear();
    return Result(LinkOutcome::Done, 0, plan.duplicate);
}

LinkResult CommitHardlinkInto(HardlinkPlan &plan)
{
    if (plan.temporary.isEmpty())
        return plan.result;
    // The error number is the return value here, not errno. No identity is compared, as the place
    // is expected to be empty.
    const int error = RenameNoReplace(plan.temporary, plan.duplicate);
    if (error != 0) {
        AbandonHardlink(plan);
        return Result(LinkOutcome::Failed, error, plan.duplicate);
    }
    plan.temporary.clear();
    return Result(LinkOutcome::Done, 0, plan.duplicate);
}

// Removes only the extra name; the kept file stays under its own. A second call does nothing,
// because the field is cleared.
void AbandonHardlink(HardlinkPlan &plan)
{
    if (plan.temporary.isEmpty())
        return;
    ::unlink(Bytes(plan.temporary).constData());
    plan.temporary.clear();
}

LinkResult ReplaceByHardlink(const QString &source, const std::optional<FileIdentity> &sourceId,
    const QString &duplicate, const std::optional<FileIdentity> &duplicateId)
{
    HardlinkPlan plan = PrepareHardlink(source, sourceId, duplicate, duplicateId);
    // No cleanup is needed here: a Prepare that is not Done leaves no temporary name.
    if (plan.result.outcome != LinkOutcome::Done)
        return plan.result;
    return CommitHardlinkOnto(plan);
}

} // namespace velmor
