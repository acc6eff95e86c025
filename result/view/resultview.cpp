/*
 * Sets up the result grid and keeps its captions, totals and status bar in step with the search.
 * Init_Variablen copies the search settings first, since Init_DupGrid picks colours, sorting and
 * column visibility from those copies. Init_DupGrid then loads the column positions, and from
 * there on columns are reached by colID through List_Folder_GetColIndexByID, as the stored layout
 * may have moved them. Titles, description and counts go to the window through ResultWindowHost.
 * The helpers at the end serve longer operations with a refresh interval, a cancel check and row
 * highlighting.
 */
#include "result/view/resultview.h"

#include "app/base/colorscheme.h"

#include "controls/splitter/splitter2.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbround.h"
#include "platform/compat/vbval.h"
#include "platform/formats/formatting.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "platform/files/pathhelpers.h"
#include "records/searchstate.h"
#include "result/view/resultcommands.h"
#include "result/view/resultpreview.h"
#include "result/view/resultwindowhost.h"
#include "result/view/searchsetuptexts.h"
#include "search/compare/comparesettings.h"
#include "search/compare/resultcounters.h"
#include "search/compare/resultrows.h"
#include "platform/encoding/rtfescape.h"
#include "ui/runtime/treelist/treelistview.h"

#include <QHeaderView>

#include <cmath>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

const QString kModule = u"frmDupSearch"_s;

// A stored number as the set-up reads it: the absolute value rounded to a
// whole number; a text that is no number gives the fallback instead of
// stopping the set-up.
qint64 storedWhole(const QString &text, qint64 fallback)
{
    // The test comes before Val so that a damaged setting leads to the caller's default rather
    // than to some number read out of the text.
    if (!IsNumeric(text))
        return fallback;
    return RoundHalfEvenToInt64(Val(text));
}

} // namespace

// Without a state from the caller the view works on its own m_OwnState.
ResultView::ResultView(
    TreeListModel &grid, ResultWindowHost &host, ResultCounters &counters, ResultWindowState *state)
    : m_State(state ? *state : m_OwnState)
    , m_FormatSizeType(m_State.m_FormatSizeType)
    , m_sFormatSize(m_State.m_sFormatSize)
    , m_AutoColResizeScope(m_State.m_ColumnFitFlags)
    , m_Grid(grid)
    , m_Host(host)
    , m_Counters(counters)
{
    // Starts with each colID at its own index, so that lookups by ID have an answer before
    // Init_DupGrid has loaded the stored positions.
    for (int c = 0; c < kFixedColumns; ++c)
        m_ColIndex[size_t(c)] = c + 1;
    m_Clock.steady.start();
}

ResultView::~ResultView()
{
    // The grid can outlive this object (its window tears down after it): its events
    // must no longer reach the handlers here.
    delete m_InputFilter;
}

void ResultView::setPreviewPane(Splitter2 *splMain, QWidget *placeholder)
{
    m_splMain = splMain;
    m_Placeholder = placeholder;
}

// Has to run before Init_DupGrid, which reads these copies. It also puts the size format back to
// its defaults, so a format chosen for an earlier result does not carry over.
void ResultView::Init_Variablen(const CompareSettings &s)
{
    m_GruppenID = s.m_GruppenID;
    m_bUnicodeSupport = s.m_bUnicodeSupport;
    SearchMethod = s.SearchMethod;
    // The order matters: GetSearchDescription uses the position here as the number of the
    // criterion's check box and treats position 3, the content, in its own way.
    SearchCriteria = { s.m_Suche_FileName, s.m_Suche_FileExt, s.m_Suche_Size, s.m_Suche_Content,
        s.m_Suche_DateMod, s.m_Suche_DateCreate, s.m_Suche_FileAttr };
    m_Suche_Content = s.m_Suche_Content;
    m_Suche_SimPic = s.m_Suche_SimPic;
    m_Suche_DateMod = s.m_Suche_DateMod;
    m_Suche_DateCreate = s.m_Suche_DateCreate;
    m_Suche_FileAttr = s.m_Suche_FileAttr;
    ContentCompareMode = s.ContentCompareMode;
    // The percentage counts only in compare mode 0. Any other mode is held as 100, so a leftover
    // 80 in the settings cannot turn on the similarity column.
    ContentComparePercent = s.ContentCompareMode == 0 ? s.ContentComparePercent : 100;
    IgnoreTime = s.IgnoreTime;
    IgnoreSeconds = s.IgnoreSeconds;
    m_GroupBackColor = s.m_GroupBackColor;
    m_GroupTextColor = s.m_GroupTextColor;
    WindowColour = s.g_ListBackColor;
    TextColour = s.g_ListTextColor;
    m_ZipTempPath = s.m_ZipTempPath;
    // False only when grouping by size (3) while neither of the two ignore options is on.
    m_bFileRowsHaveSize = !(s.m_GruppenID == 3 && !s.IgnoreMP3Tags && !s.IgnoreExif);
    m_FormatSizeType = 0;
    m_sFormatSize = u"###,##0.00"_s;
    m_AutoColResizeScope = 32;
}

