/*
 * Holds the rules of the option pages that follow from a few inputs: the next page, the help topic
 * of a page or frame, the command of a page, and where a page and its parts are placed. The
 * lookups and layouts change nothing themselves; they return a result for the caller to apply.
 * InstallFrameHelpButtons is the exception, as it touches controls and connects their help buttons
 * to FrameHelpTopic. An empty topic means that there is no help for the place, and the caller
 * decides what to do then.
 */
#include "main/window/mainpages.h"

#include "app/base/addonmenu.h"
#include "main/setup/setuppageid.h"
#include "main/setup/setuppages.h"
#include "platform/compat/vbval.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/framew.h"

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// The gap LayoutSourcePage leaves below and between its parts, in twips like the sizes it is
// subtracted from.
constexpr qint32 kMargin = 225;
using P = SetupPageId;

} // namespace

// Nine pages form a ring that ends with General and starts again at Sources. A page outside it,
// such as Archives, returns itself, so a caller that steps until the page changes would not get
// away from there.
qint32 NextOptionsPage(qint32 page)
{
    switch (SetupPageId(page)) {
    case P::Sources:
        return PageNumber(P::Method);
    case P::Method:
        return PageNumber(P::SearchRun);
    case P::SearchRun:
        return PageNumber(P::FileFilters);
    case P::FileFilters:
        return PageNumber(P::FolderFilters);
    case P::FolderFilters:
        return PageNumber(P::Preview);
    case P::Preview:
        return PageNumber(P::SavedResults);
    case P::SavedResults:
        return PageNumber(P::Profiles);
    case P::Profiles:
        return PageNumber(P::General);
    case P::General:
        return PageNumber(P::Sources);
    default:
        return page;
    }
}

QString KeyHelpTopic(qint32 page)
{
    switch (SetupPageId(page)) {
    case P::Sources:
        return u"sourcefolder.htm"_s;
    case P::General:
        return u"options.htm"_s;
    case P::SearchRun:
        return u"searchoptions.htm"_s;
    case P::FileFilters:
        return u"filter_file.htm"_s;
    case P::FolderFilters:
        return u"filter_folder.htm"_s;
    case P::Preview:
        return u"filepreview.htm"_s;
    case P::Method:
        return u"search.htm"_s;
    default:
        return {};
    }
}

QString PageHelpTopic(qint32 page)
{
    switch (SetupPageId(page)) {
    case P::SavedResults:
        return u"stored_search_results.htm"_s;
    case P::Profiles:
        return u"profiles.htm"_s;
    case P::Archives:
        return u"search_archive.htm"_s;
    case P::Database:
        return u"search_database.htm"_s;
    default:
        // Pages without a case here share the topics of KeyHelpTopic, so a topic added there
        // serves both.
        return KeyHelpTopic(page);
    }
}

QString FrameHelpTopic(qint32 frameIndex, qint32 methodIndex)
{
    switch (frameIndex) {
    case 0:
        return u"filter_file.htm#filesize"_s;
    case 2:
        return u"filter_file.htm#options"_s;
    case 3:
        return u"filter_folder.htm#options"_s;
    case 4:
        return u"searchoptions.htm#during"_s;
    case 5:
        return u"searchoptions.htm#after"_s;
    case 6: {
        static const char *const topics[] = { "search.htm", "search_file_name.htm",
            "search_similar_pictures.htm", "search_similar_music.htm", "search.htm#audio", "search.htm" };
        // The index counts only for this frame. The click handler passes -1 when the method box is
        // missing, and that gives no topic instead of reading outside the array.
        return methodIndex >= 0 && methodIndex <= 5 ? QString::fromUtf8(topics[methodIndex]) : QString();
    }
    case 7:
        return u"options.htm"_s;
    case 8:
        return u"searchoptions.htm"_s;
    case 9:
        return u"options.htm#log"_s;
    case 10:
        return u"options.htm#design"_s;
    case 11:
        return u"search_file_content.htm"_s;
    case 12:
        return u"search_archive.htm"_s;
    case 22:
        return u"options.htm#list"_s;
    case 24:
        return u"search.htm#options"_s;
    default:
        return {};
    }
}

void InstallFrameHelpButtons(SetupPages &pages, const std::function<void(const QString &topic)> &showTopic)
{
    // Must match the cases of FrameHelpTopic: an index missing here gets no button, and one
    // missing there gets a button that does nothing.
    static const qint32 frames[] = { 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 22, 24 };
    for (qint32 index : frames) {
        // By name: the design frame (10) is the main window's own.
        FrameW *frame = pages.findChild<FrameW *>(u"krFrame(%1)"_s.arg(index));
        if (!frame)
            continue;
        frame->setShowHelpButton(true);
        // The frame is also the context object, so the connection ends with it. The handler refers
        // to pages, which must live as long as the frame, but keeps its own copy of showTopic.
        QObject::connect(frame, &FrameW::HelpButtonClick, frame, [&pages, index, showTopic] {
            // Read at the click, so the topic follows the method chosen at that time.
            const qint32 method
                = pages.method().cboCompareMethod ? pages.method().cboCompareMethod->ListIndex() : -1;
            const QString topic = FrameHelpTopic(index, method);
            if (!topic.isEmpty())
                showTopic(topic);
        });
    }
}

