#pragma once

#include "main/setup/setuppage.h"
#include "main/setup/pages/pagebuilder.h"
#include "main/setup/firstrun.h"
#include "main/setup/sourcelist.h"

#include <QMap>
#include <QPoint>
#include <QStringList>

#include <array>
#include <functional>

class QWidget;

namespace velmor {

class CommandButtonW;
class cVBALSysImageList;
class LabelW;
class ListView;
class OptionButtonW;
class SetupFolderPicker;
struct SetupSourceRow;

// Page 0, the sources: the list of drives and folders to search with its
// commands, menus, keys, tips and drops, and how the sources are compared.
// The lists' menus and the one list tip belong to the container, which
// hands them in.
class SourcesPage final : public SetupPage
{
    Q_OBJECT
public:
    struct Services : ListPageServices
    {
        // The tip shown now.
        std::function<QString()> tipText;
        // False while the start-up load fills the list.
        std::function<bool()> formActivated;
    };
    // Builds the page's controls into page (picOptionen(0)).
    SourcesPage(QWidget *page, Services services);

    SourceList &Sources() { return m_sources; }
    const QList<SpecialFolderEntry> &SpecialFolderEntries() const { return m_specialEntries; }
    void SetSpecialFolderEntries(const QList<SpecialFolderEntry> &entries) { m_specialEntries = entries; }

    void Init_Grid_Folders(const QString &configFile);
    void Folder_Add_by_Selection();
    void Folder_Add_Text();
    void Folder_Replace(bool byPicker);
    void Folder_Remove_All();
    void Folder_Open();
    void Folder_Unmark_All_Items();
    // Grid lines on or off, written to [Allgemein] SourceGridLines.
    void ToggleSourceGridLines(const QString &configFile);
    void SetSourceGridLines(bool on, const QString &configFile);
    // Commands 100 (all) and 101.. (one) of the special-folder sub-menus.
    void Folder_Add_Special(qint32 id);
    qint32 Folder_Add_to_List(const QString &path, QString &description, bool ticked, bool subfolders,
        bool select, bool protection, bool alone);
    void Folder_Add_Clipboard(const QString &text);
    void Folder_Sort_List();
    void Folder_Remove();
    void Folder_Deselect_All();
    void Folder_Remove_NonExist();
    void RefreshSourceView();
    // The main window's system image list: each row gets its folder's or
    // drive's own icon from it, the rows shown at once. None: one icon for
    // drives, one for folders.
    void SetSystemImageList(cVBALSysImageList *list);
    // The special folders and shares: sub-menu entries at every start, rows on
    // the first (FirstBib of [Start] in configFile).
    void Folder_Add_SpecialDir(const QString &configFile);
    // Adds the drives not listed: on the first activation (FirstDrive) or always.
    void Folder_Get_Drives(bool always, const QString &configFile);
    // The list's selection and current row into the rows.
    void SyncSourceSelection();

    void lvwSource_ColumnClick(qint32 column);
    void lvwSource_KeyUp(qint32 keyCode, qint32 shift);
    // Point in the list's viewport.
    void lvwSource_MouseUp(qint32 button, const QPoint &point);
    void lvwSource_DblClick(const QPoint &point);
    void lvwSource_MouseMove(const QPoint &point);
    void lvwSource_OLEDragDrop(const QStringList &paths);

    // The rows, added to the list (progress sees each path
    // first); the view is filled once at the end.
    void LoadRows(const QList<SetupSourceRow> &rows, const std::function<void(const QString &)> &progress);
    using SetupPage::load;
    void load(const SetupState &state, const Load &how) override;
    void store(SetupState &state) const override;
    // 50 to 59, the special folders (100 to 200), 401 to 404 and 451.
    void addCommands(MainCommandTable &table) override;

    QMap<qint32, LabelW *> Label1; // 100
    ListView *lvwSource = nullptr;
    CommandButtonW *butSourceAdd = nullptr;
    std::array<OptionButtonW *, 4> optSourceFolderCompareMethod {};

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void WireList();
    void ResetSourceSelection();
    SetupFolderPicker &Picker() const;
    void ShowMenu(qint32 menuId, const QPoint &globalPos);
    void ShowMenuAtKey(QWidget *list, qint32 menuId);
    bool MenuVisible() const;
    void SetTip(QWidget *list, const QString &text);
    void DestroyTip();
    QString TipText() const;
    qint32 &TipItemIndex();

    QWidget *m_page;
    Services m_services;
    SourceList m_sources;
    QList<SpecialFolderEntry> m_specialEntries;
    cVBALSysImageList *m_imageList = nullptr;
    qint32 m_ownTipItemIndex = -2;
    quint8 m_ProtectionNoticeCount = 0;
};

} // namespace velmor
