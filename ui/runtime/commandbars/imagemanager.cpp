/*
 * Turns numeric ids and names into icons, taking them from the desktop theme first and from the Qt
 * style where the theme has nothing it can draw. A lookup by id goes through the pictures set by
 * the program, then the cache, then the table of rows or the language range, and its answer is
 * cached. Callers that may never draw get an icon with a deferred engine, which comes back to the
 * same store at the first use of its picture. The store holds icons, so releaseAll() has to run
 * while the application still exists.
 */
#include "ui/runtime/commandbars/imagemanager.h"

#include <QApplication>
#include <QFileInfo>
#include <QIconEngine>
#include <QPainter>
#include <QStandardPaths>
#include <QStyle>

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// One listed id: the theme name tried first and the style picture used when the theme has none.
// Where the fallback is SP_None, lookUp() goes on to the plain file icon.
struct IconRow
{
    qint32 id;
    const char16_t *theme; // freedesktop icon name
    QStyle::StandardPixmap fallback;
};

// Which picture an id shows is ours to choose; 9999 must stay without one.
constexpr auto SP_None = QStyle::SP_CustomBase;
// Ids here stay outside 120 to 146, since lookUp() tests that range first and would never reach
// such a row. The order of the rows carries no meaning: rowOf() scans them all and ids() sorts its
// result. A new row whose name Adwaita has only as a symbolic picture also belongs in
// adwaitaSymbolicOnly().
constexpr std::array kIcons = {
    IconRow { 1, u"system-file-manager", QStyle::SP_DirIcon },
    IconRow { 2, u"list-add", SP_None },
    IconRow { 3, u"window-close", QStyle::SP_DialogCloseButton },
    IconRow { 6, u"view-reveal", SP_None },
    IconRow { 8, u"list-remove", SP_None },
    IconRow { 14, u"emblem-shared", QStyle::SP_FileLinkIcon },
    IconRow { 17, u"text-x-generic", QStyle::SP_FileDialogDetailedView },
    IconRow { 18, u"edit-find", SP_None },
    IconRow { 19, u"folder", QStyle::SP_DirIcon },
    IconRow { 20, u"document-send", SP_None },
    IconRow { 21, u"list-add", SP_None },
    IconRow { 22, u"folder-new", QStyle::SP_FileDialogNewFolder },
    IconRow { 23, u"zoom-fit-best", SP_None },
    IconRow { 24, u"package-x-generic", QStyle::SP_FileIcon },
    IconRow { 25, u"package-x-generic", QStyle::SP_FileIcon },
    IconRow { 26, u"system-search", QStyle::SP_MediaPlay },
    IconRow { 27, u"package-x-generic", QStyle::SP_FileIcon },
    IconRow { 28, u"media-optical", QStyle::SP_DriveCDIcon },
    IconRow { 29, u"preferences-system", SP_None },
    IconRow { 30, u"help-about", QStyle::SP_MessageBoxInformation },
    IconRow { 31, u"object-flip-horizontal", SP_None },
    IconRow { 32, u"package-x-generic", QStyle::SP_FileIcon },
    IconRow { 33, u"package-x-generic", QStyle::SP_FileIcon },
    IconRow { 34, u"document-save", QStyle::SP_DialogSaveButton },
    IconRow { 35, u"software-update-available", QStyle::SP_BrowserReload },
    IconRow { 36, u"view-list", QStyle::SP_FileDialogDetailedView },
    IconRow { 37, u"package-x-generic", QStyle::SP_FileIcon },
    IconRow { 38, u"document-open-recent", QStyle::SP_DialogOpenButton },
    IconRow { 39, u"document-print", SP_None },
    IconRow { 40, u"document-properties", SP_None },
    IconRow { 41, u"avatar-default", SP_None },
    IconRow { 47, u"drive-harddisk", QStyle::SP_DriveHDIcon },
    IconRow { 52, u"view-grid", SP_None },
    IconRow { 53, u"emblem-favorite", SP_None },
    IconRow { 54, u"emblem-ok", QStyle::SP_DialogApplyButton },
    IconRow { 55, u"action-unavailable", QStyle::SP_DialogCancelButton },
    IconRow { 56, u"zoom-in", SP_None },
    IconRow { 57, u"zoom-out", SP_None },
    IconRow { 59, u"input-keyboard", SP_None },
    IconRow { 60, u"checkbox", SP_None },
    IconRow { 61, u"checkbox-checked", SP_None },
    IconRow { 62, u"checkbox-mixed", SP_None },
    IconRow { 66, u"go-down", QStyle::SP_ArrowDown },
    IconRow { 72, u"edit-select", SP_None },
    IconRow { 74, u"go-up", QStyle::SP_ArrowUp },
    IconRow { 75, u"go-bottom", QStyle::SP_ArrowDown },
    IconRow { 76, u"go-top", QStyle::SP_ArrowUp },
    IconRow { 80, u"emoji-flags", SP_None },
    IconRow { 81, u"go-next", QStyle::SP_ArrowForward },
    IconRow { 82, u"go-previous", QStyle::SP_ArrowBack },
    IconRow { 86, u"edit-find", SP_None },
    IconRow { 87, u"go-down", QStyle::SP_ArrowDown },
    IconRow { 88, u"go-up", QStyle::SP_ArrowUp },
    IconRow { 89, u"go-previous", QStyle::SP_ArrowBack },
    IconRow { 90, u"checkbox", SP_None },
    IconRow { 91, u"checkbox-checked", SP_None },
    IconRow { 92, u"checkbox", SP_None },
    IconRow { 93, u"checkbox-checked", SP_None },
    IconRow { 94, u"checkbox-mixed", SP_None },
    IconRow { 95, u"view-sort-ascending", QStyle::SP_ArrowUp },
    IconRow { 96, u"view-sort-descending", QStyle::SP_ArrowDown },
    IconRow { 97, u"folder", QStyle::SP_DirIcon },
    IconRow { 98, u"text-x-generic", QStyle::SP_FileIcon },
    IconRow { 100, u"edit-select-all", SP_None },
    IconRow { 101, u"view-list", SP_None },
    IconRow { 102, u"view-conceal", SP_None },
    IconRow { 103, u"checkbox", SP_None },
    IconRow { 104, u"checkbox-checked", SP_None },
    IconRow { 105, u"checkbox-mixed", SP_None },
    IconRow { 106, u"starred", SP_None },
    IconRow { 107, u"non-starred", SP_None },
    IconRow { 200, u"document-edit", SP_None },
    IconRow { 201, u"document-open", QStyle::SP_DialogOpenButton },
    IconRow { 202, u"document-properties", SP_None },
    IconRow { 203, u"edit-copy", SP_None },
    IconRow { 204, u"user-trash", QStyle::SP_TrashIcon },
    IconRow { 206, u"application-x-addon", SP_None },
    IconRow { 207, u"list-remove", SP_None },
    IconRow { 208, u"open-menu", SP_None },
    IconRow { 209, u"view-dual", SP_None },
    IconRow { 210, u"edit-find-replace", SP_None },
    IconRow { 211, u"edit-delete", SP_None },
    IconRow { 212, u"drive-removable-media", QStyle::SP_DriveFDIcon },
    IconRow { 213, u"list-add", SP_None },
    IconRow { 214, u"list-add", SP_None },
    IconRow { 215, u"document-revert", SP_None },
    IconRow { 216, u"edit-select", SP_None },
    IconRow { 217, u"format-indent-more", SP_None },
    IconRow { 218, u"format-indent-less", SP_None },
    IconRow { 219, u"insert-text", SP_None },
    IconRow { 220, u"folder-saved-search", QStyle::SP_DirIcon },
    IconRow { 221, u"edit-copy", SP_None },
    IconRow { 222, u"edit-cut", SP_None },
    IconRow { 223, u"document-open", SP_None },
    IconRow { 225, u"edit-select-all", SP_None },
    IconRow { 226, u"view-list-bullet", SP_None },
    IconRow { 228, u"edit-undo", SP_None },
    IconRow { 229, u"camera-photo", SP_None },
    IconRow { 230, u"web-browser", SP_None },
    IconRow { 231, u"dialog-information", QStyle::SP_MessageBoxInformation },
    IconRow { 232, u"video-x-generic", QStyle::SP_MediaPlay },
    IconRow { 233, u"audio-x-generic", QStyle::SP_MediaVolume },
    IconRow { 234, u"text-editor", SP_None },
    IconRow { 235, u"edit-select-all", SP_None },
    IconRow { 236, u"edit-copy", SP_None },
    IconRow { 237, u"image-x-generic", SP_None },
    IconRow { 238, u"media-optical", QStyle::SP_DriveCDIcon },
    IconRow { 239, u"x-office-document", QStyle::SP_FileIcon },
    IconRow { 240, u"package-x-generic", QStyle::SP_FileIcon },
    IconRow { 241, u"package-x-generic", QStyle::SP_FileIcon },
    IconRow { 242, u"package-x-generic", QStyle::SP_FileIcon },
    IconRow { 243, u"package-x-generic", QStyle::SP_FileIcon },
    IconRow { 244, u"package-x-generic", QStyle::SP_FileIcon },
    IconRow { 245, u"package-x-generic", QStyle::SP_FileIcon },
    IconRow { 246, u"package-x-generic", QStyle::SP_FileIcon },
    IconRow { 247, u"input-keyboard", SP_None },
    IconRow { 248, u"package-x-generic", SP_None },
    IconRow { 249, u"go-top", QStyle::SP_ArrowUp },
    IconRow { 250, u"drive-multidisk", QStyle::SP_DriveHDIcon },
    IconRow { 251, u"changes-prevent", SP_None },
};

