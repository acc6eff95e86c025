/*
 * Turns a file's base name into the key by which names are compared: ignored characters go first,
 * then ignored texts, and what is left is cut to length. The order matters, since removing a
 * character can form a text that the second step then removes, and the cut counts the characters
 * that remain.
 */
#include "search/compare/namekey.h"

#include "platform/compat/errortrap.h"
#include "search/compare/comparesettings.h"

using namespace Qt::StringLiterals;

namespace velmor {

namespace {
const QString kModule = u"frmDupSearch"_s;
}

QString Search_ReplaceFileNameChars(const QString &name, const CompareSettings &settings)
{
    ErrorTrap trap(u"Search_ReplaceFileNameChars"_s, kModule, { debugRef(name) });
    return trap.run(
        [&] {
            QString out = name;
            for (QChar c : settings.IgnoreCharsText)
                out.remove(c, Qt::CaseSensitive);
            return out;
        },
        QString());
}

QString Search_ReplaceFileNameText(const QString &name, const CompareSettings &settings)
{
    ErrorTrap trap(u"Search_ReplaceFileNameText"_s, kModule, { debugRef(name) });
    return trap.run(
        [&] {
            QString out = name;
            for (const QString &text : settings.IgnoreTextText) {
                if (!text.isEmpty())
                    out.remove(text, Qt::CaseSensitive);
            }
            return out;
        },
        QString());
}

QString NameKeyOf(const QString &baseName, const CompareSettings &settings)
{
    QString key = baseName;
    if (settings.IgnoreChars)
        key = Search_ReplaceFileNameChars(key, settings);
    if (settings.IgnoreText)
        key = Search_ReplaceFileNameText(key, settings);
    const qsizetype n = settings.FileNameCompareOnlyFirstCharsCount;
    if (n <= 0)
        return key;
    switch (settings.FileNameCompareMethod) {
    case 1:
        return key.left(n);
    case 2:
        return key.right(n);
    case 3:
        // With n = 4, "IMG_0012" gives "IMG_"; a key of 4 characters or fewer is kept whole rather
        // than becoming empty.
        return key.size() > n ? key.left(key.size() - n) : key;
    default:
        return key;
    }
}

} // namespace velmor
