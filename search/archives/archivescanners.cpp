/*
 * Decides which archive members take part in a search, unpacks single members into temporary files
 * and frees what the scans hold. A member passes admit, which books refused ones as excluded;
 * Search_CheckandCreateTempFileFromArchive then chooses the RAR or 7-Zip extractor by extension
 * and reports through the host's log, counters and run state. Search_Delete_Archive_Temp_File
 * removes such a copy, through m_Ahead while that exists. The release methods close handles and
 * clear caches, and the destructor runs them as well.
 */
#include "search/archives/archivescanners.h"
#include "search/archives/archivescanners_shared.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/files/fileprimitives.h"
#include "platform/files/pathhelpers.h"
#include "records/searchstate.h"
#include "records/listedarchives.h"
#include "search/compare/comparecounters.h"
#include "search/compare/comparesettings.h"
#include "search/run/searchcounters.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace velmor {

using namespace archivescan;

namespace {

// The slashes at both ends let admit look for "/mp3/" as a whole entry; a bare "mp" would
// otherwise match inside "mp3".
const QString kAudioExtensions = u"/mp3/flac/m4a/wma/wav/ogg/aac/mp2/m4r/ape/mka/aif/aiff/"_s;

} // namespace

ArchiveScanners::ArchiveScanners(ArchiveScanHost &host)
    : m_Host(host)
{ }

ArchiveScanners::~ArchiveScanners()
{
    releaseArchives();
}

void ArchiveScanners::releaseArchives()
{
    release7Zip();
    releaseRar();
    closeRarPartners();
    m_RarOffsets.clear();
    m_SizesChecked.clear();
    m_ScanSizes.clear();
}

void ArchiveScanners::closeRarPartners()
{
    if (m_RarPartner)
        RARCloseArchive(m_RarPartner);
    m_RarPartner = nullptr;
    m_RarPartnerArchive.clear();
}

// Shared by release7Zip and releaseRar; when both run in a row, the second call finds the folder
// name empty and removes nothing.
void ArchiveScanners::dropSolidCopies()
{
    // QDir takes an empty path as the current directory, so without this test removeRecursively
    // would delete the working directory.
    if (!m_SolidFolder.isEmpty())
        QDir(m_SolidFolder).removeRecursively();
    m_SolidFolder.clear();
    m_SolidBlocksDone.clear();
    m_SolidCopies.clear();
}

// Dereferences m_Ahead untested, so call it only while that object exists.
void ArchiveScanners::logFailedDeletes()
{
    for (const auto &[path, errorText] : m_Ahead->failedDeletes())
        m_Host.LogProtokoll(
            TL(5331, u"Beim Löschen der temporären Datei '%1' ist ein Fehler aufgetreten: %2"_s, path,
                errorText),
            false);
}

void ArchiveScanners::dropAhead(bool log)
{
    if (m_Ahead) {
        // Finish first, then log, then reset: the list of failed deletes is read from the object
        // itself.
        m_Ahead->finish();
        if (log)
            logFailedDeletes();
    }
    m_Ahead.reset();
}

void ArchiveScanners::release7Zip()
{
    dropAhead();
    dropSolidCopies();
    x7zip.reset();
    m_7ZipScanArchive.clear();
    m_7ZipScanItems.clear();
    m_7ZipScanCurrent = m_7ZipScanCurrentShared = -1;
}

void ArchiveScanners::releaseRar()
{
    // Each handle is set to null once closed, so releasing again, as the destructor may do, does
    // not close it twice.
    if (m_RarScanHandle)
        RARCloseArchive(m_RarScanHandle);
    m_RarScanHandle = nullptr;
    if (m_RarSolidCursor)
        RARCloseArchive(m_RarSolidCursor);
    m_RarSolidCursor = nullptr;
    m_RarSolidCursorDone = false;
    m_RarSolidCopies.clear();
    m_RarScanItems.clear();
    m_RarScanSolid = false;
    dropSolidCopies();
    m_RarScanArchive.clear();
    m_RarScanMember.clear();
    m_RarScanItemShared = -1;
    m_RarMemberExtracted = false;
}

