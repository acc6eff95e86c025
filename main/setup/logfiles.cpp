/*
 * Looks after the log files around a search: a finished search's log is added to the program log
 * and then becomes the last-search log, and old entries are cut from the program log on request.
 * SaveTmpLog appends first and moves afterwards, because the move takes the search log away from
 * its path. A failure while appending does not stop the move; the returned text speaks just of the
 * way to lastSearch.
 */
#include "main/setup/logfiles.h"

#include "app/base/logs.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/files/fileprimitives.h"
#include "platform/files/filequeries.h"
#include "platform/globals.h"
#include "platform/files/openforreading.h"
#include "platform/files/filename.h"
#include "platform/files/textfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Copies everything after the first two bytes (the byte-order mark) in
// slices, so a long log never sits in memory whole.
void AppendWithoutMark(int from, int to)
{
    // The program log has its own mark at the start; a second one would land in the middle of its
    // text.
    if (::lseek(from, 2, SEEK_SET) != 2)
        return;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        // A write may take fewer bytes than asked, so the rest of the slice is offered again from
        // done onwards.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return;
            done += w;
        }
    }
}

} // namespace

QString LastSearchLogFile()
{
    return JoinPath(g_LogPath, u"lastsearch.txt"_s);
}

QString SaveTmpLog(const QString &searchLog, const QString &programLog, const QString &lastSearch)
{
    QString error;
    const int from = OpenRegularFileForReading(searchLog, LinkRule::Refuse, error);
    if (from >= 0) {
        struct stat st
        {
        };
        // Two bytes or fewer is a log with nothing but its mark. The size is read from the open
        // descriptor, so it belongs to the very file that is copied.
        if (::fstat(from, &st) == 0 && st.st_size > 2) {
            // Only an existing program log is appended to; a deleted one comes back with its next line.
            const int to = ::open(
                FileNameToBytes(programLog).constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
            if (to >= 0) {
                AppendWithoutMark(from, to);
                ::close(to);
            }
        }
        ::close(from);
    }
    // No search log means nothing to keep, which counts as success.
    if (!xExistFile_W(searchLog))
        return QString();
    error = xMoveFile_W(searchLog, lastSearch);
    if (error.isEmpty())
        return QString();
    const QString copyError = xCopyFile_W(searchLog, lastSearch, false);
    if (!copyError.isEmpty())
        return copyError; // the search log stays where it is
    QString deleteError;
    // A failed removal is not reported, since the log has reached lastSearch by now.
    xDeleteFile_W(searchLog, true, deleteError);
    return QString();
}

QString SaveTmpLog()
{
    return SaveTmpLog(g_SearchLogFile, ProgramLogFile(), LastSearchLogFile());
}

void LogfileDEL(bool on, const QString &daysText)
{
    if (!on)
        return;
    ErrorTrap trap(u"LogfileDEL"_s, u"frmMain"_s);
    trap.run([&] {
        LogProtokollMain(TL(3820,
            QString::fromUtf8(
                "Protokolleinträge älter als %1 Tag(e) werden aus der Protokolldatei '%2' gelöscht."),
            daysText, ProgramLogFile()));
        bool ok = false;
        // Blanks around the number are allowed. Text that is no whole number raises the error
        // inside the trap, after the announcing line but before anything is cut.
        const int days = daysText.trimmed().toInt(&ok);
        if (!ok)
            throw RuntimeError(13, u"Type mismatch"_s);
        const QString error = Cut_Logfile(ProgramLogFile(), days);
        if (!error.isEmpty())
            LogProtokollMain(TL(3821,
                QString::fromUtf8("Beim Löschen von alten Protokolleinträgen ist ein Fehler aufgetreten: %1"),
                error));
    });
}

} // namespace velmor
