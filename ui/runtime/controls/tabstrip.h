#pragma once

#include "ui/runtime/controls/vbcontrol.h"

#include <QTabBar>

namespace velmor {

// A tab strip; tabs are counted from 1 with a key each. Click fires when the
// chosen tab changes, by code too.
class TabStrip : public QTabBar
{
    Q_OBJECT
    VELMOR_VB_CONTROL
    Q_PROPERTY(qint32 SelectedItem READ SelectedItem WRITE setSelectedItem)
    Q_PROPERTY(qint32 TabCount READ count)
public:
    explicit TabStrip(QWidget *parent = nullptr);
    // Adds a tab (position 0 appends) and returns its position from 1.
    qint32 AddTab(const QString &caption, const QString &key = {}, qint32 position = 0);
    qint32 SelectedItem() const { return currentIndex() + 1; }
    void setSelectedItem(qint32 position) { setCurrentIndex(position - 1); }
    QString TabKey(qint32 position) const;
    QString TabCaption(qint32 position) const { return tabText(position - 1); }
    void setTabCaption(qint32 position, const QString &caption) { setTabText(position - 1, caption); }
    qint32 TabOfKey(const QString &key) const;
    void ClearTabs();

signals:
    void Click();
};

} // namespace velmor