// The language entries' icons 120 to 146 all show the locale symbol.
constexpr qint32 kFirstLanguageIcon = 120, kLastLanguageIcon = 146;

// Linear search; the pointer leads into the constant table and so stays valid for the whole run.
// An id without a row, such as 4 or a language id like 120, gives nullptr.
const IconRow *rowOf(qint32 id)
{
    const auto *it
        = std::find_if(kIcons.begin(), kIcons.end(), [id](const IconRow &r) { return r.id == id; });
    return it == kIcons.end() ? nullptr : &*it;
}

void ensureTheme()
{
    // The initialiser of a static runs once, so later calls cost next to nothing, and a theme or
    // search path set by other code afterwards is not overwritten.
    static const bool done = [] {
        // Platforms without a desktop theme (offscreen among them) search only Qt's resources.
        QStringList paths = QIcon::themeSearchPaths();
        // Only directories that exist and are not yet in the list are appended, which leaves the
        // paths Qt already had in front, where they are searched first.
        for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
            const QString icons = data + u"/icons"_s;
            if (!paths.contains(icons) && QFileInfo::exists(icons))
                paths.append(icons);
        }
        if (!paths.contains(u"/usr/share/icons"_s) && QFileInfo::exists(u"/usr/share/icons"_s))
            paths.append(u"/usr/share/icons"_s);
        QIcon::setThemeSearchPaths(paths);
        // hicolor is the base theme that others inherit from, so it counts as no choice here, just
        // as an empty name does. Any other name, such as a desktop's own theme, is kept.
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor"_s)
            QIcon::setThemeName(u"Adwaita"_s);
        return true;
    }();
    Q_UNUSED(done)
}

