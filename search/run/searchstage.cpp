// What the stages of a search share.
#include "search/run/searchstage.h"

#include "platform/apierror.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbformat.h"
#include "platform/filename.h"
#include "platform/pathhelpers.h"
#include "records/wildcardfilters.h"
#include "search/run/searchfilters.h"
#include "search/run/logcategory.h"
#include "search/run/searchprogresstext.h"

#include <cstdlib>

namespace velmor {

Q_LOGGING_CATEGORY(lcSearch, "velmor.search", QtWarningMsg)

FolderVisits::Visit FolderVisits::enter(const FolderId &id, quint64 mountId)
{
    const auto it = m_Folders.constFind(id);
    if (it == m_Folders.constEnd()) {
        m_Folders.insert(id, mountId);
        return First;
    }
    if (*it == mountId)
        return Again;
    const QPair<QPair<quint64, quint64>, quint64> view { { quint64(id.device), id.inode }, mountId };
    if (m_OtherMounts.contains(view))
        return Again;
    m_OtherMounts.insert(view);
    return ThroughAnotherMount;
}

bool FolderVisits::seenThrough(const FolderId &id, quint64 mountId) const
{
    const auto it = m_Folders.constFind(id);
    return it != m_Folders.constEnd()
        && (*it == mountId || m_OtherMounts.contains({ { quint64(id.device), id.inode }, mountId }));
}

void FolderVisits::clear()
{
    m_Folders.clear();
    m_OtherMounts.clear();
}

QString GroupedNumber(qint64 n)
{
    return VbFormatNumber(double(n), QStringLiteral("###,###,##0"));
}

QString EntryPath(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? u'/' + name : JoinPath(folder, name);
}

QString LowerExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

bool FolderFiltered(const QString &name, const QString &path)
{
    const FilterList &folders = FolderFilters();
    if (folders.Collected <= 0)
        return false;
    const bool match = Check_Filter_Ordner(name, path) != 0;
    return folders.Inclusive == 0 ? match : !match;
}

QString CanonicalFolder(const QString &path)
{
    char *resolved = ::realpath(FileNameToBytes(path).constData(), nullptr);
    if (!resolved)
        return {};
    const QString out = FileNameFromBytes(QByteArray(resolved));
    std::free(resolved);
    return out;
}

void SearchStage::showStep()
{
    ++m_State.StepNr;
    setLabel(RunLabel::lblStep, m_State.StepTexts.value(m_State.StepNr - 1));
}

void SearchStage::noteUnreadableFolder(const QString &folder, int error)
{
    if (m_State.m_UnreadableFolders.contains(folder))
        return;
    m_State.m_UnreadableFolders.insert(folder);
    ++m_Counters.FoldersUnreadable;
    LogProtokoll(TL(9750, QStringLiteral("Der Ordner '%1' konnte nicht gelesen werden: %2"),
                     LogPathText(folder), ErrnoText(error)),
        true, false, true);
}

} // namespace velmor
