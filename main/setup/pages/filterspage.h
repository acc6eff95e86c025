#pragma once

#include "main/setup/setuppage.h"
#include "main/setup/pages/pagebuilder.h"
#include "main/setup/filterrows.h"

#include <QMap>
#include <QPoint>

#include <array>
#include <functional>

class QWidget;

namespace velmor {

class CheckBoxW;
class ComboBoxW;
class DTPicker;
class FrameW;
class ListView;
class OptionButtonW;
class SetupFolderPicker;
class TextBoxW;

// Pages 3 and 4, the file and folder filters: their lists with commands,
// menus, keys, tips and drops, their options, and below the file filters the
// size and date filters. The lists' menus and the one list tip belong to the
// container, which hands them in.
class FiltersPage final : public SetupPage
{
    Q_OBJECT
public:
    using Services = ListPageServices;
    // Builds the file filters into filePage (picOptionen(3)) and the folder
    // filters into folderPage (picOptionen(4)).
    FiltersPage(QWidget *filePage, QWidget *folderPage, Services services);

    SetupFilterList &FileFilterRows() { return m_fileFilters; }
    SetupFilterList &FolderFilterRows() { return m_folderFilters; }
    SetupFilterList &FilterRows(bool folderList) { return folderList ? m_folderFilters : m_fileFilters; }
    const SetupFilterList &FilterRows(bool folderList) const
    {
        return folderList ? m_folderFilters : m_fileFilters;
    }

    void Filter_Add_File_to_List(QString &text, bool ticked);
    void Filter_Add_Folder_to_List(QString &text, bool ticked);
    void Filter_Add_Path(const QString &path, bool folderList);
    // The result window's filter-list command: 0 folder list, 1 file list.
    void AddToFilterList(qint32 list, const QString &entry);
    // Asks for a filter (again while its wildcards are malformed) and adds it ticked.
    void Filter_Add_by_Input(bool folderList);
    // Edits the selected row's text; the tick stays.
    void Filter_Edit(bool folderList);
    // Removes the selected row and selects its neighbour.
    void Filter_Remove_One(bool folderList);
    // True when the text is a usable pattern; otherwise message 5659 when report is set.
    bool Filter_Check_Wildcards(const QString &text, bool report);
    void Add_Standard_Filter_To_Folder_List();
    void Add_Standard_Filter_To_File_List();
    void RefreshFilterViews();
    void Filter_Add_by_Selection(bool folderList);
    void Filter_Remove_All(bool folderList);
    void Filter_Escape_Wildcards(bool folderList);
    void Filter_Unescape_Wildcards(bool folderList);
    // The folder picker started at a source folder; the picks become folder filters.
    void FilterAuswählenOrdner(const QString &startFolder);

    void lvwFilter_ColumnClick(bool folderList);
    void lvwFilter_KeyUp(bool folderList, qint32 keyCode, qint32 shift);
    // Point in the list's viewport.
    void lvwFilter_MouseUp(bool folderList, qint32 button, const QPoint &point);
    void lvwFilter_MouseMove(bool folderList, const QPoint &point);
    void lvwFilter_OLEDragDrop(bool folderList, const QStringList &paths);
    void lvwFilter_ItemCheck(bool folderList, qint32 position);

    void optOrdnerInkEx_Click(qint32 index);
    void chkOptFilterGröße_Click();
    void chkOptFilterGröße2_Click();
    void cboFilterGröße_Click(qint32 index);
    void chkFilterDate_Click();
    void chkOptFilterPlatzhalterVerwenden_Click(qint32 index);

    // Fills the size units and the date and size compare lists.
    void Init_Controls();
    // Adds the state's rows of one list; a malformed pattern loads unticked
    // unless the list takes its patterns as text.
    void LoadRows(const SetupState &state, bool folderList);
    void beginLoad(const Load &how) override;
    using SetupPage::load;
    void load(const SetupState &state, const Load &how) override;
    void store(SetupState &state) const override;
    // 201 to 208 and 301 to 308; the wildcard commands work on the list in
    // view: the folder filters on page 4, else the file filters.
    void addCommands(MainCommandTable &table) override;

    QMap<qint32, FrameW *> krFrame; // 2 and 3, the options frames
    ListView *lvwFiF = nullptr, *lvwFoF = nullptr;
    CheckBoxW *chkDateifilterVerwenden = nullptr, *chkOrdnerfilter = nullptr;
    std::array<OptionButtonW *, 2> optDateiInkEx {}, optOrdnerInkEx {};
    // Index 0 the folder filters, 1 the file filters.
    std::array<CheckBoxW *, 2> chkOptFilterPlatzhalterVerwenden {}, chkOptFilterGrossKleinBeachten {};
    CheckBoxW *chkOptFilterOrdnerUnterordnerNichtFiltern = nullptr;
    CheckBoxW *chkOptFilterGröße = nullptr, *chkOptFilterGröße2 = nullptr;
    std::array<ComboBoxW *, 2> cboFilterGröße {};
    std::array<TextBoxW *, 2> txtFilterGröße {};
    std::array<ComboBoxW *, 2> cboFilterGrößeTyp {};
    CheckBoxW *chkIgnore0byteFiles = nullptr, *chkFilterDate = nullptr;
    ComboBoxW *cboFilterDateType = nullptr;
    DTPicker *dtpFileDate = nullptr;

private:
    void WireLists();
    SetupFolderPicker &Picker() const;
    void ShowMenu(qint32 menuId, const QPoint &globalPos);
    void ShowMenuAtKey(QWidget *list, qint32 menuId);
    bool MenuVisible() const;
    void SetTip(QWidget *list, const QString &text);
    void DestroyTip();
    qint32 &TipItemIndex();

    QWidget *m_filePage;
    Services m_services;
    SetupFilterList m_fileFilters, m_folderFilters;
    std::array<qint32, 2> m_filterSortOrder { 0, 0 }; // 0 ascending, 1 descending
    qint32 m_ownTipItemIndex = -2;
    bool m_bIgnoreItemCheck = false;
    bool m_sizeRuleRunning = false;
};

} // namespace velmor
