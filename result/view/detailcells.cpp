/*
 * Fills the grid cells that need a read of the file, one row per call, and notes in the row's
 * "GetFileInfo" bits which kinds were handled. The owner and hard link fills check that their
 * column is shown, settle the row, skip a cell filled earlier, then read, store and fit the
 * column. The picture and audio fills take their path from readablePath, which sends archive
 * members to their extracted copy. File_GetPathFromNode has to be set first, as without it
 * ordinary rows yield no path.
 */
#include "result/view/detailcells.h"

#include "platform/compat/errortrap.h"
#include "platform/files/filequeries.h"
#include "platform/formats/formatting.h"
#include "records/fileinforecord.h"
#include "result/view/resultcolumnlayout.h"
#include "search/compare/comparesettings.h"
#include "search/compare/mediafacts.h"
#include "platform/encoding/rtfescape.h"

namespace velmor {

using namespace Qt::StringLiterals;

namespace {
const QString kModule = u"frmDupSearch"_s;
constexpr int kFileLevel = 2;
} // namespace

// The four arguments are kept as references, so they must outlive this object.
DetailCells::DetailCells(
    TreeListModel &grid, ResultColumnLayout &columns, const CompareSettings &settings, MediaFacts &media)
    : m_Grid(grid)
    , m_Columns(columns)
    , m_Settings(settings)
    , m_Media(media)
{ }

void DetailCells::addBits(TreeListRowId row, int bits)
{
    // An empty cell reads as 0, and the OR keeps what other fills noted: hard links (2) followed
    // by owner (1) gives 3.
    const qint64 now = m_Grid.cell(row, u"GetFileInfo").toLongLong();
    m_Grid.setCell(row, u"GetFileInfo", now | bits);
}

void DetailCells::fit(int colID)
{
    // Only while automatic column widths (command 114) are on.
    m_Columns.Report_Resize_Columns(true, m_Columns.List_Folder_GetColIndexByID(colID));
}

QString DetailCells::readablePath(TreeListRowId row) const
{
    if (m_Grid.cell(row, u"archiv").toInt() > 0) {
        const QString tmp = m_Grid.cell(row, u"tmppath").toString();
        // A saved result may name any path here: only a plain name inside
        // the archive folder is used.
        if (tmp.isEmpty() || tmp.contains(u'/'))
            return {};
        const QString name = m_Grid.cell(row, u"dupname").toString();
        if (name.contains(u'/'))
            return {};
        // The three parts are joined without a separator, so m_ZipTempPath has to end in a slash.
        // A folder "/zip/", tmppath "3_" and name "m.png" give "/zip/3_m.png".
        return m_Settings.m_ZipTempPath + tmp + name;
    }
    // Calling an empty std::function would throw, so an unset one gives an empty path, which the
    // callers treat as nothing to read.
    return File_GetPathFromNode ? File_GetPathFromNode(row) : QString();
}

void DetailCells::File_ShowOwner(TreeListRowId &NodeX, int index)
{
    ErrorTrap trap(u"File_ShowOwner"_s, kModule, { debugRef(index) });
    trap.run([&] {
        if (!m_Columns.isColumnVisible(ColOwner))
            return;
        // The hidden-column test comes first, so for a hidden column NodeX stays as the caller
        // passed it.
        if (index != -1)
            NodeX = m_Grid.rowAt(index);
        if (!m_Grid.isValid(NodeX) || m_Grid.level(NodeX) != kFileLevel)
            return;
        if (!m_Grid.cell(NodeX, u"owner").toString().isEmpty())
            return;
        const QString owner = File_GetPathFromNode ? GetFileOwner(File_GetPathFromNode(NodeX)) : QString();
        m_Grid.setCell(NodeX, u"owner", owner);
        // Init_RichTextColumns points the owner column at "RTFowner" when Unicode support is on,
        // so both cells have to be written together.
        if (m_Settings.m_bUnicodeSupport)
            m_Grid.setCell(NodeX, u"RTFowner", GetRtfUnicodeEscapedString2(owner, true));
        addBits(NodeX, 1);
        fit(ColOwner);
    });
}

void DetailCells::File_ShowHardlinks(TreeListRowId &NodeX, int index)
{
    ErrorTrap trap(u"File_ShowHardlinks"_s, kModule, { debugRef(index) });
    trap.run([&] {
        if (!m_Columns.isColumnVisible(ColHardlinks))
            return;
        if (index != -1)
            NodeX = m_Grid.rowAt(index);
        if (!m_Grid.isValid(NodeX) || m_Grid.level(NodeX) != kFileLevel)
            return;
        // Tests for a value rather than for a number above 0, because a file with a single link is
        // stored as 0 and must not be read again.
        if (m_Grid.cell(NodeX, u"hardlinks").isValid())
            return;
        // Set before the read, so a failed read is not tried again.
        addBits(NodeX, 2);
        FileInfoRecord rec;
        QString error;
        const qint32 links
            = File_GetPathFromNode ? xGetHardlinkCount2(File_GetPathFromNode(NodeX), rec, error) : 0;
        // A file that could not be read is not a file with one link: its
        // cells stay empty.
        if (links <= 0)
            return;
        // A single link means the file has no other name; it is stored as 0 with the ID "-", while
        // two links are stored as 2 with a real key.
        if (links < 2) {
            m_Grid.setCell(NodeX, u"hardlinks", 0);
            m_Grid.setCell(NodeX, u"hardlinkID", u"-"_s);
        } else {
            m_Grid.setCell(NodeX, u"hardlinks", links);
            // The key is built from the record that xGetHardlinkCount2 received above, so the
            // count has to be read first.
            m_Grid.setCell(NodeX, u"hardlinkID", GetRecordHardlinkIDkey(rec, m_Settings.QuellSerialsAllSame));
            m_Grid.setTextColour(NodeX, m_Settings.m_HardlinkTextColor);
            // In a hard link search the row keeps its picture; the text colour is set either way.
            if (!m_Settings.m_Suche_Hardlink)
                m_Grid.setPicture(NodeX, 3);
        }
        fit(ColHardlinks);
    });
}

// One shown column of the two is enough to go on, and CheckColumnVisible false skips that test. On
// a false result the cells, the bit and MegaPixel are untouched. MegaPixel counts single pixels:
// 30 x 20 gives 600.
bool DetailCells::File_ShowPicWidthHeight(TreeListRowId NodeX, bool CheckColumnVisible, qint64 &MegaPixel)
{
    ErrorTrap trap(u"File_ShowPicWidthHeight"_s, kModule, {});
    return trap.run(
        [&] {
            if (CheckColumnVisible && !m_Columns.isColumnVisible(ColPicW)
                && !m_Columns.isColumnVisible(ColPicH))
                return false;
            const QString path = readablePath(NodeX);
            if (path.isEmpty())
                return false;
            qint32 width = 0, height = 0;
            QString extension;
            // The call answers with a text, and an empty one means success.
            if (!m_Media.GetPictureDimensionAll(path, width, height, extension).isEmpty())
                return false;
            m_Grid.setCell(NodeX, u"picW", width);
            m_Grid.setCell(NodeX, u"picH", height);
            // 64 bits: a large panorama passes 2^31 pixels.
            MegaPixel = qint64(width) * qint64(height);
            addBits(NodeX, 4);
            return true;
        },
        false);
}

void DetailCells::File_ShowMusic_Bitrate_Duration_SamplingRate(TreeListRowId NodeX)
{
    ErrorTrap trap(u"File_ShowMusic_Bitrate_Duration_SamplingRate"_s, kModule, {});
    trap.run([&] {
        if (!m_Columns.isColumnVisible(ColDuration) && !m_Columns.isColumnVisible(ColBitrate)
            && !m_Columns.isColumnVisible(ColSampling))
            return;
        const QString path = readablePath(NodeX);
        if (path.isEmpty())
            return;
        const QString name = m_Grid.cell(NodeX, u"dupname").toString();
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString ext = dot >= 0 ? name.mid(dot + 1).toLower() : QString();
        // The slashes on both sides force a whole match: "txt" is looked up as "/txt/" and is not
        // found in "/txt_not/". A name without a dot, or ending in one, has no extension and is
        // skipped.
        if (!ext.isEmpty() && audioExtensions.contains(u'/' + ext + u'/', Qt::CaseInsensitive)) {
            qint32 seconds = 0, bitRate = 0, samplingRate = 0;
            m_Media.GetMP3MediaInfo(path, seconds, bitRate, samplingRate);
            m_Grid.setCell(NodeX, u"AudioDurationVal", seconds);
            m_Grid.setCell(NodeX, u"AudioDuration", ConvertToHHMMSS(seconds));
            m_Grid.setCell(NodeX, u"AudioBitrate", bitRate);
            m_Grid.setCell(NodeX, u"AudioSamplingrate", samplingRate);
        }
        // Set for files that are not audio too, so the bit means handled, not that cells were
        // stored. A row without a readable path returned earlier and stays open for a later call.
        addBits(NodeX, 8);
    });
}

} // namespace velmor
