// The 7-Zip family scanner: lists an archive's members, extracts them, reads solid blocks ahead.

#include "search/archives/archivescanners.h"
#include "search/archives/archivescanners_shared.h"

#include "archive/krhelpers.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/files/fileprimitives.h"
#include "platform/files/filequeries.h"
#include "platform/formats/formatting.h"
#include "platform/files/pathhelpers.h"
#include "records/searchstate.h"
#include "records/listedarchives.h"
#include "records/sharedmemberpaths.h"
#include "search/archives/archivekinds.h"
#include "search/compare/comparecounters.h"
#include "search/compare/comparesettings.h"
#include "search/run/searchcounters.h"

#include <QDir>

#include <cmath>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmor {

using namespace archivescan;

namespace {

// Members from this size on get the progress events (skip button, labels).
constexpr qint64 kProgressEventsFrom = 1024 * 1024;

// Whole days of an OLE date, as the walk gives them for files.
qint32 wholeDays(double date)
{
    // The time of day is dropped: 45000.75 becomes 45000.
    return qint32(std::floor(date));
}

// A 7-Zip-family item that is no regular file: the engine puts a Unix mode
// in the high half of the attributes (flag 0x8000) for Unix-made archives.
bool isLinkOrDevice(qint32 attributes)
{
    // Without the flag the high half holds no Unix mode to read, so the item counts as a regular
    // file.
    if (!(attributes & 0x8000))
        return false;
    // Converted to unsigned before the shift: a regular file's mode sets the top bit, and a signed
    // shift would drag the sign into the result. Attributes 0x81A48000 give mode 0x81A4, a regular
    // file; 0xA1FF8000 give 0xA1FF, a symbolic link.
    const quint32 mode = quint32(attributes) >> 16;
    // A mode without type bits (permissions only) passes as a regular file too; otherwise such
    // members would be left out of the scan.
    return (mode & S_IFMT) != 0 && (mode & S_IFMT) != S_IFREG;
}

} // namespace

// The caption comes as a function so that its text is built only when a refresh is due, not for
// each of possibly many thousand members.
void ArchiveScanners::showScanProgress(const std::function<QString()> &caption)
{
    if (m_Host.progressRefreshDue()) {
        m_Host.setLabel(RunLabel::lblZipProgress, caption());
        m_Host.Search_ShowProgress();
    } else {
        m_Host.DoEventsIfInput();
    }
}

// Counts first and looks at the run state afterwards, so the member at which the user stops is
// still counted as found. n starts at 1, not at the item's index.
bool ArchiveScanners::meetMember(qint64 n, qint64 count, const QString &total)
{
    ++m_Host.compareCounters().FilesFound;
    ++m_Host.searchCounters().ArchiveMembersFound;
    // Whole-number division: member 1 of 3 shows 33%, the last one 100%. A count of 0 shows 100%
    // instead of dividing by zero.
    showScanProgress([&]() -> QString {
        return formatCount(n) + u" / " + total + u" (" + QString::number(count > 0 ? n * 100 / count : 100)
            + u"%)";
    });
    // The state is read anew after Pause(), so that a stop chosen during the pause takes effect at
    // this member.
    if (m_Host.runControl().State == SearchPaused)
        m_Host.Pause();
    if (m_Host.runControl().State == SearchStop)
        return false;
    // Only this archive is left: the state goes back to running before the return, or the rest of
    // the search would still see the request.
    if (m_Host.runControl().State == SearchStopArchive) {
        m_Host.runControl().State = SearchRunning;
        return false;
    }
    return true;
}

