// The RAR scanner: counts and lists an archive's members and extracts them, solid ones in order.

#include "search/archives/archivescanners.h"
#include "search/archives/archivescanners_shared.h"

#include "search/archives/rarpreviewcallback.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/files/filequeries.h"
#include "platform/formats/formatting.h"
#include "records/searchstate.h"
#include "records/listedarchives.h"
#include "records/sharedmemberpaths.h"
#include "search/archives/unrar/rartext.h"
#include "search/compare/comparesettings.h"
#include "search/run/searchcounters.h"

#include <archive_entry.h>

using namespace Qt::StringLiterals;

namespace velmor {

using namespace archivescan;

namespace {

// The German text names the archive (%2) before the error (%1), so the arguments go in by number
// and not by their place in the sentence: error text first, path second. Code and procedure are
// added outside the translated part; code 12 met in Search_ScanRAR ends the line with " (12 -
// Search_ScanRAR)".
QString readErrorText(int code, const QString &archivePath, const QString &procedure)
{
    return TL(5030,
        u"Beim Lesen von Datei '%2' ist ein Fehler aufgetreten: %1"_s + u" (" + QString::number(code) + u" - "
            + procedure + u')',
        RarProcessErrorText(code), archivePath);
}

// Either test is enough to leave an entry out: the 0x10 attribute bit, or a Unix type other than a
// regular file. Links and devices fall under the second, and so does a mode of 0, which names no
// type. Count, scan and extraction share this test; if one of them judged otherwise, the member
// places handed between them would no longer agree.
bool passedOver(const RARHeaderDataEx &hd)
{
    return (hd.FileAttr & 0x10) || (hd.UnixMode & AE_IFMT) != AE_IFREG;
}

} // namespace

// Walks the headers in list mode and unpacks nothing. False comes back when the archive does not
// open, asks for a password or fails on the way; a stop by the user still gives true with the
// count reached so far. As a second result it leaves in m_RarShared the paths that occur more than
// once, which the scan and Search_CreateTempFileFromRAR read later.
bool ArchiveScanners::Search_ScanRAR_GetFileCount(const QString &archivePath, qint64 &count)
{
    bool result = true;
    count = 0;
    // Declared outside the trapped body so that the close at the end reaches the handle whichever
    // way the body was left.
    RarHandle h = nullptr;
    int code = 0;
    ErrorTrap trap(u"Search_ScanRAR_GetFileCount"_s, kModule,
        { debugRef(archivePath), debugRef(code), debugRef(count) });
    const bool ran = trap.run([&] {
        trap.at(10);
        RAROpenArchiveDataEx open;
        open.ArcNameW = archivePath;
        open.OpenMode = RAR_OM_LIST;
        h = RAROpenArchiveEx(&open);
        if (!h) {
            m_Host.LogProtokoll(
                TL(5031, u"Beim Öffnen der Datei '%1' ist ein Fehler aufgetreten: %2"_s, archivePath,
                    RarOpenErrorText(int(open.OpenResult)) + u" (Search_ScanRAR_GetFileCount)"),
                true);
            result = false;
            return;
        }
        trap.at(20);
        RARHeaderDataEx hd;
        // Starts at 0, which no failing header can equal, so a first failure is logged in any
        // case.
        int skipError = 0; // a failure of the set shows again at the next header: logged once
        QSet<QString> seen, shared;
        for (;;) {
            code = RARReadHeaderEx(h, &hd);
            if (code == ERAR_END_ARCHIVE)
                break;
            // A locked header list is no error of the search: the line is written only if the
            // settings ask for it and is not marked as an error, but the archive is given up all
            // the same.
            if (code == ERAR_MISSING_PASSWORD) {
                result = false;
                if (m_Host.settings().m_LogPasswordProtected)
                    m_Host.LogProtokoll(TL(5378,
                                            u"INFO: Die Archivdatei '%1' ist mit einem Passwort "
                                            "geschützt und kann nicht durchsucht werden!"_s,
                                            archivePath),
                        false);
                break;
            }
            if (code != 0) {
                result = false;
                // If a skip failed with 12 and was logged, a header failing with 12 right after it
                // adds no line; a header failing with another code does.
                if (code != skipError)
                    m_Host.LogProtokoll(
                        readErrorText(code, archivePath, u"Search_ScanRAR_GetFileCount"_s), true);
                break;
            }
            if (!passedOver(hd)) {
                ++count;
                // A part continued from an earlier volume does not enter the comparison of paths,
                // as the scan does not hand such a part on either.
                if (!(hd.Flags & RHDF_SPLITBEFORE)) {
                    const QString full = hd.FileNameW;
                    // Members a, b, a leave a and b in seen and a in shared. A third a changes
                    // nothing.
                    if (seen.contains(full))
                        shared.insert(full);
                    else
                        seen.insert(full);
                }
                showScanProgress([&]() -> QString {
                    return TL(3762, u"Dateianzahl wird ermittelt. Dateien:"_s) + u' ' + formatCount(count);
                });
                // The pause comes before the look at the stop state, so a stop given while paused
                // ends the walk at once.
                if (m_Host.runControl().State == SearchPaused)
                    m_Host.Pause();
                if (m_Host.runControl().State == SearchStop)
                    break;
            }
            // Reading a header does not move past the member's data; this call does, and without
            // it the next header could not be read.
            code = RARProcessFileW(h, RAR_SKIP, {}, {});
            if (code != 0) {
                // The walk goes on after a failed skip, but the result is already false, so the
                // scan will not start on a count that may be short.
                result = false;
                skipError = code;
                m_Host.LogProtokoll(
                    TL(3748, u"Beim Zugriff auf die Datei '%1' ist ein Fehler aufgetreten: %2 (%3)"_s,
                        archivePath, RarProcessErrorText(code) + u" [Search_ScanRAR_GetFileCount]", count),
                    true);
            }
        }
        // Members of one path are told apart only by the scan standing on them.
        if (shared.isEmpty())
            m_RarShared.remove(archivePath);
        else
            m_RarShared.insert(archivePath, shared);
        // The insertion above took its own copy of the set, so this one can be moved away. It has
        // to stay behind that insertion.
        NoteSharedMemberPaths(archivePath, std::move(shared));
    });
    if (!ran)
        result = false;
    if (h)
        RARCloseArchive(h);
    return result;
}

// Counts first, then goes through the archive once more with a handle opened for extraction. Each
// admitted member is given to the host while the handle stands on it; if the host wants the
// contents, its call ends in Search_CreateTempFileFromRAR, which unpacks through this same handle.
// Afterwards the loop must know whether the handle has moved on already, and m_RarMemberExtracted
// tells it.
void ArchiveScanners::Search_ScanRAR(const QString &archivePath)
{
    int code = 0;
    qint64 size = 0;
    QString name, folder;
    double date = 0;
    ErrorTrap trap(u"Search_ScanRAR"_s, kModule,
        { debugRef(archivePath), debugRef(code), debugRef(name), debugRef(folder), debugRef(size),
            debugRef(date) });
    trap.run([&] {
        trap.at(10);
        m_Host.setLabel(RunLabel::lblZipdatei, archivePath);
        m_Host.setLabel(RunLabel::lblZipProgress, u"-"_s);
        NoteListedArchive(archivePath, LstatIdentity(archivePath));
        qint64 count = 0;
        // A failed count ends the scan before the totals are touched, so an unreadable archive
        // adds nothing to them.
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
                TL(5031, u"Beim Öffnen der Datei '%1' ist ein Fehler aufgetreten: %2"_s, archivePath,
                    RarOpenErrorText(int(open.OpenResult)) + u" (Search_ScanRAR)"),
                true);
            return;
        }
        // From here on Search_CreateTempFileFromRAR can recognise the scan's archive and use its
        // handle. The error code is cleared as well, or one left by an earlier archive could
        // silence a line of this one.
        m_RarScanHandle = h;
        m_RarScanArchive = archivePath;
        m_RarScanExtractError = 0;
        m_RarScanSolid = RarIsSolid(h);
        // The reference is used through the whole loop. Nothing may insert another archive into
        // m_RarOffsets meanwhile, since a QHash can move its values when it grows.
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
                    m_Host.LogProtokoll(readErrorText(code, archivePath, u"Search_ScanRAR"_s), true);
                break;
            }
            bool limitReached = false;
            // Only a member that begins here raises n, so n - 1 is its place counted from 0. The
            // sequential search in Search_CreateTempFileFromRAR counts by the same condition.
            if (!passedOver(hd) && !(hd.Flags & RHDF_SPLITBEFORE)) {
                if (!meetMember(++n, count, total))
                    break;
                trap.at(40);
                const QString full = hd.FileNameW;
                // The header holds the size in two halves of 32 bits: a high half of 1 with a low
                // half of 0 stands for 4294967296 bytes.
                size = xGetFileSizeByValues(qint32(hd.UnpSize), qint32(hd.UnpSizeHigh));
                Member m;
                m.size = size;
                m.name = lastPart(full);
                // The whole path including the name, but empty for a member at the top:
                // "docs/a.txt" stays as it is, "top.bin" gives an empty string.
                m.pathInside = full.contains(u'/') ? full : QString();
                m.encrypted = hd.Flags & RHDF_ENCRYPTED;
                m.date1 = qint32(hd.FileTime);
                m.dosDateTime = true;
                name = m.name;
                // The callback records the full path in m_RarScanMember.
                // Search_CreateTempFileFromRAR compares against it to see that the scan's handle
                // stands on the wanted member.
                if (admit(m, archivePath, [&] { m_RarScanMember = full; })) {
                    // The first member of a name is the one a lookup by name finds.
                    if (const qint64 offset = RarHeaderOffset(h); offset >= 0 && !offsets.contains(full))
                        offsets.insert(full, offset);
                    // In a solid archive takeFromRarSolid keeps copies of the members in this set
                    // and skips the others, so a member that was not admitted costs no copy.
                    if (m_RarScanSolid)
                        m_RarScanItems.insert(full);
                    m_SizesChecked.insert(size);
                    folder = folderOf(full);
                    // The DOS stamp has the date in the high word and the time in the low one:
                    // 0x5A210000 splits into date 0x5A21 and time 0.
                    date = DosDateTimeToDate(quint16(hd.FileTime >> 16), quint16(hd.FileTime & 0xffff));
                    // Cleared before the check, because the extraction during the check is what
                    // sets it.
                    m_RarMemberExtracted = false;
                    qint32 attributes = qint32(hd.FileAttr);
                    // A path that occurs once needs no place and gets -1. With the paths x, y, x
                    // the third member has n = 3 and is known as item 2, which tells it from item
                    // 0 of the same path.
                    m_RarScanItemShared = sharedPaths.contains(full) ? qint32(n - 1) : -1;
                    m_Host.Search_CheckFile(archivePath, m.name, folder, size, date, date, attributes, 2);
                    m_RarScanItemShared = -1;
                    checkDuplicateLimit();
                    limitReached = m_Host.runControl().State == SearchStop;
                }
            }
            // A stop met during the check leaves the loop without another call on the handle.
            if (limitReached)
                break;
            // The extraction has already carried the handle to the next header. A skip on top of
            // it would no longer belong to the member just checked.
            if (m_RarMemberExtracted) {
                m_RarMemberExtracted = false;
                continue;
            }
            code = RARProcessFileW(h, RAR_SKIP, {}, {});
            if (code != 0) {
                m_Host.LogProtokoll(
                    TL(3748, u"Beim Zugriff auf die Datei '%1' ist ein Fehler aufgetreten: %2 (%3)"_s,
                        archivePath, RarProcessErrorText(code) + u" [Search_ScanRAR]",
                        lastPart(hd.FileNameW)),
                    true);
                // Kept so that the same code, coming back at the next header, is not logged a
                // second time.
                m_RarScanExtractError = code;
            }
        }
    });
    // Standing outside the trapped body, the clean-up is reached after its early returns too.
    m_Host.setStopEnabled(4, false);
    releaseRar();
    m_Host.setLabel(RunLabel::lblZipdatei, u"-"_s);
    m_Host.setLabel(RunLabel::lblZipProgress, u"-"_s);
}

