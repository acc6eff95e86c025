/*
 * Exercises the extension lists in memory, with no window: the list box's sorting, the default
 * filling behind the start flags, the ticks moved between lists, and the lookup texts and viewer
 * commands built on them. Tests that need start flags use ConfigFile, whose settings file lives in
 * a temporary directory. Tests on single extensions build small lists with add and read them back
 * with tickOf or indexOf. Within the longer tests a step builds on the lists left by the steps
 * before it, so the order matters.
 */
#include "preview/extensionlists.h"

#include "platform/formats/inifile.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// Compares with letter case, unlike the lists' own matching, so a test can tell how an item was
// stored: PNG is not found as png. Returns -1 when absent.
int indexOf(const ExtensionListBox &b, const QString &text)
{
    for (int i = 0; i < b.count(); ++i)
        if (b.itemText(i) == text)
            return i;
    return -1;
}

bool tickOf(const PreviewExtensionLists &l, PreviewList list, const char *text)
{
    const int i = indexOf(l.box(list), QString::fromLatin1(text));
    // A missing item fails the test here and not only through the result, because false alone
    // would let EXPECT_FALSE pass on an extension that was never in the list.
    EXPECT_GE(i, 0) << text;
    return i >= 0 && l.box(list).ticked(i);
}

void add(PreviewExtensionLists &l, PreviewList list, const char *text, bool tick)
{
    ExtensionListBox &b = l.box(list);
    // The index from addItem is used at once; the next insertion may sort in front and move the
    // item.
    b.setTicked(b.addItem(QString::fromLatin1(text)), tick);
}

struct ConfigFile
{
    // Declared before path, which is built from it: members are initialised in this order, and the
    // directory is deleted with the struct.
    QTemporaryDir dir;
    QString path = dir.filePath(u"config4.ini"_s);
    QString flag(const char *key) const
    {
        // The default ? tells a flag that was never written from one written as 0 or 1.
        return ProfileGetItemWide(u"Start"_s, QString::fromLatin1(key), u"?"_s, path);
    }
    void set(const char *key, const char *value)
    {
        ProfileWriteItemWide(u"Start"_s, QString::fromLatin1(key), QString::fromLatin1(value), path);
    }
};

} // namespace

TEST(ExtensionLists, DefaultsHoldEachEntryOnceWithTheListedCounts)
{
    const std::pair<PreviewList, int> counts[] = { { PreviewList::Text, 22 }, { PreviewList::Browser, 23 },
        { PreviewList::Pictures, 52 }, { PreviewList::WMP, 23 }, { PreviewList::VLC, 108 } };
    for (auto [list, n] : counts) {
        const QStringList entries
            = QString::fromLatin1(previewListSpec(list).defaults).split(u'/', Qt::SkipEmptyParts);
        EXPECT_EQ(entries.size(), n) << previewListSpec(list).listBoxName;
        EXPECT_EQ(QSet<QString>(entries.begin(), entries.end()).size(), n)
            << previewListSpec(list).listBoxName;
    }
}

TEST(ExtensionLists, ListBoxSortsCaseBlindAndKeepsTheSelectedItem)
{
    ExtensionListBox b(u"lstTextansicht"_s);
    EXPECT_EQ(b.addItem(u"txt"_s), 0);
    EXPECT_EQ(b.addItem(u"LOG"_s), 0);
    // ini then goes in at 0 and pushes LOG to 1 and txt to 2, so listIndex has to follow from 1 to
    // 2 to stay on txt.
    b.listIndex = 1; // txt
    EXPECT_EQ(b.addItem(u"ini"_s), 0);
    EXPECT_EQ(b.addItem(u"Zip"_s), 3);
    EXPECT_EQ(b.itemText(1), u"LOG"_s);
    EXPECT_EQ(b.itemText(b.listIndex), u"txt"_s);
}

