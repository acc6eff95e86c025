#pragma once

#include "result/view/reportcolumn.h"
#include "result/view/resultcolumnlayout.h"
#include "result/view/resultwindowstate.h"
#include "ui/runtime/treelist/treelistmodel.h"
#include "ui/runtime/treelist/treelistview.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QWidget;

namespace velmor {

using namespace Qt::StringLiterals;

struct CompareSettings;
struct ResultCounters;
class ResultCommands;
class ResultPreview;
class ResultWindowHost;
class SearchSetupTexts;
class Splitter2;

// The caption format of a size group in bytes: digit grouping, and "0" for the
// group of empty files, which an empty zero section would leave blank.
inline const QString kSizeGroupCaptionFormat = u"*###,###,##0*;;0;"_s;

// The result grid tvwPL of frmDupSearch as the user reads and steers it:
// columns and their set-up, captions, totals and status panes, size units,
// font, column layout, sorting, groups, find, mouse and keys, the preview
// hand-off and the tooltips. It creates no widgets: it works on the grid's
// model and (when given) its view, and reaches the window frame, the preview,
// marking and file operations through their interfaces.
//
// Handlers keep rows by TreeListRowId across removals and sorts, never by
// list index.
class ResultView final : public ResultColumnLayout
{
public:
    // state: the window's state the view shares with marking and the
    // window's commands; without one the view keeps its own.
    ResultView(TreeListModel &grid, ResultWindowHost &host, ResultCounters &counters,
        ResultWindowState *state = nullptr);
    ~ResultView() override;
    Q_DISABLE_COPY_MOVE(ResultView)

    // The view of the grid (optional: without it the fit and the hit tests do
    // nothing). Connects its events to the handlers.
    void setView(TreeListView *view);
    TreeListView *view() const { return m_View; }
    void setPreview(ResultPreview *preview) { m_Preview = preview; }
    void setCommands(ResultCommands *commands) { m_Commands = commands; }
    void setSetupTexts(const SearchSetupTexts *texts) { m_SetupTexts = texts; }
    // splMain with the placeholder label of its pane 2.
    void setPreviewPane(Splitter2 *splMain, QWidget *placeholder);
    void setLocale(const QLocale &locale) { m_Locale = locale; }
    // Replaces the long loops' refresh clock (steady milliseconds); the next
    // refresh falls due one interval after its present reading.
    void setRefreshClock(std::function<qint64()> nowMs);

    // The search settings the window reads when it loads (Init_Variablen).
    void Init_Variablen(const CompareSettings &settings);

    // --- window state (members of the result window) ------------------------------
    int m_GruppenID = 0;
    bool m_bUnicodeSupport = false;
    bool m_bFileRowsHaveSize = true;
    int SearchMethod = 0;
    std::array<int, 7> SearchCriteria {}; // name, ext, size, content, date mod, date created, attributes
    bool m_Suche_Content = false;
    bool m_Suche_SimPic = false;
    bool m_Suche_DateMod = false;
    bool m_Suche_DateCreate = false;
    bool m_Suche_FileAttr = false;
    int ContentCompareMode = 1;
    int ContentComparePercent = 100;
    bool ArchivesScanned = false;
    bool IgnoreTime = false;
    bool IgnoreSeconds = false;
    qint32 m_GroupBackColor = 0xf0f0f0;
    qint32 m_GroupTextColor = 0;
    qint32 WindowColour = 0xffffff; // the colour scheme's window and text colours
    qint32 TextColour = 0;
    QString m_ZipTempPath; // ends in "/"
    QString ReportFileName;
    bool m_bLADEN = false;
    double DpiScaleFactor = 1.0;
    QString IniFile; // config4.ini

private:
    ResultWindowState m_OwnState; // before the fields below, which may name it

public:
    // The window state's size unit and format and column fit scope.
    ResultWindowState &windowState() { return m_State; }
    ResultWindowState &m_State;
    int &m_FormatSizeType;
    QString &m_sFormatSize;
    int &m_AutoColResizeScope;
    bool m_FilePreview_Visible = false;
    QString m_sResultCaption;