// Opens the archive, records ambiguous paths, starts the extraction ahead and then hands the
// admitted members to the check one by one. The archive object stays open all the while, because
// Search_CreateTempFileFrom7Zip() takes members out of it when the check, in the middle of the
// loop, asks for their bytes.
void ArchiveScanners::Search_Scan7ZIP(
    const QString &archivePath, const QString &extension, const QString &innerKind)
{
    // Declared outside the lambda because the trap is given references to them; the loop keeps
    // them at the member in work.
    qint32 count = 0, i = 0;
    qint64 size = 0;
    QString name, folder;
    ErrorTrap trap(u"Search_Scan7ZIP"_s, kModule,
        { debugRef(archivePath), debugRef(count), debugRef(i), debugRef(size), debugRef(name),
            debugRef(folder) });
    trap.run([&] {
        trap.at(10);
        const quint8 kind = ArchiveKindFromExtension(extension, innerKind);
        x7zip = CreateMemberArchive(kind);
        x7zip->setEvents(this);
        m_7ZipScanArchive = archivePath;
        NoteListedArchive(archivePath, LstatIdentity(archivePath));
        x7zip->OpenArchive(archivePath);
        x7zip->setExtractCreateFilepath(false);
        count = x7zip->FileCount();
        if (count == 0) {
            m_Host.LogProtokoll(TL(5473,
                                    u"INFO: Es konnten keine Dateien in der Archivdatei '%1' gefunden "
                                    "werden! (Falsche Dateiendung?)"_s,
                                    archivePath),
                false);
            // Leaves only the lambda; the clean-up after trap.run() still takes place.
            return;
        }
        trap.at(20);
        m_Host.setLabel(RunLabel::lblZipdatei, archivePath);
        m_Host.setLabel(RunLabel::lblZipProgress, u"-"_s);
        const QString total = formatCount(count);
        // The totals include folders, links and members excluded later. meetMember() counts these
        // as well before they are skipped, so found and total agree at the end of a full walk.
        m_Host.searchCounters().FilesTotal += count;
        m_Host.searchCounters().ArchiveMembersTotal += count;
        m_Host.resetProgressRefresh();
        m_Host.setStopEnabled(4, true);
        // Has to come before the loop: sharedItem() answers from this record as soon as the first
        // member is checked.
        noteSharedPaths(archivePath, count);
        const QHash<QString, QList<SharedItem>> shared = m_SharedPaths.value(archivePath);
        startAhead(archivePath, kind, count);
        for (i = 0; i < count; ++i) {
            trap.at(30);
            if (!meetMember(i + 1, count, total))
                break;
            trap.at(40);
            const QVariantList info = x7zip->FileInfo(i).toList();
            // Field 8 is the highest one read below, so a shorter list cannot be used.
            if (info.size() < 9)
                continue;
            qint32 attributes = info[1].toInt();
            if ((attributes & 16) || isLinkOrDevice(attributes))
                continue;
            QString path = info[0].toString();
            // A gzip or xz stream that stores no name: the archive's name without its last extension.
            if (path.isEmpty() && count == 1)
                path = krzip::NamelessItemName(archivePath);
            const double modified = info[8].toDouble();
            const double created = info[6].toDouble();
            Member m;
            m.size = qint64(info[2].toDouble());
            m.name = lastPart(path);
            m.pathInside = path == m.name ? QString() : path;
            m.encrypted = info[3].toBool();
            m.date1 = wholeDays(modified);
            m.date2 = wholeDays(created);
            m.datesGiven = true;
            size = m.size;
            name = m.name;
            folder = folderOf(path);
            if (!admit(m, archivePath))
                continue;
            trap.at(50);
            // The first of a path stays the item a look-up by that path finds.
            if (!m_7ZipScanItems.contains(path))
                m_7ZipScanItems.insert(path, i);
            // Kept apart from m_SizesChecked until the scan ends, so that set holds only the sizes
            // of archives scanned earlier.
            m_ScanSizes.insert(m.size);
            // Valid only while Search_CheckFile() runs. sharedItem() uses it to settle which of
            // several like-named items is meant, so it is cleared right after the call.
            m_7ZipScanCurrent = i;
            // Set only for a path that some other item shares, ignoring case; for the others
            // Search_ArchiveItemBeingChecked() must not report an item of this scan.
            m_7ZipScanCurrentShared = !shared.isEmpty() && shared.contains(path.toLower()) ? i : -1;
            m_Host.Search_CheckFile(archivePath, m.name, folder, m.size, modified, created, attributes, kind);
            m_7ZipScanCurrent = m_7ZipScanCurrentShared = -1;
            checkDuplicateLimit();
        }
        m_Host.setStopEnabled(4, false);
        m_Host.setLabel(RunLabel::lblZipdatei, u"-"_s);
        m_Host.setLabel(RunLabel::lblZipProgress, u"-"_s);
    });
    // Done outside the lambda so that it also follows the early return for an empty archive. The
    // thread's copies are dropped first, the scan's archive object is released last.
    dropAhead(true);
    m_SizesChecked.unite(m_ScanSizes);
    m_ScanSizes.clear();
    release7Zip();
}