TEST(ExtensionLists, FirstStartFillsAllListsAndMarksTheFlagsDone)
{
    ConfigFile cfg;
    PreviewExtensionLists l;
    int filterCalls = 0;
    l.Init_Dateivorschau(cfg.path, 0, { [&] { ++filterCalls; } });
    EXPECT_EQ(filterCalls, 1);
    // FirstPIC is marked done with 1, the other four flags with 0.
    EXPECT_EQ(cfg.flag("FirstPIC"), u"1"_s);
    for (const char *k : { "Update15", "First", "FirstWMP", "FirstVLC" })
        EXPECT_EQ(cfg.flag(k), u"0"_s) << k;

    // Both lists hold these nine, but an extension keeps its tick in one of them only, here the
    // browser.
    for (const char *ext : { "bmp", "dib", "emf", "gif", "ico", "jpeg", "jpg", "png", "wmf" }) {
        EXPECT_FALSE(tickOf(l, PreviewList::Pictures, ext)) << ext;
        EXPECT_TRUE(tickOf(l, PreviewList::Browser, ext)) << ext;
    }
    EXPECT_TRUE(tickOf(l, PreviewList::Pictures, "tiff"));
    EXPECT_FALSE(tickOf(l, PreviewList::Browser, "txt"));
    EXPECT_TRUE(tickOf(l, PreviewList::Text, "txt"));
    for (PreviewList list : { PreviewList::Text, PreviewList::WMP })
        for (const ExtensionItem &item : l.box(list).items())
            EXPECT_TRUE(item.ticked) << item.text.toStdString();
    for (const ExtensionItem &item : l.box(PreviewList::VLC).items())
        EXPECT_FALSE(item.ticked) << item.text.toStdString();
    EXPECT_EQ(l.box(PreviewList::VLC).listIndex, 0);

    // A second start runs no filler: the loaded lists stay.
    l.box(PreviewList::Text).clear();
    l.Init_Dateivorschau(cfg.path, 0, { [&] { ++filterCalls; } });
    EXPECT_EQ(l.box(PreviewList::Text).count(), 0);
    EXPECT_EQ(filterCalls, 1);
}

TEST(ExtensionLists, StartFlagsUseTheirOwnPendingValues)
{
    ConfigFile cfg;
    // What is pending differs by flag: 0 is done for First, Update15 and FirstVLC but pending for
    // FirstPIC, as the second run below shows.
    cfg.set("FirstPIC", "1"); // done
    cfg.set("First", "0"); // done
    cfg.set("Update15", "0");
    cfg.set("FirstWMP", "yes"); // anything but the pending value is done
    cfg.set("FirstVLC", "0");
    PreviewExtensionLists l;
    l.Init_Dateivorschau(cfg.path, 1);
    for (int i = 0; i < PreviewListCount; ++i) {
        EXPECT_EQ(l.box(PreviewList(i)).count(), 0);
        EXPECT_TRUE(l.box(PreviewList(i)).rightToLeft);
    }

    cfg.set("FirstPIC", "0");
    l.Init_Dateivorschau(cfg.path, 0);
    EXPECT_EQ(l.box(PreviewList::Pictures).count(), 52);
    EXPECT_EQ(l.box(PreviewList::Text).count(), 0);
    EXPECT_EQ(cfg.flag("FirstPIC"), u"1"_s);
}

TEST(ExtensionLists, AddingTicksAcrossListsInVisitOrder)
{
    PreviewExtensionLists l;
    add(l, PreviewList::WMP, "mp3", true);
    add(l, PreviewList::VLC, "mp3", false);
    QString txt = u" Mp3 "_s;
    // The lists are visited in enum order up to the target. VLC comes last, so mp3 in WMP is
    // unticked before the VLC item is found and ticked; the result is false because nothing was
    // added.
    EXPECT_FALSE(l.TextendungHinzufuegen(txt, PreviewList::VLC, true));
    EXPECT_EQ(txt, u"Mp3"_s);
    EXPECT_FALSE(tickOf(l, PreviewList::WMP, "mp3"));
    EXPECT_TRUE(tickOf(l, PreviewList::VLC, "mp3"));
    EXPECT_EQ(l.box(PreviewList::VLC).count(), 1);

    // Found in the target first: later lists keep their tick.
    add(l, PreviewList::Text, "txt", false);
    add(l, PreviewList::Browser, "txt", true);
    txt = u"txt"_s;
    EXPECT_FALSE(l.TextendungHinzufuegen(txt, PreviewList::Text, true));
    EXPECT_TRUE(tickOf(l, PreviewList::Text, "txt"));
    EXPECT_TRUE(tickOf(l, PreviewList::Browser, "txt"));

    txt = u"xyz"_s;
    EXPECT_FALSE(l.TextendungHinzufuegen(txt, PreviewList::Text, false));
    EXPECT_EQ(indexOf(l.box(PreviewList::Text), txt), -1);

    // The item keeps its capitals in the box, while previewText lowers them for the lookup.
    txt = u"PNG"_s;
    EXPECT_TRUE(l.TextendungHinzufuegen(txt, PreviewList::Text, true));
    EXPECT_TRUE(tickOf(l, PreviewList::Text, "PNG"));
    EXPECT_TRUE(l.previewText(PreviewList::Text).contains(u"/png/"_s));
}

TEST(ExtensionLists, CheckUnticksEveryOtherListOnly)
{
    PreviewExtensionLists l;
    add(l, PreviewList::Text, "jpg", true);
    add(l, PreviewList::Browser, "jpg", true);
    add(l, PreviewList::Pictures, "x", true);
    add(l, PreviewList::Pictures, "JPG", true);
    add(l, PreviewList::VLC, "jpg", false);
    // The match ignores case, so Jpg reaches jpg and JPG alike. The given list is only spared, not
    // ticked: VLC stays unticked.
    l.DateiEndungenPruefen(u"Jpg"_s, PreviewList::VLC);
    EXPECT_FALSE(tickOf(l, PreviewList::Text, "jpg"));
    EXPECT_FALSE(tickOf(l, PreviewList::Browser, "jpg"));
    EXPECT_FALSE(tickOf(l, PreviewList::Pictures, "JPG"));
    EXPECT_EQ(l.box(PreviewList::Pictures).listIndex, 0); // "JPG" sorts before "x"
    EXPECT_FALSE(tickOf(l, PreviewList::VLC, "jpg"));
}

