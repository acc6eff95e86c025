/*
 * Decides whether a duplicate may become a hardlink to a kept file, and runs a file action
 * together with the link that replaces the duplicate. The check goes from two paths through fresh
 * lstats to a verdict and changes nothing on disk. The action runs without a link, with a shortcut
 * made after it, or with a hardlink prepared before it and then committed or abandoned. The
 * outcomes of action and link travel back separately in one LinkedActionResult.
 */
#include "filemanager/linkstep.h"

#include "platform/apierror.h"

namespace velmor {

HardlinkCheck CheckHardlinkRow(const LinkCandidate &row, int rowIndex, const LinkCandidate &source,
    int sourceIndex, qint64 linkCount, qint64 cap)
{
    // Decided before the lstats, so the source's own row gives SourceItself even when its file is
    // gone.
    if (rowIndex == sourceIndex)
        return HardlinkCheck::SourceItself;
    return CheckHardlinkIds(
        LstatIdentity(row.path), rowIndex, LstatIdentity(source.path), sourceIndex, linkCount, cap);
}

HardlinkCheck CheckHardlinkIds(const std::optional<FileIdentity> &rowNow, int rowIndex,
    const std::optional<FileIdentity> &sourceNow, int sourceIndex, qint64 linkCount, qint64 cap)
{
    if (rowIndex == sourceIndex)
        return HardlinkCheck::SourceItself;
    if (!rowNow || !sourceNow)
        return HardlinkCheck::Vanished;
    if (rowNow->device != sourceNow->device)
        return HardlinkCheck::OtherDevice;
    // Tested before the cap: a row that already shares the source's inode needs no new link, so a
    // full link count does not matter to it.
    if (rowNow->sameFile(*sourceNow))
        return HardlinkCheck::AlreadyLinked;
    // A count equal to the cap is refused, since one more link would pass it: with a cap of 5, a
    // count of 4 is admitted and 5 is not.
    if (linkCount >= cap)
        return HardlinkCheck::LimitReached;
    return HardlinkCheck::Admitted;
}

LinkedActionResult RunFileActionWithLink(FileManagerAction action, const QString &path,
    const std::optional<FileIdentity> &id, const FileActionOptions &options, LinkMode mode,
    const QString &source, const std::optional<FileIdentity> &sourceId,
    const std::optional<CheckedPair> &checked)
{
    LinkedActionResult r;
    const bool takesLinks = action == FileManagerAction::Delete || action == FileManagerAction::Move
        || action == FileManagerAction::Recycle;
    if (!takesLinks || mode == LinkMode::None || source.isEmpty()) {
        r.action = RunFileAction(action, path, id, options);
        return r;
    }
    if (mode == LinkMode::Shortcut) {
        // The kept file must still be there before a duplicate goes for a shortcut to it.
        const auto now = checked ? std::optional<FileIdentity>(checked->source) : LstatIdentity(source);
        // Without a sourceId only the presence of the source is tested.
        if (!now || (sourceId && !now->unchanged(*sourceId))) {
            r.linkTried = true;
            r.link = LinkResult { LinkOutcome::SourceChanged, 0, ShortcutPathFor(path) };
            r.action.outcome = FileActionResult::Outcome::Changed;
            return r;
        }
        r.action = RunFileAction(action, path, id, options);
        if (r.action.outcome == FileActionResult::Outcome::Done) {
            r.linkTried = true;
            r.link = CreateShortcutLink(source, sourceId, path);
        }
        return r;
    }
    r.linkTried = true;
    HardlinkPlan plan = checked ? PrepareCheckedHardlink(source, checked->source, path, checked->duplicate)
                                : PrepareHardlink(source, sourceId, path, id);
    if (plan.result.outcome != LinkOutcome::Done) {
        r.link = plan.result;
        // DuplicateChanged covers two cases here, so a new lstat tells a duplicate that is gone
        // from one that is still there but altered.
        r.action.outcome = plan.result.outcome == LinkOutcome::DuplicateChanged
            ? (LstatIdentity(path) ? FileActionResult::Outcome::Changed : FileActionResult::Outcome::Vanished)
            : FileActionResult::Outcome::Failed;
        if (plan.result.error != 0)
            r.action.error = ErrnoText(plan.result.error);
        return r;
    }
    if (action == FileManagerAction::Delete && !options.secureDelete) {
        r.link = CommitHardlinkOnto(plan);
        r.action.outcome = r.link.outcome == LinkOutcome::Done ? FileActionResult::Outcome::Done
            : r.link.outcome == LinkOutcome::DuplicateChanged  ? FileActionResult::Outcome::Changed
                                                               : FileActionResult::Outcome::Failed;
        if (r.link.error != 0)
            r.action.error = ErrnoText(r.link.error);
        return r;
    }
    r.action = RunFileAction(action, path, id, options);
    if (r.action.outcome != FileActionResult::Outcome::Done) {
        // The action did not finish, so the prepared link is given up and the result reads as if
        // no link had been tried.
        AbandonHardlink(plan);
        r.linkTried = false;
        return r;
    }
    // The action is done by now, so a failed commit shows only in r.link while r.action stays
    // Done.
    r.link = CommitHardlinkInto(plan);
    return r;
}

} // namespace velmor
