#include "platform/files/pathhelpers.h"

#include "platform/files/filename.h"

#include <QFile>

#include <iterator>
#include <string>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

constexpr QChar kSep = u'/';

// The mount points of /proc/self/mountinfo (fifth field, octal escapes undone).
QStringList readMountPoints()
{
    QStringList points;
    QFile file(u"/proc/self/mountinfo"_s);
    if (!file.open(QIODevice::ReadOnly))
        return points;
    // /proc files report size 0: read until the end instead of by size.
    const QByteArray all = file.readAll();
    for (const QByteArray &line : all.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        const QByteArray &raw = fields.at(4);
        QByteArray bytes;
        bytes.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw.at(i) == '\\' && i + 3 < raw.size() && raw.at(i + 1) >= '0' && raw.at(i + 1) <= '3'
                && raw.at(i + 2) >= '0' && raw.at(i + 2) <= '7' && raw.at(i + 3) >= '0'
                && raw.at(i + 3) <= '7') {
                bytes.append(char(
                    ((raw.at(i + 1) - '0') << 6) | ((raw.at(i + 2) - '0') << 3) | (raw.at(i + 3) - '0')));
                i += 3;
            } else {
                bytes.append(raw.at(i));
            }
        }
        points.append(FileNameFromBytes(bytes));
    }
    return points;
}

} // namespace

QString MakeLongPathW(const QString &path)
{
    return path;
}

QString QuoteIfNeeded(const QString &text)
{
    if (text.contains(u'"'))
        return text;
    return u'"' + text + u'"';
}

QString TrimAtNullW(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString GetPointerToByteStringW(const char16_t *buffer)
{
    if (!buffer)
        return {};
    return QString::fromUtf16(buffer);
}

qint32 HIWORD(qint32 value)
{
    return qint16(quint32(value) >> 16);
}

qint32 LOWORD(qint32 value)
{
    return qint32(quint32(value) & 0xFFFFu);
}

qint16 HIWORDsigned(qint32 value)
{
    return qint16(quint32(value) >> 16);
}

qint16 LOWORDsigned(qint32 value)
{
    return qint16(quint32(value) & 0xFFFFu);
}

qint32 MAKELONG(qint32 low, qint32 high)
{
    return qint32(((quint32(high) & 0xFFFFu) << 16) | (quint32(low) & 0xFFFFu));
}

qint32 MAKELPARAM(qint32 low, qint32 high)
{
    return MAKELONG(low, high);
}

qint32 HexToLong(const QString &text)
{
    auto digit = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        if (u >= u'a' && u <= u'f')
            return u - u'a' + 10;
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
        return -1;
    };
    const bool prefixed = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("&h"), Qt::CaseInsensitive);
    // Wraps beyond eight digits; no caller passes that many.
    quint32 value = 0;
    for (qsizetype i = prefixed ? 2 : 0; i < text.size(); ++i) {
        const int d = digit(text.at(i));
        if (d < 0) {
            if (!prefixed)
                return 0;
            break;
        }
        value = (value << 4) | quint32(d);
    }
    return qint32(value);
}

bool IsLetter(const QString &text)
{
    if (text.isEmpty())
        return false;
    const char16_t c = text.at(0).unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

void SplitCommandLineText(const QString &text, QStringList &arguments)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    if (begin == end)
        return;

    QString piece;
    bool inQuotes = false;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = text.at(i);
        const bool last = i == end - 1;
        bool endPiece = false;
        if (c == u'"') {
            piece += c;
            inQuotes = !inQuotes;
            endPiece = last;
        } else if (c == u' ') {
            if (inQuotes)
                piece += c;
            else
                endPiece = true;
        } else {
            piece += c;
            endPiece = last;
        }
        if (endPiece) {
            arguments.append(piece);
            piece.clear();
        }
    }
}

qsizetype FindFolderGroup(const QString &folder, const QList<FolderGroup> &groups)
{
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (groups.at(i).folder == folder)
            return i;
    }
    return -1;
}

QString xGetFileName(const QString &path)
{
    return path.mid(path.lastIndexOf(kSep) + 1);
}

QString xGetFileNameWithoutExtension(const QString &path)
{
    QString name = xGetFileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

QString xGetExtension(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot < 0 ? QString() : path.mid(dot + 1);
}

QString xGetPath(const QString &path)
{
    const qsizetype sep = path.lastIndexOf(kSep);
    if (sep < 0)
        return {};
    if (sep == 0)
        return QString(kSep);
    return path.left(sep);
}

QString xGetParentFolder(const QString &path)
{
    qsizetype end = path.size();
    if (end > 0 && path.at(end - 1) == kSep)
        --end;
    if (end == 0)
        return {};
    const qsizetype sep = path.lastIndexOf(kSep, end - 1);
    if (sep < 0)
        return {};
    if (sep == 0)
        return QString(kSep);
    return path.left(sep);
}

QString xGetDrive(const QString &path)
{
    if (!path.startsWith(kSep))
        return {};
    return xGetDrive(path, readMountPoints());
}

QString xGetDrive(const QString &path, const QStringList &mountPoints)
{
    if (!path.startsWith(kSep))
        return {};
    QString best(kSep);
    for (const QString &point : mountPoints) {
        if (point.size() <= best.size() || !point.startsWith(kSep))
            continue;
        const QString bare = point.endsWith(kSep) ? point.chopped(1) : point;
        if (path == bare || (path.startsWith(bare) && path.at(bare.size()) == kSep))
            best = bare;
    }
    return best;
}

bool xFileNameOK(const QString &name)
{
    static constexpr char16_t kBad[] = u"\\/:*?\"<>|";
    for (const QChar c : name) {
        if (c.isNull() || std::char_traits<char16_t>::find(kBad, std::size(kBad) - 1, c.unicode()))
            return false;
    }
    return true;
}

bool IsAbsolutePath(const QString &path)
{
    return path.startsWith(kSep);
}

QString AddBackslash(QString &path)
{
    if (!path.endsWith(kSep))
        path += kSep;
    return path;
}

QString AddBackslashF(const QString &path)
{
    if (path.isEmpty() || path.endsWith(kSep))
        return path;
    return path + kSep;
}

QString RemoveBackslash(const QString &path)
{
    if (path.size() > 1 && path.endsWith(kSep))
        return path.chopped(1);
    return path;
}

} // namespace velmor
