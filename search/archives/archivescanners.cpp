#include "search/archives/archivescanners.h"

#include "search/archives/rarpreviewcallback.h"

#include "archive/krhelpers.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbformat.h"
#include "platform/filename.h"
#include "platform/fileprimitives.h"
#include "platform/filequeries.h"
#include "platform/formatting.h"
#include "platform/pathhelpers.h"
#include "records/searchstate.h"
#include "records/listedarchives.h"
#include "records/sharedmemberpaths.h"
#include "search/archives/archivekinds.h"
#include "search/archives/unrar/rartext.h"
#include "search/compare/comparecounters.h"
#include "search/compare/comparesettings.h"
#include "search/run/searchcounters.h"

#include <QDir>
#include <QFile>
#include <QVariantList>

#include <archive_entry.h>
#include <cmath>
#include <sys/stat.h>

namespace velmor {

namespace {

const QString kModule = QStringLiteral("frmDupSearch");
const QString kCountPattern = QStringLiteral("###,###,##0");
// Members from this size on get the progress events (skip button, labels).
constexpr qint64 kProgressEventsFrom = 1024 * 1024;
const QString kAudioExtensions = QStringLiteral("/mp3/flac/m4a/wma/wav/ogg/aac/mp2/m4r/ape/mka/aif/aiff/");

QString formatCount(qint64 n)
{
    return VbFormatNumber(double(n), kCountPattern);
}

QString lastPart(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

// Whole days of an OLE date, as the walk gives them for files.
qint32 wholeDays(double date)
{
    return qint32(std::floor(date));
}

// A 7-Zip-family item that is no regular file: the engine puts a Unix mode
// in the high half of the attributes (flag 0x8000) for Unix-made archives.
bool isLinkOrDevice(qint32 attributes)
{
    if (!(attributes & 0x8000))
        return false;
    const quint32 mode = quint32(attributes) >> 16;
    return (mode & S_IFMT) != 0 && (mode & S_IFMT) != S_IFREG;
}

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

void ArchiveScanners::dropSolidCopies()
{
    if (!m_SolidFolder.isEmpty())
        QDir(m_SolidFolder).removeRecursively();
    m_SolidFolder.clear();
    m_SolidBlocksDone.clear();
    m_SolidCopies.clear();
}

void ArchiveScanners::logFailedDeletes()
{
    for (const auto &[path, errorText] : m_Ahead->failedDeletes())
        m_Host.LogProtokoll(
            TL(5331, QStringLiteral("Beim Löschen der temporären Datei '%1' ist ein Fehler aufgetreten: %2"),
                path, errorText),
            false);
}

void ArchiveScanners::dropAhead(bool log)
{
    if (m_Ahead) {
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

void ArchiveScanners::checkDuplicateLimit()
{
    if (m_Host.compareCounters().DupCount >= m_Host.settings().m_MaxDuplicates) {
        SearchState = SearchStop;
        SearchStopReason = StopReasonMaxDuplicates;
    }
}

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
            m_Host.LogProtokoll(
                TL(5380,
                    QStringLiteral("INFO: Die Datei '%1' aus dem Archiv '%2' ist mit einem Passwort "
                                   "geschützt und kann nicht entpackt werden!"),
                    m.pathInside.isEmpty() ? m.name : m.pathInside, archivePath),
                false);
        exclude(m.size);
        return false;
    }
    if (m_Host.Search_CheckFileFilter(
            m.size, m.name, m.pathInside, m.date1, m.date2, m.datesGiven, m.dosDateTime)) {
        exclude(m.size);
        return false;
    }
    return true;
}

// --- 7-Zip family ------------------------------------------------------------------------------

void ArchiveScanners::showScanProgress(const std::function<QString()> &caption)
{
    if (m_Host.progressRefreshDue()) {
        m_Host.setLabel(RunLabel::lblZipProgress, caption());
        m_Host.Search_ShowProgress();
    } else {
        m_Host.DoEventsIfInput();
    }
}

bool ArchiveScanners::meetMember(qint64 n, qint64 count, const QString &total)
{
    ++m_Host.compareCounters().FilesFound;
    ++m_Host.searchCounters().ArchiveMembersFound;
    showScanProgress([&]() -> QString {
        return formatCount(n) + u" / " + total + u" (" + QString::number(count > 0 ? n * 100 / count : 100)
            + u"%)";
    });
    if (SearchState == SearchPaused)
        m_Host.Pause();
    if (SearchState == SearchStop)
        return false;
    if (SearchState == SearchStopArchive) {
        SearchState = SearchRunning;
        return false;
    }
    return true;
}

void ArchiveScanners::Search_Scan7ZIP(
    const QString &archivePath, const QString &extension, const QString &innerKind)
{
    qint32 count = 0, i = 0;
    qint64 size = 0;
    QString name, folder;
    ErrorTrap trap(QStringLiteral("Search_Scan7ZIP"), kModule,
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
            m_Host.LogProtokoll(
                TL(5473,
                    QStringLiteral("INFO: Es konnten keine Dateien in der Archivdatei '%1' gefunden "
                                   "werden! (Falsche Dateiendung?)"),
                    archivePath),
                false);
            return;
        }
        trap.at(20);
        m_Host.setLabel(RunLabel::lblZipdatei, archivePath);
        m_Host.setLabel(RunLabel::lblZipProgress, QStringLiteral("-"));
        const QString total = formatCount(count);
        m_Host.searchCounters().FilesTotal += count;
        m_Host.searchCounters().ArchiveMembersTotal += count;
        m_Host.resetProgressRefresh();
        m_Host.setStopEnabled(4, true);
        noteSharedPaths(archivePath, count);
        const QHash<QString, QList<SharedItem>> shared = m_SharedPaths.value(archivePath);
        startAhead(archivePath, kind, count);
        for (i = 0; i < count; ++i) {
            trap.at(30);
            if (!meetMember(i + 1, count, total))
                break;
            trap.at(40);
            const QVariantList info = x7zip->FileInfo(i).toList();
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
            m_ScanSizes.insert(m.size);
            m_7ZipScanCurrent = i;
            m_7ZipScanCurrentShared = !shared.isEmpty() && shared.contains(path.toLower()) ? i : -1;
            m_Host.Search_CheckFile(archivePath, m.name, folder, m.size, modified, created, attributes, kind);
            m_7ZipScanCurrent = m_7ZipScanCurrentShared = -1;
            checkDuplicateLimit();
        }
        m_Host.setStopEnabled(4, false);
        m_Host.setLabel(RunLabel::lblZipdatei, QStringLiteral("-"));
        m_Host.setLabel(RunLabel::lblZipProgress, QStringLiteral("-"));
    });
    dropAhead(true);
    m_SizesChecked.unite(m_ScanSizes);
    m_ScanSizes.clear();
    release7Zip();
}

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
        QList<SharedItem> &items = shared[key];
        if (items.isEmpty())
            items.append(*seen);
        for (const SharedItem &other : std::as_const(items)) {
            if (other.path == path)
                samePath.insert(path);
        }
        items.append(item);
    }
    if (shared.isEmpty())
        m_SharedPaths.remove(archivePath);
    else
        m_SharedPaths.insert(archivePath, std::move(shared));
    NoteSharedMemberPaths(archivePath, std::move(samePath));
}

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
    for (const SharedItem &item : *items) {
        if (item.path == member && item.size == size)
            same.append(item.index);
    }
    if (same.size() == 1)
        return same.first();
    if (item >= 0 && same.contains(item))
        return item;
    // Only the item the scan stands on is known by more than its path and size.
    if (current && archivePath == m_7ZipScanArchive && same.contains(m_7ZipScanCurrent))
        return m_7ZipScanCurrent;
    return -2;
}