// Keeps the first item of each lower-case path and opens a list only when a second one turns up.
// Items "A.txt", "a.txt" and "A.txt" give one list of three under "a.txt", while only "A.txt" is
// noted as occurring twice in the same spelling.
void ArchiveScanners::noteSharedPaths(const QString &archivePath, int count)
{
    QHash<QString, SharedItem> first; // by lower-case path
    QHash<QString, QList<SharedItem>> shared;
    QSet<QString> samePath;
    first.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QVariantList info = x7zip->FileInfo(i).toList();
        if (info.size() < 9)
            continue;
        const qint32 attributes = info[1].toInt();
        // The same items are skipped as in the scan's loop, and indexes count from the same
        // listing, so an index recorded here names the same member there.
        if ((attributes & 16) || isLinkOrDevice(attributes))
            continue;
        QString path = info[0].toString();
        if (path.isEmpty() && count == 1)
            path = krzip::NamelessItemName(archivePath);
        const SharedItem item { i, path, qint64(info[2].toDouble()) };
        const QString key = path.toLower();
        const auto seen = first.constFind(key);
        if (seen == first.cend()) {
            first.insert(key, item);
            continue;
        }
        // The list starts with the item that was first seen alone; without it the first of the
        // path would be missing from its own group.
        QList<SharedItem> &items = shared[key];
        if (items.isEmpty())
            items.append(*seen);
        // Compared before the new item is appended, or it would match itself and paths differing
        // only in case would count as the same.
        for (const SharedItem &other : std::as_const(items)) {
            if (other.path == path)
                samePath.insert(path);
        }
        items.append(item);
    }
    // Removes what an earlier scan of the same archive path may have recorded, so that old indexes
    // are not applied to the new listing.
    if (shared.isEmpty())
        m_SharedPaths.remove(archivePath);
    else
        m_SharedPaths.insert(archivePath, std::move(shared));
    NoteSharedMemberPaths(archivePath, std::move(samePath));
}

// Narrows down step by step: exact path and size, then the recorded item, then the item the scan
// stands on. With items 3 and 7 both "a/x.txt", sizes 10 and 20 settle it at once; if both are 10,
// item 7 returns 7, and a request with neither a recorded nor a current item returns -2. No match
// at all gives -2 too.
int ArchiveScanners::sharedItem(
    const QString &archivePath, const QString &member, qint64 size, bool current, qint32 item) const
{
    const auto archive = m_SharedPaths.constFind(archivePath);
    if (archive == m_SharedPaths.cend())
        return -1;
    const auto items = archive->constFind(member.toLower());
    if (items == archive->cend())
        return -1;
    QList<int> same;
    // Within the loop, item is the listed entry and hides the parameter of the same name, which is
    // meant again below. The comparison respects case, unlike the look-up, and so tells "A.txt"
    // from "a.txt".
    for (const SharedItem &item : *items) {
        if (item.path == member && item.size == size)
            same.append(item.index);
    }
    if (same.size() == 1)
        return same.first();
    // A recorded index counts only if it is among the matches; one that belongs to another path or
    // size is ignored.
    if (item >= 0 && same.contains(item))
        return item;
    // Only the item the scan stands on is known by more than its path and size.
    if (current && archivePath == m_7ZipScanArchive && same.contains(m_7ZipScanCurrent))
        return m_7ZipScanCurrent;
    return -2;
}

// Creates no file, it only settles the name. The caller has to extract to exactly this path, since
// m_ZipTempFileName is also what BeforeExtract() gives the engine.
QString ArchiveScanners::claimTarget(const QString &prefix, const QString &memberName, QString &errorText)
{
    const QString file = ArchiveMemberTempName(memberName, prefix, errorText);
    if (file.isEmpty())
        return {};
    const QString target = tempPath() + file;
    struct stat st;
    // lstat() does not follow links, so a symbolic link whose target is missing also counts as a
    // taken name.
    if (tempPath().isEmpty() || ::lstat(FileNameToBytes(target).constData(), &st) == 0) {
        errorText = u"Cannot create file: "_s + target;
        return {};
    }
    m_ZipTempFileName = file;
    return target;
}