TEST(ExtensionLists, PreviewTextsAndModeByExtension)
{
    PreviewExtensionLists l;
    add(l, PreviewList::Text, "ini", false);
    add(l, PreviewList::Text, "log", true);
    add(l, PreviewList::Text, "TXT", true);
    add(l, PreviewList::Text, ".cfg", true);
    add(l, PreviewList::Browser, "txt", true);
    add(l, PreviewList::VLC, "mkv", false);
    // ini is missing because it is unticked; mkv counts below though it is unticked too, since VLC
    // takes every item.
    EXPECT_EQ(l.previewText(PreviewList::Text), u"/.cfg/log/txt/"_s);
    EXPECT_EQ(l.previewText(PreviewList::WMP), u"/"_s);
    EXPECT_EQ(l.previewText(PreviewList::VLC), u"/mkv/"_s);

    PreviewExtensionTexts t;
    t.rebuild(l);
    // A key matches only as a whole entry: /cfg/ is not found in /.cfg/log/txt/, where a dot and
    // not a slash stands before cfg.
    const std::pair<const char *, int> cases[] = {
        { "/d/a.TXT", 2 }, // the browser is asked first
        { "/d/a.Log", 1 }, // text
        { "/d/a.ini", 0 }, // unticked
        { "/d/film.mkv", 5 }, // every VLC item counts
        { "/d/noext", 0 }, // "//"
        { "/d/a.cfg", 0 }, // an item typed with a dot never matches
        { "/d.txt/log", 0 }, // a dotted folder is no extension
        { "/d/a.b.log", 1 },
    };
    for (auto [path, mode] : cases) {
        const QString key = PreviewExtensionTexts::extensionKey(QString::fromUtf8(path));
        EXPECT_EQ(t.modeForKey(key), mode) << path;
    }
    EXPECT_EQ(PreviewExtensionTexts::extensionKey(u"/d/noext"_s), u"//"_s);
}

TEST(ExtensionLists, ViewerListCommandsOfTheResultWindow)
{
    PreviewExtensionLists l;
    add(l, PreviewList::WMP, "mp3", true);
    add(l, PreviewList::Pictures, "jpg", false);
    add(l, PreviewList::Browser, "jpg", true);
    add(l, PreviewList::VLC, "mkv", false);

    EXPECT_TRUE(ApplyViewerListCommand(l, 241, u"/m/Song.MP3"_s));
    EXPECT_FALSE(tickOf(l, PreviewList::WMP, "mp3"));
    EXPECT_TRUE(tickOf(l, PreviewList::VLC, "mp3")); // added in lower case

    EXPECT_TRUE(ApplyViewerListCommand(l, 311, u"/d/a.Log"_s));
    EXPECT_TRUE(tickOf(l, PreviewList::Text, "log"));

    // The picture list is closed: nothing added, the others unticked.
    add(l, PreviewList::Browser, "txt", true);
    // The result is still true although the picture list took nothing: the tick in the browser
    // list went.
    EXPECT_TRUE(ApplyViewerListCommand(l, 422, u"/d/a.txt"_s));
    EXPECT_EQ(indexOf(l.box(PreviewList::Pictures), u"txt"_s), -1);
    EXPECT_FALSE(tickOf(l, PreviewList::Browser, "txt"));
    EXPECT_TRUE(ApplyViewerListCommand(l, 422, u"/d/a.jpg"_s));
    EXPECT_TRUE(tickOf(l, PreviewList::Pictures, "jpg"));
    EXPECT_FALSE(tickOf(l, PreviewList::Browser, "jpg"));

    // Removing leaves the picture list alone and reports whether it found anything.
    EXPECT_TRUE(ApplyViewerListCommand(l, 240, u"/v/film.mkv"_s));
    EXPECT_EQ(indexOf(l.box(PreviewList::VLC), u"mkv"_s), -1);
    l.box(PreviewList::Browser).clear();
    // jpg is now left in the picture list only, which this command does not search, so nothing is
    // found.
    EXPECT_FALSE(ApplyViewerListCommand(l, 240, u"/d/b.jpg"_s));
    EXPECT_NE(indexOf(l.box(PreviewList::Pictures), u"jpg"_s), -1);

    for (const char *path : { "/d/noext", "/d.x/noext" })
        EXPECT_FALSE(ApplyViewerListCommand(l, 311, QString::fromLatin1(path))) << path;
}
