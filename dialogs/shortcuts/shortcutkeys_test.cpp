#include "dialogs/shortcuts/shortcutkeys.h"

#include "platform/inifile.h"
#include "tests/support/temptree.h"
#include "ui/runtime/commandbars/keytext.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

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
            const qint32 flags = (shift & 1 ? KeyFlagShift : 0) | (shift & 2 ? KeyFlagCtrl : 0) | (shift & 4 ? KeyFlagAlt : 0);
            EXPECT_EQ(chord.modifiers, flags) << text.toStdString();
            EXPECT_EQ(KeyTextOf(chord), text);
        }
    }
    EXPECT_EQ(captured, (26 + 10 + 16 + 15 + 8) * 8);
    struct Case
    {
        qint32 key, shift;
        const char16_t *text;
    } cases[] = { { 116, 0, u"F5" }, { 65, 2, u"Ctrl+A" }, { 103, 5, u"Alt+Shift+NUM 7" }, { 46, 7, u"Ctrl+Alt+Shift+Del" },
                  { 106, 0, u"Num *" }, { 42, 0, u"Print" }, { 145, 1, u"Shift+Scrl Lock" }, { 112, 0, u"" },
                  { 37, 0, u"" }, { 16, 1, u"" } };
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

    SaveShortcutSection({ { u"7,"_s, u""_s }, { u"12,112,"_s, u"Ctrl+A"_s }, { u"239,"_s, u"Space"_s } }, ini);
    EXPECT_EQ(ProfileGetItemWide(u"Shortcuts"_s, u"ID0"_s, u"stop"_s, ini), u"12,112,"_s);
    EXPECT_EQ(ProfileGetItemWide(u"Shortcuts"_s, u"Key1"_s, QString(), ini), u"Space"_s);
    EXPECT_EQ(ProfileGetItemWide(u"Shortcuts"_s, u"ID4"_s, u"stop"_s, ini), u"stop"_s); // rewritten whole
    EXPECT_EQ(LoadShortcutSection(ini).size(), 2);
}

} // namespace
} // namespace velmor