// Gives a prefix, not a complete name: a counter at 4 yields "5_". releaseArchives leaves the
// counter alone, so prefixes do not start over after a release.
QString ArchiveScanners::Search_GetArchiveTempFileName()
{
    ++m_ArchiveTempFileCount;
    return QString::number(m_ArchiveTempFileCount) + u'_';
}

QString ArchiveScanners::tempPath() const
{
    return m_Host.settings().m_ZipTempPath;
}

QString ArchiveScanners::memberPath(const QString &folder, const QString &name) const
{
    return folder.isEmpty() ? name : folder + u'/' + name;
}

// True when a criterion has to read the members' contents. Otherwise admit skips the size cap and
// the password test, as nothing needs unpacking.
bool ArchiveScanners::needsBytes() const
{
    const CompareSettings &s = m_Host.settings();
    return s.m_Suche_Content || s.m_Suche_SimPic || s.m_Suche_SimAudio;
}

void ArchiveScanners::exclude(qint64 size)
{
    CompareCounters &c = m_Host.compareCounters();
    ++c.ExcludedFiles;
    c.ExcludedBytes += size;
}

// Sets only the run state and the stop reason; it leaves no loop by itself. With a limit of 1000
// the stop comes at the 1000th duplicate, not after it.
void ArchiveScanners::checkDuplicateLimit()
{
    if (m_Host.compareCounters().DupCount >= m_Host.settings().m_MaxDuplicates) {
        m_Host.runControl().State = SearchStop;
        m_Host.runControl().StopReason = StopReasonMaxDuplicates;
    }
}

// Every refusal goes through exclude exactly once, so callers must not count the member again.
// passedGate may be empty; it runs after the size and type tests but before the password test and
// the file filter, hence also for members still refused afterwards.
bool ArchiveScanners::admit(
    const Member &m, const QString &archivePath, const std::function<void()> &passedGate)
{
    const CompareSettings &s = m_Host.settings();
    if (s.m_ZipSizeFilter && needsBytes() && m.size >= s.m_ZipSizeFilterSize) {
        exclude(m.size);
        return false;
    }
    const QString ext = u'/' + xGetExtension(m.name).toLower() + u'/';
    if (s.m_Suche_SimPic || s.m_Suche_SimAudio) {
        // Pictures take precedence if both similarity searches are on.
        const QString &list = s.m_Suche_SimPic ? s.m_PictureExtensions : kAudioExtensions;
        if (m.size == 0 || !list.contains(ext, Qt::CaseInsensitive)) {
            exclude(m.size);
            return false;
        }
    }
    if (passedGate)
        passedGate();
    if (needsBytes() && m.encrypted) {
        if (s.m_LogPasswordProtected)
            m_Host.LogProtokoll(TL(5380,
                                    u"INFO: Die Datei '%1' aus dem Archiv '%2' ist mit einem Passwort "
                                    "geschützt und kann nicht entpackt werden!"_s,
                                    m.pathInside.isEmpty() ? m.name : m.pathInside, archivePath),
                false);
        exclude(m.size);
        return false;
    }
    // A true answer from the host means the member is filtered out.
    if (m_Host.Search_CheckFileFilter(
            m.size, m.name, m.pathInside, m.date1, m.date2, m.datesGiven, m.dosDateTime)) {
        exclude(m.size);
        return false;
    }
    return true;
}

// --- extraction for the comparers ----------------------------------------------------------