QString ResultView::iniValue(const QString &key, const QString &defaultValue) const
{
    return ProfileGetItemWide(iniSection(), key, defaultValue, IniFile);
}

// --- columns and set-up ------------------------------------------------------------

void ResultView::Init_List_Folders_Load_Column_Positions()
{
    // The stored indexes count only as a whole: every colID at its own index
    // 1..17, the tree column at 1. Anything else (a missing key, 0, a
    // duplicate, an index outside the grid, a text) gives the defaults.
    std::array<int, kFixedColumns> stored {};
    // One place more than there are columns, so that the stored index 1..17 can be used directly.
    std::array<bool, kGridColumns> used {};
    bool valid = true;
    for (int id = 1; id <= kFixedColumns && valid; ++id) {
        // A missing key gives "-1", which fails the range test below and so leads to the defaults.
        const QString text = iniValue(u"FolderColumnIndex"_s + QString::number(id), u"-1"_s);
        const qint64 index = IsNumeric(text) ? qint64(Val(text)) : -1;
        // The comparison with double(index) refuses fractions: "2.5" is cut to 2 and 2 is not 2.5.
        // The range tests stand ahead of used[], which would otherwise be read out of bounds.
        if (index < 1 || index > kFixedColumns || Val(text) != double(index) || used[size_t(index)]) {
            valid = false;
            break;
        }
        used[size_t(index)] = true;
        stored[size_t(id - 1)] = int(index);
    }
    // Seventeen different indexes within 1..17 are a full permutation by now; what remains to
    // check is that the tree column has not moved.
    if (valid && stored[0] != 1)
        valid = false;
    for (int id = 1; id <= kFixedColumns; ++id)
        m_ColIndex[size_t(id - 1)] = valid ? stored[size_t(id - 1)] : id;
}

// An unknown colID gives 0, the grid column that holds no fixed column, so callers with IDs from
// outside have to test for it as isColumnVisible does.
int ResultView::List_Folder_GetColIndexByID(int colID) const
{
    if (colID < 1 || colID > kFixedColumns)
        return 0;
    return m_ColIndex[size_t(colID - 1)];
}

// The way back from a grid index to a colID. It reads the tag that Init_DupGrid stores in the
// column style, so it gives useful answers only after that set-up.
int ResultView::colID(int columnIndex) const
{
    if (columnIndex < 1 || columnIndex >= m_Grid.columnCount())
        return 0;
    return m_Grid.column(columnIndex).style.tag.toInt();
}

bool ResultView::isColumnVisible(int id) const
{
    const int c = List_Folder_GetColIndexByID(id);
    // The index map is filled from construction on, while the grid gets its columns in
    // Init_DupGrid, so the column count has to be tested before the column is read.
    return c > 0 && c < m_Grid.columnCount() && m_Grid.column(c).visible;
}

