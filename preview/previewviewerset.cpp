/*
 * Shows one row of the result grid in the view that suits it and keeps the window's caption, icon
 * and status panels in step. Text, log and facts are filled in before the call returns; pictures
 * and media details go to a pool of workers that shares the caller's generation. A picture's
 * result comes back in a callback, which fills the boxes, writes the size into the row's cells or
 * reports the failure. The two archive methods turn a row into a member record, run the extraction
 * and store what has to outlast it.
 */
#include "preview/previewviewerset.h"

#include "preview/ihtmlview.h"
#include "preview/mediainfoview.h"
#include "preview/previewjob.h"
#include "preview/previewpicture.h"
#include "preview/previewtextview.h"
#include "ui/runtime/controls/picturebox.h"
#include "ui/runtime/controls/richtextbox.h"

#include "platform/compat/tl.h"
#include "platform/files/filequeries.h"
#include "platform/formats/formatting.h"
#include "platform/files/pathhelpers.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// The constant false lets a viewer set its reason and return in one statement.
bool notYet(QString &error, const char *viewer)
{
    error = QString::fromLatin1(viewer) + u" is not available in this build"_s;
    return false;
}

} // namespace

PreviewViewerSet::PreviewViewerSet(Views views, PreviewFrame &frame, PreviewRowCells &cells,
    MemberExtractHost &archives, PreviewGeneration generation)
    : m_views(views)
    , m_frame(frame)
    , m_cells(cells)
    , m_archives(archives)
    , m_generation(std::move(generation))
{
    m_pool.setMaxThreadCount(2);
}

PreviewViewerSet::~PreviewViewerSet()
{
    // Runs before any member is destroyed, so the pool is still whole while its workers finish; a
    // long decode holds up the destruction.
    m_pool.waitForDone();
}

void PreviewViewerSet::setView(const QString &caption, int iconKind)
{
    m_frame.setCaption(caption);
    // The caption changes with each file, the icon just with the kind. m_IconKind starts at 0,
    // which no kind uses, so the first view sets its icon.
    if (m_IconKind == iconKind)
        return;
    // Built once. A kind without an entry here would give the frame an empty icon name.
    static const QHash<int, QString> icons { { IconIE, u"ICON_IE"_s }, { IconWMP, u"ICON_WMP"_s },
        { IconEXIF, u"ICON_EXIF"_s }, { IconVLC, u"ICON_VLC"_s }, { IconWordPad, u"ICON_WORDPAD"_s },
        { IconMediaInfo, u"ICON_MEDIAINFO"_s }, { IconImageViewer, u"ICON_IMAGEVIEWER"_s },
        { IconUnknown, u"ICON_UNKNOWN"_s }, { IconLog, u"ICON_LOG"_s } };
    m_frame.setIcon(icons.value(iconKind));
    m_IconKind = iconKind;
}

bool PreviewViewerSet::showUnknownFormat(const QString &, const PreviewRow &row, QString &error)
{
    setView(TL(5445, u"Unbekanntes Dateiformat: %1"_s, row.dupname), IconUnknown);
    FactsRow facts;
    facts.dupname = row.dupname;
    facts.archiv = row.archiv;
    facts.path = m_cells.cell(row.rowId, u"path"_s);
    facts.pathA = m_cells.cell(row.rowId, u"pathA"_s);
    facts.fileSize = row.size;
    facts.columns = m_cells.factsColumns(row.rowId);
    // The callback holds a copy of the row id and not the row, and looks a cell up at the moment
    // it is asked.
    facts.cell = [this, id = row.rowId](const QString &key) { return m_cells.cell(id, key); };
    m_views.WebBrowser1.setVisible(true);
    m_views.WebBrowser1.WriteText(
        FilePreviewFactsPage(facts, error, colours, m_FormatSizeType, m_sFormatSize));
    m_views.WebBrowser1.setVisible(true);
    m_views.WebBrowser1.raise();
    return true;
}

bool PreviewViewerSet::showWordPad(const QString &path, const QString &name, const QString &key, QString &)
{
    setView(TL(5235, u"Microsoft WordPad"_s) + u" - "_s + name, IconWordPad);
    // The size is read from disk here, whereas the facts page takes the one stored in the row.
    m_frame.setPanelText(3, LoadWordPadView(m_views.rtfVorschau, path, key, xGetFileSizeByPath_W(path)));
    m_views.rtfVorschau.setVisible(true);
    m_views.rtfVorschau.raise();
    return true;
}

bool PreviewViewerSet::showLogFile(QString &)
{
    // logFile must be set by now: caption, text and panels 1 and 3 all come from it.
    setView(TL(3914, u"Protokoll"_s) + u" - "_s + xGetFileName(logFile), IconLog);
    LoadLogView(m_views.rtfVorschau, logFile);
    m_views.rtfVorschau.setVisible(true);
    m_views.rtfVorschau.raise();
    m_frame.setPanelText(1, logFile);
    m_frame.setPanelText(2, QString());
    m_frame.setPanelText(3, FormatSizeAuto(xGetFileSizeByPath_W(logFile), true));
    return true;
}

