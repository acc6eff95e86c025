/*
 * Translates positions counted from 1 into QTabBar's indexes from 0, and keeps a tab's key in its
 * tab data.
 */
#include "ui/runtime/controls/tabstrip.h"

namespace velmor {

TabStrip::TabStrip(QWidget *parent)
    : QTabBar(parent)
{
    setExpanding(false);
    connect(this, &QTabBar::currentChanged, this, [this] { emit Click(); });
}

qint32 TabStrip::AddTab(const QString &caption, const QString &key, qint32 position)
{
    // With 3 tabs, position 2 inserts at index 1, while 0 and 4 append at index 3.
    const int at = position <= 0 || position > count() ? count() : position - 1;
    const int i = insertTab(at, caption);
    setTabData(i, key);
    return i + 1;
}

QString TabStrip::TabKey(qint32 position) const
{
    return tabData(position - 1).toString();
}

// Case is ignored, the first of equal keys wins, and 0 means none.
qint32 TabStrip::TabOfKey(const QString &key) const
{
    for (int i = 0; i < count(); ++i) {
        if (tabData(i).toString().compare(key, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

void TabStrip::ClearTabs()
{
    // Removing the current tab selects another, which would emit Click.
    const QSignalBlocker block(this);
    while (count())
        removeTab(0);
}

} // namespace velmor