// The order of the steps counts: positions are loaded before a column is addressed by colID, the
// column count is set before a column is changed, and the general margins come before the tree
// column's exception.
void ResultView::Init_DupGrid()
{
    ErrorTrap trap(u"Init_DupGrid"_s, kModule);
    trap.run([&] {
        trap.at(10);
        Init_List_Folders_Load_Column_Positions();
        trap.at(20);
        m_Grid.setRedraw(false);
        // Redraw comes back on whatever happens below.
        struct RedrawOn
        {
            TreeListModel &grid;
            ~RedrawOn() { grid.setRedraw(true); }
        } redrawOn { m_Grid };
        m_Grid.clear();
        if (m_View)
            m_View->setRowRange(0);
        trap.at(30);
        m_Grid.gridBackColour = WindowColour;
        m_Grid.gridTextColour = TextColour;
        trap.at(40);
        const int px = pictureSize();
        if (m_View) {
            static const int kPictures[]
                = { 24, 25, 14, 27, 28, 32, 33, 37, 239, 240, 238, 245, 246, 241, 242, 243, 244 };
            // The position in the list decides the slot: icon 24 goes to picture 1 and icon 244 to
            // picture 17.
            for (int p = 0; p < kFixedColumns; ++p)
                m_View->setPicture(p + 1, m_Host.icon(kPictures[p], px));
        }
        trap.at(50);
        m_Grid.setColumnCount(kGridColumns);
        m_Grid.indentTwips = 255;
        TreeListStyle &header = m_Grid.headerStyle();
        header.alignment = TreeListStyle::AlignLeft;
        header.marginLeft = header.marginRight = header.marginTop = header.marginBottom = 75;
        // Index 0 holds no fixed column and is never shown.
        m_Grid.columnRef(0).visible = false;
        m_Grid.columnRef(0).widthTwips = 0;
        trap.at(60);
        TreeListFont font = m_Grid.font();
        const QString name = iniValue(u"FontName"_s, u"Segoe UI"_s);
        if (name != font.name)
            font.name = name;
        // The stored size is held within 8..16: "20" gives 16, "5" gives 8, and a text that is no
        // number gives 9.
        font.size = double(std::clamp<qint64>(storedWhole(iniValue(u"Fontsize"_s, u"9"_s), 9), 8, 16));
        font.bold = false;
        m_Grid.setFont(font);
        trap.at(70);
        qint64 lines = storedWhole(iniValue(u"ReportGridLines"_s, u"3"_s), 3);
        // Only 0, 1 and 2 are taken as stored; "7" or a negative number becomes 3, the same as the
        // default.
        if (lines < 0 || lines > 2)
            lines = 3;
        m_Grid.setGridLines(int(lines));
        m_Grid.gridLineColour = 0x8000000F; // the system's button face
        trap.at(75);
        ChangeTheme_Grid(m_Grid);
        trap.at(80);
        for (const ReportColumn &rc : ReportColumns()) {
            TreeListColumn &col = m_Grid.columnRef(List_Folder_GetColIndexByID(rc.colID));
            col.tree = rc.colID == 1;
            // The tree column has no cell key in the table, so it gets a fixed one here.
            col.key = rc.colID == 1 ? u"__Tree"_s : QString::fromUtf16(rc.key);
            col.style.tag = rc.colID;
            col.style.numberFormat = QString::fromUtf16(rc.numberFormat);
            col.caption = TL(rc.captionId, QString::fromUtf16(rc.caption));
        }
        trap.at(90);
        // Sets the titles and the key of the column that repeats the group criterion. It has to
        // follow the loop above, which would otherwise write the plain key and caption over them.
        if (!m_bLADEN)
            Init_Treeview_Columns();
        trap.at(100);
        // Columns 1 and 4 are left out because their table entries have neither a settings key nor
        // a command.
        static const int kVisibilityOrder[] = { 2, 3, 5, 6, 7, 9, 8, 10, 14, 15, 16, 17, 11, 12, 13 };
        for (const int id : kVisibilityOrder) {
            const ReportColumn &rc = ReportColumnById(id);
            // -1 means that no rule has decided yet. The rules below win over the stored setting:
            // the archive path needs scanned archives, a column equal to the group criterion is
            // hidden, and the similarity column is shown when matches may be below 100 percent or
            // pictures are compared.
            qint64 v = -1;
            if (id == 3 && !ArchivesScanned)
                v = 0;
            else if ((id == 6 && m_GruppenID == 4) || (id == 7 && m_GruppenID == 5)
                || (id == 9 && m_GruppenID == 6))
                v = 0;
            else if (id == 11
                && ((ContentComparePercent < 100 && m_Suche_Content && ContentCompareMode == 0)
                    || m_Suche_SimPic))
                v = 1;
            if (v < 0) {
                const QString def = QString::fromUtf16(rc.visibilityDefault);
                // The sign is dropped, so a stored "-1" counts as shown and cannot be mistaken for
                // the undecided mark.
                v = std::abs(
                    storedWhole(iniValue(QString::fromUtf16(rc.visibilityKey), def), def.toLongLong()));
            }
            m_Grid.columnRef(List_Folder_GetColIndexByID(id)).visible = v != 0;
            // The menu check follows the result, including one forced by a rule, so it matches
            // what the grid shows.
            m_Host.setChecked(rc.command, v != 0);
        }
        trap.at(110);
        for (int c = 1; c < kGridColumns; ++c) {
            TreeListStyle &st = m_Grid.columnRef(c).style;
            st.marginLeft = st.marginRight = 75;
        }
        for (const ReportColumn &rc : ReportColumns()) {
            if (rc.alignRight)
                m_Grid.columnRef(List_Folder_GetColIndexByID(rc.colID)).style.alignment
                    = TreeListStyle::AlignRight;
        }
        // The tree column's left margin goes back to 0 and must be set after the loop that gives
        // 75 to the columns.
        m_Grid.columnRef(List_Folder_GetColIndexByID(1)).style.marginLeft = 0;
        trap.at(120);
        ResultRows::Init_Treeview_Checkboxes(m_Grid);
        if (m_View) {
            m_View->setPicture(92, m_Host.icon(92, px));
            m_View->setPicture(93, m_Host.icon(93, px));
            m_View->setPicture(94, m_Host.icon(94, px));
        }
        trap.at(130);
        // Level 0 is the root row with the totals, level 1 the groups and level 2 the files.
        TreeListLevel &root = m_Grid.levelRef(0);
        TreeListFont bold;
        bold.bold = true;
        root.style.font = bold;
        root.style.backColour = WindowColour;
        root.style.textColour = TextColour;
        TreeListLevel &groups = m_Grid.levelRef(1);
        groups.style.backColour = m_GroupBackColor;
        groups.style.textColour = m_GroupTextColor;
        groups.sortKeys = { TreeListLevel::SortKey {} };
        groups.sortKeys[0].kind = TreeListLevel::SortText;
        // Size groups are compared as numbers through "sizeG"; as text, "1000" would come before
        // "900".
        if (m_GruppenID == 3)
            groups.sortKeys[0] = { u"sizeG"_s, 1, TreeListLevel::SortNumber };
        groups.sortMode = TreeListLevel::SortDone;
        TreeListLevel &files = m_Grid.levelRef(2);
        files.style.backColour = WindowColour;
        files.style.textColour = TextColour;
        files.sortKeys = { TreeListLevel::SortKey { QString(), 0, TreeListLevel::SortText } };
        files.sortMode = TreeListLevel::SortDone;
        trap.at(140);
    });
    // Replaces the 32 that Init_Variablen set, following the check state of command 116.
    m_AutoColResizeScope = m_Host.isChecked(116) ? 8 : 32;
    // The redraw guard inside the lambda has already been destroyed here, so the layout is
    // refreshed with drawing switched on.
    if (m_View)
        m_View->refreshLayout();
}