QString ArchiveScanners::claimTarget(const QString &prefix, const QString &memberName, QString &errorText)
{
    const QString file = ArchiveMemberTempName(memberName, prefix, errorText);
    if (file.isEmpty())
        return {};
    const QString target = tempPath() + file;
    struct stat st;
    if (tempPath().isEmpty() || ::lstat(FileNameToBytes(target).constData(), &st) == 0) {
        errorText = QStringLiteral("Cannot create file: ") + target;
        return {};
    }
    m_ZipTempFileName = file;
    return target;
}

void ArchiveScanners::showExtractionLabels()
{
    g_ArchiveExtraction.LabelsShown = true;
    m_Host.setLabel(RunLabel::lblAktion, TL(5168, QStringLiteral("Entpacke Datei...")));
    m_Host.setLabel(RunLabel::lblAktionDatei, g_ArchiveExtraction.MemberPath);
    m_Host.setLabel(RunLabel::lblAktionDatei2, QStringLiteral("-"));
    m_Host.setLabel(RunLabel::lblAktionFilesize, FormatSizeAuto(g_ArchiveExtraction.MemberSize, true));
    m_Host.setLabel(RunLabel::lblAktionArchivFile, g_ArchiveExtraction.ArchivePath);
    m_Host.setStopEnabled(2, true);
}

void ArchiveScanners::clearExtractionLabels()
{
    if (!g_ArchiveExtraction.LabelsShown)
        return;
    for (RunLabel l : { RunLabel::lblAktion, RunLabel::lblAktionDatei, RunLabel::lblAktionProgress,
             RunLabel::lblAktionFilesize, RunLabel::lblAktionArchivFile })
        m_Host.setLabel(l, QString());
    g_ArchiveExtraction.LabelsShown = false;
}

