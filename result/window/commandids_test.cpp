/*
 * Checks that command ids built from a folder family and a source number decode back to that pair,
 * and that numbers outside the known ranges decode as Ignored. The first test goes through
 * SourceFolderCommandId and DecodeCommandId in turn; the second feeds plain numbers to the decoder
 * alone.
 */
#include "result/window/commandids.h"

#include <gtest/gtest.h>

using namespace velmor;

TEST(CommandIds, FamiliesDecodeAtTheirEdges)
{
    struct Case
    {
        FolderFamily family;
        qint32 folderEntryBase; // 0: none
    };
    const Case families[] = {
        { FolderFamily::Remove, 600 },
        { FolderFamily::SelectDupsOf, 700 },
        { FolderFamily::DeselectDupsOf, 800 },
        { FolderFamily::PickSelectWithinToolbar, 1700 },
        { FolderFamily::PickDeselectWithinToolbar, 1800 },
        { FolderFamily::PickSelectWithinMenu, 1700 },
        { FolderFamily::PickDeselectWithinMenu, 1800 },
        { FolderFamily::PickSelectDupsOf, 700 },
        { FolderFamily::PickDeselectDupsOf, 800 },
        { FolderFamily::PickRemove, 600 },
        { FolderFamily::Protect, 0 },
        { FolderFamily::SelectWithin, 1700 },
        { FolderFamily::DeselectWithin, 1800 },
    };
    for (const Case &c : families) {
        // 98 is the highest number a family takes: Remove with 98 expects entry 698, while 699 is
        // expected as Ignored in the next test.
        for (qint32 n : { 0, 1, 98 }) {
            const qint32 id = SourceFolderCommandId(c.family, n);
            const DecodedCommand d = DecodeCommandId(id);
            ASSERT_EQ(d.kind, DecodedCommand::SourceFolder) << id;
            EXPECT_EQ(d.family, c.family) << id;
            EXPECT_EQ(d.sourceNumber, n) << id;
            // Families may share a base: SelectDupsOf and PickSelectDupsOf both give 798 for
            // number 98. Protect expects 0 for each number.
            EXPECT_EQ(d.folderEntryId, c.folderEntryBase ? c.folderEntryBase + n : 0) << id;
        }
    }
}

TEST(CommandIds, RangesAndIgnoredIds)
{
    EXPECT_EQ(DecodeCommandId(1).kind, DecodedCommand::Fixed);
    EXPECT_EQ(DecodeCommandId(599).id, 599);
    const DecodedCommand bar = DecodeCommandId(5018);
    EXPECT_EQ(bar.kind, DecodedCommand::ToolbarMenuEntry);
    EXPECT_EQ(bar.id, 18);
    EXPECT_EQ(DecodeCommandId(5999).id, 999);
    // Number 99 of a family, the protection submenu, the gap and the top.
    for (qint32 ignored : { 0, -5, 699, 1099, 1599, 1600, 1899, 1900, 4999, 6000, 100000 })
        EXPECT_EQ(DecodeCommandId(ignored).kind, DecodedCommand::Ignored) << ignored;
}
