#include "search/archives/archivekinds.h"

#include "platform/filename.h"

#include <QHash>

namespace velmor {

quint8 ArchiveKindFromExtension(const QString &extension, const QString &innerKind)
{
    static const QHash<QString, quint8> kinds {
        { QStringLiteral("zip"), 1 },
        { QStringLiteral("rar"), 2 },
        { QStringLiteral("7z"), 4 },
        { QStringLiteral("iso"), 5 },
        { QStringLiteral("cab"), 6 },
        { QStringLiteral("tar"), 7 },
        { QStringLiteral("gz"), 8 },
        { QStringLiteral("epub"), 9 },
        { QStringLiteral("cbr"), 10 },
        { QStringLiteral("nrg"), 11 },
        { QStringLiteral("lzh"), 12 },
        { QStringLiteral("lha"), 13 },
        { QStringLiteral("arj"), 14 },
        { QStringLiteral("cbz"), 15 },
        { QStringLiteral("cb7"), 16 },
        { QStringLiteral("cbt"), 17 },
    };
    const QString ext = extension.toLower();
    if (ext == u"001") {
        const QString inner = innerKind.toLower();
        if (inner == u"7z" || inner == u"zip" || inner == u"tar")
            return kinds.value(inner);
        return 0;
    }
    return kinds.value(ext, 0);
}

QString ArchiveMemberTempName(const QString &memberName, const QString &prefix, QString &errorText)
{
    errorText.clear();
    const QString name = memberName.mid(memberName.lastIndexOf(u'/') + 1);
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(QChar(0))) {
        errorText = QStringLiteral("Invalid member name: '") + memberName + u'\'';
        return {};
    }
    if (FileNameToBytes(QString(prefix + name)).size() > 255) {
        errorText = QStringLiteral("Member name too long: '") + memberName + u'\'';
        return {};
    }
    return prefix + name;
}

} // namespace velmor
