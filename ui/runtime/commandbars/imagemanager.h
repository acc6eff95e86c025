#pragma once

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace velmor {

// The icon store the command bars, grids and buttons share: an icon id (or a
// window icon's name such as "AAA") gives an icon of the desktop's theme
// (Adwaita where none is set), else one of Qt's standard icons. Id 9999 and
// ids without an entry give none. One store lives as long as the program.
class ImageManager final
{
public:
    static ImageManager &instance();

    // No icon (a null QIcon) for 9999 and for ids the table lacks.
    QIcon icon(qint32 id) const;
    // The same icon, its picture looked up in the theme only when first
    // drawn: for toolbars and menus, which draw it through pixmap(). Null
    // exactly when icon() is.
    QIcon deferredIcon(qint32 id) const;
    // icon(id), the theme's picture tested (at its first look-up) in the mode
    // and state that a draw of 16 x 16 pixels at a ratio of 1 asks for: the
    // test's picture is then the one drawn, not one more made only to be tested.
    QIcon iconToDraw(qint32 id, QIcon::Mode mode, QIcon::State state) const;
    bool hasIcon(qint32 id) const;
    // The icon as a picture of size × size pixels; a null pixmap for none.
    QPixmap picture(qint32 id, int size) const;
    // A named icon: the window icons ("AAA", "ICON_PREVIEW", ...); else a theme name.
    QIcon namedIcon(const QString &name) const;
    // Every id with an icon, ascending.
    QList<qint32> ids() const;
    // Puts an icon of one's own under an id (a null icon removes it).
    void setIcon(qint32 id, const QIcon &icon);
    // Lets go of every icon held: the program's end, before the application
    // goes (icons of the theme must not outlive it).
    void releaseAll();

    // The theme icon of a freedesktop name, trying its symbolic form too.
    static QIcon themeIcon(const QString &name);

private:
    ImageManager();
    QIcon lookUp(qint32 id, QIcon::Mode mode, QIcon::State state) const;
    mutable QHash<qint32, QIcon> m_cache;
    mutable QHash<qint32, QIcon> m_deferred;
    QHash<qint32, QIcon> m_own;
    mutable QIcon m_program; // the program's own icon ("AAA")
};

} // namespace velmor