// Called from Progress() at the first refresh that is due, not at the start of an extraction, so a
// quick one leaves the labels alone. The texts come from g_ArchiveExtraction, which must be filled
// before.
void ArchiveScanners::showExtractionLabels()
{
    g_ArchiveExtraction.LabelsShown = true;
    m_Host.setLabel(RunLabel::lblAktion, TL(5168, u"Entpacke Datei..."_s));
    m_Host.setLabel(RunLabel::lblAktionDatei, g_ArchiveExtraction.MemberPath);
    m_Host.setLabel(RunLabel::lblAktionDatei2, u"-"_s);
    m_Host.setLabel(RunLabel::lblAktionFilesize, FormatSizeAuto(g_ArchiveExtraction.MemberSize, true));
    m_Host.setLabel(RunLabel::lblAktionArchivFile, g_ArchiveExtraction.ArchivePath);
    m_Host.setStopEnabled(2, true);
}

// Does nothing when no labels were shown, so it can follow each extraction, whichever way the
// member came out.
void ArchiveScanners::clearExtractionLabels()
{
    if (!g_ArchiveExtraction.LabelsShown)
        return;
    for (RunLabel l : { RunLabel::lblAktion, RunLabel::lblAktionDatei, RunLabel::lblAktionProgress,
             RunLabel::lblAktionFilesize, RunLabel::lblAktionArchivFile })
        m_Host.setLabel(l, QString());
    g_ArchiveExtraction.LabelsShown = false;
}

