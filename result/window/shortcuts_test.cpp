/*
 * Tests loading shortcuts from an ini file into a real CommandBars object. The fixture writes
 * numbered entries, load() collects the log lines instead of sending them to the general log, and
 * the tests then look at bindings, flags and the number of lines.
 */
#include "result/window/shortcuts.h"

#include "platform/formats/inifile.h"
#include "tests/support/temptree.h"
#include "ui/runtime/commandbars/commandbars.h"
#include "ui/runtime/commandbars/keytext.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmor;

namespace {

class ShortcutsTest : public ::testing::Test
{
protected:
    QString ini() const { return m_tree.path() + u"/config4.ini"_s; }
    void entry(int n, const QString &ids, const QString &key)
    {
        ASSERT_TRUE(IniFile::writeString(ini(), u"Shortcuts"_s, u"ID"_s + QString::number(n), ids).isEmpty());
        // A null key writes no "Key" line at all, which is how a test makes an entry without a
        // key.
        if (!key.isNull()) {
            ASSERT_TRUE(
                IniFile::writeString(ini(), u"Shortcuts"_s, u"Key"_s + QString::number(n), key).isEmpty());
        }
    }
    ShortcutKeyFlags load()
    {
        return LoadShortcuts(bars, ini(), [this](const QString &line) { logged.append(line); });
    }
    bool bound(qint32 id, const QString &key) const
    {
        const KeyBinding *b = bars.keyBindings().FindBinding(id);
        // Compares the parsed chords, so the binding is tested by the key it stands for and not by
        // its spelling.
        return b && b->chord == ParseKeyText(key);
    }

    CommandBars bars;
    QStringList logged;
    test::TempTree m_tree;
};

} // namespace

TEST_F(ShortcutsTest, NoSectionBindsNothing)
{
    // This binding must be gone after loading, even though the file offers nothing to replace it.
    bars.keyBindings().AddShortcut(5, u"Ctrl+A"_s);
    EXPECT_EQ(load(), (ShortcutKeyFlags { false, false, false }));
    EXPECT_EQ(bars.keyBindings().Count(), 0);
}

TEST_F(ShortcutsTest, ReadsEntriesUntilTheFirstGap)
{
    entry(0, u"12,34,"_s, u"Ctrl+E"_s);
    entry(1, u"40,"_s, QString()); // no key: binds nothing, reading goes on
    entry(2, u"307,"_s, u"Del"_s);
    entry(4, u"329,"_s, u"F2"_s); // after the gap at 3: never read
    const ShortcutKeyFlags flags = load();
    EXPECT_TRUE(bound(12, u"Ctrl+E"_s));
    EXPECT_TRUE(bound(34, u"Ctrl+E"_s));
    EXPECT_EQ(bars.keyBindings().FindBinding(40), nullptr);
    EXPECT_TRUE(bound(307, u"Del"_s));
    EXPECT_EQ(bars.keyBindings().FindBinding(329), nullptr);
    EXPECT_EQ(flags, (ShortcutKeyFlags { true, false, false }));
    EXPECT_TRUE(logged.isEmpty());

    // A second load replaces the bindings: none doubles.
    load();
    // Three bindings remain: 12 and 34 from the first entry and 307 from the third.
    EXPECT_EQ(bars.keyBindings().Count(), 3);
}

TEST_F(ShortcutsTest, OnlyTheBareKeysSetTheGridFlags)
{
    entry(0, u"1,"_s, u"Ctrl+Del"_s);
    entry(1, u"2,"_s, u"space"_s);
    entry(2, u"3,"_s, u"Space"_s);
    entry(3, u","_s, u"F2"_s); // no id: no binding, no flag
    EXPECT_EQ(load(), (ShortcutKeyFlags { false, false, true }));
}

TEST_F(ShortcutsTest, ABadEntryIsSkippedAndLaterOnesLoad)
{
    entry(0, u"abc,"_s, u"Ctrl+B"_s);
    // The first id is good but the second exceeds 32 bits; 5 must stay unbound because the entry
    // counts as a whole.
    entry(1, u"5,99999999999,"_s, u"Ctrl+C"_s);
    entry(2, u"6,"_s, u"Ctrl+Nonsense"_s);
    entry(3, u"7,"_s, u"F2"_s);
    // The word "stop" ends reading like a gap, so entry 5 with id 8 is never reached.
    entry(4, u"stop"_s, u"Ctrl+D"_s);
    entry(5, u"8,"_s, u"Ctrl+D"_s);
    const ShortcutKeyFlags flags = load();
    // One line each for entries 0, 1 and 2; the stop entry logs nothing.
    EXPECT_EQ(logged.size(), 3) << logged.join(u'\n').toStdString();
    EXPECT_EQ(bars.keyBindings().FindBinding(5), nullptr);
    EXPECT_EQ(bars.keyBindings().FindBinding(6), nullptr);
    EXPECT_TRUE(bound(7, u"F2"_s));
    EXPECT_EQ(bars.keyBindings().FindBinding(8), nullptr);
    EXPECT_EQ(flags, (ShortcutKeyFlags { false, true, false }));
}
