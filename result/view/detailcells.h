#pragma once

#include "ui/runtime/treelist/treelistmodel.h"

#include <QString>

#include <functional>

namespace velmor {

struct CompareSettings;
class MediaFacts;
class ResultColumnLayout;

// The detail cells of a file row that need the file itself (owner, hard
// links, picture size, audio length and rates), filled one row at a time
// when the user reaches the row. The row's "GetFileInfo" bits (1 owner, 2
// hard links, 4 picture size, 8 audio) say what is filled already.
class DetailCells
{
public:
    // Colour, archive folder and Unicode option come from the search's settings.
    DetailCells(
        TreeListModel &grid, ResultColumnLayout &columns, const CompareSettings &settings, MediaFacts &media);

    // The full path of a file row (the marking's File_GetPathFromNode).
    std::function<QString(TreeListRowId)> File_GetPathFromNode;
    // The audio-details extension list, "/mp3/wav/".
    QString audioExtensions;

    // index -1: NodeX as given; otherwise the row at that list index, which
    // the caller sees in NodeX.
    void File_ShowOwner(TreeListRowId &NodeX, int index);
    void File_ShowHardlinks(TreeListRowId &NodeX, int index);
    // True when width and height were stored; MegaPixel (width x height)
    // then holds the product.
    bool File_ShowPicWidthHeight(TreeListRowId NodeX, bool CheckColumnVisible, qint64 &MegaPixel);
    void File_ShowMusic_Bitrate_Duration_SamplingRate(TreeListRowId NodeX);

    // colIDs of the detail columns.
    enum : int {
        ColOwner = 8,
        ColHardlinks = 10,
        ColPicW = 12,
        ColPicH = 13,
        ColDuration = 15,
        ColBitrate = 16,
        ColSampling = 17
    };

private:
    // The file a picture or audio cell is read from: a member's extracted
    // copy, empty while it has none.
    QString readablePath(TreeListRowId row) const;
    void addBits(TreeListRowId row, int bits);
    void fit(int colID);

    TreeListModel &m_Grid;
    ResultColumnLayout &m_Columns;
    const CompareSettings &m_Settings;
    MediaFacts &m_Media;
};

} // namespace velmor
