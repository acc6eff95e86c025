/*
 * Checks DetailCells against real files in a temporary tree, with a real grid and media reader and
 * only the column layout replaced. The fixture builds a root and a group, and file() adds rows
 * below them, which puts those rows on the level the owner and hard link fills accept. The tests
 * call a fill and then compare the cells, the "GetFileInfo" bits and the calls noted by the
 * layout.
 */
#include "result/view/detailcells.h"

#include "platform/files/filename.h"
#include "result/view/resultcolumnlayout.h"
#include "search/compare/comparesettings.h"
#include "search/compare/mediafactsimpl.h"
#include "tests/support/temptree.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <set>
#include <unistd.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// Places each column at the index equal to its colID, so the numbers in fitted can be compared
// with colIDs directly. Columns are shown unless a test puts them into hidden.
class Columns final : public ResultColumnLayout
{
public:
    int List_Folder_GetColIndexByID(int colID) const override { return colID; }
    bool isColumnVisible(int colID) const override { return !hidden.count(colID); }
    void Report_Resize_Columns(bool onlyIfAutomatic, int columnIndex) override
    {
        // The fills must ask for a fit that respects the automatic width setting, never a forced
        // one.
        EXPECT_TRUE(onlyIfAutomatic);
        fitted << columnIndex;
    }
    std::set<int> hidden;
    QList<int> fitted;
};

// Builds a mono PCM file with 8 bits a sample, so one frame is one byte: the data size equals
// frames and the byte rate equals rate. The numbers are copied in the machine's byte order, which
// has to be little-endian for a valid file.
QByteArray wav(int rate, int frames)
{
    QByteArray h;
    const auto u32 = [&](quint32 x) { h.append(reinterpret_cast<const char *>(&x), 4); };
    const auto u16 = [&](quint16 x) { h.append(reinterpret_cast<const char *>(&x), 2); };
    h.append("RIFF");
    // The RIFF size leaves out its own 8 bytes of the 44-byte header, which makes 36 plus the
    // samples.
    u32(36 + quint32(frames));
    h.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(quint32(rate));
    u32(quint32(rate));
    u16(1);
    u16(8);
    h.append("data");
    u32(quint32(frames));
    // Samples of 8 bits are unsigned, so 0x80 is the middle value and the sound is silence.
    return h + QByteArray(frames, char(0x80));
}

// Encodes a one-coloured picture in memory; the tests depend on its size alone.
QByteArray image(const char *format, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

class DetailCellsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_settings.m_HardlinkTextColor = 0x00ff00;
        // The slash at the end is needed, because the member's file name is appended directly.
        m_settings.m_ZipTempPath = m_tree.path() + u"/zip/"_s;
        // The last entry starts with "txt" so that a match on part of an extension would show up
        // in the audio test.
        m_cells.audioExtensions = u"/wav/mp3/txt_not/"_s;
        m_cells.File_GetPathFromNode = [this](TreeListRowId row) -> QString {
            return m_grid.cell(row, u"path").toString() + u'/' + m_grid.cell(row, u"dupname").toString();
        };
        m_root = m_grid.addChild(0, u"root"_s);
        m_group = m_grid.addChild(m_root, u"group"_s);
    }
    // Creates the file on disk and its row together. The name goes in as bytes and is converted
    // for the cell, as the grid holds text.
    TreeListRowId file(const QByteArray &name, const QByteArray &content = "x")
    {
        m_tree.createFile(name, content);
        const TreeListRowId row = m_grid.addChild(m_group, QString());
        m_grid.setCell(row, u"path", m_tree.path());
        m_grid.setCell(row, u"dupname", FileNameFromBytes(name));
        m_grid.setCell(row, u"archiv", 0);
        return row;
    }
    int bits(TreeListRowId row) const { return m_grid.cell(row, u"GetFileInfo").toInt(); }

    test::TempTree m_tree;
    TreeListModel m_grid;
    Columns m_columns;
    CompareSettings m_settings;
    MediaFactsImpl m_media;
    DetailCells m_cells { m_grid, m_columns, m_settings, m_media };
    TreeListRowId m_root = 0, m_group = 0;
};