bool ArchiveScanners::Search_CheckandCreateTempFileFromArchive(const QString &archivePath,
    const QString &memberFolder, const QString &memberName, qint64 size, QString &prefix, bool reuse,
    qint32 item)
{
    // Set to true only as the last step, since a return inside the lambda leaves just the lambda
    // and the method still returns this value.
    bool result = false;
    ErrorTrap trap(u"Search_CheckandCreateTempFileFromArchive"_s, kModule,
        { debugRef(archivePath), debugRef(memberFolder), debugRef(memberName), debugRef(size) });
    trap.run([&] {
        trap.at(10);
        QString errorText;
        const bool rar = xGetExtension(archivePath).toLower() == u"rar";
        // The members are those of the archive as it was listed: another file's bytes are none of theirs.
        const std::optional<FileIdentity> listed = ListedArchiveIdentity(archivePath);
        // With no recorded identity the check is skipped and extraction goes ahead; an archive
        // that can no longer be examined counts as changed.
        const std::optional<FileIdentity> now = listed ? LstatIdentity(archivePath) : std::nullopt;
        const bool changed = listed && (!now || !now->unchanged(*listed));
        if (changed) {
            prefix.clear();
            errorText = TL(9892, u"Die Archivdatei wurde seit dem Auflisten ihrer Dateien geändert"_s);
        } else {
            prefix = rar ? Search_CreateTempFileFromRAR(
                         archivePath, memberFolder, memberName, errorText, size, reuse, item)
                         : Search_CreateTempFileFrom7Zip(
                             archivePath, memberFolder, memberName, errorText, size, reuse, item);
        }
        trap.at(20);
        const QString member = memberPath(memberFolder, memberName);
        // Must come before the test for an empty prefix, or a skip by the user could be logged as
        // an extraction error. Going back to SearchRunning limits the skip to this member, whereas
        // SearchStop below stays set.
        if (m_Host.runControl().State == SearchSkipComparison) {
            m_Host.LogProtokoll(TL(5392,
                                    u"INFO: Das Entpacken der Datei '%1' aus der Archivdatei '%2' wurde "
                                    "vom Anwender abgebrochen"_s,
                                    member, archivePath),
                false);
            m_Host.runControl().State = SearchRunning;
            prefix.clear();
            return;
        }
        if (m_Host.runControl().State == SearchStop) {
            prefix.clear();
            return;
        }
        if (prefix.isEmpty()) {
            // The RAR extractor's text is logged as it stands; the message for a changed archive
            // names neither member nor archive, so it gets the wrapper, as 7-Zip errors do.
            if (rar && !changed)
                m_Host.LogProtokoll(errorText, true);
            else
                m_Host.LogProtokoll(
                    TL(4021,
                        u"Beim Entpacken der Datei '%1' aus der Archivdatei '%2' ist "
                        "ein Fehler aufgetreten: %3"_s,
                        member, archivePath, errorText + u" [Search_CheckandCreateTempFileFromArchive]"),
                    true);
            return;
        }
        SearchCounters &c = m_Host.searchCounters();
        ++c.FilesExtracted;
        m_Host.setLabel(RunLabel::lblFilesExtracted, formatCount(c.FilesExtracted));
        result = true;
    });
    return result;
}

bool ArchiveScanners::Search_Delete_Archive_Temp_File(const QString &path)
{
    if (!m_Host.settings().DeleteTempFilesAfterCreateChecksum)
        return false;
    // Only copies this search made: directly inside the temporary folder.
    const QString folder = tempPath();
    // The folder must end in a slash: with "/tmp/v/" the path "/tmp/v/3_a.txt" leaves "3_a.txt"
    // and passes, while "/tmp/v/x/b" leaves "x/b" and is refused.
    if (folder.isEmpty() || !path.startsWith(folder) || path.mid(folder.size()).contains(u'/'))
        return false;
    if (m_Ahead) {
        // The name is not used again (each copy has a prefix of its own).
        m_Ahead->discard(path);
        logFailedDeletes();
        // True here means the path was handed to m_Ahead, not that the file is already gone.
        return true;
    }
    QString errorText;
    // Nonzero is success for xDeleteFile_W.
    if (xDeleteFile_W(path, true, errorText) != 0)
        return true;
    m_Host.LogProtokoll(
        TL(5331, u"Beim Löschen der temporären Datei '%1' ist ein Fehler aufgetreten: %2"_s, path, errorText),
        false);
    return false;
}

} // namespace velmor
