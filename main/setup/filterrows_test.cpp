/*
 * Exercises the filter list without a widget: adding, editing and removing rows, then escaping and
 * pattern checks, then the standard filters added repeatedly. The steps within a test share one
 * list and build on each other, so a changed step shifts the positions and counts expected further
 * down.
 */
#include "main/setup/filterrows.h"

#include "records/wildcardfilters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(FilterRows, AddEditRemove)
{
    SetupFilterList l;
    QString t = u"  *.JPG "_s;
    l.Add(t, true);
    EXPECT_EQ(t, u"*.JPG"_s);
    l.SetTicked(1, false);
    QString again = u" *.jpg  "_s;
    // Differs from row 1 in letter case and blanks alone, so it is refused, and its tick of true
    // does not reach the unticked row.
    l.Add(again, true);
    ASSERT_EQ(l.Count(), 1);
    EXPECT_FALSE(l.Row(1).ticked);
    for (const char *s : { "a", "b", "c" }) {
        QString x = QString::fromLatin1(s);
        l.Add(x, true);
    }
    // Each accepted row becomes the selected one: *.JPG, a, b and c make c the fourth.
    EXPECT_EQ(l.Selected(), 4);
    // Editing into another row's text leaves two equal rows.
    l.SetText(2, u"b"_s);
    EXPECT_EQ(l.Row(2).text, l.Row(3).text);
    // The last of several removed: the new last one is selected.
    l.RemoveSelected();
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l.Selected(), 3);
    l.Select(1);
    // Removes *.JPG at position 1; the selection stays at 1, which is now the edited "b".
    l.RemoveSelected();
    EXPECT_EQ(l.Selected(), 1);
    EXPECT_EQ(l.Row(1).text, u"b"_s);
    l.Select(0);
    // Position 0 means no selection, so nothing is removed and both rows remain.
    l.RemoveSelected();
    EXPECT_EQ(l.Count(), 2);
    l.RemoveAll();
    EXPECT_EQ(l.Count(), 0);
    QString jpg = u"*.jpg"_s;
    l.Add(jpg, true); // the removed texts are free again
    EXPECT_EQ(l.Count(), 1);
}

TEST(FilterRows, EscapingAndPatterns)
{
    struct Case
    {
        const char *in, *escaped, *unescaped;
    };
    // Escaping brackets *, ? and [ but leaves a lone ] as it is. Unescaping takes away just
    // brackets around a wildcard character, so "[a]" keeps its own. Each input goes through both
    // functions separately; the two outputs are not a round trip.
    const Case cases[] = {
        { "*.jp?", "[*].jp[?]", "*.jp?" },
        { "a]", "a]", "a]" },
        { "[a]", "[[]a]", "[a]" },
        { "[[]", "[[][[]]", "[" },
        { "ab", "ab", "ab" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EscapeWildcards(QString::fromLatin1(c.in)), QString::fromLatin1(c.escaped)) << c.in;
        EXPECT_EQ(UnescapeWildcards(QString::fromLatin1(c.in)), QString::fromLatin1(c.unescaped)) << c.in;
    }
    // An opening bracket without its closing one is no usable pattern.
    EXPECT_FALSE(FilterPatternIsValid(u"[abc"_s));
    EXPECT_TRUE(FilterPatternIsValid(u"*.jpg"_s));
    // A picked folder keeps its own brackets while wildcards are active.
    EXPECT_EQ(FilterTextOfPath(u"/m/a[1]*"_s, false), u"/m/a[[]1][*]"_s);
    EXPECT_EQ(FilterTextOfPath(u"/m/a[1]*"_s, true), u"/m/a[1]*"_s);

    SetupFilterList l;
    for (const char *s : { "[abc", "*.png" }) {
        QString x = QString::fromLatin1(s);
        l.Add(x, true);
    }
    EXPECT_EQ(l.UntickMalformed(), QStringList { u"[abc"_s });
    EXPECT_FALSE(l.Row(1).ticked);
    EXPECT_TRUE(l.Row(2).ticked);
}

TEST(FilterRows, StandardFiltersTwice)
{
    SetupFilterList folders;
    // The second round meets texts that are already listed, so the count stays that of one round.
    for (int round = 0; round < 2; ++round)
        for (QString f : StandardFolderFilters())
            folders.Add(f, true);
    EXPECT_EQ(folders.Count(), StandardFolderFilters().size());
    EXPECT_EQ(folders.Row(1).text, u"/proc"_s);
    for (const FilterListRow &r : folders.Rows())
        EXPECT_TRUE(FilterPatternIsValid(r.text)) << r.text.toStdString();
    folders.SetTicked(1, false);
    for (QString f : StandardFolderFilters())
        folders.Add(f, true);
    // Adding the standard filters again with a tick must not bring back a tick the user took away.
    EXPECT_FALSE(folders.Row(1).ticked);

    SetupFilterList files;
    for (QString f : StandardFileFilters())
        files.Add(f, false);
    EXPECT_EQ(files.Count(), 9);
    EXPECT_FALSE(files.Row(9).ticked);
}