// Switches the columns between plain cells and their "RTF" twins, "owner" and "RTFowner" for
// example. Init_DupGrid writes the plain keys again, so this has to be called after it. Column 1
// gets the rich text flag but keeps its tree key.
void ResultView::Init_RichTextColumns()
{
    static const int kRich[] = { 1, 2, 3, 6, 7, 8 };
    for (const int id : kRich)
        m_Grid.columnRef(List_Folder_GetColIndexByID(id)).style.richText = m_bUnicodeSupport;
    static const std::pair<int, const char16_t *> kKeys[]
        = { { 2, u"path" }, { 3, u"pathA" }, { 6, u"date" }, { 7, u"dateE" }, { 8, u"owner" } };
    for (const auto &[id, key] : kKeys) {
        const QString plain = QString::fromUtf16(key);
        m_Grid.columnRef(List_Folder_GetColIndexByID(id)).key = m_bUnicodeSupport ? u"RTF"_s + plain : plain;
    }
}

// --- captions, title, description ------------------------------------------------

void ResultView::setTitle(int column, const QString &plain)
{
    // Index 0 is what the lookup gives for an unknown colID, so such a title is dropped.
    if (column <= 0 || column >= m_Grid.columnCount())
        return;
    TreeListColumn &col = m_Grid.columnRef(column);
    col.caption = plain;
    // The plain text stays in the title's tag, which the fit measures.
    col.titleStyle.tag = plain;
    // Emptied when Unicode support is off, so no rich caption from an earlier set-up remains.
    col.richCaption = m_bUnicodeSupport ? GetRtfUnicodeEscapedString2(plain, true) : QString();
}

