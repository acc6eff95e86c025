#pragma once

#include "archive/cKRarchiveEvents.h"
#include "search/archives/memberahead.h"
#include "search/archives/memberarchive.h"
#include "search/archives/unrar/unrar.h"
#include "search/compare/archivetempfiles.h"
#include "search/run/archivescanner.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace velmor {

// The two archive scanners of the search (7-Zip family through the archive
// component, RAR through the UnRAR calls) and the extraction of members into
// the archive temporary folder. Everything runs on the search's thread; the
// archive the scan holds open serves the extraction of the member it stands on.
class ArchiveScanners final : public ArchiveScanner, public ArchiveTempFiles, private cKRarchiveEvents
{
public:
    explicit ArchiveScanners(ArchiveScanHost &host);
    ~ArchiveScanners() override;
    ArchiveScanners(const ArchiveScanners &) = delete;
    ArchiveScanners &operator=(const ArchiveScanners &) = delete;

    void Search_Scan7ZIP(
        const QString &archivePath, const QString &extension, const QString &innerKind) override;
    void Search_ScanRAR(const QString &archivePath) override;
    ArchiveTempFiles *tempFiles() override { return this; }
    void releaseArchives() override;

    bool Search_CheckandCreateTempFileFromArchive(const QString &archivePath, const QString &memberFolder,
        const QString &memberName, qint64 size, QString &prefix, bool reuse, qint32 item) override;
    qint32 Search_ArchiveItemBeingChecked() const override
    {
        return m_7ZipScanCurrentShared >= 0 ? m_7ZipScanCurrentShared : m_RarScanItemShared;
    }
    bool Search_Delete_Archive_Temp_File(const QString &path) override;

    // "1_", "2_", ...: the prefix of the next file written into the temporary folder.
    QString Search_GetArchiveTempFileName();
    bool Search_ScanRAR_GetFileCount(const QString &archivePath, qint64 &count);
    QString Search_CreateTempFileFrom7Zip(const QString &archivePath, const QString &memberFolder,
        const QString &memberName, QString &errorText, qint64 size, bool current, qint32 item = -1);
    QString Search_CreateTempFileFromRAR(const QString &archivePath, const QString &memberFolder,
        const QString &memberName, QString &errorText, qint64 size, bool current, qint32 item = -1);
    static int RarCallbackSearch(unsigned msg, qintptr userData, qintptr p1, qintptr p2);

    qint32 m_ArchiveTempFileCount = 0;
    QString m_ZipTempFileName;

private:
    struct Member
    {
        qint64 size = 0;
        QString name; // last part of the path
        QString pathInside; // full path inside the archive, "" at the top level
        bool encrypted = false;
        qint32 date1 = 0;
        qint32 date2 = 0;
        bool datesGiven = false;
        bool dosDateTime = false;
    };
    // The member admission before the per-file check; false: excluded and counted.
    // passedGate is called once size limit and extension gate are passed.
    bool admit(const Member &m, const QString &archivePath, const std::function<void()> &passedGate = {});
    void release7Zip();
    // A non-solid archive being scanned: its members that will be compared
    // (those sharing a size) are taken out ahead on a thread of their own.
    void startAhead(const QString &archivePath, quint8 kind, int count);
    // The ahead copy of the member as the target; false: extract it the usual way.
    // The member's copy from the thread ahead: target is where it is, prefix
    // its name's prefix; false: the caller takes it out itself.
    bool takeAhead(
        int index, const QString &memberName, QString &prefix, QString &target, QString &errorText);
    QString aheadPrefix(int index) const;
    // Ends the ahead threads; log: the deletions that failed go to the log.
    void dropAhead(bool log = false);
    void logFailedDeletes();
    void releaseRar();
    void exclude(qint64 size);
    // Counts the n-th member met, refreshes the scan's labels when due and
    // obeys the run state; false leaves the archive.
    bool meetMember(qint64 n, qint64 count, const QString &total);
    // The scan's progress label when a refresh is due, else pending input only.
    void showScanProgress(const std::function<QString()> &caption);
    void checkDuplicateLimit();
    bool needsBytes() const;
    QString tempPath() const;
    void clearExtractionLabels();
    void showExtractionLabels();
    QString memberPath(const QString &folder, const QString &name) const;
    // The copy's target; empty with the reason when the name is unsafe or taken.
    QString claimTarget(const QString &prefix, const QString &memberName, QString &errorText);
    // A member of the solid archive being scanned: its whole block is taken
    // out in one pass the first time one of its members is needed, and the
    // member's copy is linked from there. False: extract it on its own.
    bool takeFromSolidBlock(int index, const QString &target);
    void dropSolidCopies();
    bool makeSolidFolder();
    // The target as a second name of a copy in the solid folder (or a copy of it).
    bool linkCopy(const QString &copy, const QString &target);
    // A handle standing on the member's header, found by its offset without
    // the headers before it; nullptr where no offset is known or it is not there.
    RarHandle rarAtOffset(const QString &archivePath, const QString &member);
    // A member of the solid RAR archive being scanned: a second handle moves
    // forward through it once, keeping a copy of every member handed to the
    // check that it passes, so no member is decoded from the archive's start
    // again. NotHere: extract it the usual way.
    enum class SolidTake { Taken, Stopped, NotHere };
    SolidTake takeFromRarSolid(const QString &member, const QString &target);
    void closeRarPartners();

