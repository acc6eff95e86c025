/*
 * Checks the key texts, the settings section and the key capture on a grid, without building the
 * dialog. Key codes and shift bits (Shift 1, Ctrl 2, Alt 4) are passed as plain numbers, and the
 * results are read back through the parser, the section or the rows. The grid tests use a fixture
 * that catches message boxes, so a conflict can be checked by its text.
 */
#include "dialogs/shortcuts/shortcutgrid.h"
#include "dialogs/shortcuts/shortcutkeys.h"
#include "platform/compat/msgboxhook.h"

#include "platform/formats/inifile.h"
#include "tests/support/temptree.h"
#include "ui/runtime/commandbars/keytext.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// Walks all 256 codes with all 8 modifier sets. A captured text must parse back to the same key
// and flags and then format to the same text again, or a stored shortcut would come back as
// another key.
TEST(ShortcutKeys, EveryKeyWithEveryModifierRoundTrips)
{
    int captured = 0;
    for (qint32 key = 0; key < 256; ++key) {
        for (qint32 shift = 0; shift < 8; ++shift) {
            const QString text = ShortcutKeyText(key, shift);
            if (!IsCapturableKey(key)) {
                EXPECT_TRUE(text.isEmpty()) << key;
                continue;
            }
            ASSERT_FALSE(text.isEmpty()) << key;
            ++captured;
            const KeyChord chord = ParseKeyText(text);
            EXPECT_EQ(chord.keyCode, key) << text.toStdString();
            const qint32 flags = (shift & 1 ? KeyFlagShift : 0) | (shift & 2 ? KeyFlagCtrl : 0)
                | (shift & 4 ? KeyFlagAlt : 0);
            EXPECT_EQ(chord.modifiers, flags) << text.toStdString();
            EXPECT_EQ(KeyTextOf(chord), text);
        }
    }
    // Letters, digits, number pad (96 to 111), F2 to F16 and eight single keys make 75 keys, times
    // 8 modifier sets is 600. A key added to or taken from the capturable ones shows up here.
    EXPECT_EQ(captured, (26 + 10 + 16 + 15 + 8) * 8);
    // Spot checks of the exact spelling, which the round trip alone would not pin down. The last
    // three, F1, an arrow and Shift by itself, must give no text.
    struct Case
    {
        qint32 key, shift;
        const char16_t *text;
    } cases[] = { { 116, 0, u"F5" }, { 65, 2, u"Ctrl+A" }, { 103, 5, u"Alt+Shift+NUM 7" },
        { 46, 7, u"Ctrl+Alt+Shift+Del" }, { 106, 0, u"Num *" }, { 42, 0, u"Print" },
        { 145, 1, u"Shift+Scrl Lock" }, { 112, 0, u"" }, { 37, 0, u"" }, { 16, 1, u"" } };
    for (const Case &c : cases)
        EXPECT_EQ(ShortcutKeyText(c.key, c.shift), QString::fromUtf16(c.text)) << c.key;
}

TEST(ShortcutKeys, SectionSkipsEmptyKeysAndStopsAtTheFirstMissingId)
{
    test::TempTree tree;
    const QString ini = tree.path() + u"/config4.ini"_s;
    ProfileWriteItemWide(u"Shortcuts"_s, u"ID0"_s, u"12,112,"_s, ini);
    ProfileWriteItemWide(u"Shortcuts"_s, u"Key0"_s, u"Ctrl+A"_s, ini);
    ProfileWriteItemWide(u"Shortcuts"_s, u"ID1"_s, u"337,"_s, ini); // no key: skipped
    ProfileWriteItemWide(u"Shortcuts"_s, u"ID2"_s, u"239,"_s, ini);
    ProfileWriteItemWide(u"Shortcuts"_s, u"Key2"_s, u"Space"_s, ini);
    ProfileWriteItemWide(u"Shortcuts"_s, u"ID4"_s, u"5,"_s, ini); // after the gap at 3: never read
    ProfileWriteItemWide(u"Shortcuts"_s, u"Key4"_s, u"F5"_s, ini);
    const QList<StoredShortcut> loaded = LoadShortcutSection(ini);
    EXPECT_EQ(loaded, (QList<StoredShortcut> { { u"12,112,"_s, u"Ctrl+A"_s }, { u"239,"_s, u"Space"_s } }));

    // The first entry has no key and is dropped without using up a number, so "Space", third in
    // the list, is stored as Key1.
    SaveShortcutSection(
        { { u"7,"_s, u""_s }, { u"12,112,"_s, u"Ctrl+A"_s }, { u"239,"_s, u"Space"_s } }, ini);
    EXPECT_EQ(ProfileGetItemWide(u"Shortcuts"_s, u"ID0"_s, u"stop"_s, ini), u"12,112,"_s);
    EXPECT_EQ(ProfileGetItemWide(u"Shortcuts"_s, u"Key1"_s, QString(), ini), u"Space"_s);
    EXPECT_EQ(ProfileGetItemWide(u"Shortcuts"_s, u"ID4"_s, u"stop"_s, ini), u"stop"_s); // rewritten whole
    EXPECT_EQ(LoadShortcutSection(ini).size(), 2);
}

} // namespace
} // namespace velmor

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// Row 0 is a header with the id "-1" and rows 1 to 3 are its commands. The message handler stores
// each prompt and answers 1, so no box waits for a user.
struct ShortcutGridFixture
{
    TreeListModel grid;
    QStringList messages;
    MsgBoxHandler previous;
    ShortcutGridFixture()
    {
        const TreeListRowId root = grid.addRow(QString());
        grid.setCell(root, u"id"_s, u"-1"_s);
        for (const QString &ids : { u"12,112,"_s, u"337,"_s, u"239,"_s })
            grid.setCell(grid.addChild(root), u"id"_s, ids);
        previous = SetMsgBoxHandler([this](const MsgBoxRequest &r) {
            messages << r.Prompt;
            return 1;
        });
    }
    // The handler holds a pointer to this fixture, so the previous one must be back before the
    // fixture is gone.
    ~ShortcutGridFixture() { SetMsgBoxHandler(previous); }
    QString key(int i) const { return grid.captionText(grid.rowAt(i)); }
    int mark(int i) const { return grid.cellAt(i, u"FilterMark").toInt(); }
    // The key goes to the current row, so the row is made current first.
    void press(int i, qint32 keyCode, qint32 shift)
    {
        grid.setCurrentIndex(i);
        ShortcutGridKeyDown(grid, keyCode, shift);
    }
};

