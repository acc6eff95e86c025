#include "preview/memberextract.h"

#include "app/core/logs.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/fileops.h"
#include "search/archives/memberarchive.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace velmor {

namespace {

bool g_7zipPreviewBusy = false;

bool isFile(const QString &path) { return QFileInfo(path).isFile(); }

void reportExtractError(const QString &message, bool quiet)
{
    LogProtokoll(QStringLiteral("ERROR: ") + message, false);
    if (!quiet)
        MsgBoxW(message, 48);
}

} // namespace

QString MemberTempName(const QString &prefix, const QString &dupname)
{
    QString name = dupname;
    for (QChar &c : name) {
        if (c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u'_';
    }
    return prefix + name;
}

QString MemberInnerPath(const MemberRow &row)
{
    return row.pathA.isEmpty() ? row.dupname : row.pathA + u'/' + row.dupname;
}

QString File_CreateTempFileFrom7ZipByNode(MemberExtractHost &host, MemberRow &row, bool quiet, QString &error)
{
    if (g_7zipPreviewBusy)
        return {};
    if (!row.tmppath.isEmpty()) {
        const QString cached = host.m_ZipTempPath() + MemberTempName(row.tmppath, row.dupname);
        if (isFile(cached))
            return cached;
        row.tmppath.clear();
    }
    if (host.m_ZipSizeFilter() && row.size >= host.m_ZipSizeFilterSize())
        return {};

    g_7zipPreviewBusy = true;
    const auto notBusy = qScopeGuard([&] {
        host.setPanelText(1, QString());
        g_7zipPreviewBusy = false;
    });
    const QString inner = MemberInnerPath(row);
    const QString prefix = host.Search_GetArchiveTempFileName();
    const QString tempName = MemberTempName(prefix, row.dupname);
    host.setZipTempFileName(tempName);
    const QString target = host.m_ZipTempPath() + tempName;
    host.setPanelText(1, TL(4028, QStringLiteral("Entpacke Datei '%1'..."), row.dupname));

    QString lastError;
    {
        host.DisableControls();
        struct Enable
        {
            MemberExtractHost &h;
            ~Enable() { h.EnableControls(); }
        } enable{host};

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
        if (index >= 0)
            archive->Extract(host.m_ZipTempPath(), inner, index);
        lastError = archive->LastError();
    }

    QString result;
    if (host.SearchState() >= 3) {
        host.setSearchState(0);
        QString ignored;
        if (isFile(target))
            xDeleteFile_W(target, true, ignored);
    } else if (!lastError.isEmpty() || !isFile(target)) {
        QString reason = lastError;
        if (reason == QStringLiteral("Unknown error: 9"))
            reason = TL(5485, QStringLiteral("Passwortgeschützt"));
        else if (reason.isEmpty()) {
            row.tmppath.clear();
            reason = QStringLiteral("unknown error");
        }
        error = TL(4021, QStringLiteral("Beim Entpacken der Datei '%1' aus der Archivdatei '%2' ist ein Fehler aufgetreten: %3"),
            row.dupname, row.path, reason);
        reportExtractError(error, quiet);
    } else {
        row.tmppath = prefix;
        result = target;
    }
    return result;
}

} // namespace velmor