qint32 PageCommandId(qint32 page)
{
    // The position is the page number, so the order must follow SetupPageId: page 3 gives command
    // 6. A number that is no page gets 5, the command of the source page.
    static const qint32 ids[kSetupPageCount] = { 5, 9, 18, 6, 7, 8, 17, 4, 19, 74, 75, 76, 3 };
    return IsSetupPage(page) ? ids[page] : ids[PageNumber(P::Sources)];
}

const qint32 *PageCommandsCleared(qint32 &count)
{
    // The ids of PageCommandId without 3, twelve in all. The array is static, so the caller may
    // keep the pointer and must not free it.
    static const qint32 ids[] = { 4, 5, 6, 7, 8, 9, 17, 18, 19, 74, 75, 76 };
    count = qint32(std::size(ids));
    return ids;
}

bool LanguageTurnsUnicodeOn(qint32 languageId)
{
    // The languages whose add-on menu keeps its Unicode template are the same.
    return AddonMenuKeepsTemplate(languageId);
}

bool PageFillsContainer(qint32 page)
{
    switch (SetupPageId(page)) {
    case P::Sources:
    case P::FileFilters:
    case P::FolderFilters:
    case P::Preview:
    case P::SavedResults:
    case P::Log:
        return true;
    default:
        return false;
    }
}

qint32 TagDesignWidth(const QString &tag)
{
    // The width is the part before the first "|": "9000|x" gives 9000. Text that is not numeric
    // gives 0, so a container of any positive width counts as wider.
    const QString width = tag.section(QLatin1Char('|'), 0, 0);
    return IsNumeric(width) ? qint32(Val(width)) : 0;
}

PageLayout LayoutOptionPage(const PageLayoutInput &in)
{
    PageLayout out;
    // Starts from the page's own place and size, so the branches below only replace what differs.
    out.left = in.pageLeft;
    out.width = in.pageWidth;
    out.height = in.pageHeight;
    if (PageFillsContainer(in.page)) {
        // Strictly wider: with a design width of 9000, a container of 9000 keeps the page's width
        // and scrolls, and one of 9001 stretches the page.
        if (in.containerWidth > TagDesignWidth(in.tag)) {
            out.scrollHorizontal = ScrollNever;
            out.left = 0;
            out.width = in.containerWidth;
        } else {
            out.scrollHorizontal = ScrollAutoBottomRight;
        }
        // The height follows the container in both cases, so vertical scrolling is never needed
        // here.
        out.height = in.containerHeight;
        out.scrollVertical = ScrollNever;
    } else {
        out.scrollHorizontal = ScrollAutoBottomRight;
        out.scrollVertical = in.rightToLeft ? ScrollAutoTopLeft : ScrollAutoBottomRight;
        // Moves the page to the right edge: a width of 6000 in a container of 8000 gives left =
        // 2000.
        if (in.page == PageNumber(P::SearchRun) && in.rightToLeft)
            out.left = in.containerWidth - in.pageWidth;
    }
    return out;
}

SourcePageLayout LayoutSourcePage(qint32 pageHeight, qint32 innerWidth, qint32 listTop, qint32 listLeft,
    qint32 frame0Height, qint32 frame1Height, qint32 addButtonWidth, qint32 twipsPerPixelY)
{
    SourcePageLayout l;
    // Worked out from the bottom up, each line using the one before. With a page height of 8000,
    // frames of 2000 and 1000 and listTop 500, frame1Top is 6775, frame0Top 4550 and listHeight
    // 3825.
    l.frame1Top = pageHeight - frame1Height - kMargin;
    l.frame0Top = l.frame1Top - frame0Height - kMargin;
    l.listHeight = l.frame0Top - listTop - kMargin;
    // Leaves the same margin on both sides: 10000 wide with listLeft 200 gives 9600.
    l.listWidth = innerWidth - 2 * listLeft;
    l.addButtonTop = listTop + 4 * twipsPerPixelY;
    // Three button widths in from the list's right edge, so it needs listWidth first: 200 + 9600 -
    // 3 * 300 = 8900.
    l.addButtonLeft = listLeft + l.listWidth - 3 * addButtonWidth;
    l.frameWidth = l.listWidth;
    return l;
}

} // namespace velmor
