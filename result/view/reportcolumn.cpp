/*
 * Holds the constant table of the result grid's fixed columns and finds entries by colID or by
 * menu command. Init_DupGrid and Init_Treeview_Columns build the columns from it, so one entry
 * decides a column's cell key, caption, number format, alignment and stored visibility.
 */
#include "result/view/reportcolumn.h"

namespace velmor {

namespace {

constexpr const char16_t *kCount = u"*###,###,##0*;;;";

// Entries must stay in colID order without gaps, because ReportColumnById takes the position from
// the ID: colID 8 reads entry 7. Columns 1 and 4 have no settings key and no command, so their
// visibility is not a stored option.
const std::array<ReportColumn, kFixedColumns> kColumns { {
    { 1, u"", 3833, u"Gruppe - %1", u"", false, u"", u"", 0 },
    { 2, u"path", 4005, u"Dateipfad", u"", false, u"ColumnFilePath", u"1", 66 },
    { 3, u"pathA", 4018, u"Archivpfad", u"", false, u"ColumnZipPath", u"1", 67 },
    { 4, u"anz", 3834, u"Duplikate", kCount, true, u"", u"", 0 },
    { 5, u"size", 3835, u"Größe (Bytes)", kCount, true, u"ColumnSize", u"1", 68 },
    { 6, u"date", 3836, u"Änderungsdatum", u"", true, u"ColumnDateM", u"0", 62 },
    { 7, u"dateE", 3837, u"Erstellungsdatum", u"", true, u"ColumnDateC", u"0", 63 },
    { 8, u"owner", 3884, u"Besitzer", u"", false, u"ColumnOwner", u"0", 65 },
    { 9, u"attr2", 3838, u"Attribute", u"", false, u"ColumnAttr", u"0", 64 },
    { 10, u"hardlinks", 4070, u"Hardlinks", u"*###,###,##0*;;-;", true, u"ColumnHardlinks", u"0", 69 },
    { 11, u"similar", 5055, u"Übereinstimmung", u"*##0*%;;;", true, u"ColumnSimilar", u"0", 10 },
    { 12, u"picW", 5264, u"Breite", kCount, true, u"ColumnPicWidth", u"0", 17 },
    { 13, u"picH", 5265, u"Höhe", kCount, true, u"ColumnPicHeight", u"0", 19 },
    { 14, u"hardlinkID", 5454, u"Hardlink ID", u"", false, u"ColumnHardlinkID", u"0", 413 },
    { 15, u"AudioDuration", 5467, u"Dauer", u"", true, u"ColumnAudioDuration", u"0", 415 },
    { 16, u"AudioBitRate", 5468, u"Bitrate", kCount, true, u"ColumnAudioBitRate", u"0", 416 },
    { 17, u"AudioSamplingRate", 5469, u"Samplingrate", kCount, true, u"ColumnAudioSamplingRate", u"0", 417 },
} };

} // namespace

const std::array<ReportColumn, kFixedColumns> &ReportColumns()
{
    return kColumns;
}

const ReportColumn &ReportColumnById(int colID)
{
    // A colID outside 1..17 makes at() throw std::out_of_range; 0 wraps to a huge index and is
    // caught the same way.
    return kColumns.at(size_t(colID - 1));
}

int ReportColumnByCommand(int commandId)
{
    for (const ReportColumn &c : kColumns) {
        // Command 0 marks columns without a command, so asking for 0 must not find the first of
        // them.
        if (c.command != 0 && c.command == commandId)
            return c.colID;
    }
    return 0;
}

} // namespace velmor