    // cKRarchiveEvents of x7zip and x7zipExtract.
    void Progress(int FileIdx, double Current, double Total, bool &Cancel) override;
    void BeforeExtract(int FileIdx, QString &FileName, bool &SkipFile, bool &Cancel,
        const QString &FileNameOnly, const QString &FilePathOnly) override;
    int rarCallback(unsigned msg, qintptr p1, qintptr p2);

    ArchiveScanHost &m_Host;
    std::unique_ptr<MemberArchive> x7zip;
    QString m_7ZipScanArchive;
    QHash<QString, int> m_7ZipScanItems; // path -> item of the members handed to the check
    int m_7ZipScanCurrent = -1; // the item the check is being run for
    int m_7ZipScanCurrentShared = -1; // the same where another item has its path
    // Members that a path alone does not name (two items of one path, or of
    // paths that differ in case only, which a look-up by name mixes up): by
    // archive, for the whole search, the items under each lower-case path.
    struct SharedItem
    {
        int index = -1;
        QString path;
        qint64 size = 0;
    };
    QHash<QString, QHash<QString, QList<SharedItem>>> m_SharedPaths;
    // Lists the archive once more before its scan and records such members.
    void noteSharedPaths(const QString &archivePath, int count);
    // The item a request names: -1 when its path alone names it, -2 when
    // nothing can tell it from another item of the same path and size.
    // item: the one the check recorded for the member, if any.
    int sharedItem(
        const QString &archivePath, const QString &member, qint64 size, bool current, qint32 item) const;
    // The scan's solid archive: its blocks taken out so far and the copies they left.
    QString m_SolidFolder;
    QSet<int> m_SolidBlocksDone;
    QHash<int, QString> m_SolidCopies;
    qint32 m_SolidFolders = 0;
    std::unique_ptr<MemberAhead> m_Ahead;
    qint32 m_AheadFolders = 0; // one per archive taken out ahead: its copies' names carry it
    // The sizes of the members handed to the check by the archives scanned
    // before (for the whole search) and by the one being scanned.
    QSet<qint64> m_SizesChecked;
    QSet<qint64> m_ScanSizes;
    // Where the headers of the members handed to the check start, by archive
    // and member (archives that can be read from a header's offset), for the
    // whole search; the handle that reads from there.
    QHash<QString, QHash<QString, qint64>> m_RarOffsets;
    // The paths that more than one member of a RAR archive has, by archive, for the whole search.
    QHash<QString, QSet<QString>> m_RarShared;
    RarHandle m_RarPartner = nullptr;
    QString m_RarPartnerArchive;
    // The scan's solid archive: the members handed to the check, the forward
    // handle and the copies it made (member -> copy).
    bool m_RarScanSolid = false;
    QSet<QString> m_RarScanItems;
    RarHandle m_RarSolidCursor = nullptr;
    bool m_RarSolidCursorDone = false;
    QHash<QString, QString> m_RarSolidCopies;
    RarHandle m_RarScanHandle = nullptr;
    QString m_RarScanArchive;
    QString m_RarScanMember;
    // The scan's member, counted from 0 as the scan meets them, while the
    // check runs for it and another member has its path; else -1.
    qint32 m_RarScanItemShared = -1;
    bool m_RarMemberExtracted = false;
    int m_RarScanExtractError = 0; // the code of the last extraction through the scan's handle
    std::chrono::steady_clock::time_point m_RarCallbackRefresh {};
};

} // namespace velmor
