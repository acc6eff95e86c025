/*
 * Checks the page tables, both page layouts, the theme table and the frame help buttons against
 * fixed expected values. The first four tests call plain functions with numbers and compare what
 * comes back. The last one builds real setup pages, installs the help buttons, clicks two of them
 * and collects the topics through the callback. A change to a table or a layout rule therefore
 * needs its expected values changed here too.
 */
#include "main/window/mainpages.h"
#include "main/window/themes.h"
#include "main/setup/setuppages.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/framew.h"

#include <QToolButton>

#include <QList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(MainPages, F3CyclesThroughThePagesAndHelpTopics)
{
    qint32 page = 0;
    QList<qint32> seen;
    // Nine pages form the ring, so ten steps visit each one once and then reach 7 again, which
    // proves the wrap through 0.
    for (int i = 0; i < 10; ++i) {
        page = NextOptionsPage(page);
        seen << page;
    }
    EXPECT_EQ(seen, (QList<qint32> { 7, 2, 3, 4, 5, 6, 8, 1, 0, 7 }));
    for (qint32 p : { 9, 10, 11, 12 })
        EXPECT_EQ(NextOptionsPage(p), p);
    EXPECT_EQ(KeyHelpTopic(0), u"sourcefolder.htm"_s);
    EXPECT_EQ(KeyHelpTopic(7), u"search.htm"_s);
    for (qint32 p : { 6, 8, 9, 10, 11, 12 })
        EXPECT_TRUE(KeyHelpTopic(p).isEmpty()) << p;
    // Page 6 has a topic here although KeyHelpTopic gives none for it above: the two functions
    // answer from different rules and must not be merged.
    EXPECT_EQ(PageHelpTopic(6), u"stored_search_results.htm"_s);
    EXPECT_EQ(PageHelpTopic(11), u"search_database.htm"_s);
    EXPECT_TRUE(PageHelpTopic(9).isEmpty());
    // The second argument decides for frame 6: 3 and 5 give different topics and 6 gives none.
    EXPECT_EQ(FrameHelpTopic(6, 3), u"search_similar_music.htm"_s);
    EXPECT_EQ(FrameHelpTopic(6, 5), u"search.htm"_s);
    EXPECT_TRUE(FrameHelpTopic(6, 6).isEmpty());
    EXPECT_TRUE(FrameHelpTopic(1, 0).isEmpty());
    EXPECT_EQ(FrameHelpTopic(22, 0), u"options.htm#list"_s);
    EXPECT_EQ(PageCommandId(12), 3);
    EXPECT_EQ(PageCommandId(0), 5);
    EXPECT_TRUE(LanguageTurnsUnicodeOn(8));
    EXPECT_FALSE(LanguageTurnsUnicodeOn(9));
    EXPECT_TRUE(LanguageTurnsUnicodeOn(888888));
}

TEST(MainPages, LayoutFillsOnlyWhenStrictlyWider)
{
    const struct
    {
        qint32 page;
        const char *tag;
        qint32 container;
        bool rtl;
        qint32 h, v, width, left;
    } cases[] = {
        // Exactly as wide: the page keeps its width and scrolls sideways.
        { 0, "10635|6765", 10635, false, ScrollAutoBottomRight, ScrollNever, 10000, 50 },
        // One twip wider: stretched, no horizontal bar.
        { 0, "10635|6765", 10636, false, ScrollNever, ScrollNever, 10636, 0 },
        // Shrunk after a stretch: the width stays.
        { 3, "10455|8220", 9000, false, ScrollAutoBottomRight, ScrollNever, 10000, 50 },
        // No number in the tag: width 0, always filled.
        { 6, "", 100, false, ScrollNever, ScrollNever, 100, 0 },
        // Scrolling pages keep their size; Arabic puts the vertical bar left.
        { 1, "9465|16710", 20000, false, ScrollAutoBottomRight, ScrollAutoBottomRight, 10000, 50 },
        { 7, "13755|10200", 20000, true, ScrollAutoBottomRight, ScrollAutoTopLeft, 10000, 50 },
        // Page 2 in Arabic is aligned to the right edge.
        { 2, "10665|8475", 20000, true, ScrollAutoBottomRight, ScrollAutoTopLeft, 10000, 10000 },
    };
    // Every row starts from the same page, 10000 wide and 7000 high at left 50, in a container
    // 5000 high. An expected 10000 or 50 thus means that the layout left the value alone.
    for (const auto &c : cases) {
        PageLayoutInput in;
        in.page = c.page;
        in.tag = QString::fromUtf8(c.tag);
        in.containerWidth = c.container;
        in.containerHeight = 5000;
        in.pageLeft = 50;
        in.pageWidth = 10000;
        in.pageHeight = 7000;
        // Right-to-left moves the vertical bar for pages 7 and 2, but only page 2 changes its left
        // edge: 20000 - 10000 = 10000, while page 7 stays at 50.
        in.rightToLeft = c.rtl;
        const PageLayout l = LayoutOptionPage(in);
        EXPECT_EQ(l.scrollHorizontal, c.h) << c.page << " " << c.container;
        EXPECT_EQ(l.scrollVertical, c.v) << c.page;
        EXPECT_EQ(l.width, c.width) << c.page << " " << c.container;
        EXPECT_EQ(l.left, c.left) << c.page;
        // The height does not depend on the width rule. Page 0 in a container of 10635 keeps its
        // width of 10000 and still gets the height 5000, which is why its vertical bar is off.
        EXPECT_EQ(l.height, PageFillsContainer(c.page) ? 5000 : 7000) << c.page;
    }
    EXPECT_EQ(TagDesignWidth(u"10635|6765"_s), 10635);
    EXPECT_EQ(TagDesignWidth(u"x|1"_s), 0);
}

