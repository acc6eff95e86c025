#include "search/compare/contentcomparer.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbformat.h"
#include "platform/filequeries.h"
#include "records/contentchecksum.h"
#include "records/hashingstate.h"
#include "search/compare/archivetempfiles.h"
#include "search/compare/bytecomparer.h"
#include "search/compare/checksumprefetch.h"
#include "search/compare/checksumstore.h"
#include "search/compare/comparecounters.h"
#include "search/compare/comparesettings.h"
#include "search/compare/searchlog.h"
#include "search/compare/searchprogress.h"

namespace velmor {

using namespace Qt::StringLiterals;

namespace {
const QString kModule = QStringLiteral("frmDupSearch");
}

ContentComparer::ContentComparer(
    const CompareSettings &settings, CompareCounters &counters, ByteComparer &bytes)
    : m_Settings(settings)
    , m_Counters(counters)
    , m_Bytes(bytes)
{ }

QString ContentComparer::archivePathOf(const FileInfoRecord &record) const
{
    return m_Settings.SourceFolders.value(record.SourceNr) + record.Path;
}

QString ContentComparer::diskPathOf(const FileInfoRecord &record) const
{
    if (record.ArchiveType == 0)
        return m_Settings.SourceFolders.value(record.SourceNr) + GetRecordPathWithFileName(record);
    if (record.ArchiveTempFileNr.isEmpty())
        return {};
    return m_Settings.m_ZipTempPath + record.ArchiveTempFileNr + GetRecordFileNameWithExtension(record);
}

QString ContentComparer::messageName(const FileInfoRecord &record, const QString &diskPath) const
{
    if (record.ArchiveType == 0)
        return diskPath;
    return diskPath + u" ["_s + archivePathOf(record) + u']';
}

void ContentComparer::log(const QString &text, bool atProgress)
{
    if (m_Log)
        m_Log->LogProtokoll(text, true, atProgress, true);
}

bool ContentComparer::extract(FileInfoRecord &record, QString &diskPath, bool reuse)
{
    QString prefix;
    const QString inside = record.PathInsideZip;
    if (!m_Archive
        || !m_Archive->Search_CheckandCreateTempFileFromArchive(archivePathOf(record), inside,
            GetRecordFileNameWithExtension(record), record.SIZE, prefix, reuse)) {
        record.HaveErrorMessage = true;
        return false;
    }
    record.ArchiveTempFileNr = prefix;
    diskPath = diskPathOf(record);
    return true;
}

bool ContentComparer::ensureChecksum(
    FileInfoRecord &record, QString &diskPath, bool isPartner, bool &extractedHere)
{
    if (record.HashCreated[0])
        return true;
    if (record.HaveErrorMessage)
        return false;
    const qint32 hashLength = CurrentHashingState().HashLength;
    record.setHashSlot(0, QByteArray(hashLength, '\0'));
    if (m_Settings.UseDatabase && m_Store && m_Store->DB_Get_Hash(diskPath, record)) {
        record.HashCreated[0] = true;
        ++m_Counters.DBChecksumsUsed;
        return true;
    }
    if (record.ArchiveType != 0 && record.ArchiveTempFileNr.isEmpty()) {
        if (!extract(record, diskPath, !isPartner))
            return false;
        extractedHere = true;
    }
    QString errorText;
    QByteArray ahead;
    const bool prefetched = m_Prefetch && record.ArchiveType == 0 && record.CutFromFileStart == 0
        && record.CutFromFileEnd == 0 && m_Prefetch->take(diskPath, ahead) && ahead.size() == hashLength;
    if (prefetched)
        record.setHashSlot(0, std::move(ahead));
    const HashResult made = prefetched ? HashResult::Done : CreateHashFromFile(diskPath, record, errorText);
    if (made == HashResult::Interrupted)
        return false; // not this file's checksum: nothing is kept
    if (made != HashResult::Done) {
        log(TL(5029,
                QStringLiteral("Beim Erstellen der Prüfsumme von Datei '%2' ist ein Fehler aufgetreten: %1"),
                errorText, messageName(record, diskPath)),
            true);
        record.HaveErrorMessage = true;
        return false;
    }
    ++m_Counters.ChecksumsCreated;
    if (m_Progress)
        m_Progress->setCounter(SearchProgress::lblChecksumCreated,
            VbFormatNumber(double(m_Counters.ChecksumsCreated), QStringLiteral("###,###,##0")));
    record.HashCreated[0] = true;
    if (m_Settings.UseDatabase && m_Store)
        m_Store->DB_Save_Hash(diskPath, record);
    if (isPartner && record.ArchiveType != 0 && m_Archive
        && m_Archive->Search_Delete_Archive_Temp_File(diskPath)) {
        record.ArchiveTempFileNr.clear();
        extractedHere = false;
    }
    return true;
}

bool ContentComparer::Search_CompareContent(FileInfoRecord &rec, FileInfoRecord &partner, QString &newPath)
{
    QString partnerPath = diskPathOf(partner);
    qint32 byteResult = -1;
    QString errorText;
    ErrorTrap trap(QStringLiteral("Search_CompareContent"), kModule,
        { debugRef(errorText), debugRef(partnerPath), debugRef(byteResult), debugRef(newPath) });
    return trap.run(
        [&] {
            const bool bothPlain = rec.ArchiveType == 0 && partner.ArchiveType == 0;
            trap.at(10);
            if (bothPlain && m_Settings.DontCompareHardlinks) {
                for (auto [r, path] :
                    { std::pair { &partner, &partnerPath }, std::pair { &rec, &newPath } }) {
                    if (r->NumberOfLinks != 0)
                        continue;
                    QString why;
                    xGetHardlinkCount2(*path, *r, why);
                    if (!why.isEmpty())
                        log(why, false);
                }
                if (rec.NumberOfLinks > 1 && partner.NumberOfLinks > 1
                    && rec.VolumeSerialNumber == partner.VolumeSerialNumber
                    && rec.FileIndexHigh == partner.FileIndexHigh && rec.FileIndexLow == partner.FileIndexLow)
                    return true;
            }

            if (m_Settings.ContentCompareMode == 0) {
                trap.at(20);
                if (rec.HaveErrorMessage || partner.HaveErrorMessage)
                    return false;
                ++m_Counters.Comparisons;
                if (partner.ArchiveType != 0 && partner.ArchiveTempFileNr.isEmpty()
                    && !extract(partner, partnerPath, false))
                    return false;
                if (rec.ArchiveType != 0 && rec.ArchiveTempFileNr.isEmpty() && !extract(rec, newPath, true))
                    return false;
                if (rec.ArchiveType != 0)
                    newPath = diskPathOf(rec);
                quint8 percent = 0;
                trap.at(30);
                if (m_Settings.ContentComparePercent >= 100) {
                    byteResult = m_Bytes.Search_CompareFileContent(partnerPath, newPath, rec.CutFromFileStart,
                        rec.CutFromFileEnd, partner.CutFromFileStart, partner.CutFromFileEnd, errorText);
                } else {
                    byteResult = m_Bytes.Search_CompareFileContentPercent(partnerPath, newPath,
                        rec.CutFromFileStart, rec.CutFromFileEnd, partner.CutFromFileStart,
                        partner.CutFromFileEnd, errorText, percent);
                }
                if (errorText.isEmpty()) {
                    if (m_Settings.ContentComparePercent >= 100)
                        return byteResult == BytesEqual;
                    if (byteResult != BytesEqual || percent < m_Settings.ContentComparePercent)
                        return false;
                    partner.IsReferenceFile = true;
                    partner.PercentMatch = 100;
                    rec.IsReferenceFile = false;
                    rec.PercentMatch = percent;
                    return true;
                }
                if (byteResult == BytesOpenFirstFailed) {
                    partner.HaveErrorMessage = true;
                    log(TL(3753, QStringLiteral("Die Datei '%1' konnte nicht geöffnet werden. Fehler: %2"),
                            messageName(partner, partnerPath), errorText),
                        true);
                } else if (byteResult == BytesOpenSecondFailed) {
                    rec.HaveErrorMessage = true;
                    log(TL(3753, QStringLiteral("Die Datei '%1' konnte nicht geöffnet werden. Fehler: %2"),
                            messageName(rec, newPath), errorText),
                        true);
                } else {
                    log(TL(5136,
                            QStringLiteral(
                                "Beim Vergleichen der Dateien '%1' und '%2' ist ein Fehler aufgetreten: %3"),
                            messageName(partner, partnerPath), messageName(rec, newPath), errorText),
                        true);
                }
                return false;
            }

            trap.at(40);
            // Two empty ranges are equal without a checksum: two empty files,
            // or two files that are nothing but the cut tags.
            if ((rec.SIZE == 0 && partner.SIZE == 0) || (rec.SizeKey == 0 && partner.SizeKey == 0)) {
                ++m_Counters.Comparisons;
                return true;
            }
            bool partnerExtracted = false, newExtracted = false;
            bool ok = ensureChecksum(partner, partnerPath, true, partnerExtracted)
                && ensureChecksum(rec, newPath, false, newExtracted);
            bool equal = false;
            if (ok) {
                trap.at(50);
                ++m_Counters.Comparisons;
                const qint32 n = CurrentHashingState().HashLength;
                const QByteArray a = partner.hashSlot(0), b = rec.hashSlot(0);
                equal = n > 0 && a.size() >= n && b.size() >= n
                    && std::equal(a.constBegin(), a.constBegin() + n, b.constBegin());
            }
            trap.at(60);
            for (auto [r, path, extracted] : { std::tuple { &partner, &partnerPath, partnerExtracted },
                     std::tuple { &rec, &newPath, newExtracted } }) {
                if (extracted && m_Archive && m_Archive->Search_Delete_Archive_Temp_File(*path))
                    r->ArchiveTempFileNr.clear();
            }
            return equal;
        },
        false);
}

} // namespace velmor
