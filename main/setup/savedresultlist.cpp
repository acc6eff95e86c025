/*
 * Handles saved results, each made of a body, a header and a log that share a base name in one
 * folder. Paths for typed names come from TypedNamePath, the same check the profiles use, and the
 * details shown in the list are read from the header's [General] section. Rename and Delete walk
 * the three files in a fixed order, body first, so that a failure part way leaves a whole result
 * behind. Errors come back as text, with an empty string for success.
 */
#include "main/setup/savedresultlist.h"

#include "main/setup/profilestore.h"
#include "platform/compat/tl.h"
#include "platform/files/fileprimitives.h"
#include "platform/files/filequeries.h"
#include "platform/formats/formatting.h"
#include "platform/formats/inifile.h"
#include "ui/toolkit/inputbox.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kBody = u".vsr4a"_s;
const QString kHeader = u".ini4a"_s;
const QString kLog = u".txt"_s;
const QString kGeneral = u"General"_s;

bool Exists(const QString &path)
{
    return xExistFile_W(path);
}

} // namespace

SavedResultList::SavedResultList(QString folder)
    : m_folder(std::move(folder))
{ }

QString SavedResultList::PathOf(const QString &name, const QString &extension) const
{
    return TypedNamePath(m_folder, name, extension);
}

QList<SavedResultRow> SavedResultList::List() const
{
    QList<SavedResultRow> rows;
    int errorCode = 0;
    ListDirectory(
        m_folder,
        [&](const FindData &fd) {
            if (fd.isDirectory() || !fd.name.endsWith(kBody) || fd.name.size() == kBody.size())
                return true;
            const QString name = fd.name.chopped(kBody.size());
            const QString header = m_folder + u'/' + name + kHeader;
            // A body without its header is left out. A header that is there but cannot be read
            // still gives a row, with the defaults "0" and no comment.
            if (!xExistFileByAttributes(header))
                return true;
            rows.append({ name, ProfileGetItemWide(kGeneral, u"DupCount"_s, u"0"_s, header), fd.size,
                fd.creationTime, ProfileGetItemWide(kGeneral, u"SearchCriteriaDesc"_s, QString(), header) });
            return true;
        },
        errorCode);
    std::stable_sort(rows.begin(), rows.end(), [](const SavedResultRow &x, const SavedResultRow &y) {
        return x.name.compare(y.name, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

QString SavedResultList::LoadCheck(const QString &name, bool &unicode) const
{
    // Cleared first, so every refusal below leaves it false.
    unicode = false;
    const QString body = PathOf(name, kBody), header = PathOf(name, kHeader);
    // A rejected name has no path, so the message then shows the name as it was given.
    if (body.isEmpty() || !xExistFileByAttributes(body))
        return u"File '%1' not exist"_s.arg(body.isEmpty() ? name : body);
    if (!xExistFileByAttributes(header))
        return u"File '%1' not exist"_s.arg(header);
    // A header that is no regular file or too large reads as empty: say so, not "not compatible".
    if (const QString why = IniFile::readError(header); !why.isEmpty())
        return u"File '%1': %2"_s.arg(header, why);
    // The value is compared as text. A header without the key reads as "0" and is refused like any
    // other value but "405".
    if (ProfileGetItemWide(kGeneral, u"v"_s, u"0"_s, header) != u"405"_s)
        return u"File is not compatible"_s;
    unicode = ProfileGetItemWide(kGeneral, u"Unicode"_s, u"-1"_s, header) == u"1"_s;
    return QString();
}

QString SavedResultList::Rename(const QString &oldName, const QString &newName) const
{
    const QString exts[3] = { kBody, kHeader, kLog };
    QString from[3], to[3];
    for (int i = 0; i < 3; ++i) {
        from[i] = PathOf(oldName, exts[i]);
        to[i] = PathOf(newName, exts[i]);
        if (from[i].isEmpty() || to[i].isEmpty())
            return FileNameCheckMessage(newName.trimmed());
    }
    // Renaming "a" to " a " ends here as a success; further on, the target check would find the
    // result's own files and refuse.
    if (oldName.trimmed() == newName.trimmed())
        return QString();
    // Only the body is tested beforehand. A missing header shows up as a failed move below and is
    // undone there.
    if (!xExistFileByAttributes(from[0]))
        return u"File '%1' not exist"_s.arg(from[0]);
    // The log's target counts even if this result has no log, as a stray one would otherwise end
    // up beside the renamed result.
    for (const QString &t : to)
        if (Exists(t))
            return u"File '%1' exists"_s.arg(t);
    int moved = 0;
    QString error;
    for (; moved < 3; ++moved) {
        if (moved == 2 && !Exists(from[2]))
            break; // a result saved without its log
        // Still refuses to replace a file that appeared after the checks above.
        if (const int e = RenameNoReplace(from[moved], to[moved]); e != 0) {
            error = u"#%1 - %2 (%3)"_s.arg(e).arg(QString::fromLocal8Bit(std::strerror(e)), to[moved]);
            break;
        }
    }
    if (error.isEmpty())
        return QString();
    // At this point moved is the index of the move that failed, which is also the number of moves
    // done. If the header fails, moved is 1 and only the body goes back; if the log fails, it is 2
    // and the header goes back before the body.
    while (moved-- > 0)
        RenameNoReplace(to[moved], from[moved]);
    return error;
}

QString SavedResultList::Delete(const QString &name, QString &failedPath) const
{
    failedPath.clear();
    for (const QString &ext : { kBody, kHeader, kLog }) {
        const QString path = PathOf(name, ext);
        if (path.isEmpty())
            return FileNameCheckMessage(name.trimmed());
        // A body that stays keeps its header too, so the result stays whole and listed.
        QString error;
        // A file that is already gone counts as deleted, so a result without a log passes.
        if (!xDeleteFile_W(path, true, error)) {
            failedPath = path;
            // The path stands in for an empty error text, which the caller would take for success.
            return error.isEmpty() ? path : error;
        }
    }
    return QString();
}

QString SavedResultList::SetComment(const QString &name, const QString &comment) const
{
    const QString header = PathOf(name, kHeader);
    if (header.isEmpty())
        return FileNameCheckMessage(name.trimmed());
    // The same key that List reads back as the row's comment.
    return ProfileWriteItemWide(kGeneral, u"SearchCriteriaDesc"_s, comment, header);
}

QString DupCountText(const QString &stored)
{
    // The stored text goes through the size formatter for its digit grouping: "1234567" becomes
    // "1,234,567" under a US English locale.
    return FormatSizeInUnit(SizeUnitBytes, stored, false);
}

QString ResultSizeText(qint64 bytes)
{
    // With 1572864 bytes this is 1572864 / 1048576, shown as "1.50 MB".
    return FormatSizeInUnit(SizeUnitMB, bytes, true);
}

QString CreatedText(const FileTime &time)
{
    // The seconds count from the epoch in UTC, so they are turned into local time before the
    // default locale formats them.
    const QDateTime t = QDateTime::fromSecsSinceEpoch(time.seconds).toLocalTime();
    return QLocale().toString(t, QLocale::ShortFormat);
}

} // namespace velmor
