/*
 * Extracts one archive member into the temporary folder so the preview can open it as an ordinary
 * file, with one route for the 7-Zip engine and one for UnRAR. Both first ask for a copy that
 * still exists or a refusal by size, then extract under a fresh prefix and store that prefix in
 * the row only on success. The host's run state carries the user's stop request: message pumping
 * during the work lets it be set, and the extraction resets it to 0 once it has acted on it. An
 * empty result can mean failure, cancel, refusal or busy, so callers must look at the error text
 * and the row's cancelled flag.
 */
#include "preview/memberextract.h"

#include "app/base/logs.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/oledate.h"
#include "platform/compat/tl.h"
#include "platform/files/fileprimitives.h"
#include "platform/files/filequeries.h"
#include "records/searchstate.h"
#include "search/archives/memberarchive.h"
#include "search/archives/rarpreviewcallback.h"
#include "search/archives/unrar/rartext.h"
#include "search/archives/unrar/unrar.h"
#include "search/run/searchcounters.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <optional>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Set while a 7-Zip extraction runs. Its progress handler pumps messages, so a click can ask for
// another preview in the middle; that nested call returns empty without an error.
bool g_7zipPreviewBusy = false;

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

void reportExtractError(const QString &message, bool quiet)
{
    LogProtokoll(u"ERROR: "_s + message, false);
    if (!quiet)
        MsgBoxW(message, 48);
}

// The copy that still exists, or "" for a member over the size limit; none
// when the member must be extracted.
std::optional<QString> cachedOrRefused(MemberExtractHost &host, MemberRow &row)
{
    // The cached copy is looked up before the size limit, so a member extracted earlier is still
    // served after the limit is lowered.
    if (!row.tmppath.isEmpty()) {
        const QString cached = host.m_ZipTempPath() + MemberTempName(row.tmppath, row.dupname);
        if (isFile(cached))
            return cached;
        // The copy has been deleted meanwhile; forgetting the prefix makes this row extract again.
        row.tmppath.clear();
    }
    // The limit itself is already too large: with a limit of 10, a member of 10 bytes is refused.
    if (host.m_ZipSizeFilter() && row.size >= host.m_ZipSizeFilterSize())
        return QString();
    return std::nullopt;
}

} // namespace

PreviewExtractProgress::PreviewExtractProgress(MemberExtractHost &host, std::function<double()> now)
    : m_host(host)
    , m_now(now ? std::move(now) : std::function<double()>(OleNow))
{ }

void PreviewExtractProgress::Progress(int FileIdx, double Current, double Total, bool &Cancel)
{
    Q_UNUSED(FileIdx)
    if (m_host.runControl().State.load() > 0) {
        Cancel = true;
        return;
    }
    const double now = m_now();
    // OLE dates count days, so 1/86400 is one second. The last time starts at 0, which lets the
    // first event through at once.
    if (now - m_LastProgressTime > 1.0 / 86400.0) {
        // Without a total there is no percent to compute; the old text stays, but messages are
        // still pumped.
        if (Total != 0)
            m_host.setPanelText(2, QString::number(qint64(Current * 100 / Total)) + u'%');
        m_host.DoEvents();
        m_LastProgressTime = now;
    } else {
        m_host.DoEventsIfInput();
    }
}