// Returns the prefix of the file written, not its path; an empty result means failure or a stop.
// Four sources are tried in order: the copy made ahead, the solid block, the scan's open archive,
// and an archive object opened just for this member.
QString ArchiveScanners::Search_CreateTempFileFrom7Zip(const QString &archivePath,
    const QString &memberFolder, const QString &memberName, QString &errorText, qint64 size, bool current,
    qint32 item)
{
    // Any member of the archive being scanned comes out of its open object,
    // the current one and its partners alike; current tells apart items of one path.
    QString result;
    ErrorTrap trap(u"Search_CreateTempFileFrom7Zip"_s, kModule,
        { debugRef(archivePath), debugRef(memberFolder), debugRef(memberName), debugRef(size),
            debugRef(m_ZipTempFileName) });
    trap.run([&] {
        trap.at(10);
        // Reset for each member, so that Progress() fills in the labels anew and
        // clearExtractionLabels() acts only on what this extraction showed.
        g_ArchiveExtraction.LabelsShown = false;
        g_ArchiveExtraction.ArchivePath = archivePath;
        g_ArchiveExtraction.MemberSize = size;
        m_Host.markProgressRefreshed();
        const QString member = memberPath(memberFolder, memberName);
        g_ArchiveExtraction.MemberPath = member;
        const int shared = sharedItem(archivePath, member, size, current, item);
        if (shared == -2) {
            // Another item's bytes would be taken for this one's.
            errorText = TL(9891, u"Das Archiv enthält mehrere Dateien dieses Namens"_s);
            return;
        }
        // Only a first choice: takeAhead() may replace it with the prefix of its own copy, and the
        // one valid at the end is returned.
        QString prefix = Search_GetArchiveTempFileName();
        // Reopening an archive of n members for a partner would cost O(n) each time.
        // The engine's progress reaches this thread through a hand-off per event;
        // a small member is out before a skip or a label could matter.
        cKRarchiveEvents *events = size >= kProgressEventsFrom ? this : nullptr;
        const bool scanning = archivePath == m_7ZipScanArchive && x7zip;
        // An item settled by sharedItem() comes first. Otherwise the path is looked up among the
        // members handed to the check so far; one not among them gets -1 and is extracted by its
        // path.
        const int scanIndex = !scanning ? -1 : shared >= 0 ? shared : m_7ZipScanItems.value(member, -1);
        QString target;
        const bool ahead
            = scanIndex >= 0 && m_Ahead && takeAhead(scanIndex, memberName, prefix, target, errorText);
        if (!ahead)
            target = claimTarget(prefix, memberName, errorText);
        // claimTarget() has left the reason in errorText, and nothing has been written yet that
        // would need deleting.
        if (target.isEmpty())
            return;
        trap.at(20);
        if (ahead) {
            errorText.clear();
        } else if (scanIndex >= 0 && x7zip->IsSolid() && takeFromSolidBlock(scanIndex, target)) {
            errorText.clear();
        } else if (archivePath == m_7ZipScanArchive && x7zip) {
            // Set anew for each member: the object is reused, and takeFromSolidBlock() may have
            // left a different choice in it, made for the size of a whole block.
            x7zip->setEvents(events);
            x7zip->setPreserveDirectoryStructure(false);
            x7zip->setExtractNewFilename(target);
            x7zip->Extract(tempPath(), member, scanIndex);
            errorText = x7zip->LastError();
        } else {
            auto x7zipExtract = CreateMemberArchive(ArchiveKindFromExtension(xGetExtension(archivePath)));
            x7zipExtract->setEvents(events);
            x7zipExtract->OpenArchive(archivePath);
            x7zipExtract->setPreserveDirectoryStructure(false);
            x7zipExtract->setExtractCreateFilepath(false);
            x7zipExtract->setExtractNewFilename(target);
            // The item the scan listed, as long as the archive still lists it there.
            const QVariantList info = shared >= 0 ? x7zipExtract->FileInfo(shared).toList() : QVariantList();
            if (shared >= 0 && (info.size() < 9 || info[0].toString() != member)) {
                errorText = TL(9891, u"Das Archiv enthält mehrere Dateien dieses Namens"_s);
            } else {
                x7zipExtract->Extract(tempPath(), member, shared);
                errorText = x7zipExtract->LastError();
            }
        }
        m_Host.setStopEnabled(2, false);
        trap.at(30);
        QString ignored;
        // After a stop the result stays empty and the target is deleted, even if the extraction
        // had finished.
        if (m_Host.runControl().State < SearchStop) {
            if (errorText.isEmpty()) {
                // No reported error is not enough: the check will open the file, so it has to be
                // there.
                if (xExistFile_W(target))
                    result = prefix;
                else
                    errorText = u"unknown error"_s;
            } else {
                // Removes what a failed extraction may have left. The deletion's own message goes
                // to ignored, so that the extraction's error survives for the lines below.
                xDeleteFile_W(target, true, ignored);
                if (errorText == u"Unknown error: 9")
                    errorText = TL(5323, u"Datei passwortgeschützt?"_s);
                else if (errorText.left(13) == u"Cannot create" && !xFileNameOK(memberName))
                    errorText = TL(5337, u"Der Dateiname enthält unter Windows ungültige Zeichen"_s);
            }
        } else {
            xDeleteFile_W(target, true, ignored);
        }
        clearExtractionLabels();
    });
    return result;
}

// Example: members 4, 5 and 6 form one block. The first request, say for 5, writes all three into
// the solid folder as "4", "5" and "6"; later requests for 4 or 6 are only linked from there.
bool ArchiveScanners::takeFromSolidBlock(int index, const QString &target)
{
    const int block = x7zip->SolidBlock(index);
    if (block < 0)
        return false;
    if (!m_SolidBlocksDone.contains(block)) {
        // Marked before the attempt, so a block that fails is not decoded again for each of its
        // members. Their later requests find no copy, get false and are extracted singly.
        m_SolidBlocksDone.insert(block);
        if (!makeSolidFolder())
            return false;
        // Every member of the block the check may ask for, so that none is decoded from its start again.
        const CompareSettings &s = m_Host.settings();
        QList<QPair<int, QString>> items;
        double total = 0;
        for (int i = 0; i < x7zip->FileCount(); ++i) {
            if (x7zip->SolidBlock(i) != block)
                continue;
            const QVariantList info = x7zip->FileInfo(i).toList();
            if (info.size() < 9)
                continue;
            const qint32 attributes = info[1].toInt();
            const qint64 size = qint64(info[2].toDouble());
            // Encrypted members and those at or above the size limit are left out. A request for
            // one finds no copy and falls back to extraction on its own.
            if ((attributes & 16) || isLinkOrDevice(attributes) || info[3].toBool()
                || (s.m_ZipSizeFilter && size >= s.m_ZipSizeFilterSize))
                continue;
            // Named by index, so members of the same name in different folders do not collide.
            items.append({ i, m_SolidFolder + QString::number(i) });
            total += double(size);
        }
        // The sum decides, not the single sizes: 300 members of 10 KB reach the 1 MB limit
        // together, and the pass can then show progress and be cancelled.
        x7zip->setEvents(total >= double(kProgressEventsFrom) ? this : nullptr);
        x7zip->ExtractItemsTo(items);
        // Only copies that exist as regular files are recorded, since the pass may leave members
        // out.
        for (const auto &[i, file] : items) {
            struct stat st;
            if (::lstat(FileNameToBytes(file).constData(), &st) == 0 && S_ISREG(st.st_mode))
                m_SolidCopies.insert(i, file);
        }
    }
    // Without a copy the look-up gives an empty path, which linkCopy() answers with false.
    return linkCopy(m_SolidCopies.value(index), target);
}