QString ArchiveScanners::Search_CreateTempFileFrom7Zip(const QString &archivePath,
    const QString &memberFolder, const QString &memberName, QString &errorText, qint64 size, bool current,
    qint32 item)
{
    // Any member of the archive being scanned comes out of its open object,
    // the current one and its partners alike; current tells apart items of one path.
    QString result;
    ErrorTrap trap(QStringLiteral("Search_CreateTempFileFrom7Zip"), kModule,
        { debugRef(archivePath), debugRef(memberFolder), debugRef(memberName), debugRef(size),
            debugRef(m_ZipTempFileName) });
    trap.run([&] {
        trap.at(10);
        g_ArchiveExtraction.LabelsShown = false;
        g_ArchiveExtraction.ArchivePath = archivePath;
        g_ArchiveExtraction.MemberSize = size;
        m_Host.markProgressRefreshed();
        const QString member = memberPath(memberFolder, memberName);
        g_ArchiveExtraction.MemberPath = member;
        const int shared = sharedItem(archivePath, member, size, current, item);
        if (shared == -2) {
            // Another item's bytes would be taken for this one's.
            errorText = TL(9891, QStringLiteral("Das Archiv enthält mehrere Dateien dieses Namens"));
            return;
        }
        QString prefix = Search_GetArchiveTempFileName();
        // Reopening an archive of n members for a partner would cost O(n) each time.
        // The engine's progress reaches this thread through a hand-off per event;
        // a small member is out before a skip or a label could matter.
        cKRarchiveEvents *events = size >= kProgressEventsFrom ? this : nullptr;
        const bool scanning = archivePath == m_7ZipScanArchive && x7zip;
        const int scanIndex = !scanning ? -1 : shared >= 0 ? shared : m_7ZipScanItems.value(member, -1);
        QString target;
        const bool ahead
            = scanIndex >= 0 && m_Ahead && takeAhead(scanIndex, memberName, prefix, target, errorText);
        if (!ahead)
            target = claimTarget(prefix, memberName, errorText);
        if (target.isEmpty())
            return;
        trap.at(20);
        if (ahead) {
            errorText.clear();
        } else if (scanIndex >= 0 && x7zip->IsSolid() && takeFromSolidBlock(scanIndex, target)) {
            errorText.clear();
        } else if (archivePath == m_7ZipScanArchive && x7zip) {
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
                errorText = TL(9891, QStringLiteral("Das Archiv enthält mehrere Dateien dieses Namens"));
            } else {
                x7zipExtract->Extract(tempPath(), member, shared);
                errorText = x7zipExtract->LastError();
            }
        }
        m_Host.setStopEnabled(2, false);
        trap.at(30);
        QString ignored;
        if (SearchState < SearchStop) {
            if (errorText.isEmpty()) {
                if (xExistFile_W(target))
                    result = prefix;
                else
                    errorText = QStringLiteral("unknown error");
            } else {
                xDeleteFile_W(target, true, ignored);
                if (errorText == u"Unknown error: 9")
                    errorText = TL(5323, QStringLiteral("Datei passwortgeschützt?"));
                else if (errorText.left(13) == u"Cannot create" && !xFileNameOK(memberName))
                    errorText
                        = TL(5337, QStringLiteral("Der Dateiname enthält unter Windows ungültige Zeichen"));
            }
        } else {
            xDeleteFile_W(target, true, ignored);
        }
        clearExtractionLabels();
    });
    return result;
}

bool ArchiveScanners::takeFromSolidBlock(int index, const QString &target)
{
    const int block = x7zip->SolidBlock(index);
    if (block < 0)
        return false;
    if (!m_SolidBlocksDone.contains(block)) {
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
            if ((attributes & 16) || isLinkOrDevice(attributes) || info[3].toBool()
                || (s.m_ZipSizeFilter && size >= s.m_ZipSizeFilterSize))
                continue;
            items.append({ i, m_SolidFolder + QString::number(i) });
            total += double(size);
        }
        x7zip->setEvents(total >= double(kProgressEventsFrom) ? this : nullptr);
        x7zip->ExtractItemsTo(items);
        for (const auto &[i, file] : items) {
            struct stat st;
            if (::lstat(FileNameToBytes(file).constData(), &st) == 0 && S_ISREG(st.st_mode))
                m_SolidCopies.insert(i, file);
        }
    }
    return linkCopy(m_SolidCopies.value(index), target);
}

void ArchiveScanners::startAhead(const QString &archivePath, quint8 kind, int count)
{
    const CompareSettings &s = m_Host.settings();
    if (!s.m_Suche_Content || s.m_Suche_SimPic || s.m_Suche_SimAudio || kind == 10 || x7zip->IsSolid()
        || tempPath().isEmpty())
        return;
    // The check asks for a member when a second one of its size turns up:
    // the first of a size together with the second, each later one alone.
    // Empty members need no bytes; large ones come out with their progress.
    // The copies are made in the temporary folder under the names the check reads them by.
    ++m_AheadFolders;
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
    m_Ahead = std::make_unique<MemberAhead>(
        archivePath, [kind] { return CreateMemberArchive(kind); }, tempPath(), std::move(order));
}

QString ArchiveScanners::aheadPrefix(int index) const
{
    // Never one of Search_GetArchiveTempFileName's (digits only before the "_").
    return QString::number(m_AheadFolders) + u'a' + QString::number(index) + u'_';
}