QString MemberTempName(const QString &prefix, const QString &dupname)
{
    // Only the member's name is cleaned, the prefix is taken as it is: "7_" and "a/b" give
    // "7_a_b".
    QString name = dupname;
    for (QChar &c : name) {
        if (c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u'_';
    }
    return prefix + name;
}

QString MemberInnerPath(const MemberRow &row)
{
    // A root member gets no leading slash, since the result is compared exactly with the names in
    // the archive.
    return row.pathA.isEmpty() ? row.dupname : row.pathA + u'/' + row.dupname;
}

QString File_CreateTempFileFrom7ZipByNode(MemberExtractHost &host, MemberRow &row, bool quiet, QString &error)
{
    // Reset ahead of the early returns, so a cancel from an earlier call does not linger in the
    // row.
    row.cancelled = false;
    if (g_7zipPreviewBusy)
        return {};
    if (const std::optional<QString> early = cachedOrRefused(host, row))
        return *early;

    g_7zipPreviewBusy = true;
    // Created only after the busy check; otherwise a nested call would clear the flag of the
    // extraction still running.
    const auto notBusy = qScopeGuard([&] {
        host.setPanelText(1, QString());
        g_7zipPreviewBusy = false;
    });
    const QString inner = MemberInnerPath(row);
    const QString prefix = host.Search_GetArchiveTempFileName();
    const QString tempName = MemberTempName(prefix, row.dupname);
    host.setZipTempFileName(tempName);
    const QString target = host.m_ZipTempPath() + tempName;
    host.setPanelText(1, TL(4028, u"Entpacke Datei '%1'..."_s, row.dupname));

    QString lastError;
    {
        host.DisableControls();
        // Declared before the archive, so the archive is destroyed first and the controls come
        // back last, also when an exception leaves the block.
        struct Enable
        {
            MemberExtractHost &h;
            ~Enable() { h.EnableControls(); }
        } enable { host };

        std::unique_ptr<MemberArchive> archive = CreateMemberArchive(quint8(row.archiv));
        archive->setEvents(host.extractEvents());
        archive->OpenArchive(row.path);
        archive->setPreserveDirectoryStructure(false);
        archive->setExtractCreateFilepath(false);
        archive->setExtractNewFilename(target);
        // By its exact inner path: a root member's bare name would also match a
        // same-named file in a folder that comes first in the archive.
        int index = -1;
        for (int i = 0; i < archive->FileCount(); ++i) {
            if (archive->FileInfo(i).toList().value(0).toString() == inner) {
                index = i;
                break;
            }
        }
        // A member not found extracts nothing and may leave no library error; the missing target
        // file then turns it into "unknown error" below.
        if (index >= 0)
            archive->Extract(host.m_ZipTempPath(), inner, index);
        lastError = archive->LastError();
    }

    QString result;
    // Looked at before the library's error, because a stopped extraction may also report one; the
    // user's own stop must not show a message. The partial copy is removed.
    if (host.runControl().State.load() >= 3) {
        host.runControl().State.store(0);
        row.cancelled = true;
        QString ignored;
        if (isFile(target))
            xDeleteFile_W(target, true, ignored);
    } else if (!lastError.isEmpty() || !isFile(target)) {
        QString reason = lastError;
        if (reason == u"Unknown error: 9"_s)
            reason = TL(5485, u"Passwortgeschützt"_s);
        else if (reason.isEmpty()) {
            row.tmppath.clear();
            reason = u"unknown error"_s;
        }
        error = TL(4021,
            u"Beim Entpacken der Datei '%1' aus der Archivdatei '%2' ist ein Fehler aufgetreten: %3"_s,
            row.dupname, row.path, reason);
        reportExtractError(error, quiet);
    } else {
        // Only the prefix is kept. cachedOrRefused builds the full name again with MemberTempName,
        // so both places must form it the same way.
        row.tmppath = prefix;
        result = target;
    }
    return result;
}

QString File_CreateTempFileFromRarByNode(MemberExtractHost &host, MemberRow &row, bool quiet, QString &error)
{
    row.cancelled = false;
    if (const std::optional<QString> early = cachedOrRefused(host, row))
        return *early;

    const QString inner = MemberInnerPath(row);
    const QString archivePath = row.path;
    const auto clearPanel = qScopeGuard([&] { host.setPanelText(1, QString()); });
    host.setPanelText(
        1, TL(4028, u"Entpacke Datei '%1'..."_s, row.dupname) + TL(3840, u"(Drücke ESC zum Abbrechen)"_s));
    host.DoEvents();

    // The marks added to the messages tell the stage that failed: n1 opening, n2 extracting, n3
    // skipping another member.
    const QString defaultExtractText
        = u"Beim Entpacken der Datei '%1' aus der Archivdatei '%2' ist ein Fehler aufgetreten: %3"_s;
    RAROpenArchiveDataEx open;
    open.ArcNameW = archivePath;
    open.OpenMode = RAR_OM_EXTRACT;
    RarHandle handle = RAROpenArchiveEx(&open);
    if (!handle || open.OpenResult != 0) {
        error = TL(4021, defaultExtractText + u" (n1)"_s, inner, archivePath,
            RarOpenErrorText(int(open.OpenResult)));
        reportExtractError(error, quiet);
        // The closing guard does not exist yet, so a handle that came with an error is closed by
        // hand.
        if (handle)
            RARCloseArchive(handle);
        return {};
    }
    const auto closeArchive = qScopeGuard([&] { RARCloseArchive(handle); });

    QString prefix;
    QString target;
    // The callback gets this object's address, so it must outlive the extraction call; hence it
    // stands outside the loop.
    RarPreviewCallbackData callbackData { host.rarTarget(), {}, &host.runControl() };
    RARHeaderDataEx header;
    // UnRAR reads an archive in sequence: each header must be followed by a skip or an extract
    // before the next can be read.
    while (RARReadHeaderEx(handle, &header) == 0) {
        host.DoEventsIfInput();
        if (host.runControl().State.load() == 3) {
            host.runControl().State.store(0);
            row.cancelled = true;
            break;
        }
        // Cuts the name at its first NUL. Without one, indexOf gives -1 and left(-1) returns the
        // whole string.
        const QString name = header.FileNameW.left(header.FileNameW.indexOf(QChar(0)));
        if (name != inner) {
            const int skipped = RARProcessFileW(handle, RAR_SKIP, QString(), QString());
            if (skipped != 0) {
                error = TL(3748, u"Beim Zugriff auf die Datei '%1' ist ein Fehler aufgetreten: %2 (%3)"_s,
                    archivePath, RarProcessErrorText(skipped) + u" (n3)"_s, name);
                reportExtractError(error, quiet);
            }
            continue;
        }
        // The size comes in two 32-bit halves. The limit is checked again here, since the row's
        // size need not match the header's.
        const qint64 size = xGetFileSizeByValues(qint32(header.UnpSize), qint32(header.UnpSizeHigh));
        if (host.m_ZipSizeFilter() && size >= host.m_ZipSizeFilterSize())
            break;
        g_ArchiveExtraction.BytesProcessed = 0;
        g_ArchiveExtraction.MemberSize = size;
        int processed = 0;
        {
            host.DisableControls();
            const auto enable = qScopeGuard([&] { host.EnableControls(); });
            RARSetCallback(handle, RarCallbackPreview, reinterpret_cast<qintptr>(&callbackData));
            host.DoEvents();
            // Taken only once the member is found, so a search without a match uses up no
            // temporary name.
            prefix = host.Search_GetArchiveTempFileName();
            target = host.m_ZipTempPath() + MemberTempName(prefix, row.dupname);
            processed = RARProcessFileW(handle, RAR_EXTRACT, QString(), target);
        }
        if (host.runControl().State.load() == 3) {
            QString ignored;
            if (isFile(target))
                xDeleteFile_W(target, true, ignored);
            host.runControl().State.store(0);
            row.cancelled = true;
        } else if (processed != 0) {
            error = TL(
                4021, defaultExtractText + u" (n2)"_s, name, archivePath, RarProcessErrorText(processed));
            reportExtractError(error, quiet);
            // A broken copy must not be cached and shown as the member later.
            QString ignored;
            if (isFile(target))
                xDeleteFile_W(target, true, ignored);
        }
        // The first member with this path decides; later duplicates are not read.
        break;
    }

    // The file's existence is the sign of success, which works because the cancel and error
    // branches above delete theirs.
    if (!target.isEmpty() && isFile(target)) {
        row.tmppath = prefix;
        return target;
    }
    row.tmppath.clear();
    return {};
}

} // namespace velmor
