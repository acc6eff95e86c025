#pragma once

#include "main/setup/setuppage.h"
#include "preview/extensionlists.h"

#include <QPoint>
#include <QString>

#include <array>

class QListWidget;
class QListWidgetItem;

namespace velmor {

// What the preview page needs of the main window: its context menu 700 and
// its input box. The defaults serve a page without the window: no menu, and
// every question answered with a cancel.
class PreviewPageHost
{
public:
    virtual ~PreviewPageHost() = default;
    // Shows menu 700 at a global position with 701 (add) and 702 (remove)
    // enabled as given; the chosen command reaches the main window's
    // dispatcher, which runs the page's command.
    virtual void showContextMenu700(const QPoint &globalPos, bool addEnabled, bool removeEnabled)
    {
        Q_UNUSED(globalPos)
        Q_UNUSED(addEnabled)
        Q_UNUSED(removeEnabled)
    }
    // InputBoxWide: the trimmed answer, "" after a cancel.
    virtual QString inputBox(const QString &prompt, const QString &title)
    {
        Q_UNUSED(prompt)
        Q_UNUSED(title)
        return QString();
    }
};

// Options page 5 of the main window: the five preview lists as check-box
// list boxes over the one store, PreviewExtensionLists. A load fills the
// store from the settings' rows and shows it; a save stores the store's rows.
class PreviewPage final : public SetupPage
{
    Q_OBJECT
public:
    // page: picOptionen(5); the lists' own widget goes into its layout.
    PreviewPage(PreviewExtensionLists &lists, PreviewPageHost &host, QWidget *page);

    using SetupPage::load;
    void load(const SetupState &state, const Load &how) override;
    void store(SetupState &state) const override;
    // 701 to 705, on the list whose menu was opened last.
    void addCommands(MainCommandTable &table) override;

    // The widget that holds the lists (picOptionen5), inside the page widget.
    QWidget *view() const { return m_view; }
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

private:
    // The lists' height follows the page's.
    void fitLists();
    void itemChanged(PreviewList list, QListWidgetItem *item);
    void openMenuAtMouse(PreviewList list, const QPoint &pos);
    void openMenuFromKeyboard(PreviewList list);
    int selectedIndex(PreviewList list) const;

    PreviewExtensionLists &m_lists;
    PreviewPageHost &m_host;
    QWidget *m_view;
    std::array<QListWidget *, PreviewListCount> m_boxes {};
    std::array<int, PreviewListCount> m_shownTop {};
    bool m_refreshing = false;
};

} // namespace velmor