QIcon standardIcon(QStyle::StandardPixmap sp)
{
    // Both cases have to leave before the style is asked: SP_None is a marker and no picture of
    // the style, and the style belongs to a running application.
    if (sp == SP_None || !qApp)
        return {};
    return QApplication::style()->standardIcon(sp);
}

// Has to accept the same ids as the two branches of lookUp(). An id accepted here but unknown
// there would get a deferred icon that claims to have a picture and draws nothing.
bool listed(qint32 id)
{
    return (id >= kFirstLanguageIcon && id <= kLastLanguageIcon) || rowOf(id);
}

// Names of the table that Adwaita draws only in their symbolic form. Asking
// for the plain name first misses, and the first miss makes Qt read the whole
// index of the inherited hicolor theme (some 6 ms at start-up) to find nothing.
bool adwaitaSymbolicOnly(const QString &name)
{
    // Plain names, without the "-symbolic" ending. A name left out costs only time, as the usual
    // search still finds the symbolic picture; a name too many makes the symbolic picture win over
    // a plain one.
    static constexpr std::array kNames = {
        u"action-unavailable",
        u"checkbox",
        u"checkbox-checked",
        u"checkbox-mixed",
        u"document-edit",
        u"edit-select",
        u"emblem-ok",
        u"emoji-flags",
        u"open-menu",
        u"text-editor",
        u"view-conceal",
        u"view-dual",
        u"view-grid",
        u"view-list",
        u"view-list-bullet",
        u"view-reveal",
    };
    return std::any_of(
        kNames.begin(), kNames.end(), [&name](const char16_t *n) { return name == QStringView(n); });
}