bool PreviewViewerSet::showPicture(const QString &path, const QString &key, const PreviewRow &row, QString &)
{
    setView(TL(3962, u"Bildbetrachter"_s) + u" - "_s + row.dupname, IconImageViewer);
    // An empty cell converts to 0, so the size counts as unknown and the loader is asked to read
    // it.
    const qint32 info = m_cells.cell(row.rowId, u"GetFileInfo"_s).toInt();
    PreviewPictureRequest request { path, key, row.size, PictureSizeKnown(info), colours.back };
    m_views.picVorschau.setVisible(true);
    m_views.picVorschau.raise();
    // Decoding runs apart; a failure then gets the error page like a
    // synchronous one would.
    RunPreviewJob<PreviewPictureResult>(
        m_pool, m_generation, &m_views.window, [request] { return LoadPreviewPicture(request); },
        [this, id = row.rowId, path](PreviewPictureResult result) {
            // Comes before the checks, so a failed or empty result is applied to both boxes as
            // well.
            ApplyPreviewPicture(result, m_views.picLoad, m_views.picVorschau);
            if (!result.ok) {
                // Hidden first, so that the picture box doesn't cover what the failure handler
                // shows.
                m_views.picVorschau.setVisible(false);
                if (asyncFailure)
                    asyncFailure(path, result.error);
                return;
            }
            if (result.kind == PreviewPictureResult::Kind::Empty) {
                m_frame.setPanelText(2, QString());
                m_frame.setPanelText(3, FormatSizeAuto(0, true));
                return;
            }
            if (result.kind != PreviewPictureResult::Kind::Picture)
                return; // icons leave the size cells and panel 2 alone
            if (result.sizeRead) {
                m_cells.setCell(id, u"picW"_s, QString::number(result.picW));
                m_cells.setCell(id, u"picH"_s, QString::number(result.picH));
                // Read again now, since the cell may have changed while the worker ran; the value
                // from the start of the show could undo that. A 3 becomes 7.
                const qint32 old = m_cells.cell(id, u"GetFileInfo"_s).toInt();
                m_cells.setCell(id, u"GetFileInfo"_s, QString::number(MarkPictureSizeKnown(old)));
            }
            // Taken from the cells, because result.picW and picH are filled in just when the size
            // was read in this run. Cells of 400 and 200 give 400x200.
            m_frame.setPanelText(2, m_cells.cell(id, u"picW"_s) + u'x' + m_cells.cell(id, u"picH"_s));
        });
    return true;
}

bool PreviewViewerSet::showMediaInfo(const QString &path, const QString &name, const QString &, QString &)
{
    // Checked before setView, so a refusal leaves caption and icon as they were.
    if (!MediaInfoOK)
        return false;
    setView(TL(5442, u"Media Info Viewer"_s) + u" - "_s + name, IconMediaInfo);
    return ShowMediaInfoAsync(
        m_views.WebBrowser1, m_pool, m_generation, &m_views.window, MediaInfoOK, path, colours);
}

bool PreviewViewerSet::showIE(const QString &, const QString &, const PreviewRow &, QString &error)
{
    // Like the three viewers below, this returns without calling setView, so the caption and icon
    // of the view before stay.
    return notYet(error, "The web view");
}

bool PreviewViewerSet::showEXIF(const QString &, const QString &, const PreviewRow &, QString &error)
{
    return notYet(error, "The EXIF page");
}

bool PreviewViewerSet::showWMP(const QString &, const QString &, QString &error, int)
{
    return notYet(error, "The media player");
}

bool PreviewViewerSet::showVLC(const QString &, const QString &, QString &error, int)
{
    return notYet(error, "VLC");
}

void PreviewViewerSet::showGroupThumbnails(const PreviewRow &, bool) { }

MemberRow PreviewViewerSet::memberRow(const PreviewRow &row)
{
    // Filled by position, pathA before path. Both are strings, so a swap would still compile.
    return { row.dupname, m_cells.cell(row.rowId, u"pathA"_s), m_cells.cell(row.rowId, u"path"_s), row.size,
        row.archiv, m_cells.cell(row.rowId, u"tmppath"_s) };
}

void PreviewViewerSet::storeMemberRow(const PreviewRow &row, const MemberRow &member)
{
    // Of all that an extraction may change in the record, just the temporary path goes back to the
    // grid; memberRow hands it to the next extraction.
    m_cells.setCell(row.rowId, u"tmppath"_s, member.tmppath);
}

QString PreviewViewerSet::createTempFileFromRar(const PreviewRow &row, QString &error)
{
    MemberRow member = memberRow(row);
    const QString copy = File_CreateTempFileFromRarByNode(m_archives, member, true, error);
    // Overwritten by each extraction of either kind, so extractionCancelled() speaks of the latest
    // one. Flag and path are stored before the return, whether or not a copy was made.
    m_extractionCancelled = member.cancelled;
    storeMemberRow(row, member);
    return copy;
}

QString PreviewViewerSet::createTempFileFrom7Zip(const PreviewRow &row, QString &error)
{
    MemberRow member = memberRow(row);
    const QString copy = File_CreateTempFileFrom7ZipByNode(m_archives, member, true, error);
    // Same steps as for Rar; a change to what is stored belongs in both.
    m_extractionCancelled = member.cancelled;
    storeMemberRow(row, member);
    return copy;
}

} // namespace velmor
