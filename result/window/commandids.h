#pragma once

#include "ui/runtime/commandbars/commandtable.h"

#include <QtGlobal>

namespace velmor {

// The fixed commands (ids below 600) by the numbers the bars and the
// stored layouts, visibility and key bindings carry; twins on the menu bar
// and a toolbar keep their own ids. Menus that open (Popup, ButtonPopup)
// carry an id but are never executed.
enum class ResultCommand : qint32 {
    // File and window.
    Preview = 1,
    ShowLog = 18,
    SaveAndClose = 21,
    Close = 22,
    FileManager = 23,
    Export = 25,
    Save = 28,
    Print = 31,
    SaveAs = 44,
    SaveAndQuit = 71,
    Quit = 72,
    ShowLogMenu = 100,
    SaveAndCloseMenu = 101,
    CloseMenu = 102,
    EditShortcuts = 118,
    Help = 120,
    FileManagerMenu = 207,
    RestoreFromTray = 424,
    // Groups: expand, collapse, jump.
    CollapseAll = 2,
    ExpandAll = 3,
    ExpandAllSelected = 4,
    ExpandTwoUnselected = 5,
    ExpandWithSelected = 6,
    ExpandWithoutSelected = 7,
    PrevOpenGroup = 70,
    NextOpenGroup = 73,
    PrevGroup = 74,
    NextGroup = 75,
    PrevUnselectedFile = 78,
    NextUnselectedFile = 79,
    PrevSelectedFile = 97,
    NextSelectedFile = 98,
    ExpandAllMenu = 201,
    CollapseAllMenu = 202,
    ExpandWithSelectedMenu = 211,
    ExpandWithoutSelectedMenu = 212,
    ExpandAllSelectedMenu = 213,
    ExpandTwoUnselectedMenu = 214,
    ExpandMoreThan = 223,
    ExpandDifferentNames = 332,
    ExpandDifferentNamesNoExtension = 338,
    // Columns, sizes, font, grid.
    FitColumns = 9,
    ColumnMatch = 10,
    ColumnWidth = 17,
    ColumnHeight = 19,
    SizeBytes = 34,
    SizeKilobytes = 35,
    SizeMegabytes = 36,
    SizeGigabytes = 37,
    FontSmaller = 38,
    FontLarger = 39,
    SizeDecimals = 40,
    ColumnModified = 62,
    ColumnCreated = 63,
    ColumnAttributes = 64,
    ColumnOwner = 65,
    ColumnPath = 66,
    ColumnArchivePath = 67,
    ColumnSize = 68,
    ColumnHardlinks = 69,
    ColumnsMenu = 91,
    SizeMenu = 92,
    AutoFitColumns = 114,
    FitAllRows = 116,
    IgnoreHeaderOnFit = 121,
    IgnoreHeaderOnFitToolbar = 137,
    FileInfoSymbols = 144,
    SelectFont = 253,
    PropertiesInColumn = 254,
    NoGridLines = 259,
    HorizontalGridLines = 260,
    VerticalGridLines = 261,
    AllGridLines = 262,
    HideGroupsWithoutSelected = 390,
    HideGroupsAllSelected = 391,
    HideGroupsSomeSelected = 392,
    ColumnHardlinkId = 413,
    ColumnDuration = 415,
    ColumnBitrate = 416,
    ColumnSamplingRate = 417,
    // Find.
    FindBox = 50,
    FindForward = 51,
    // Carried by no control: ignored.
    Unused = 52,
    FindBackward = 77,
    FindMatchCase = 93,
    FindWildcards = 94,
    FindAllColumns = 95,
    FindWrapAround = 96,
    IgnoreSelectedFiles = 242,
    FindGroupsAndFiles = 255,
    FindGroupsOnly = 256,
    FindFilesOnly = 257,
    // Marking rules.
    SelectAll = 11,
    DeselectAll = 12,
    SelectAllButFirst = 13,
    SelectAllButLast = 14,
    KeepNewestMenu = 24,
    InvertSelection = 26,
    KeepNewestByModified = 27,
    SelectWithinFolderMenu = 29,
    DeselectWithinFolderMenu = 30,
    SelectOnlyFirst = 32,
    SelectOnlyLast = 33,
    KeepNewestByCreated = 41,
    KeepOldestByModified = 42,
    KeepOldestByCreated = 43,
    KeepSmallest = 53,
    KeepBiggest = 54,
    SelectionModeMenu = 80,
    ModeAllGroups = 81,
    ModeOpenGroups = 82,
    ModeClosedGroups = 83,
    ModeGroupsWithoutSelected = 84,
    ModeGroupsAllSelected = 85,
    ModeGroupsSomeSelected = 86,
    ModeMarkedGroups = 87,
    ModeUnmarkedGroups = 88,
    SelectWithinFolderList = 150,
    DeselectWithinFolderList = 151,
    SelectDupsOfFolderList = 152,
    DeselectDupsOfFolderList = 153,
    SelectAllButFirstMenu = 203,
    SelectAllButLastMenu = 204,
    SelectAllMenu = 205,
    DeselectAllMenu = 206,
    KeepNewestList = 208,
    KeepOldestList = 209,
    InvertSelectionMenu = 210,
    SelectOnlyFirstMenu = 218,
    SelectOnlyLastMenu = 219,
    KeepSmallestMenu = 221,
    KeepBiggestMenu = 222,
    KeepShortestName = 225,
    KeepLongestName = 226,
    KeepShortestPath = 227,
    KeepLongestPath = 228,
    SelectByName = 229,
    ToggleGroup = 230,
    DeselectByName = 231,
    SelectByPath = 234,
    DeselectByPath = 235,
    SelectMatchAtLeast = 236,
    SelectMatchAtMost = 237,
    KeepMostMegapixels = 238,
    Undo = 239,
    SelectBySizeMenu = 243,
    SelectSmallerThan = 244,
    SelectSameSize = 245,
    SelectBiggerThan = 246,
    SelectWithoutHardlinks = 249,
    MarkAllFiles = 258,
    // Pruning.
    RemoveGroupsWithCount = 8,
    RemoveFolderMenu = 160,
    RemoveGroupsWithCountMenu = 215,
    RemoveMarkedGroups = 216,
    RemoveMissingFiles = 217,
    RemoveSelectedFiles = 220,
    RemoveHardlinkOnlyGroups = 224,
    RemoveGroupsNotInAllSources = 232,
    RemoveAllSelectedGroups = 233,
    RemoveHardlinks = 247,
    RemoveSomeSelectedGroups = 248,
    RemoveArchiveOnlyGroups = 252,
    RemoveSameHardlinkIdGroups = 414,
    // Options and bars.
    ConfirmDelete = 110,
    AskToSaveOnClose = 111,
    LargeIcons = 113,
    ThumbnailSize = 115,
    HideAllToolbars = 122,
    ToolbarsMenu = 130,
    ToolbarFile = 131,
    ToolbarGroups = 132,
    ToolbarFind = 133,
    ToolbarSelection = 134,
    ToolbarFilter = 135,
    ToolbarColumns = 136,
    TrayIcon = 251,
    ToolbarPreview = 400,
    // The file and marked-files context menus.
    PreviewRemoveExtension = 240,
    PreviewAddVlc = 241,
    FileProperties = 301,
    SelectOthersInGroup = 302,
    SelectSameFolder = 303,
    DeselectSameFolder = 304,
    SelectFolderTree = 305,
    DeselectFolderTree = 306,
    DeleteFile = 307,
    DeleteOthers = 308,
    AddFileFilter = 309,
    AddFolderFilter = 310,
    PreviewAddText = 311,
    PreviewAddWeb = 312,
    OpenFolder = 313,
    OpenFile = 314,
    ShellContextMenu = 315,
    RecycleFile = 316,
    RecycleOthers = 317,
    PreviewAddMedia = 318,
    CompareFiles = 319,
    RemoveMarkedFiles = 320,
    SelectMarkedFiles = 321,
    ToggleFile = 322,
    DeleteMarkedFiles = 323,
    DeselectMarkedFiles = 324,
    CopyPathAndName = 325,
    CopyName = 326,
    CopyPath = 327,
    RemoveFile = 328,
    RenameFile = 329,
    OpenFileWith = 331,
    CopyFile = 333,
    MoveFile = 334,
    SwapFileNames = 336,
    InvertGroupSelection = 337,
    OpenWithExternalProgram = 380,
    CopyMarkedFiles = 383,
    MoveMarkedFiles = 384,
    MoveToTop = 385,
    PreviewAddPictures = 422,
    // The preview: its window, viewers, text view and browser.
    TextViewCopy = 361,
    TextViewWrap = 362,
    BrowserWrap = 381,
    BrowserCopy = 382,
    ViewerText = 401,
    ViewerWeb = 402,
    ViewerMedia = 403,
    ViewerPictures = 404,
    ViewerVlc = 405,
    ViewerExif = 406,
    ViewerMediaInfo = 407,
    PreviewWindow = 410,
    PreviewOnTop = 411,
    PreviewInTaskbar = 412,
    BrowserSelectAll = 421,
};

class CommandBarControl;

// The window's one table of fixed commands: each handler is given the
// executed control.
using ResultCommandTable = CommandTable<ResultCommand, CommandBarControl &>;

// The per-source-folder command families: base id + source number n.
enum class FolderFamily {
    Remove = 600, // the folder path: remove its files from the result
    SelectDupsOf = 700,
    DeselectDupsOf = 800,
    PickSelectWithinToolbar = 900, // "..." beside the Auswahl toolbar's entries
    PickDeselectWithinToolbar = 1000,
    PickSelectWithinMenu = 1100, // "..." beside the menu bar's entries
    PickDeselectWithinMenu = 1200,
    PickSelectDupsOf = 1300,
    PickDeselectDupsOf = 1400,
    PickRemove = 1500,
    Protect = 1601,
    SelectWithin = 1700,
    DeselectWithin = 1800,
};

// What an executed id stands for, before any action is looked up.
struct DecodedCommand
{
    enum Kind { Ignored, Fixed, ToolbarMenuEntry, SourceFolder };
    Kind kind = Ignored;
    qint32 id = 0; // Fixed: the id; ToolbarMenuEntry: the control it stands for
    FolderFamily family = FolderFamily::Remove;
    qint32 sourceNumber = 0; // 0..98
    // The entry whose caption names the folder: the id itself, or for a "..."
    // entry the folder-path entry it sits beside (0 for the protection switch).
    qint32 folderEntryId = 0;
};

// The largest source number the id scheme keeps apart (99 per family).
inline constexpr qint32 kMaxSourceNumber = 98;

// Decodes an id: fixed commands below 600, the families from 600 to 1899 (a
// source number over 98 and the protection submenu 1600 itself are ignored),
// a toolbar's own context menu 5000 to 5999; 1900 to 4999 and 6000 on, and
// ids below 1, are ignored.
DecodedCommand DecodeCommandId(qint32 id);

// The family entry's id for a source number.
inline qint32 SourceFolderCommandId(FolderFamily family, qint32 sourceNumber)
{
    return qint32(family) + sourceNumber;
}

} // namespace velmor