// A theme's icon counts when it can be drawn at this size.
constexpr int kTestedSize = 16;

// A theme may name an icon it cannot draw (no image file Qt reads): such counts
// as none. Another mode or state of a picture is made from the same file, so
// the test may ask for the one about to be drawn.
QIcon drawableThemeIcon(const QString &name, QIcon::Mode mode, QIcon::State state)
{
    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull())
        return {};
    // Only this one size is tried, but the icon returned is the whole theme icon and can serve
    // other sizes too.
    const QPixmap tested = mode == QIcon::Normal && state == QIcon::Off
        ? icon.pixmap(kTestedSize, kTestedSize)
        : icon.pixmap(QSize(kTestedSize, kTestedSize), 1.0, mode, state);
    return tested.isNull() ? QIcon() : icon;
}

QIcon themeIconTested(const QString &name, QIcon::Mode mode, QIcon::State state);

// Stands for a listed icon until something needs its picture: finding a
// theme's file and decoding it is most of a window's set-up otherwise, and
// most icons (menus, windows not shown yet) are never drawn. Every call goes
// on to the icon the store resolves, as the one engine asked would.
class DeferredIconEngine final : public QIconEngine
{
public:
    explicit DeferredIconEngine(qint32 id)
        : m_id(id)
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The icon given out is already being painted into a rectangle chosen by the caller, so
        // the inner one is just centred in it.
        resolved().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // The size comes in and goes out in device pixels, while the inner icon is asked in
        // logical ones. At a ratio of 2, a request for 32x32 asks for 16x16, and an answer of
        // 16x16 is returned as 32x32.
        const qreal ratio = qApp->devicePixelRatio();
        if (!(ratio > 1.0))
            return resolved().actualSize(size, mode, state);
        return resolved().actualSize(unscaled(size, ratio), mode, state) * ratio;
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Resolving draws a 16x16 picture as a test. When the first request is for that very size,
        // the test is made with the mode and state asked, so that it draws the picture needed next
        // rather than a Normal one besides. Other sizes and ratios resolve through resolved().
        if (!m_resolved && size == QSize(kTestedSize, kTestedSize) && !(qApp->devicePixelRatio() > 1.0))
            m_resolved = ImageManager::instance().iconToDraw(m_id, mode, state);
        // At a ratio of 1 the icon asks its engine for exactly this size.
        return resolved().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return scaled(size, mode, state, scale);
    }
    void virtual_hook(int id, void *data) override
    {
        // Answered without resolving, like isNull(): a mere check for null must not start the
        // search in the theme.
        if (id == IsNullHook) {
            *reinterpret_cast<bool *>(data) = false;
        } else if (id == ScaledPixmapHook) {
            auto *arg = reinterpret_cast<ScaledPixmapArgument *>(data);
            arg->pixmap = scaled(arg->size, arg->mode, arg->state, arg->scale);
        } else {
            QIconEngine::virtual_hook(id, data);
        }
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return resolved().availableSizes(mode, state);
    }
    QString iconName() override { return resolved().name(); }
    // A listed id always shows something (the file icon at the least).
    bool isNull() override { return false; }
    QString key() const override { return u"VelmorDeferredIconEngine"_s; }
    // The copy takes over the resolved icon if there is one. A copy made earlier resolves for
    // itself, and then usually finds the answer in the store's cache.
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }

private:
    DeferredIconEngine(const DeferredIconEngine &other) = default;

    // Rounds to the nearest pixel: 24 at a scale of 1.5 gives 16, and 33 at a scale of 2 gives 17.
    static QSize unscaled(const QSize &size, qreal scale)
    {
        return QSize(qRound(size.width() / scale), qRound(size.height() / scale));
    }
    // The size asked is in device pixels: the icon scales the logical size again.
    QPixmap scaled(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale)
    {
        return resolved().pixmap(unscaled(size, scale), scale, mode, state);
    }
    // Asks the store once and keeps the answer. From then on this engine shows the same picture,
    // even if the store gets another one for the id.
    const QIcon &resolved()
    {
        if (!m_resolved)
            m_resolved = ImageManager::instance().icon(m_id);
        return *m_resolved;
    }

    qint32 m_id;
    std::optional<QIcon> m_resolved;
};

} // namespace

ImageManager::ImageManager() = default;