    // --- columns and set-up ------------------------------------------------------------
    void Init_DupGrid();
    // The window load's rich-text step: column styles and keys by m_bUnicodeSupport.
    void Init_RichTextColumns();
    int List_Folder_GetColIndexByID(int colID) const override;
    bool isColumnVisible(int colID) const override;
    int colID(int columnIndex) const; // from the column's style tag, 0 none

    // --- captions, title, description ------------------------------------------------
    void Init_Treeview_Columns();
    void SetAppTitle(QString &text);
    QString GetSearchDescription(bool SaveSearch) const;

    // --- totals and status bar ------------------------------------------------------------
    void Init_StatusBar();
    void ShowDupCount();
    void Report_ShowFilePathAtStatusbar(int listIndex);

    // --- size units --------------------------------------------------------------------------
    // Unit codes 0 bytes, 1 KB, 2 MB, 3 GB, 5 TB; other codes give "".
    static QString FormatFileSizeA(
        int FormatType, double FileSize, const QString &sFormatString, const QLocale &locale = QLocale());
    static QString FormatFileSizeB(int FormatType, double FileSize, const QLocale &locale = QLocale());
    void Report_ChangeFileSize(int unit, bool force, bool details);
    // Command 40: the decimals switch, re-applying a unit other than bytes.
    void ToggleFormatSizeDecimal();

    // --- font ------------------------------------------------------------------------------------
    void Report_Select_Font_Type();
    void Report_ChangeFontSize(bool larger);

    // --- column layout -------------------------------------------------------------------------
    void Report_Change_Column_Visible(int commandId);
    void Report_Resize_Columns(bool onlyIfAutomatic, int columnIndex) override;
    int Resize_Columns_GetMaxWidth(int columnIndex, const QString &key);
    // The widths of the last fit laid out in the grid's present width: a path wider than
    // the grid gives way, and width gained since the fit is shared. A column the user
    // resized ends it until the next fit.
    void shareFittedWidths();
    void tvwPL_DragOver();
    void tvwPL_DragDrop();
    bool isColumnDragging() const { return m_DragActive; }

    // --- sorting -----------------------------------------------------------------------------------
    void tvwPL_GridColumnTitleClick(int column, int button);
    void tvwPL_TitlesResize()
    {
        m_TitleResized = true;
        m_FittedTwips.clear();
    }

    // --- groups --------------------------------------------------------------------------------------
    void Group_ExpandAll(bool expand, bool silent);
    void Group_ExpandThem(bool check1, bool check2, int minimum, bool namesDiffer, bool stemsDiffer);
    void Report_ShowFile(bool forward, int wanted);
    void Group_JumpNextOpen(bool backward);
    void Group_JumpNext(bool backward);
    void tvwPL_Expand();
    void tvwPL_Collapse() { tvwPL_Expand(); }

    // --- find -----------------------------------------------------------------------------------------
    void Report_Search(bool focus, bool backward);

    // --- mouse and keys (pixels relative to the grid's viewport) -------------------------
    void tvwPL_MouseDown(int button, int shift, QPoint pos);
    void tvwPL_MouseMove(int button, int shift, QPoint pos);
    void tvwPL_MouseUp(int button, int shift, QPoint pos);
    void tvwPL_KeyUp(int qtKey, int shift);
    void tvwPL_GridCellDblClick(int column, int line);
    void Kontextmenu_Datei_ChangeVisible(bool visible);
    // The title line as the grid reports it: press and move on the header.
    void headerMouseDown(int column, QPoint pos);
    void headerMouseMove(int button, int shift, int column, QPoint pos);
    void headerDrop(int column);

    // --- preview and small commands ---------------------------------------------------------
    void Report_FilePreview_Show(bool ShowAgain, bool NoDoEvents, int ForceDisplay, int MouseButton);
    void Report_FilePreview_Show_TopMost(bool on);
    void Report_FilePreview_ShowAtTaskBar(bool on);
    void Dateivorschau();
    void Dateivorschau_Show();
    void ShowLogFile();
    void Show_Shortcuts();
    void SetTextToClipboard(int commandId);