TEST_F(DetailCellsTest, HardLinksHiddenColumnsRowIndexAndGroupRows)
{
    const TreeListRowId single = file("single.txt");
    const TreeListRowId linked = file("linked.txt");
    const QByteArray from = m_tree.pathBytes() + "/linked.txt", to = m_tree.pathBytes() + "/l2";
    // The second name raises the link count of linked.txt to 2; it gets no row of its own.
    ASSERT_EQ(::link(from.constData(), to.constData()), 0);
    const TreeListRowId gone = m_grid.addChild(m_group, QString());
    m_grid.setCell(gone, u"path", m_tree.path());
    m_grid.setCell(gone, u"dupname", u"missing"_s);

    // A hidden column does nothing, also through a row index.
    m_columns.hidden = { DetailCells::ColHardlinks, DetailCells::ColOwner };
    // Starts at 0 so that the later comparison with linked proves the index was resolved.
    TreeListRowId row = 0;
    m_cells.File_ShowHardlinks(row, m_grid.listIndex(linked));
    m_cells.File_ShowOwner(row, m_grid.listIndex(linked));
    EXPECT_EQ(bits(linked), 0);
    m_columns.hidden.clear();

    // Group and root rows are no file rows.
    TreeListRowId g = m_group;
    m_cells.File_ShowHardlinks(g, -1);
    m_cells.File_ShowOwner(g, -1);
    EXPECT_FALSE(m_grid.cell(m_group, u"hardlinks").isValid());
    EXPECT_EQ(bits(m_group), 0);

    m_cells.File_ShowHardlinks(row, m_grid.listIndex(linked));
    EXPECT_EQ(row, linked); // the caller sees the row of the index
    EXPECT_EQ(m_grid.cell(linked, u"hardlinks").toInt(), 2);
    // A real key is expected here, since "-" is kept for files with one link.
    EXPECT_NE(m_grid.cell(linked, u"hardlinkID").toString(), u"-"_s);
    EXPECT_EQ(m_grid.textColour(linked), 0x00ff00);
    EXPECT_EQ(m_grid.picture(linked), 3);
    EXPECT_EQ(bits(linked), 2);

    TreeListRowId s = single;
    m_cells.File_ShowHardlinks(s, -1);
    // The file has one link, yet the cell holds 0, as there is no other name to report.
    EXPECT_EQ(m_grid.cell(single, u"hardlinks").toInt(), 0);
    EXPECT_EQ(m_grid.cell(single, u"hardlinkID").toString(), u"-"_s);
    EXPECT_NE(m_grid.picture(single), 3);

    // A failed read leaves both cells empty, with the bit set.
    TreeListRowId x = gone;
    m_cells.File_ShowHardlinks(x, -1);
    EXPECT_FALSE(m_grid.cell(gone, u"hardlinks").isValid());
    EXPECT_FALSE(m_grid.cell(gone, u"hardlinkID").isValid());
    EXPECT_EQ(bits(gone), 2);

    m_cells.File_ShowOwner(s, -1);
    EXPECT_FALSE(m_grid.cell(single, u"owner").toString().isEmpty());
    // 2 from the hard link fill above and 1 from the owner fill, joined in one cell.
    EXPECT_EQ(bits(single), 3);
    EXPECT_TRUE(m_columns.fitted.contains(DetailCells::ColOwner));
}