void ArchiveScanners::startAhead(const QString &archivePath, quint8 kind, int count)
{
    const CompareSettings &s = m_Host.settings();
    // Solid archives are left to takeFromSolidBlock(), and without a temporary folder there is no
    // place for the copies.
    if (!s.m_Suche_Content || s.m_Suche_SimPic || s.m_Suche_SimAudio || kind == 10 || x7zip->IsSolid()
        || tempPath().isEmpty())
        return;
    // The check asks for a member when a second one of its size turns up:
    // the first of a size together with the second, each later one alone.
    // Empty members need no bytes; large ones come out with their progress.
    // The copies are made in the temporary folder under the names the check reads them by.
    ++m_AheadFolders;
    // Lists the members in the order the check will ask for them. Sizes 10, 20, 10, 10 at items 0
    // to 3 give 0, 2, 3: item 0 is held back until item 2 shares its size, and item 1 is never
    // taken out.
    std::vector<MemberAhead::Item> order;
    QHash<qint64, int> firstOfSize; // -1 once that first one is in the order
    QHash<qint64, QString> firstPath;
    for (int i = 0; i < count; ++i) {
        const QVariantList info = x7zip->FileInfo(i).toList();
        if (info.size() < 9)
            continue;
        const qint32 attributes = info[1].toInt();
        const qint64 size = qint64(info[2].toDouble());
        if ((attributes & 16) || isLinkOrDevice(attributes) || info[3].toBool() || size == 0
            || size >= kProgressEventsFrom || (s.m_ZipSizeFilter && size >= s.m_ZipSizeFilterSize))
            continue;
        const QString path = info[0].toString();
        if (path.isEmpty())
            continue;
        QString ignored;
        const QString name = ArchiveMemberTempName(path, aheadPrefix(i), ignored);
        if (name.isEmpty())
            continue; // the check cannot take it out under that name either
        // A size an earlier archive handed to the check has its partner already.
        if (m_SizesChecked.contains(size)) {
            order.push_back({ i, path, size, name });
            continue;
        }
        const auto first = firstOfSize.find(size);
        if (first == firstOfSize.end()) {
            firstOfSize.insert(size, i);
            firstPath.insert(size, path);
            continue;
        }
        // True only at the second member of a size. The -1 set afterwards keeps the first one from
        // being listed again at the third.
        if (*first >= 0) {
            order.push_back({ *first, firstPath.value(size), size,
                ArchiveMemberTempName(firstPath.value(size), aheadPrefix(*first), ignored) });
            *first = -1;
        }
        order.push_back({ i, path, size, name });
    }
    // A thread is not worth it for a few members.
    if (order.size() < 8)
        return;
    // The thread gets its own archive object from the factory, as x7zip stays in use by the scan.
    // kind is captured by value because the factory can be called after this method has returned.
    m_Ahead = std::make_unique<MemberAhead>(
        archivePath, [kind] { return CreateMemberArchive(kind); }, tempPath(), std::move(order),
        &m_Host.runControl());
}

