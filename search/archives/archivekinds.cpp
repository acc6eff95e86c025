/*
 * Maps archive extensions to numeric kinds and reduces member names to flat file names for
 * temporary copies. Neither function keeps state that changes between calls; failure shows as 0 or
 * as an empty string with errorText set.
 */
#include "search/archives/archivekinds.h"

#include "platform/files/filename.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace velmor {

quint8 ArchiveKindFromExtension(const QString &extension, const QString &innerKind)
{
    static const QHash<QString, quint8> kinds {
        { u"zip"_s, 1 },
        { u"rar"_s, 2 },
        { u"7z"_s, 4 },
        { u"iso"_s, 5 },
        { u"cab"_s, 6 },
        { u"tar"_s, 7 },
        { u"gz"_s, 8 },
        { u"epub"_s, 9 },
        { u"cbr"_s, 10 },
        { u"nrg"_s, 11 },
        { u"lzh"_s, 12 },
        { u"lha"_s, 13 },
        { u"arj"_s, 14 },
        { u"cbz"_s, 15 },
        { u"cb7"_s, 16 },
        { u"cbt"_s, 17 },
    };
    const QString ext = extension.toLower();
    if (ext == u"001") {
        // "001" with inner kind "7Z" gives 4, but with "rar" it gives 0 although the table lists
        // rar.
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
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole name; "a/b/" leaves an empty
    // name, refused below.
    const QString name = memberName.mid(memberName.lastIndexOf(u'/') + 1);
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(QChar(0))) {
        errorText = u"Invalid member name: '"_s + memberName + u'\'';
        return {};
    }
    if (FileNameToBytes(QString(prefix + name)).size() > 255) {
        errorText = u"Member name too long: '"_s + memberName + u'\'';
        return {};
    }
    return prefix + name;
}

} // namespace velmor