TEST_F(DetailCellsTest, PictureSizesMembersAndCapitalExtensions)
{
    const TreeListRowId png = file("p.png", image("PNG", 30, 20));
    // The capital extension must not keep the picture from being read.
    const TreeListRowId jpg = file("C.JPG", image("JPEG", 7, 9));
    const TreeListRowId txt = file("t.txt");
    qint64 mega = -1;
    m_columns.hidden = { DetailCells::ColPicW, DetailCells::ColPicH };
    EXPECT_FALSE(m_cells.File_ShowPicWidthHeight(png, true, mega));
    // Without the column check the picture is read anyway.
    EXPECT_TRUE(m_cells.File_ShowPicWidthHeight(png, false, mega));
    // 30 x 20 pixels, the plain product and not millions.
    EXPECT_EQ(mega, 600);
    EXPECT_EQ(m_grid.cell(png, u"picW").toInt(), 30);
    EXPECT_EQ(m_grid.cell(png, u"picH").toInt(), 20);
    EXPECT_EQ(bits(png), 4);
    EXPECT_TRUE(m_cells.File_ShowPicWidthHeight(jpg, false, mega));
    EXPECT_EQ(mega, 63);
    EXPECT_FALSE(m_cells.File_ShowPicWidthHeight(txt, false, mega));
    EXPECT_FALSE(m_grid.cell(txt, u"picW").isValid());
    // Unlike a failed hard link read, a failed picture read sets no bit.
    EXPECT_EQ(bits(txt), 0);

    // A member: its extracted copy, nothing while it has none.
    m_tree.createFile("zip/3_m.png", image("PNG", 5, 4));
    // The member gets no "path" cell, so its picture can only come from the archive folder.
    const TreeListRowId member = m_grid.addChild(m_group, QString());
    m_grid.setCell(member, u"archiv", 2);
    m_grid.setCell(member, u"dupname", u"m.png"_s);
    EXPECT_FALSE(m_cells.File_ShowPicWidthHeight(member, false, mega));
    m_cells.File_ShowMusic_Bitrate_Duration_SamplingRate(member);
    // Without a copy the audio fill stops before it sets its bit, so the row can be filled once
    // the copy exists.
    EXPECT_EQ(bits(member), 0);
    m_grid.setCell(member, u"tmppath", u"3_"_s);
    EXPECT_TRUE(m_cells.File_ShowPicWidthHeight(member, false, mega));
    // The prefix "3_" and the name "m.png" lead to the copy of 5 x 4 pixels.
    EXPECT_EQ(mega, 20);
    // A copy path from a forged result file is not followed.
    m_grid.setCell(member, u"tmppath", u"../../etc/"_s);
    EXPECT_FALSE(m_cells.File_ShowPicWidthHeight(member, false, mega));
}

TEST_F(DetailCellsTest, AudioLengthsRatesAndOtherFiles)
{
    const TreeListRowId two = file("two.wav", wav(8000, 20000)); // 2.5 s: halves go to even
    const TreeListRowId four = file("four.wav", wav(8000, 28000)); // 3.5 s
    const TreeListRowId txt = file("t.txt");
    m_cells.File_ShowMusic_Bitrate_Duration_SamplingRate(two);
    m_cells.File_ShowMusic_Bitrate_Duration_SamplingRate(four);
    m_cells.File_ShowMusic_Bitrate_Duration_SamplingRate(txt);
    EXPECT_EQ(m_grid.cell(two, u"AudioDurationVal").toInt(), 2);
    EXPECT_EQ(m_grid.cell(two, u"AudioDuration").toString(), u"0:02"_s);
    EXPECT_EQ(m_grid.cell(two, u"AudioSamplingrate").toInt(), 8000);
    // 8000 samples a second of 8 bits each make 64000 bits a second.
    EXPECT_EQ(m_grid.cell(two, u"AudioBitrate").toInt(), 64000);
    EXPECT_EQ(m_grid.cell(four, u"AudioDurationVal").toInt(), 4);
    EXPECT_EQ(bits(two), 8);
    // A text file gets the bit and no cells.
    EXPECT_EQ(bits(txt), 8);
    // "txt" must not match the list entry "txt_not".
    EXPECT_FALSE(m_grid.cell(txt, u"AudioDuration").isValid());
    // All three columns hidden: nothing.
    const TreeListRowId hidden = file("h.wav", wav(8000, 8000));
    m_columns.hidden = { DetailCells::ColDuration, DetailCells::ColBitrate, DetailCells::ColSampling };
    m_cells.File_ShowMusic_Bitrate_Duration_SamplingRate(hidden);
    EXPECT_EQ(bits(hidden), 0);
}

} // namespace
} // namespace velmor