    // --- tooltips ------------------------------------------------------------------------------------
    void List_Folder_Show_ToolTip(QPoint pos);
    QString FormatToolTipText_Size(int listIndex) const;
    QString FormatToolTipText_Attribute(const QString &attributes) const;
    static QString PictureToolTipText(int picture);
    static QString PictureSizeToolTipText(qint64 width, qint64 height, const QLocale &locale = QLocale());
    // The grid's own tooltip: one no-break space at each end.
    static void Init_Grid_ToolTipTextFormat(QString &text);

    // The column that shows sizes and its key for a unit ("size" or "T" + index).
    int sizeColumn() const { return List_Folder_GetColIndexByID(5); }

private:
    class Busy;
    void Init_List_Folders_Load_Column_Positions();
    void List_Folder_SetNewColPosForAllColumns();
    void Set_DragAndDrop_Column();
    void Set_DragAndDrop_Column_Reset();
    // One pass of the size-unit change; false when ESC stopped it.
    bool changeFileSizePass(int unit, bool details, bool cancellable);
    void setTitle(int column, const QString &plain);
    // Refresh step of the long loops: true when the interval has passed (the
    // caller shows its progress, then calls pumped()).
    bool refreshDue();
    void pumped();
    bool cancelRequested();
    void fillDetails(TreeListRowId row, bool archiveMembersToo);
    void highlightOnly(int listIndex);
    void clearHighlights();
    int startRow() const; // current, else first highlighted, else -1
    TreeListRowId adjacentGroup(bool backward, bool fromRootBothWays) const;
    QPoint menuPoint(int listIndex) const;
    QString iniValue(const QString &key, const QString &defaultValue) const;
    QString iniSection() const { return u"Optionen"_s; }
    int pictureSize() const { return DpiScaleFactor >= 1.5 ? 32 : 16; }
    QString rowPath(TreeListRowId row) const; // File_GetPathFromNode
    void showTooltip(const QString &text);

    TreeListModel &m_Grid;
    ResultWindowHost &m_Host;
    ResultCounters &m_Counters;
    QPointer<TreeListView> m_View;
    QPointer<QObject> m_InputFilter; // on the grid, its header and its viewport
    ResultPreview *m_Preview = nullptr;
    ResultCommands *m_Commands = nullptr;
    const SearchSetupTexts *m_SetupTexts = nullptr;
    QPointer<Splitter2> m_splMain;
    QPointer<QWidget> m_Placeholder;
    QLocale m_Locale;

    std::array<int, kFixedColumns> m_ColIndex {};
    // Steady milliseconds of the refresh interval; tests set their own.
    struct RefreshClock
    {
        QElapsedTimer steady;
        std::function<qint64()> now;
        qint64 elapsed() const { return now ? now() : steady.elapsed(); }
    } m_Clock;
    qint64 m_LastRefresh = 0;

    // Widths (twips) of the last fit of all columns and the grid's width (pixels) then.
    std::vector<int> m_FittedTwips;
    int m_FittedRoom = 0;

    // Sorting.
    bool m_TitleResized = false;
    int m_LastSortColumn = -1;

    // The grid's mouse line and column of the last event (-1 none; line 0 the titles).
    int m_MouseLine = -1;
    int m_MouseColumn = -1;
    bool m_CheckClicked = false; // the press edited a check box

    // Mouse: press record and ColumnDragState.
    bool m_PressWasHighlighted = false;
    int m_DragColumn = -1;
    QPoint m_PressPoint;
    int m_DragHover = -1;
    int m_DragPictureState = -1;
    bool m_DragActive = false;
    bool m_DragDropped = false;
    qint32 m_TitleBackColour = 0xf0f0f0;

    // Tooltips: the last cell seen.
    int m_TipRow = 0, m_TipColumn = 0, m_TipX = 0;
    bool m_TipBusy = false;
    QString m_TipText;
};

} // namespace velmor