// Chooses the group criterion's name for the tree column's title and takes the column that would
// repeat this criterion out of use. It needs the columns that Init_DupGrid creates.
void ResultView::Init_Treeview_Columns()
{
    ErrorTrap trap(u"Init_Treeview_Columns"_s, kModule);
    trap.run([&] {
        trap.at(10);
        QString criterion;
        const auto hideColumn = [&](int id) {
            const int c = List_Folder_GetColIndexByID(id);
            TreeListColumn &col = m_Grid.columnRef(c);
            col.visible = false;
            // A key made from the grid index, such as "T6" for index 6, replaces the cell key, so
            // the column no longer shows the values that the group row already gives.
            col.key = u"T"_s + QString::number(c);
            col.style.numberFormat.clear();
        };
        switch (m_GruppenID) {
        case 0:
            criterion = TL(3825, u"Dateiname ohne Endung"_s);
            break;
        case 1:
            criterion = TL(3826, u"Dateiname mit Endung"_s);
            break;
        case 2:
            criterion = TL(3827, u"Dateiendung"_s);
            break;
        case 3:
            criterion = TL(3828, u"Dateigröße (Bytes)"_s);
            m_Grid.levelRef(1).style.numberFormat = kSizeGroupCaptionFormat;
            break;
        case 4:
            criterion = TL(3829, u"Änderungsdatum"_s);
            // When time or seconds are ignored the column keeps its key; Init_DupGrid still hides
            // it for this grouping.
            if (!IgnoreTime && !IgnoreSeconds)
                hideColumn(6);
            break;
        case 5:
            criterion = TL(3830, u"Erstellungsdatum"_s);
            if (!IgnoreTime && !IgnoreSeconds)
                hideColumn(7);
            break;
        case 6:
            criterion = TL(3831, u"Attribute"_s);
            hideColumn(9);
            break;
        case 7:
            criterion = TL(4070, u"Hardlinks"_s);
            break;
        case 8:
            criterion = TL(5054, u"Ähnliche Bilder"_s);
            break;
        case 9:
            criterion = TL(5373, u"Ähnliche Musik"_s);
            break;
        case 10:
            criterion = TL(5494, u"Tonspur"_s);
            break;
        default:
            criterion = u"???"_s;
            break;
        }
        trap.at(20);
        m_Grid.headerStyle().richText = m_bUnicodeSupport;
        for (const ReportColumn &rc : ReportColumns()) {
            // Only the tree column's text has a place for the criterion: "Gruppe - %1" with
            // "Dateiendung" becomes "Gruppe - Dateiendung".
            const QString plain = rc.colID == 1 ? TL(rc.captionId, QString::fromUtf16(rc.caption), criterion)
                                                : TL(rc.captionId, QString::fromUtf16(rc.caption));
            setTitle(List_Folder_GetColIndexByID(rc.colID), plain);
        }
        trap.at(30);
        // Starts from the group font already set, so that bold or a font name survives and just
        // the size follows the grid.
        TreeListFont f = m_Grid.levelSettings(1).style.font.value_or(TreeListFont {});
        f.size = m_Grid.font().size;
        m_Grid.levelRef(1).style.font = f;
        if (m_View)
            m_View->refreshLayout();
    });
}