// Returns the number prefix of the temporary copy, not its path, and an empty string if there is
// none. The ways are tried in a fixed order: by place for a path that several members share,
// through the scan's own handle, by a noted header offset, from the solid copies, and last by
// reading the archive from its start. current asks for the member the scan stands on; item is a
// place as the scan counts them, or -1.
QString ArchiveScanners::Search_CreateTempFileFromRAR(const QString &archivePath, const QString &memberFolder,
    const QString &memberName, QString &errorText, qint64 size, bool current, qint32 item)
{
    QString result;
    RarHandle own = nullptr;
    int code = 0;
    ErrorTrap trap(u"Search_CreateTempFileFromRAR"_s, kModule,
        { debugRef(archivePath), debugRef(memberFolder), debugRef(memberName), debugRef(size),
            debugRef(code) });
    trap.run([&] {
        trap.at(10);
        // The callback sees only the chunks of data, so the member's size and the label state it
        // needs for its percentage are left here before anything is unpacked.
        g_ArchiveExtraction.ArchivePath = archivePath;
        g_ArchiveExtraction.MemberSize = size;
        g_ArchiveExtraction.LabelsShown = false;
        g_ArchiveExtraction.VolumeName.clear();
        m_Host.markProgressRefreshed();
        const QString member = memberPath(memberFolder, memberName);
        g_ArchiveExtraction.MemberPath = member;
        // True once an extraction was carried through without a stop; whether it succeeded is told
        // by code. Both are looked at below, so a refusal that filled errorText is not
        // overwritten.
        bool done = false;
        QString prefix;
        const auto sharedRefusal = [&] {
            return TL(4021,
                u"Beim Entpacken der Datei '%1' aus der Archivdatei '%2' ist ein Fehler "
                "aufgetreten: %3"_s,
                member, archivePath,
                TL(9891, u"Das Archiv enthält mehrere Dateien dieses Namens"_s)
                    + u" [Search_CreateTempFileFromRAR]");
        };
        // Expects a handle whose header has just been read and leaves it behind that member in
        // either case.
        const auto extract = [&](RarHandle h) {
            if (prefix.isEmpty())
                prefix = Search_GetArchiveTempFileName();
            const QString target = claimTarget(prefix, memberName, errorText);
            if (target.isEmpty()) {
                // Without a target the member is still skipped, because the caller marks the
                // scan's member as used up whatever comes back.
                code = RARProcessFileW(h, RAR_SKIP, {}, {});
                prefix.clear();
                return false;
            }
            g_ArchiveExtraction.BytesProcessed = 0;
            RARSetCallback(h, &ArchiveScanners::RarCallbackSearch, reinterpret_cast<qintptr>(this));
            code = RARProcessFileW(h, RAR_EXTRACT, {}, target);
            m_Host.setStopEnabled(2, false);
            // After a stop neither a copy nor an error text is reported. A skipped comparison
            // still counts as carried through, and the code of the cancelled extraction then
            // becomes the error text.
            return m_Host.runControl().State != SearchStop;
        };
        const auto sequential = [&] {
            trap.at(20);
            RAROpenArchiveDataEx open;
            open.ArcNameW = archivePath;
            open.OpenMode = RAR_OM_EXTRACT;
            own = RAROpenArchiveEx(&open);
            if (!own) {
                errorText = TL(5031, u"Beim Öffnen der Datei '%1' ist ein Fehler aufgetreten: %2"_s,
                    archivePath, RarOpenErrorText(int(open.OpenResult)) + u" (Search_CreateTempFileFromRAR)");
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
                        u"Beim Lesen von Datei '%2' ist ein Fehler aufgetreten: %1"_s + u" ("
                            + QString::number(code) + u" - Search_CreateTempFileFromRAR)",
                        RarProcessErrorText(code), archivePath);
                    break;
                }
                const bool counted = !passedOver(hd) && !(hd.Flags & RHDF_SPLITBEFORE);
                // An item of a shared path by its place, the others by their path.
                if (item >= 0 ? counted && met == item : !passedOver(hd) && hd.FileNameW == member) {
                    // The place was noted during the scan and the archive may have changed since.
                    // Path and size must both still fit, or another member would be taken for this
                    // one.
                    if (item >= 0
                        && (hd.FileNameW != member
                            || xGetFileSizeByValues(qint32(hd.UnpSize), qint32(hd.UnpSizeHigh)) != size)) {
                        errorText = sharedRefusal();
                        break;
                    }
                    done = extract(own);
                    break;
                }
                // Raised after the comparison, so the first counted member is place 0.
                if (counted)
                    ++met;
                code = RARProcessFileW(own, RAR_SKIP, {}, {});
                if (code != 0) {
                    errorText = TL(3748,
                        u"Beim Zugriff auf die Datei '%1' ist ein Fehler aufgetreten: %2 (%3)"_s, archivePath,
                        RarProcessErrorText(code) + u" [Search_CreateTempFileFromRAR]", member);
                    break;
                }
            }
        };
        // An equal path is not enough: a partner met earlier can bear the same path as the member
        // under the handle, and only current tells the two apart.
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
            // Set even if extract returned false, since it has then skipped the member and the
            // handle has moved just the same. The code goes along so that the scan does not log it
            // again.
            m_RarMemberExtracted = true;
            m_RarScanExtractError = code;
        } else if (RarHandle at = rarAtOffset(archivePath, member)) {
            done = extract(at);
        } else if (archivePath == m_RarScanArchive && m_RarScanSolid && m_RarScanItems.contains(member)) {
            prefix = Search_GetArchiveTempFileName();
            const QString target = claimTarget(prefix, memberName, errorText);
            // An empty target is treated like a stop: claimTarget has been given errorText, and
            // reading the archive from its start would not help. With NotHere the prefix stays,
            // and extract takes it over instead of asking for a new one.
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
                // In a volume set the error names the volume noted during the extraction, if there
                // is one, and not the first file of the set.
                const QString where
                    = g_ArchiveExtraction.VolumeName.isEmpty() ? archivePath : g_ArchiveExtraction.VolumeName;
                errorText = TL(4021,
                    u"Beim Entpacken der Datei '%1' aus der Archivdatei '%2' ist ein Fehler "
                    "aufgetreten: %3"_s,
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

// Gives back a handle with the member's header already read, ready for one call that processes it.
// The handle belongs to the class and stays open for the next partner, so the caller must not
// close it. Any obstacle gives a null pointer, and the caller goes on to a slower way.
RarHandle ArchiveScanners::rarAtOffset(const QString &archivePath, const QString &member)
{
    const auto archive = m_RarOffsets.constFind(archivePath);
    if (archive == m_RarOffsets.constEnd())
        return nullptr;
    const qint64 offset = archive->value(member, -1);
    if (offset < 0)
        return nullptr;
    // One partner archive is held open at a time; a request for another closes the first.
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

// Unpacking a late member of a solid archive means decoding those before it. A second handle
// therefore runs through the archive once and keeps a copy of each admitted member it passes:
// after a request for the fifth, the second is only linked from its copy. NotHere sends the caller
// to another way, Stopped ends the request.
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
                // Remembered so that later requests do not try to open the archive again.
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
            // The end of the archive counts like a failure here: the handle has nothing more to
            // give. Copies made so far stay usable.
            if (RARReadHeaderEx(m_RarSolidCursor, &hd) != 0) {
                giveUp();
                break;
            }
            const QString full = hd.FileNameW;
            int code = 0;
            if (!passedOver(hd) && m_RarScanItems.contains(full) && !m_RarSolidCopies.contains(full)) {
                // Copies are named 0, 1, 2 by the number already kept, so member names play no
                // part in this folder.
                const QString copy = m_SolidFolder + QString::number(m_RarSolidCopies.size());
                g_ArchiveExtraction.BytesProcessed = 0;
                code = RARProcessFileW(m_RarSolidCursor, RAR_EXTRACT, {}, copy);
                if (code == 0)
                    m_RarSolidCopies.insert(full, copy);
            } else {
                code = RARProcessFileW(m_RarSolidCursor, RAR_SKIP, {}, {});
            }
            m_Host.setStopEnabled(2, false);
            if (m_Host.runControl().State == SearchStop
                || m_Host.runControl().State == SearchSkipComparison) {
                // A cancelled copy leaves the handle at the next header; the members it passed stay.
                if (code != 0 && !m_RarSolidCopies.contains(full))
                    giveUp();
                return SolidTake::Stopped;
            }
            if (code != 0) {
                giveUp();
                break;
            }
            // The handle waits behind the wanted member, and a request for a later one goes on
            // from there.
            if (full == member)
                break;
        }
    }
    if (linkCopy(m_RarSolidCopies.value(member), target))
        return SolidTake::Taken;
    return SolidTake::NotHere;
}