bool ArchiveScanners::takeAhead(
    int index, const QString &memberName, QString &prefix, QString &target, QString &errorText)
{
    const QString copy = m_Ahead->take(index, [this] {
        m_Host.DoEventsIfInput();
        return SearchState.load() != SearchStop;
    });
    if (copy.isEmpty())
        return false;
    // Made under the name the check reads it by: nothing to move.
    QString ignored;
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

bool ArchiveScanners::linkCopy(const QString &copy, const QString &target)
{
    if (copy.isEmpty())
        return false;
    // The copy stays for another request of the same member; the target is a second name of it.
    const QByteArray from = FileNameToBytes(copy), to = FileNameToBytes(target);
    if (::link(from.constData(), to.constData()) == 0)
        return true;
    QString ignored;
    return QFile::copy(copy, target) || (xDeleteFile_W(target, true, ignored), false);
}

void ArchiveScanners::Progress(int, double Current, double Total, bool &Cancel)
{
    if (SearchState > 2) {
        m_Host.setStopEnabled(2, false);
        Cancel = true;
        return;
    }
    if (m_Host.progressRefreshDue(true)) {
        if (!g_ArchiveExtraction.LabelsShown)
            showExtractionLabels();
        if (Total > 0)
            m_Host.setLabel(
                RunLabel::lblAktionProgress, QString::number(qint64(Current * 100 / Total)) + u'%');
        m_Host.DoEventsIfInput();
        m_Host.markProgressRefreshed();
    } else {
        m_Host.DoEventsIfInput();
    }
}

void ArchiveScanners::BeforeExtract(int, QString &FileName, bool &, bool &, const QString &, const QString &)
{
    FileName = tempPath() + m_ZipTempFileName;
}

// --- extraction for the comparers ----------------------------------------------------------

bool ArchiveScanners::Search_CheckandCreateTempFileFromArchive(const QString &archivePath,
    const QString &memberFolder, const QString &memberName, qint64 size, QString &prefix, bool reuse,
    qint32 item)
{
    bool result = false;
    ErrorTrap trap(QStringLiteral("Search_CheckandCreateTempFileFromArchive"), kModule,
        { debugRef(archivePath), debugRef(memberFolder), debugRef(memberName), debugRef(size) });
    trap.run([&] {
        trap.at(10);
        QString errorText;
        const bool rar = xGetExtension(archivePath).toLower() == u"rar";
        // The members are those of the archive as it was listed: another file's bytes are none of theirs.
        const std::optional<FileId> listed = ListedArchiveIdentity(archivePath);
        const std::optional<FileId> now = listed ? LstatIdentity(archivePath) : std::nullopt;
        const bool changed = listed && (!now || !now->unchanged(*listed));
        if (changed) {
            prefix.clear();
            errorText
                = TL(9892, QStringLiteral("Die Archivdatei wurde seit dem Auflisten ihrer Dateien geändert"));
        } else {
            prefix = rar ? Search_CreateTempFileFromRAR(
                         archivePath, memberFolder, memberName, errorText, size, reuse, item)
                         : Search_CreateTempFileFrom7Zip(
                             archivePath, memberFolder, memberName, errorText, size, reuse, item);
        }
        trap.at(20);
        const QString member = memberPath(memberFolder, memberName);
        if (SearchState == SearchSkipComparison) {
            m_Host.LogProtokoll(
                TL(5392,
                    QStringLiteral("INFO: Das Entpacken der Datei '%1' aus der Archivdatei '%2' wurde "
                                   "vom Anwender abgebrochen"),
                    member, archivePath),
                false);
            SearchState = SearchRunning;
            prefix.clear();
            return;
        }
        if (SearchState == SearchStop) {
            prefix.clear();
            return;
        }
        if (prefix.isEmpty()) {
            if (rar && !changed)
                m_Host.LogProtokoll(errorText, true);
            else
                m_Host.LogProtokoll(
                    TL(4021,
                        QStringLiteral("Beim Entpacken der Datei '%1' aus der Archivdatei '%2' ist "
                                       "ein Fehler aufgetreten: %3"),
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
    if (folder.isEmpty() || !path.startsWith(folder) || path.mid(folder.size()).contains(u'/'))
        return false;
    if (m_Ahead) {
        // The name is not used again (each copy has a prefix of its own).
        m_Ahead->discard(path);
        logFailedDeletes();
        return true;
    }
    QString errorText;
    if (xDeleteFile_W(path, true, errorText) != 0)
        return true;
    m_Host.LogProtokoll(
        TL(5331, QStringLiteral("Beim Löschen der temporären Datei '%1' ist ein Fehler aufgetreten: %2"),
            path, errorText),
        false);
    return false;
}

// --- RAR ---------------------------------------------------------------------------------------

namespace {

QString readErrorText(int code, const QString &archivePath, const QString &procedure)
{
    return TL(5030,
        QStringLiteral("Beim Lesen von Datei '%2' ist ein Fehler aufgetreten: %1") + u" ("
            + QString::number(code) + u" - " + procedure + u')',
        RarProcessErrorText(code), archivePath);
}

bool passedOver(const RARHeaderDataEx &hd)
{
    return (hd.FileAttr & 0x10) || (hd.UnixMode & AE_IFMT) != AE_IFREG;
}

} // namespace

bool ArchiveScanners::Search_ScanRAR_GetFileCount(const QString &archivePath, qint64 &count)
{
    bool result = true;
    count = 0;
    RarHandle h = nullptr;
    int code = 0;
    ErrorTrap trap(QStringLiteral("Search_ScanRAR_GetFileCount"), kModule,
        { debugRef(archivePath), debugRef(code), debugRef(count) });
    const bool ran = trap.run([&] {
        trap.at(10);
        RAROpenArchiveDataEx open;
        open.ArcNameW = archivePath;
        open.OpenMode = RAR_OM_LIST;
        h = RAROpenArchiveEx(&open);
        if (!h) {
            m_Host.LogProtokoll(
                TL(5031, QStringLiteral("Beim Öffnen der Datei '%1' ist ein Fehler aufgetreten: %2"),
                    archivePath, RarOpenErrorText(int(open.OpenResult)) + u" (Search_ScanRAR_GetFileCount)"),
                true);
            result = false;
            return;
        }
        trap.at(20);
        RARHeaderDataEx hd;
        int skipError = 0; // a failure of the set shows again at the next header: logged once
        QSet<QString> seen, shared;
        for (;;) {
            code = RARReadHeaderEx(h, &hd);
            if (code == ERAR_END_ARCHIVE)
                break;
            if (code == ERAR_MISSING_PASSWORD) {
                result = false;
                if (m_Host.settings().m_LogPasswordProtected)
                    m_Host.LogProtokoll(
                        TL(5378,
                            QStringLiteral("INFO: Die Archivdatei '%1' ist mit einem Passwort "
                                           "geschützt und kann nicht durchsucht werden!"),
                            archivePath),
                        false);
                break;
            }
            if (code != 0) {
                result = false;
                if (code != skipError)
                    m_Host.LogProtokoll(
                        readErrorText(code, archivePath, QStringLiteral("Search_ScanRAR_GetFileCount")),
                        true);
                break;
            }
            if (!passedOver(hd)) {
                ++count;
                if (!(hd.Flags & RHDF_SPLITBEFORE)) {
                    const QString full = hd.FileNameW;
                    if (seen.contains(full))
                        shared.insert(full);
                    else
                        seen.insert(full);
                }
                showScanProgress([&]() -> QString {
                    return TL(3762, QStringLiteral("Dateianzahl wird ermittelt. Dateien:")) + u' '
                        + formatCount(count);
                });
                if (SearchState == SearchPaused)
                    m_Host.Pause();
                if (SearchState == SearchStop)
                    break;
            }
            code = RARProcessFileW(h, RAR_SKIP, {}, {});
            if (code != 0) {
                result = false;
                skipError = code;
                m_Host.LogProtokoll(
                    TL(3748,
                        QStringLiteral("Beim Zugriff auf die Datei '%1' ist ein Fehler aufgetreten: %2 (%3)"),
                        archivePath, RarProcessErrorText(code) + u" [Search_ScanRAR_GetFileCount]", count),
                    true);
            }
        }
        // Members of one path are told apart only by the scan standing on them.
        if (shared.isEmpty())
            m_RarShared.remove(archivePath);
        else
            m_RarShared.insert(archivePath, shared);
        NoteSharedMemberPaths(archivePath, std::move(shared));
    });
    if (!ran)
        result = false;
    if (h)
        RARCloseArchive(h);
    return result;
}

void ArchiveScanners::Search_ScanRAR(const QString &archivePath)
{
    int code = 0;
    qint64 size = 0;
    QString name, folder;
    double date = 0;
    ErrorTrap trap(QStringLiteral("Search_ScanRAR"), kModule,
        { debugRef(archivePath), debugRef(code), debugRef(name), debugRef(folder), debugRef(size),
            debugRef(date) });
    trap.run([&] {
        trap.at(10);
        m_Host.setLabel(RunLabel::lblZipdatei, archivePath);
        m_Host.setLabel(RunLabel::lblZipProgress, QStringLiteral("-"));
        NoteListedArchive(archivePath, LstatIdentity(archivePath));
        qint64 count = 0;
        if (!Search_ScanRAR_GetFileCount(archivePath, count))
            return;
        m_Host.searchCounters().FilesTotal += count;
        m_Host.searchCounters().ArchiveMembersTotal += count;
        const QString total = formatCount(count);
        trap.at(20);
        RAROpenArchiveDataEx open;
        open.ArcNameW = archivePath;
        open.OpenMode = RAR_OM_EXTRACT;
        RarHandle h = RAROpenArchiveEx(&open);
        if (!h) {
            m_Host.LogProtokoll(
                TL(5031, QStringLiteral("Beim Öffnen der Datei '%1' ist ein Fehler aufgetreten: %2"),
                    archivePath, RarOpenErrorText(int(open.OpenResult)) + u" (Search_ScanRAR)"),
                true);
            return;
        }
        m_RarScanHandle = h;
        m_RarScanArchive = archivePath;
        m_RarScanExtractError = 0;
        m_RarScanSolid = RarIsSolid(h);
        QHash<QString, qint64> &offsets = m_RarOffsets[archivePath];
        const QSet<QString> sharedPaths = m_RarShared.value(archivePath);
        m_Host.resetProgressRefresh();
        m_Host.setStopEnabled(4, true);
        qint64 n = 0;
        RARHeaderDataEx hd;
        for (;;) {
            trap.at(30);
            code = RARReadHeaderEx(h, &hd);
            if (code == ERAR_END_ARCHIVE)
                break;
            if (code != 0) {
                // The layer repeats a failure of the set (a missing volume) at every later
                // call; the extraction that met it has logged it already.
                if (code != m_RarScanExtractError)
                    m_Host.LogProtokoll(
                        readErrorText(code, archivePath, QStringLiteral("Search_ScanRAR")), true);
                break;
            }
            bool limitReached = false;
            if (!passedOver(hd) && !(hd.Flags & RHDF_SPLITBEFORE)) {
                if (!meetMember(++n, count, total))
                    break;
                trap.at(40);
                const QString full = hd.FileNameW;
                size = xGetFileSizeByValues(qint32(hd.UnpSize), qint32(hd.UnpSizeHigh));
                Member m;
                m.size = size;
                m.name = lastPart(full);
                m.pathInside = full.contains(u'/') ? full : QString();
                m.encrypted = hd.Flags & RHDF_ENCRYPTED;
                m.date1 = qint32(hd.FileTime);
                m.dosDateTime = true;
                name = m.name;
                if (admit(m, archivePath, [&] { m_RarScanMember = full; })) {
                    // The first member of a name is the one a lookup by name finds.
                    if (const qint64 offset = RarHeaderOffset(h); offset >= 0 && !offsets.contains(full))
                        offsets.insert(full, offset);
                    if (m_RarScanSolid)
                        m_RarScanItems.insert(full);
                    m_SizesChecked.insert(size);
                    folder = folderOf(full);
                    date = DosDateTimeToDate(quint16(hd.FileTime >> 16), quint16(hd.FileTime & 0xffff));
                    m_RarMemberExtracted = false;
                    qint32 attributes = qint32(hd.FileAttr);
                    m_RarScanItemShared = sharedPaths.contains(full) ? qint32(n - 1) : -1;
                    m_Host.Search_CheckFile(archivePath, m.name, folder, size, date, date, attributes, 2);
                    m_RarScanItemShared = -1;
                    checkDuplicateLimit();
                    limitReached = SearchState == SearchStop;
                }
            }
            if (limitReached)
                break;
            if (m_RarMemberExtracted) {
                m_RarMemberExtracted = false;
                continue;
            }
            code = RARProcessFileW(h, RAR_SKIP, {}, {});
            if (code != 0) {
                m_Host.LogProtokoll(
                    TL(3748,
                        QStringLiteral("Beim Zugriff auf die Datei '%1' ist ein Fehler aufgetreten: %2 (%3)"),
                        archivePath, RarProcessErrorText(code) + u" [Search_ScanRAR]",
                        lastPart(hd.FileNameW)),
                    true);
                m_RarScanExtractError = code;
            }
        }
    });
    m_Host.setStopEnabled(4, false);
    releaseRar();
    m_Host.setLabel(RunLabel::lblZipdatei, QStringLiteral("-"));
    m_Host.setLabel(RunLabel::lblZipProgress, QStringLiteral("-"));
}

QString ArchiveScanners::Search_CreateTempFileFromRAR(const QString &archivePath, const QString &memberFolder,
    const QString &memberName, QString &errorText, qint64 size, bool current, qint32 item)
{
    QString result;
    RarHandle own = nullptr;
    int code = 0;
    ErrorTrap trap(QStringLiteral("Search_CreateTempFileFromRAR"), kModule,
        { debugRef(archivePath), debugRef(memberFolder), debugRef(memberName), debugRef(size),
            debugRef(code) });
    trap.run([&] {
        trap.at(10);
        g_ArchiveExtraction.ArchivePath = archivePath;
        g_ArchiveExtraction.MemberSize = size;
        g_ArchiveExtraction.LabelsShown = false;
        g_ArchiveExtraction.VolumeName.clear();
        m_Host.markProgressRefreshed();
        const QString member = memberPath(memberFolder, memberName);
        g_ArchiveExtraction.MemberPath = member;
        bool done = false;
        QString prefix;
        const auto sharedRefusal = [&] {
            return TL(4021,
                QStringLiteral("Beim Entpacken der Datei '%1' aus der Archivdatei '%2' ist ein Fehler "
                               "aufgetreten: %3"),
                member, archivePath,
                TL(9891, QStringLiteral("Das Archiv enthält mehrere Dateien dieses Namens"))
                    + u" [Search_CreateTempFileFromRAR]");
        };
        const auto extract = [&](RarHandle h) {
            if (prefix.isEmpty())
                prefix = Search_GetArchiveTempFileName();
            const QString target = claimTarget(prefix, memberName, errorText);
            if (target.isEmpty()) {
                code = RARProcessFileW(h, RAR_SKIP, {}, {});
                prefix.clear();
                return false;
            }
            g_ArchiveExtraction.BytesProcessed = 0;
            RARSetCallback(h, &ArchiveScanners::RarCallbackSearch, reinterpret_cast<qintptr>(this));
            code = RARProcessFileW(h, RAR_EXTRACT, {}, target);
            m_Host.setStopEnabled(2, false);
            return SearchState != SearchStop;
        };
        const auto sequential = [&] {
            trap.at(20);
            RAROpenArchiveDataEx open;
            open.ArcNameW = archivePath;
            open.OpenMode = RAR_OM_EXTRACT;
            own = RAROpenArchiveEx(&open);
            if (!own) {
                errorText = TL(5031,
                    QStringLiteral("Beim Öffnen der Datei '%1' ist ein Fehler aufgetreten: %2"), archivePath,
                    RarOpenErrorText(int(open.OpenResult)) + u" (Search_CreateTempFileFromRAR)");
                return;
            }
            RARHeaderDataEx hd;
            qint32 met = 0; // the members as the scan counts them
            for (;;) {
                code = RARReadHeaderEx(own, &hd);
                if (code == ERAR_END_ARCHIVE)
                    break;
                if (code != 0) {
                    errorText = TL(2884,
                        QStringLiteral("Beim Lesen von Datei '%2' ist ein Fehler aufgetreten: %1") + u" ("
                            + QString::number(code) + u" - Search_CreateTempFileFromRAR)",
                        RarProcessErrorText(code), archivePath);
                    break;
                }
                const bool counted = !passedOver(hd) && !(hd.Flags & RHDF_SPLITBEFORE);
                // An item of a shared path by its place, the others by their path.
                if (item >= 0 ? counted && met == item : !passedOver(hd) && hd.FileNameW == member) {
                    if (item >= 0
                        && (hd.FileNameW != member
                            || xGetFileSizeByValues(qint32(hd.UnpSize), qint32(hd.UnpSizeHigh)) != size)) {
                        errorText = sharedRefusal();
                        break;
                    }
                    done = extract(own);
                    break;
                }
                if (counted)
                    ++met;
                code = RARProcessFileW(own, RAR_SKIP, {}, {});
                if (code != 0) {
                    errorText = TL(3748,
                        QStringLiteral("Beim Zugriff auf die Datei '%1' ist ein Fehler aufgetreten: %2 (%3)"),
                        archivePath, RarProcessErrorText(code) + u" [Search_CreateTempFileFromRAR]", member);
                    break;
                }
            }
        };
        const bool scanStandsOnIt
            = current && m_RarScanHandle && archivePath == m_RarScanArchive && member == m_RarScanMember;
        const bool sharedPath = !scanStandsOnIt && m_RarShared.value(archivePath).contains(member);
        if (sharedPath && item >= 0) {
            sequential();
        } else if (sharedPath) {
            // By its path any of its namesakes would come out.
            errorText = sharedRefusal();
            return;
        } else if (scanStandsOnIt) {
            done = extract(m_RarScanHandle);
            m_RarMemberExtracted = true;
            m_RarScanExtractError = code;
        } else if (RarHandle at = rarAtOffset(archivePath, member)) {
            done = extract(at);
        } else if (archivePath == m_RarScanArchive && m_RarScanSolid && m_RarScanItems.contains(member)) {
            prefix = Search_GetArchiveTempFileName();
            const QString target = claimTarget(prefix, memberName, errorText);
            const SolidTake taken = target.isEmpty() ? SolidTake::Stopped : takeFromRarSolid(member, target);
            if (taken == SolidTake::Taken) {
                done = true;
                code = 0;
            } else if (taken == SolidTake::Stopped) {
                prefix.clear();
            } else {
                sequential();
            }
        } else {
            sequential();
        }
        trap.at(30);
        if (done) {
            if (code != 0) {
                const QString where
                    = g_ArchiveExtraction.VolumeName.isEmpty() ? archivePath : g_ArchiveExtraction.VolumeName;
                errorText = TL(4021,
                    QStringLiteral("Beim Entpacken der Datei '%1' aus der Archivdatei '%2' ist ein Fehler "
                                   "aufgetreten: %3"),
                    member, where, RarProcessErrorText(code) + u" [Search_CreateTempFileFromRAR]");
            } else {
                result = prefix;
            }
        }
        clearExtractionLabels();
    });
    if (own)
        RARCloseArchive(own);
    return result;
}

RarHandle ArchiveScanners::rarAtOffset(const QString &archivePath, const QString &member)
{
    const auto archive = m_RarOffsets.constFind(archivePath);
    if (archive == m_RarOffsets.constEnd())
        return nullptr;
    const qint64 offset = archive->value(member, -1);
    if (offset < 0)
        return nullptr;
    if (m_RarPartner && m_RarPartnerArchive != archivePath)
        closeRarPartners();
    if (!m_RarPartner) {
        RAROpenArchiveDataEx open;
        open.ArcNameW = archivePath;
        open.OpenMode = RAR_OM_EXTRACT;
        m_RarPartner = RAROpenArchiveEx(&open);
        if (!m_RarPartner)
            return nullptr;
        m_RarPartnerArchive = archivePath;
    }
    // The archive may have changed since its scan: the header there must name the member.
    RARHeaderDataEx hd;
    if (RarSeekHeader(m_RarPartner, offset) != 0 || RARReadHeaderEx(m_RarPartner, &hd) != 0 || passedOver(hd)
        || hd.FileNameW != member)
        return nullptr;
    return m_RarPartner;
}

ArchiveScanners::SolidTake ArchiveScanners::takeFromRarSolid(const QString &member, const QString &target)
{
    if (!m_RarSolidCopies.contains(member)) {
        if (m_RarSolidCursorDone || !makeSolidFolder())
            return SolidTake::NotHere;
        if (!m_RarSolidCursor) {
            RAROpenArchiveDataEx open;
            open.ArcNameW = m_RarScanArchive;
            open.OpenMode = RAR_OM_EXTRACT;
            m_RarSolidCursor = RAROpenArchiveEx(&open);
            if (!m_RarSolidCursor) {
                m_RarSolidCursorDone = true;
                return SolidTake::NotHere;
            }
            RARSetCallback(
                m_RarSolidCursor, &ArchiveScanners::RarCallbackSearch, reinterpret_cast<qintptr>(this));
        }
        const auto giveUp = [this] {
            RARCloseArchive(m_RarSolidCursor);
            m_RarSolidCursor = nullptr;
            m_RarSolidCursorDone = true;
        };
        RARHeaderDataEx hd;
        for (;;) {
            if (RARReadHeaderEx(m_RarSolidCursor, &hd) != 0) {
                giveUp();
                break;
            }
            const QString full = hd.FileNameW;
            int code = 0;
            if (!passedOver(hd) && m_RarScanItems.contains(full) && !m_RarSolidCopies.contains(full)) {
                const QString copy = m_SolidFolder + QString::number(m_RarSolidCopies.size());
                g_ArchiveExtraction.BytesProcessed = 0;
                code = RARProcessFileW(m_RarSolidCursor, RAR_EXTRACT, {}, copy);
                if (code == 0)
                    m_RarSolidCopies.insert(full, copy);
            } else {
                code = RARProcessFileW(m_RarSolidCursor, RAR_SKIP, {}, {});
            }
            m_Host.setStopEnabled(2, false);
            if (SearchState == SearchStop || SearchState == SearchSkipComparison) {
                // A cancelled copy leaves the handle at the next header; the members it passed stay.
                if (code != 0 && !m_RarSolidCopies.contains(full))
                    giveUp();
                return SolidTake::Stopped;
            }
            if (code != 0) {
                giveUp();
                break;
            }
            if (full == member)
                break;
        }
    }
    if (linkCopy(m_RarSolidCopies.value(member), target))
        return SolidTake::Taken;
    return SolidTake::NotHere;
}

int ArchiveScanners::RarCallbackSearch(unsigned msg, qintptr userData, qintptr p1, qintptr p2)
{
    auto *self = reinterpret_cast<ArchiveScanners *>(userData);
    return self ? self->rarCallback(msg, p1, p2) : -1;
}

int ArchiveScanners::rarCallback(unsigned msg, qintptr p1, qintptr p2)
{
    switch (msg) {
    case UCM_CHANGEVOLUME:
    case UCM_CHANGEVOLUMEW:
        return RarVolumeChangeAnswer(msg, p1, p2);
    case UCM_PROCESSDATA: {
        g_ArchiveExtraction.BytesProcessed += double(p2);
        const auto now = std::chrono::steady_clock::now();
        if (now > m_RarCallbackRefresh + std::chrono::seconds(1)) {
            if (!g_ArchiveExtraction.LabelsShown) {
                showExtractionLabels();
                m_Host.setLabel(RunLabel::lblAktionProgress, QStringLiteral("-"));
            }
            if (g_ArchiveExtraction.MemberSize > 0)
                m_Host.setLabel(RunLabel::lblAktionProgress,
                    VbFormatNumber(
                        g_ArchiveExtraction.BytesProcessed * 100 / double(g_ArchiveExtraction.MemberSize),
                        QStringLiteral("##0.0#"))
                        + u'%');
            m_Host.DoEventsIfInput();
            m_RarCallbackRefresh = now;
        } else {
            m_Host.DoEventsIfInput();
        }
        if (SearchState > 2) {
            m_Host.setStopEnabled(2, false);
            return -1;
        }
        return 1;
    }
    case UCM_NEEDPASSWORD:
        return -1;
    default:
        return 0;
    }
}

} // namespace velmor