TEST(MainPages, SourcePageMargins)
{
    // The positions build on each other from the bottom up: 9000 - 900 - 225 = 7875 for frame 1,
    // 7875 - 1200 - 225 = 6450 for frame 0, and 6450 - 600 - 225 = 5625 for the list height.
    const SourcePageLayout l = LayoutSourcePage(9000, 12000, 600, 225, 1200, 900, 300, 15);
    EXPECT_EQ(l.frame1Top, 9000 - 900 - 225);
    EXPECT_EQ(l.frame0Top, l.frame1Top - 1200 - 225);
    EXPECT_EQ(l.listHeight, l.frame0Top - 600 - 225);
    EXPECT_EQ(l.listWidth, 12000 - 450);
    EXPECT_EQ(l.addButtonTop, 660);
    EXPECT_EQ(l.addButtonLeft, 225 + l.listWidth - 900);
    EXPECT_EQ(l.frameWidth, l.listWidth);
}

TEST(MainPages, ThemeTable)
{
    EXPECT_EQ(CommandBarThemeOf(14).value, 16);
    EXPECT_STREQ(CommandBarThemeOf(14).file, "VisualStudio2015Blue.ini");
    EXPECT_STREQ(CommandBarThemeOf(14).library, "style6.dll");
    // Themes without a style library, paired by position with their values below: theme 12 gives 3
    // and theme 13 gives 2, so a value is not simply its index.
    const qint32 plain[] = { 1, 3, 4, 7, 12, 13, 16 };
    const qint32 values[] = { 1, 0, 4, 7, 3, 2, 9 };
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(CommandBarThemeOf(plain[i]).library, nullptr);
        EXPECT_EQ(CommandBarThemeOf(plain[i]).value, values[i]);
    }
    // Just outside both ends of the table, -1 and 22 fall back to the first entry.
    EXPECT_STREQ(CommandBarThemeOf(-1).file, "Office2013White.ini");
    EXPECT_EQ(CommandBarThemeOf(22).value, 12);
    EXPECT_EQ(ToolbarFontPoints(0), 8);
    EXPECT_EQ(ToolbarFontPoints(4), 12);
}

TEST(MainPages, FrameHelpButtonsShowTheirTopics)
{
    SetupPages p;
    p.Init_Controls();
    QStringList shown;
    InstallFrameHelpButtons(p, [&shown](const QString &topic) { shown << topic; });
    // An assertion that stops the test, because the next line uses the button's pointer.
    ASSERT_TRUE(p.archives().krFrame12->helpButton());
    p.archives().krFrame12->helpButton()->click();
    // Chosen after the buttons were installed, so the topic must be worked out at the click and
    // not at installation.
    p.method().cboCompareMethod->setListIndex(3);
    p.method().krFrame6->helpButton()->click();
    EXPECT_EQ(shown, (QStringList { u"search_archive.htm"_s, u"search_similar_music.htm"_s }));
    EXPECT_FALSE(p.method().krFrame1->ShowHelpButton()); // frame 1 has none
}