TEST(ShortcutGrid, CaptureConflictsAndDeletes)
{
    ShortcutGridFixture fx;
    // 116 is F5, and 3 is Shift 1 plus Ctrl 2.
    fx.press(1, 116, 3); // Ctrl+Shift+F5
    EXPECT_EQ(fx.key(1), u"Ctrl+Shift+F5"_s);
    EXPECT_EQ(fx.mark(1), 1);
    for (qint32 k : { 112, 37, 17 })
        fx.press(2, k, 0); // F1, an arrow, Ctrl alone
    EXPECT_EQ(fx.key(2), QString());
    // Row 1 has this key already: the press must bring one message and leave row 2 empty.
    fx.press(2, 116, 3);
    ASSERT_EQ(fx.messages.size(), 1);
    EXPECT_EQ(fx.messages[0], u"Tastaturkürzel 'Ctrl+Shift+F5' wird schon verwendet!"_s);
    EXPECT_EQ(fx.key(2), QString());
    fx.press(1, 116, 3); // its own key again: nothing
    EXPECT_EQ(fx.messages.size(), 1);
    fx.press(0, 65, 0); // the header row
    EXPECT_EQ(fx.key(0), QString());
    fx.press(2, 46, 0); // Del on a row without key is a key
    EXPECT_EQ(fx.key(2), u"Del"_s);
    fx.press(2, 46, 1); // Shift+Del clears it
    EXPECT_EQ(fx.key(2), QString());
    EXPECT_EQ(fx.mark(2), 0);
    fx.press(3, 103, 4);
    EXPECT_EQ(fx.key(3), u"Alt+NUM 7"_s);
    fx.press(3, 46, 2); // Ctrl+Del clears every row
    // Starts at 0 because clearing runs over the header row as well.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fx.key(i), QString()) << i;
        EXPECT_EQ(fx.mark(i), 0) << i;
    }
}

// Of the three stored pairs only "337," arrives, on row 2: "99," matches no row, and "12,112," has
// an empty key and is skipped on reading.
TEST(ShortcutGrid, LoadAndSaveThroughTheSection)
{
    test::TempTree tree;
    const QString ini = tree.path() + u"/config4.ini"_s;
    ProfileWriteItemWide(u"Shortcuts"_s, u"ID0"_s, u"337,"_s, ini);
    ProfileWriteItemWide(u"Shortcuts"_s, u"Key0"_s, u"Space"_s, ini);
    ProfileWriteItemWide(u"Shortcuts"_s, u"ID1"_s, u"99,"_s, ini); // no such row any more
    ProfileWriteItemWide(u"Shortcuts"_s, u"Key1"_s, u"F9"_s, ini);
    ProfileWriteItemWide(u"Shortcuts"_s, u"ID2"_s, u"12,112,"_s, ini);
    ProfileWriteItemWide(u"Shortcuts"_s, u"Key2"_s, QString(), ini);
    ShortcutGridFixture fx;
    ShortcutGridLoadKeys(fx.grid, ini);
    EXPECT_EQ(fx.key(2), u"Space"_s);
    EXPECT_EQ(fx.mark(2), 1);
    EXPECT_EQ(fx.key(1), QString());
    fx.press(3, 65, 2);
    // Saving rewrites the section from the rows, so the pair "99," disappears from the file for
    // good.
    ShortcutGridSaveChanges(fx.grid, ini);
    // The order is that of the rows, 2 before 3, not that in which the keys were given.
    EXPECT_EQ(LoadShortcutSection(ini),
        (QList<StoredShortcut> { { u"337,"_s, u"Space"_s }, { u"239,"_s, u"Ctrl+A"_s } }));
}

} // namespace
} // namespace velmor
