/*
 * Maps file names, extensions and folders to icons in a list that only grows between calls of
 * Create, so an index handed out keeps its icon. A key is tried as a number first, then as a
 * special place on disk, then by its MIME type; places and types share one name table, and the
 * icon of each is made once. The picture methods go through the same lookup and then take the icon
 * from the list. Create must come before lookups by name; it and Destroy empty the list and end
 * the life of earlier indexes.
 */
#include "ui/toolkit/sysimagelist.h"

#include "platform/files/filename.h"
#include "platform/files/volumes.h"
#include "ui/runtime/commandbars/imagemanager.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

constexpr qint32 kDirectory = 16;

// stat follows symbolic links, so a link to a folder counts as one; a path that cannot be reached
// gives false.
bool isFolderOnDisk(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(FileNameToBytes(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString withoutTrailingSeparator(QString path)
{
    // Stops at one character, so the root "/" stays as it is.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

QString FolderIconName(const QString &path, const QList<MountEntry> &mounts, const QString &home, bool exists,
    const QString &sysRoot)
{
    if (!exists)
        return u"folder-missing"_s;
    const QString folder = withoutTrailingSeparator(path);
    // Tested before the mounts, so a home folder that is a mount point of its own still shows as
    // home.
    if (!home.isEmpty() && folder == withoutTrailingSeparator(home))
        return u"user-home"_s;
    const MountEntry *mount = MountOfPath(mounts, folder);
    // Only the mount point itself gets a drive icon: /mnt/share/films lies on the mount
    // /mnt/share, differs from it and stays a plain folder.
    if (!mount || withoutTrailingSeparator(mount->mountPoint) != folder)
        return u"folder"_s;
    switch (DriveTypeOfMount(*mount, sysRoot)) {
    case DRIVE_REMOVABLE:
        return u"drive-removable-media"_s;
    case DRIVE_REMOTE:
        return u"folder-remote"_s;
    case DRIVE_CDROM:
        return u"drive-optical"_s;
    default:
        return u"drive-harddisk"_s;
    }
}

QIcon FolderIcon(const QString &name)
{
    if (name == QLatin1String("folder-missing")) {
        // The folder as the style draws a disabled one.
        const QIcon folder = FolderIcon(u"folder"_s);
        QIcon greyed;
        // The disabled look is drawn at fixed sizes and stored as the normal one, so the icon
        // appears grey without being painted as disabled.
        for (int size : { 16, 22, 24, 32, 48 })
            greyed.addPixmap(folder.pixmap(size, QIcon::Disabled));
        return greyed;
    }
    const QIcon themed = ImageManager::themeIcon(name);
    // Without a QApplication there is no style to ask, so the theme's answer goes back even when
    // it is null.
    if (!themed.isNull() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return themed;
    const QStyle::StandardPixmap standard = name == QLatin1String("user-home") ? QStyle::SP_DirHomeIcon
        : name == QLatin1String("drive-removable-media")                       ? QStyle::SP_DriveFDIcon
        : name == QLatin1String("folder-remote")                               ? QStyle::SP_DriveNetIcon
        : name == QLatin1String("drive-optical")                               ? QStyle::SP_DriveCDIcon
        : name == QLatin1String("drive-harddisk")                              ? QStyle::SP_DriveHDIcon
                                                                               : QStyle::SP_DirIcon;
    return QApplication::style()->standardIcon(standard);
}

qint32 cVBALSysImageList::SystemColourDepth() const
{
    // A program without a GUI has no screen to ask, and the depth is then 0.
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen()
        : nullptr;
    return screen ? screen->depth() : 0;
}

bool cVBALSysImageList::Create()
{
    m_icons.clear();
    m_byName.clear();
    // Clear comes through here too, so the list can be used at once after clearing.
    m_created = true;
    return true;
}

void cVBALSysImageList::Destroy()
{
    m_icons.clear();
    m_byName.clear();
    m_created = false;
}

// The new icon goes to the end, so its index is the old size: with three icons in the list it gets
// 3. makeIcon runs only for a name not yet known, and even a null icon is stored and keeps its
// index.
qint32 cVBALSysImageList::indexOfIcon(const QString &name, const std::function<QIcon()> &makeIcon)
{
    const auto it = m_byName.constFind(name);
    if (it != m_byName.constEnd())
        return *it;
    m_icons.append(makeIcon());
    const qint32 index = qint32(m_icons.size()) - 1;
    m_byName.insert(name, index);
    return index;
}

qint32 cVBALSysImageList::ItemIndex(
    const QVariant &key, bool readFromDisk, QString &typeName, qint32 attributes, bool large)
{
    Q_UNUSED(large) // theme icons scale to any size
    bool numeric = false;
    // Numbers go back unchecked, even before Create and beyond the list's end, and leave typeName
    // alone; " 7" gives 7. Callers that use the index on m_icons must test its range.
    const qint32 number = key.toString().trimmed().toInt(&numeric);
    if (numeric)
        return number;
    if (!m_created)
        return -1;
    const QString path = key.toString();
    // The directory attribute lets in a folder that no longer exists, which is how
    // "folder-missing" is reached.
    if (readFromDisk && path.startsWith(u'/') && ((attributes & kDirectory) || isFolderOnDisk(path))) {
        const QString place = FolderIconName(path, ReadMountInfo(), QDir::homePath(), isFolderOnDisk(path));
        // A plain folder goes on to the type lookup below, so it shares one index with folders
        // known only by their attribute.
        if (place != QLatin1String("folder")) {
            typeName = m_mime.mimeTypeForName(u"inode/directory"_s).comment();
            // The prefix keeps places apart from MIME names in the common table.
            return indexOfIcon(u"place:"_s + place, [&place] { return FolderIcon(place); });
        }
    }
    QMimeType type;
    if ((attributes & kDirectory) || (readFromDisk && isFolderOnDisk(path))) {
        type = m_mime.mimeTypeForName(u"inode/directory"_s);
    } else if (readFromDisk && QFileInfo::exists(path)) {
        // Content goes first, so a PNG named picture.txt counts as an image; if it yields only the
        // default type, the extension decides.
        type = m_mime.mimeTypeForFile(path, QMimeDatabase::MatchContent);
        if (type.isDefault())
            type = m_mime.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    } else {
        // A bare extension names a file of that type.
        const QString name = path.contains(u'.') ? path : u"x."_s + path;
        // "txt" is matched as "x.txt", while a key with a dot anywhere is taken as it stands; the
        // file need not exist.
        type = m_mime.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    }
    if (!type.isValid())
        return -1;
    typeName = type.comment();
    // A type's icon is looked up in the theme once, when the type is first listed.
    return indexOfIcon(type.name(), [&type] {
        // Tries the type's own icon, then its generic one, then the style's folder or file.
        QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
        if (icon.isNull()) {
            QStyle *style = QApplication::style();
            icon = style->standardIcon(
                type.name() == u"inode/directory"_s ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
        }
        return icon;
    });
}

QPixmap cVBALSysImageList::ItemPicture(const QVariant &key, QString &typeName)
{
    const qint32 index = ItemIndex(key, false, typeName);
    // The upper bound matters as well, because a numeric key comes back from ItemIndex without a
    // range check.
    if (index < 0 || index >= m_icons.size())
        return {};
    return m_icons.at(index).pixmap(IconSizeX, IconSizeY);
}

QIcon cVBALSysImageList::ItemCopyOfIcon(const QVariant &key)
{
    QString typeName;
    const qint32 index = ItemIndex(key, false, typeName);
    return index >= 0 && index < m_icons.size() ? m_icons.at(index) : QIcon();
}

QPixmap cVBALSysImageList::ImagePictureStrip(
    const QVariantList &keys, const QColor &background, bool readFromDisk)
{
    if (!m_created || keys.isEmpty())
        return {};
    // Place i belongs to key i: three keys at 16 pixels give a strip 48 wide, and a key without an
    // icon leaves its place in the background colour.
    QPixmap strip(IconSizeX * int(keys.size()), IconSizeY);
    strip.fill(background);
    QPainter painter(&strip);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QString typeName;
        const qint32 index = ItemIndex(keys.at(i), readFromDisk, typeName);
        if (index >= 0 && index < m_icons.size())
            m_icons.at(index).paint(&painter, QRect(int(i) * IconSizeX, 0, IconSizeX, IconSizeY));
    }
    return strip;
}

void SetAppIcon(QWidget *window, const QString &iconName, bool alsoTopOwner)
{
    if (!window)
        return;
    const QIcon icon = ImageManager::instance().namedIcon(iconName);
    // An unknown name leaves the window with the icon it has.
    if (icon.isNull())
        return;
    window->setWindowIcon(icon);
    if (!alsoTopOwner)
        return;
    QWidget *top = window;
    // Climbs from window to owning window, since the parent may be a widget inside the owner. It
    // ends at a window without a parent, and the step limit bounds the climb.
    for (int step = 0; step < 40; ++step) {
        QWidget *owner = top->parentWidget() ? top->parentWidget()->window() : nullptr;
        if (!owner || owner == top)
            break;
        top = owner;
    }
    top->setWindowIcon(icon);
}

} // namespace velmor
