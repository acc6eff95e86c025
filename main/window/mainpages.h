#pragma once

#include <QString>

#include <functional>

namespace velmor {

// The option pages: help topics, the F3 order, the page commands and the
// layout of the shown page inside the scroll container.

// F3: 0 -> 7 -> 2 -> 3 -> 4 -> 5 -> 6 -> 8 -> 1 -> 0; pages 9 to 12 stay.
qint32 NextOptionsPage(qint32 page);
// F1's topic of a page; "" for 6 and 8 to 12 (nothing opens).
QString KeyHelpTopic(qint32 page);
// Command 84's topic; "" where the help's start page shows instead.
QString PageHelpTopic(qint32 page);
// The help button of krFrame(index); methodIndex is cboCompareMethod's for
// frame 6. "" shows nothing.
QString FrameHelpTopic(qint32 frameIndex, qint32 methodIndex);
class SetupPages;
// Gives every frame of the topic table its help button; a click shows the
// frame's topic (frame 6 by the chosen method) through showTopic.
void InstallFrameHelpButtons(SetupPages &pages, const std::function<void(const QString &topic)> &showTopic);
// The page command checked while a page is shown (5 for page 0 ... 3 for 12).
qint32 PageCommandId(qint32 page);
// The page commands a switch clears (command 3 is not among them).
const qint32 *PageCommandsCleared(qint32 &count);
// Languages whose switch also turns Unicode display on.
bool LanguageTurnsUnicodeOn(qint32 languageId);

// Scroll-bar modes of the container: 2 automatic at top or left, 3 at bottom or right, 4 never.
enum ScrollBarMode : qint32 { ScrollAutoTopLeft = 2, ScrollAutoBottomRight = 3, ScrollNever = 4 };

// The layout of a shown page in twips.
struct PageLayoutInput
{
    qint32 page = 0;
    QString tag; // "width|height" of the page's design size
    qint32 containerWidth = 0, containerHeight = 0;
    qint32 pageLeft = 0, pageWidth = 0, pageHeight = 0; // as it stands now
    bool rightToLeft = false;
};
struct PageLayout
{
    qint32 scrollHorizontal = ScrollAutoBottomRight;
    qint32 scrollVertical = ScrollAutoBottomRight;
    qint32 left = 0, top = 0, width = 0, height = 0; // the page's new rectangle
};
// Pages 0, 3, 4, 5, 6 and 9 fill the container once it is strictly wider
// than their design width; the others keep their size and scroll.
PageLayout LayoutOptionPage(const PageLayoutInput &in);
bool PageFillsContainer(qint32 page);
// The design width of a page's tag (the text before "|"), 0 when it holds no number.
qint32 TagDesignWidth(const QString &tag);

// Page 0's controls in twips, from the page height and the window's inner width.
struct SourcePageLayout
{
    qint32 frame1Top, frame0Top, listHeight, listWidth, addButtonTop, addButtonLeft, frameWidth;
};
SourcePageLayout LayoutSourcePage(qint32 pageHeight, qint32 innerWidth, qint32 listTop, qint32 listLeft,
    qint32 frame0Height, qint32 frame1Height, qint32 addButtonWidth, qint32 twipsPerPixelY);

} // namespace velmor