// For a result with a file name the title shows that name and then the text, or the root row's
// "desc" cell when the text is empty. For a fresh search an empty text is replaced by the search
// description, and the caller sees this in its own variable.
void ResultView::SetAppTitle(QString &text)
{
    ErrorTrap trap(u"SetAppTitle"_s, kModule, { debugRef(text) });
    trap.run([&] {
        QString caption;
        if (!ReportFileName.isEmpty()) {
            trap.at(10);
            caption = g_AppCaption + u' '
                + TL(3994, u"- Suchergebnis '%1'"_s, xGetFileNameWithoutExtension(ReportFileName));
            if (!text.isEmpty()) {
                caption += u" - "_s + text;
            } else if (m_Grid.rowCount() > 0) {
                // Row 0 is the root; the row count is tested first because an empty grid has no
                // such row.
                const QString desc = m_Grid.cellAt(0, u"desc").toString();
                if (!desc.isEmpty())
                    caption += u" - "_s + desc;
            }
        } else {
            trap.at(20);
            if (text.isEmpty())
                text = GetSearchDescription(false);
            caption = g_AppCaption + u' ' + TL(3738, u"- Suchergebnis '%1'"_s, text);
        }
        trap.at(30);
        m_sResultCaption = caption;
        m_Host.setCaption(caption);
    });
}

// Describes the search in words, short for the window title and with the compare options when
// SaveSearch is true. Without set-up texts the result is empty. Method 1 gives just the method's
// name in both cases.
QString ResultView::GetSearchDescription(bool SaveSearch) const
{
    QString s;
    ErrorTrap trap(u"GetSearchDescription"_s, kModule, { debugRef(SaveSearch), debugRef(s) });
    trap.run([&] {
        if (!m_SetupTexts)
            return;
        const SearchSetupTexts &t = *m_SetupTexts;
        trap.at(10);
        s = t.cboCompareMethod(SearchMethod);
        if (SearchMethod == 0) {
            trap.at(20);
            // For method 0 the list of criteria stands in place of the method's name.
            s.clear();
            for (int i = 0; i < int(SearchCriteria.size()); ++i) {
                if (SearchCriteria[size_t(i)] != 1)
                    continue;
                s += t.chkSuchKriterien(i);
                // Position 3 is the content criterion, the one with a compare mode and, when its
                // field is enabled, a percentage.
                if (SaveSearch && i == 3) {
                    s += u' ' + t.cboContentCompare();
                    if (t.txtContentComparePercentEnabled())
                        s += u" ("_s + t.txtContentComparePercent() + u"%)"_s;
                }
                s += u" + "_s;
            }
            // Removes the last " + ", so two criteria end as "A + B". With no criterion chosen the
            // text is empty and nothing is cut.
            if (s.size() > 3)
                s.chop(3);
        } else if (SearchMethod == 2 && SaveSearch) {
            trap.at(30);
            s += u" ("_s + t.cboSimiliarImagesAlgo() + u')';
            s += u" ("_s + t.txtSimilarPicsMatchPercent() + u"%)"_s;
            s += u" ("_s + t.cboSimilarImagesCompareSize() + u')';
            s += u" ("_s + TL(5645, u"%1-Bit"_s, t.cboSimilarImagesChecksumBits()) + u')';
        } else if (SearchMethod == 3 && SaveSearch) {
            trap.at(40);
            s += u" ("_s + TL(5646, u"%1s"_s, t.txtSimilarAudioSeconds()) + u')';
            s += u" ("_s + t.txtSimilarAudioMatch() + u"%)"_s;
            s += u" ("_s + t.cboSimilarAudioAlgo() + u')';
        } else if (SearchMethod == 4 && SaveSearch) {
            trap.at(50);
            s += u" ("_s + TL(5646, u"%1s"_s, t.txtAudioSecondsDiff()) + u')';
        }
    });
    return s;
}

// --- totals and status bar ----------------------------------------------------------

void ResultView::Init_StatusBar()
{
    m_Host.setPaneText(1, QString());
    for (const int pane : { 3, 4, 5 })
        m_Host.setPaneText(pane, u"-"_s);
}