// Drops every icon the store holds. The store itself is a static that lives until after main(), so
// without this call its icon engines would still exist when the application is gone. The pictures
// given to setIcon() go too and must be set again if the store is used further; the rest is looked
// up anew on demand.
void ImageManager::releaseAll()
{
    m_cache.clear();
    m_deferred.clear();
    m_own.clear();
    m_program = QIcon();
}

ImageManager &ImageManager::instance()
{
    static ImageManager store;
    return store;
}

namespace {

QIcon themeIconTested(const QString &name, QIcon::Mode mode, QIcon::State state)
{
    // Comes before the theme's name is read and before the first search, as both depend on the
    // theme chosen here.
    ensureTheme();
    const QString symbolic = name + u"-symbolic"_s;
    // Where the theme has no plain picture the symbolic one is what the
    // plain-then-symbolic order below would find anyway.
    if (QIcon::themeName() == u"Adwaita"_s && adwaitaSymbolicOnly(name)) {
        // With Adwaita, "view-grid" is thus looked up as "view-grid-symbolic" at once. If that
        // cannot be drawn, the loop below still tries both names.
        if (QIcon icon = drawableThemeIcon(symbolic, mode, state); !icon.isNull())
            return icon;
    }
    for (const QString &candidate : { name, symbolic }) {
        if (QIcon icon = drawableThemeIcon(candidate, mode, state); !icon.isNull())
            return icon;
    }
    return {};
}

} // namespace

// Not cached by the store: each call searches again, and the result is null when neither form of
// the name can be drawn.
QIcon ImageManager::themeIcon(const QString &name)
{
    return themeIconTested(name, QIcon::Normal, QIcon::Off);
}

QIcon ImageManager::icon(qint32 id) const
{
    return lookUp(id, QIcon::Normal, QIcon::Off);
}

// Mode and state only steer the drawing test. The icon returned is cached under the id alone and
// serves the other modes and states as well.
QIcon ImageManager::iconToDraw(qint32 id, QIcon::Mode mode, QIcon::State state) const
{
    return lookUp(id, mode, state);
}

QIcon ImageManager::lookUp(qint32 id, QIcon::Mode mode, QIcon::State state) const
{
    // Pictures set by the program come before the cache, so setIcon() takes effect even for an id
    // already looked up. Once such a picture is removed, the cached one shows again.
    if (const auto own = m_own.constFind(id); own != m_own.constEnd())
        return *own;
    if (const auto cached = m_cache.constFind(id); cached != m_cache.constEnd())
        return *cached;
    QIcon result;
    if (id >= kFirstLanguageIcon && id <= kLastLanguageIcon) {
        result = themeIconTested(u"emoji-flags"_s, mode, state);
        if (result.isNull())
            result = standardIcon(QStyle::SP_FileIcon);
    } else if (const IconRow *row = rowOf(id)) {
        result = themeIconTested(QString::fromUtf16(row->theme), mode, state);
        // The fallbacks run in order: theme, the row's style picture, file icon. Id 2 has SP_None,
        // so without a drawable "list-add" the second step gives null and the third supplies the
        // file icon.
        if (result.isNull())
            result = standardIcon(row->fallback);
        if (result.isNull())
            result = standardIcon(QStyle::SP_FileIcon); // a listed id always shows something
    }
    // The null icon of an unlisted id such as 9999 is stored too, so asking again does not repeat
    // the search.
    m_cache.insert(id, result);
    return result;
}

QIcon ImageManager::deferredIcon(qint32 id) const
{
    // Without an application there is no fallback picture: the answer may be none.
    if (m_own.contains(id) || m_cache.contains(id) || !listed(id) || !qApp)
        return icon(id);
    // The theme is chosen now, not at the first draw: choosing it tells every
    // widget shown then that the icon theme changed.
    ensureTheme();
    // One engine is kept per id. Copies of a QIcon share their engine, so once one of them has
    // been drawn the others have the picture as well. The QIcon takes ownership of the engine.
    auto it = m_deferred.find(id);
    if (it == m_deferred.end())
        it = m_deferred.insert(id, QIcon(new DeferredIconEngine(id)));
    return *it;
}

bool ImageManager::hasIcon(qint32 id) const
{
    // Resolves the icon in full and caches it, so asking this for many ids brings back the cost
    // that deferredIcon() puts off.
    return !icon(id).isNull();
}