// The library calls a plain function, so the object travels as the user data given to
// RARSetCallback. Without an object the answer is -1, which cancels.
int ArchiveScanners::RarCallbackSearch(unsigned msg, qintptr userData, qintptr p1, qintptr p2)
{
    auto *self = reinterpret_cast<ArchiveScanners *>(userData);
    return self ? self->rarCallback(msg, p1, p2) : -1;
}

// An answer of -1 cancels the running operation. Data chunks are otherwise answered with 1, and
// messages not handled here with 0.
int ArchiveScanners::rarCallback(unsigned msg, qintptr p1, qintptr p2)
{
    switch (msg) {
    case UCM_CHANGEVOLUME:
    case UCM_CHANGEVOLUMEW:
        return RarVolumeChangeAnswer(msg, p1, p2);
    case UCM_PROCESSDATA: {
        g_ArchiveExtraction.BytesProcessed += double(p2);
        const auto now = std::chrono::steady_clock::now();
        // Labels change at most once a second, but input is let through at each chunk, so a stop
        // does not wait for the next refresh.
        if (now > m_RarCallbackRefresh + std::chrono::seconds(1)) {
            if (!g_ArchiveExtraction.LabelsShown) {
                showExtractionLabels();
                m_Host.setLabel(RunLabel::lblAktionProgress, u"-"_s);
            }
            // A size of 0 would divide by zero. With 300000 of 1200000 bytes processed the label
            // gets 25 percent.
            if (g_ArchiveExtraction.MemberSize > 0)
                m_Host.setLabel(RunLabel::lblAktionProgress,
                    VbFormatNumber(
                        g_ArchiveExtraction.BytesProcessed * 100 / double(g_ArchiveExtraction.MemberSize),
                        u"##0.0#"_s)
                        + u'%');
            m_Host.DoEventsIfInput();
            m_RarCallbackRefresh = now;
        } else {
            m_Host.DoEventsIfInput();
        }
        // Looked at after the input was let through, as that is where the state can change. Values
        // above 2 include stop, skip comparison and stop archive, and each of them cancels.
        if (m_Host.runControl().State > 2) {
            m_Host.setStopEnabled(2, false);
            return -1;
        }
        return 1;
    }
    // Nobody is asked for a password: the member fails instead of holding up the search.
    case UCM_NEEDPASSWORD:
        return -1;
    default:
        return 0;
    }
}

} // namespace velmor
