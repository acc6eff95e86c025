#pragma once

#include "filemanager/linksource.h"
#include "ui/runtime/treelist/treelistmodel.h"
#include "ui/runtime/treelist/treeliststyle.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace velmor {

struct ResultCounters;
struct SourceFolderContext;
struct SearchRunControl;
class Marking;

// What the result window hands the file manager when it opens it: the result grid and the
// parts that keep it and its totals, the source folders, the search log and the preview.
// The file manager keeps references only; the window outlives it.
struct FileManagerContext
{
    FileManagerContext(TreeListModel &grid, Marking &marking, ResultCounters &counters,
        const SourceFolderContext &sources, const QString &searchLogFile, SearchRunControl &run)
        : grid(grid)
        , marking(marking)
        , counters(counters)
        , sources(sources)
        , searchLogFile(searchLogFile)
        , run(run)
    { }

    TreeListModel &grid; // tvwPL
    Marking &marking; // removes rows and groups, refreshes group boxes, the undo
    ResultCounters &counters; // DupCountSelected and FilesizeSelected
    const SourceFolderContext &sources; // by source number (qnr): paths, protection, serials
    QString searchLogFile; // g_SearchLogFile: the batch appends its lines
    // The result window's run state: its ESC and the file manager's cancel
    // stop the batch through it (above 0), and the batch clears it at its end.
    SearchRunControl &run;

    // The file the preview shows (m_sLastVorschauDatei) and how to make it let go of it
    // (Report_FilePreview_Reset).
    QString previewFile;
    std::function<void()> releasePreview;
    // ShowDupCount: the result window's totals after the batch.
    std::function<void()> showDupCount;
    // The grid colour of hardlinked files (m_HardlinkTextColor).
    TreeListColour hardlinkTextColour = 0x008000;
    // Captions are kept in their escaped rich-text form (m_bUnicodeSupport).
    bool unicodeCaptions = false;
    // The archive temporary folder (m_ZipTempPath): extracted copies of members.
    QString zipTempPath;
    // The 7-Zip command line; empty: "7z" in the dep folder, else /usr/bin/7z.
    QString sevenZip;
    // The most names the batch gives one file; tests make it small.
    qint64 hardlinkCap = kMaxHardlinks;
    // The clock of the rename and sub-folder templates; empty: the current time.
    std::function<QDateTime()> clock;
};

} // namespace velmor