QPixmap ImageManager::picture(qint32 id, int size) const
{
    // The result is either null, for an id without a picture, or a pixmap whose logical size is
    // exactly size by size.
    const QIcon i = icon(id);
    if (i.isNull())
        return {};
    QPixmap drawn = i.pixmap(size, size);
    if (drawn.deviceIndependentSize().toSize() == QSize(size, size))
        return drawn;
    // A theme with only smaller images, or one not square: centred on a square of the size asked.
    const qreal ratio = drawn.devicePixelRatio();
    // Scaling counts in device pixels, hence the factor; the ratio is then set so that the size
    // read below is a logical one. For size 32 at a ratio of 2, a picture of 48x24 device pixels
    // becomes 64x32, which is 32x16 logical.
    drawn = drawn.scaled(QSize(size, size) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    drawn.setDevicePixelRatio(ratio);
    QPixmap square(QSize(size, size) * ratio);
    square.setDevicePixelRatio(ratio);
    // A new pixmap starts with undefined content, so the margins around the picture must be
    // cleared.
    square.fill(Qt::transparent);
    QPainter p(&square);
    const QSizeF shown = drawn.deviceIndependentSize();
    // The painter works in logical units because the square carries the ratio. The 32x16 picture
    // on a square of 32 lands at (0, 8).
    p.drawPixmap(QPointF((size - shown.width()) / 2, (size - shown.height()) / 2), drawn);
    return square;
}

QIcon ImageManager::namedIcon(const QString &name) const
{
    struct Named
    {
        const char16_t *name;
        const char16_t *theme;
    };
    static constexpr std::array kNamed = {
        Named { u"ICON_PREVIEW", u"view-reveal" },
        Named { u"ICON_GROUP", u"view-grid" },
        Named { u"ICON_LOG", u"text-x-generic" },
        Named { u"ICON_WORDPAD", u"text-editor" },
        Named { u"ICON_IE", u"web-browser" },
        Named { u"ICON_IMAGEVIEWER", u"image-x-generic" },
        Named { u"ICON_WMP", u"audio-x-generic" },
        Named { u"ICON_VLC", u"video-x-generic" },
        Named { u"ICON_EXIF", u"camera-photo" },
        Named { u"ICON_MEDIAINFO", u"dialog-information" },
        Named { u"ICON_UNKNOWN", u"dialog-question" },
    };
    // Names are compared without regard to case, here and in the table. This one is loaded from
    // the program's resources and does not depend on the theme.
    if (name.compare(u"AAA"_s, Qt::CaseInsensitive) == 0) {
        // Held by the store, not by a static: an icon engine must not
        // outlive the application.
        if (m_program.isNull())
            m_program = QIcon(u":/velmor/icons/aaa.svg"_s);
        return m_program;
    }
    for (const Named &n : kNamed) {
        if (name.compare(QStringView(n.name), Qt::CaseInsensitive) == 0) {
            QIcon i = themeIcon(QString::fromUtf16(n.theme));
            // A name from the table falls back to the file icon, unlike a name that is passed on
            // to the theme at the end.
            return i.isNull() ? standardIcon(QStyle::SP_FileIcon) : i;
        }
    }
    // Any other name is taken as a theme name as it stands, so the answer can be null.
    return themeIcon(name);
}

QList<qint32> ImageManager::ids() const
{
    QList<qint32> out;
    for (const IconRow &r : kIcons)
        out.append(r.id);
    for (qint32 id = kFirstLanguageIcon; id <= kLastLanguageIcon; ++id)
        out.append(id);
    // A picture can be set for an id that is in no table, and such an id belongs in the list as
    // well.
    for (auto it = m_own.constBegin(); it != m_own.constEnd(); ++it)
        out.append(it.key());
    // unique() removes only neighbours that are equal, so the sort has to come first. If a picture
    // was set for id 3, that id is in the list twice until here.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Sets the program's own picture for an id; a null icon takes it away again. So m_own never holds
// a null icon, and lookUp() can return what it finds there unchecked.
void ImageManager::setIcon(qint32 id, const QIcon &icon)
{
    if (icon.isNull())
        m_own.remove(id);
    else
        m_own.insert(id, icon);
    // An engine kept here may have resolved to a picture set earlier. Left in place, it would be
    // handed out again after that picture was removed. Icons already given out keep their engine.
    m_deferred.remove(id);
}

} // namespace velmor
