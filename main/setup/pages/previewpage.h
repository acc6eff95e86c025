#pragma once

#include "preview/extensionlists.h"

#include <QPoint>
#include <QWidget>

#include <array>

class QListWidget;
class QListWidgetItem;

namespace velmor {

// What the preview page needs of the main window: its context menu 700 and
// its input box.
class PreviewPageHost
{
public:
    virtual ~PreviewPageHost() = default;
    // Shows menu 700 at a global position with 701 (add) and 702 (remove)
    // enabled as given; the chosen command reaches the main window's
    // dispatcher, which calls PreviewPage::runCommand.
    virtual void showContextMenu700(const QPoint &globalPos, bool addEnabled, bool removeEnabled) = 0;
    // InputBoxWide: the trimmed answer, "" after a cancel.
    virtual QString inputBox(const QString &prompt, const QString &title) = 0;
};

// Options page 5 of the main window: the five preview lists as check-box
// list boxes over the one store, PreviewExtensionLists.
class PreviewPage final : public QWidget
{
    Q_OBJECT
public:
    PreviewPage(PreviewExtensionLists &lists, PreviewPageHost &host, QWidget *parent = nullptr);

    // Commands 701 to 705 of menu 700, on the list whose menu was opened last.
    void runCommand(int id);
    // Shows the store's state again (after the settings loaded, the fillers,
    // the result window's list commands).
    void refresh();

    QListWidget *listBox(PreviewList list) const { return m_boxes[int(list)]; }
    PreviewList m_PluginListContext = PreviewList::Text;
    bool m_bPluginListUserInput = false;

    void Plugin_Add_Ext(PreviewList list);
    void Plugin_Remove_Ext(PreviewList list);
    void Plugin_Reset_Ext(PreviewList list);
    void Dateivorschau_Change_Selection_All(bool tick);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void itemChanged(PreviewList list, QListWidgetItem *item);
    void openMenuAtMouse(PreviewList list, const QPoint &pos);
    void openMenuFromKeyboard(PreviewList list);
    int selectedIndex(PreviewList list) const;

    PreviewExtensionLists &m_lists;
    PreviewPageHost &m_host;
    std::array<QListWidget *, PreviewListCount> m_boxes {};
    std::array<int, PreviewListCount> m_shownTop {};
    bool m_refreshing = false;
};

} // namespace velmor
