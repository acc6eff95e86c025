#pragma once

#include <functional>

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMimeDatabase>
#include <QPixmap>
#include <QString>
#include <QVariant>

class QWidget;

namespace velmor {

using namespace Qt::StringLiterals;

struct MountEntry;

// The theme icon name of a folder or drive of the source list: "user-home"
// for the home folder; for a mount point by its drive type "drive-removable-media",
// "folder-remote" (network), "drive-optical" or "drive-harddisk"; "folder-missing"
// for a folder that is not there (no theme has one: a greyed folder); else "folder".
QString FolderIconName(const QString &path, const QList<MountEntry> &mounts, const QString &home, bool exists,
    const QString &sysRoot = u"/sys"_s);
// The icon of such a name, from the theme, else the style's nearest one.
QIcon FolderIcon(const QString &name);

// File-type icons by name, extension or path: the MIME type (by name, or by
// content when reading from disk is allowed) and its theme icon, kept in an
// image list of our own so that an index stays valid for the list's life.
class cVBALSysImageList
{
public:
    qint32 SystemColourDepth() const;
    bool Create();
    void Destroy();
    void Clear() { Create(); }
    qint32 IconSizeX = 16;
    qint32 IconSizeY = 16;

    // A number (or numeric text) is its own index. Else the type's icon
    // index, 0 and more, with the type's name in typeName; -1 when none.
    // A folder read from disk (or named so by the directory attribute) gets
    // the icon of its place: home, a drive by its type, a missing folder.
    qint32 ItemIndex(
        const QVariant &key, bool readFromDisk, QString &typeName, qint32 attributes = 0, bool large = false);
    QPixmap ItemPicture(const QVariant &key, QString &typeName);
    QIcon ItemCopyOfIcon(const QVariant &key);
    // The list itself; empty before Create.
    const QList<QIcon> &himl() const { return m_icons; }
    // The icons of all keys side by side on the colour; null for no keys.
    QPixmap ImagePictureStrip(const QVariantList &keys, const QColor &background, bool readFromDisk);

private:
    qint32 indexOfIcon(const QString &name, const std::function<QIcon()> &makeIcon);

    bool m_created = false;
    QList<QIcon> m_icons;
    QHash<QString, qint32> m_byName;
    QMimeDatabase m_mime;
};

// The window's icon from the program's named icons ("AAA", "ICON_PREVIEW" …),
// also on its top owner (at most 40 steps up) when asked.
void SetAppIcon(QWidget *window, const QString &iconName, bool alsoTopOwner = true);

} // namespace velmor