// Item 17 of the second archive counted gives "2a17_". The counter must be raised before the names
// are built and stay unchanged during the scan, or takeAhead() would look for other names than
// those given to the thread.
QString ArchiveScanners::aheadPrefix(int index) const
{
    // Never one of Search_GetArchiveTempFileName's (digits only before the "_").
    return QString::number(m_AheadFolders) + u'a' + QString::number(index) + u'_';
}

bool ArchiveScanners::takeAhead(
    int index, const QString &memberName, QString &prefix, QString &target, QString &errorText)
{
    // Input is still served during the wait, and only a stop of the whole search makes the
    // callback return false.
    const QString copy = m_Ahead->take(index, [this] {
        m_Host.DoEventsIfInput();
        return m_Host.runControl().State.load() != SearchStop;
    });
    if (copy.isEmpty())
        return false;
    // Made under the name the check reads it by: nothing to move.
    QString ignored;
    // startAhead() built the name from the full path, here it comes from the member's name alone.
    // If both lead to the same file, prefix and m_ZipTempFileName are switched to it; otherwise
    // the copy is renamed to a name claimed the usual way.
    const QString named = ArchiveMemberTempName(memberName, aheadPrefix(index), ignored);
    if (!named.isEmpty() && copy == tempPath() + named) {
        prefix = aheadPrefix(index);
        m_ZipTempFileName = named;
        target = copy;
        return true;
    }
    target = claimTarget(prefix, memberName, errorText);
    if (!target.isEmpty() && RenameNoReplace(copy, target) == 0)
        return true;
    xDeleteFile_W(copy, true, ignored);
    // The caller claims the name again and takes the member out itself.
    target.clear();
    errorText.clear();
    return false;
}

// One folder serves all blocks of the archive. The counter rises with each attempt, and mkdir()
// fails on a folder that already exists, so one found there is not taken over. The path ends in a
// slash because the item's number is appended directly.
bool ArchiveScanners::makeSolidFolder()
{
    if (!m_SolidFolder.isEmpty())
        return true;
    const QString folder = tempPath() + u".solid" + QString::number(++m_SolidFolders) + u'/';
    if (tempPath().isEmpty() || !QDir().mkdir(folder))
        return false;
    m_SolidFolder = folder;
    return true;
}

// A hard link needs no second set of bytes, but both names then share one content: writing into
// the target in place would change the kept copy as well.
bool ArchiveScanners::linkCopy(const QString &copy, const QString &target)
{
    if (copy.isEmpty())
        return false;
    // The copy stays for another request of the same member; the target is a second name of it.
    const QByteArray from = FileNameToBytes(copy), to = FileNameToBytes(target);
    if (::link(from.constData(), to.constData()) == 0)
        return true;
    QString ignored;
    // Reached where the file system offers no hard links, for instance. A copy that broke off is
    // deleted, so that the target is free for the extraction that follows on false.
    return QFile::copy(copy, target) || (xDeleteFile_W(target, true, ignored), false);
}

// The engine's call during an extraction that has events set; Cancel is the way to end it from
// here. Input is handled on each call that does not cancel, while labels change only when a
// refresh is due.
void ArchiveScanners::Progress(int, double Current, double Total, bool &Cancel)
{
    if (m_Host.runControl().State > 2) {
        m_Host.setStopEnabled(2, false);
        Cancel = true;
        return;
    }
    if (m_Host.progressRefreshDue(true)) {
        if (!g_ArchiveExtraction.LabelsShown)
            showExtractionLabels();
        // An unknown total of 0 shows no percentage, as the division would have no usable result.
        // 512 of 2048 shows 25%.
        if (Total > 0)
            m_Host.setLabel(
                RunLabel::lblAktionProgress, QString::number(qint64(Current * 100 / Total)) + u'%');
        m_Host.DoEventsIfInput();
        m_Host.markProgressRefreshed();
    } else {
        m_Host.DoEventsIfInput();
    }
}

// Gives the same path that claimTarget() returned, so the name set on the archive object and the
// one set here agree. m_ZipTempFileName must therefore belong to the member being extracted.
void ArchiveScanners::BeforeExtract(int, QString &FileName, bool &, bool &, const QString &, const QString &)
{
    FileName = tempPath() + m_ZipTempFileName;
}

} // namespace velmor