// Writes the current counters into the root row and the status bar. An empty grid has no root, so
// the cells are skipped and the bar reports 0 groups.
void ResultView::ShowDupCount()
{
    ErrorTrap trap(u"ShowDupCount"_s, kModule);
    trap.run([&] {
        int groups = 0;
        trap.at(10);
        if (m_Grid.rowCount() > 0) {
            const TreeListRowId root = m_Grid.rowAt(0);
            // The root's direct children are the groups, so files are not counted here.
            groups = m_Grid.childCount(root);
            m_Grid.setCell(root, u"anz"_s, double(m_Counters.DupCount));
            m_Grid.setCell(root, u"size"_s, double(m_Counters.FilesizeAll));
            // The cell itself holds the number of bytes; a chosen size format supplies a separate
            // text for display.
            if (m_FormatSizeType != 0) {
                m_Grid.setDisplayTextAt(1, sizeColumn(),
                    FormatFileSizeA(
                        m_FormatSizeType, m_Grid.cellAt(0, u"size").toDouble(), m_sFormatSize, m_Locale));
            }
        }
        trap.at(20);
        m_Host.setPaneText(3, u' ' + TL(3689, u"Gruppen: %1"_s, groups) + u' ');
        m_Host.setPaneText(4,
            u' ' + TL(3690, u"Dateien: %1 \\ %2"_s, m_Counters.DupCountSelected, m_Counters.DupCount) + u' ');
        m_Host.setPaneText(5,
            u' '
                + TL(3691, u"Größe: %1 \\ %2"_s, FormatSizeAuto(m_Counters.FilesizeSelected, true, m_Locale),
                    FormatSizeAuto(m_Counters.FilesizeAll, true, m_Locale))
                + u' ');
    });
}

// Shows a file row as a full path and a group or root row as its name alone. For an archive member
// the path inside the archive is put between: "/data/a.zip", "docs" and "x.txt" give
// "/data/a.zip/docs/x.txt".
void ResultView::Report_ShowFilePathAtStatusbar(int listIndex)
{
    ErrorTrap trap(u"Report_ShowFilePathAtStatusbar"_s, kModule, { debugRef(listIndex) });
    trap.run([&] {
        const TreeListRowId row = m_Grid.rowAt(listIndex);
        if (!row)
            throw RuntimeError(9, u"Subscript out of range"_s);
        QString s;
        if (m_Grid.level(row) == 2) {
            s = m_Grid.cell(row, u"path").toString() + u'/';
            // A member at the top of its archive has no inner path; the test keeps a double slash
            // out of the text.
            const QString inside = m_Grid.cell(row, u"pathA").toString();
            if (m_Grid.cell(row, u"archiv").toInt() > 0 && !inside.isEmpty())
                s += inside + u'/';
        }
        s += m_Grid.cell(row, u"dupname").toString();
        m_Host.setPaneText(1, s);
    });
}

// --- shared helpers ---------------------------------------------------------------------

bool ResultView::refreshDue()
{
    // The program-wide refresh interval: 0.000017361 days, about 1.5 s.
    return m_Clock.elapsed() > m_LastRefresh + 1500;
}

void ResultView::setRefreshClock(std::function<qint64()> nowMs)
{
    m_Clock.now = std::move(nowMs);
    // The new clock may count from another start, so the last refresh is taken from it again; an
    // old value could make a refresh due at once or hold it back for a long time.
    m_LastRefresh = m_Clock.elapsed();
}

void ResultView::pumped()
{
    m_Host.DoEvents();
    // Taken after the events have run, so the time they needed does not count towards the next
    // interval.
    m_LastRefresh = m_Clock.elapsed();
}

// Asking also resets: a State above 0 goes back to SearchRunning as it is reported. A caller that
// gets true must act on it at once and not ask a second time for the same request.
bool ResultView::cancelRequested()
{
    if (m_Host.runControl().State.load() > 0) {
        m_Host.runControl().State.store(SearchRunning);
        return true;
    }
    return false;
}

// The current row wins over the first highlighted one. With neither the result is -1, which
// callers must test before they use it as a list index.
int ResultView::startRow() const
{
    const int current = m_Grid.currentIndex();
    if (current >= 0)
        return current;
    if (m_Grid.highlightedCount() > 0)
        return m_Grid.highlightedAt(0);
    return -1;
}

void ResultView::clearHighlights()
{
    if (m_Grid.highlightedCount() > 0)
        m_Grid.setHighlighted(-1, false);
}

void ResultView::highlightOnly(int listIndex)
{
    // Old highlights go first; cleared at the end, they would take the new one with them.
    clearHighlights();
    m_Grid.setCurrentIndex(listIndex);
    m_Grid.setHighlighted(listIndex, true);
}

// Unlike the status bar text this leaves out the path inside an archive, and it does not check
// that the row exists.
QString ResultView::rowPath(TreeListRowId row) const
{
    return m_Grid.cell(row, u"path").toString() + u'/' + m_Grid.cell(row, u"dupname").toString();
}

} // namespace velmor
