#pragma once

#include "ui/runtime/treelist/treelistfont.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace velmor {

// Colours are VB colour values (0x00BBGGRR); NoColour keeps the inherited one.
using TreeListColour = qint32;
inline constexpr TreeListColour NoColour = -1;

// Display settings shared by a column, a level, a header or a single cell.
struct TreeListStyle
{
    enum Alignment { AlignLeft = 2, AlignCentre = 5, AlignRight = 8 };
    enum CheckKind { NoCheckBox = 0, TwoStateCheckBox = 1, ThreeStateCheckBox = 2 };

    QVariant tag;
    QString numberFormat; // sections split by ";": positive;negative;zero;empty
    int alignment = AlignLeft;
    int marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0; // twips
    bool richText = false;
    bool multiLine = false;
    std::optional<TreeListFont> font;
    TreeListColour backColour = NoColour;
    TreeListColour textColour = NoColour;
    int picture = 0;
    int picturePlacement = 0;
    bool titlePicture = false;
    QString displayText; // shown instead of the cell value when set
    bool hasDisplayText = false;
    int checkKind = NoCheckBox;
    int checkPictures[3] = { 0, 0, 0 };
};

} // namespace velmor
