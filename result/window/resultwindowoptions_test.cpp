/*
 * Tests reading, saving and clamping of the result window's options against real ini files in a
 * temporary tree. Values are checked on three levels: the raw line in the file, the string the ini
 * reader returns, and the record that ReadResultWindowOptions builds. Tests of defaults share
 * expectDefaults, while single stored values are driven through a table of key, text and
 * predicate.
 */
#include "result/window/resultwindowoptions.h"

#include "platform/formats/inifile.h"
#include "tests/support/temptree.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmor;

namespace {

// Each test gets its own fixture object and with it its own tree, so a test starts without a
// config file unless it writes one.
class OptionsTest : public ::testing::Test
{
protected:
    QString ini() const { return m_tree.path() + u"/config4.ini"_s; }
    QString stored(const QString &key) const
    {
        // The marker text tells a key that isn't there from one stored with an empty value.
        return IniFile::readString(ini(), u"Optionen"_s, key, u"<missing>"_s);
    }
    void store(const QString &key, const QString &value)
    {
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(IniFile::writeString(ini(), u"Optionen"_s, key, value).isEmpty());
    }
    // The raw line as a text editor shows it.
    QString line(const QString &key) const
    {
        QFile f(ini());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Skips the two-byte mark at the start of the file and takes the rest as UTF-16 units.
        // Going round the ini reader makes the quotation marks visible, which stored() doesn't
        // show.
        const QByteArray bytes = f.readAll().mid(2);
        const QString text
            = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
        for (const QString &l : text.split(u"\r\n"_s))
            if (l.startsWith(key + u'='))
                return l;
        return {};
    }

    test::TempTree m_tree;
};

// Spells out the expected values as literals where it can, so a changed initial value in the
// record is noticed too; comparing with a fresh record alone would not show it.
void expectDefaults(const ResultWindowOptions &o)
{
    const ResultWindowOptions d;
    EXPECT_TRUE(o.columnIndex.isEmpty());
    EXPECT_TRUE(o.dateivorschauAktiv);
    EXPECT_FALSE(o.previewWindow);
    EXPECT_EQ(o.selectionMode, 0);
    EXPECT_TRUE(o.loeschenBestaetigen);
    EXPECT_TRUE(o.beendenBestaetigen);
    EXPECT_FALSE(o.showSystray);
    EXPECT_EQ(o.reportGridLines, 3);
    EXPECT_TRUE(o.bigToolbarIcons);
    EXPECT_FALSE(o.hideToolbars);
    EXPECT_TRUE(o.autoColResize);
    EXPECT_TRUE(o.showInfoSymbols);
    EXPECT_EQ(o.fontSize, 9);
    EXPECT_EQ(o.fontName, u"Segoe UI"_s);
    EXPECT_EQ(o.columns, d.columns);
    // Guards the order as well as the values: these indexes must stay the rows that are on by
    // default in ResultWindowColumnKeys().
    EXPECT_TRUE(o.columns[4] && o.columns[5] && o.columns[6]); // path, archive path, size
    EXPECT_TRUE(o.formatSizeDecimal);
    EXPECT_EQ(o.find, d.find);
    EXPECT_TRUE(o.find[5]); // groups and files
    EXPECT_EQ(o.thumbnailSize, u"200"_s);
}

} // namespace

TEST_F(OptionsTest, MissingFileGivesTheDefaults)
{
    expectDefaults(ReadResultWindowOptions(ini()));
    // The file holds no unit, so the one passed in must come back instead of the record's own 0.
    EXPECT_EQ(ReadResultWindowOptions(ini(), 2).formatSize, 2);
}

TEST_F(OptionsTest, DamagedFileOpensWithDefaults)
{
    // The first two inputs are broken as files: a byte-order mark followed by half a character,
    // and binary bytes with a torn section name. The third has a proper section but bad values: a
    // lone quotation mark, a number beyond the range of a double, a word where a number belongs,
    // and an empty text.
    for (const QByteArray &bytes :
        { QByteArray("\xff\xfe\x00", 3), QByteArray("\x00\x01\x02garbage[Optionen\n=\"\n", 20),
            QByteArray("[Optionen]\r\nSelectionMode=\"\r\nFormatSize=1e400\r\nFontsize=abc\r\nThumbnailSize="
                       "\r\n") }) {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        expectDefaults(ReadResultWindowOptions(ini()));
    }
}

// Values are mostly set away from their defaults, because a key that was never written would
// otherwise read back as if it had been.
TEST_F(OptionsTest, WritesEachKeyInItsOwnFormAndReadsItBack)
{
    ResultWindowOptions o;
    o.columnIndex = { 1, 3, 2 };
    o.previewWindow = true;
    o.dateivorschauAktiv = false;
    o.selectionMode = 5;
    o.showSystray = true;
    o.reportGridLines = 1;
    o.bigToolbarIcons = false;
    // The fraction is there to be lost: "10" must be in the file, and 10 must come back.
    o.fontSize = 10.5;
    o.fontName = u"DejaVu Sans"_s;
    o.columns[0] = true;
    o.columns[4] = false;
    o.formatSize = 2;
    o.formatSizeDecimal = false;
    o.find[0] = true;
    // Not a number on purpose: saving and reading must leave the text alone, since neither one
    // clamps it.
    o.thumbnailSize = u"abc"_s;
    ASSERT_TRUE(SaveResultWindowOptions(o, ini()));

    // An "on" flag of the minus-one form appears as "-1", whereas the column and find keys further
    // down write "1".
    EXPECT_EQ(line(u"PreviewWindow"_s), u"PreviewWindow=\"-1\""_s);
    EXPECT_EQ(line(u"DateivorschauAktiv"_s), u"DateivorschauAktiv=\"0\""_s);
    EXPECT_EQ(line(u"ShowSystray"_s), u"ShowSystray=\"-1\""_s);
    EXPECT_EQ(line(u"ColumnDateM"_s), u"ColumnDateM=\"1\""_s);
    EXPECT_EQ(line(u"SearchCaseSensitive"_s), u"SearchCaseSensitive=\"1\""_s);
    EXPECT_EQ(line(u"FormatSizeDecimal"_s), u"FormatSizeDecimal=\"0\""_s);
    EXPECT_EQ(stored(u"Fontsize"_s), u"10"_s);
    EXPECT_EQ(stored(u"FolderColumnIndex2"_s), u"3"_s);
    // Three positions were saved, so no fourth key may appear; its absence is what ends the list
    // when reading.
    EXPECT_EQ(stored(u"FolderColumnIndex4"_s), u"<missing>"_s);

    const ResultWindowOptions back = ReadResultWindowOptions(ini());
    EXPECT_EQ(back.columnIndex, o.columnIndex);
    EXPECT_TRUE(back.previewWindow);
    EXPECT_FALSE(back.dateivorschauAktiv);
    EXPECT_EQ(back.selectionMode, 5);
    EXPECT_TRUE(back.showSystray);
    EXPECT_EQ(back.reportGridLines, 1);
    EXPECT_FALSE(back.bigToolbarIcons);
    EXPECT_EQ(back.fontSize, 10);
    EXPECT_EQ(back.fontName, o.fontName);
    EXPECT_EQ(back.columns, o.columns);
    EXPECT_EQ(back.formatSize, 2);
    EXPECT_FALSE(back.formatSizeDecimal);
    EXPECT_EQ(back.find, o.find);
    EXPECT_EQ(back.thumbnailSize, u"abc"_s);
}

// Saving with the member unset must leave the earlier "2" in place, neither removing the key nor
// writing the default 3.
TEST_F(OptionsTest, NoCheckedGridLineEntryKeepsTheStoredValue)
{
    store(u"ReportGridLines"_s, u"2"_s);
    ResultWindowOptions o;
    o.reportGridLines.reset();
    ASSERT_TRUE(SaveResultWindowOptions(o, ini()));
    EXPECT_EQ(stored(u"ReportGridLines"_s), u"2"_s);
}

TEST_F(OptionsTest, StoredValuesReadByTheirRules)
{
    // One stored text and the condition that the whole record must meet after reading it.
    struct Case
    {
        const char16_t *key, *value;
        std::function<bool(const ResultWindowOptions &)> holds;
    };
    // Numbers are picked at the edges of their ranges: selection mode 7 is the last one accepted,
    // while 8 and -1 fall back to 0. Flags are tried with both written forms, with words and with
    // nonsense, which must give the key's default.
    const Case cases[] = {
        { u"SelectionMode", u"7", [](auto &o) { return o.selectionMode == 7; } },
        { u"SelectionMode", u"8", [](auto &o) { return o.selectionMode == 0; } },
        { u"SelectionMode", u"-1", [](auto &o) { return o.selectionMode == 0; } },
        { u"SelectionMode", u"x", [](auto &o) { return o.selectionMode == 0; } },
        { u"FormatSizeDecimal", u"-1", [](auto &o) { return o.formatSizeDecimal; } },
        { u"FormatSizeDecimal", u"2", [](auto &o) { return o.formatSizeDecimal; } },
        { u"FormatSizeDecimal", u"0", [](auto &o) { return !o.formatSizeDecimal; } },
        { u"PreviewWindow", u"1", [](auto &o) { return o.previewWindow; } },
        { u"PreviewWindow", u"True", [](auto &o) { return o.previewWindow; } },
        { u"DateivorschauAktiv", u"False", [](auto &o) { return !o.dateivorschauAktiv; } },
        { u"DateivorschauAktiv", u"-1", [](auto &o) { return o.dateivorschauAktiv; } },
        { u"LoeschenBestaetigen", u"nonsense", [](auto &o) { return o.loeschenBestaetigen; } },
        { u"ColumnSize", u"0", [](auto &o) { return !o.columns[6]; } },
        { u"ReportGridLines", u"0", [](auto &o) { return o.reportGridLines == 0; } },
        { u"ReportGridLines", u"9", [](auto &o) { return o.reportGridLines == 3; } },
        { u"FormatSize", u"3", [](auto &o) { return o.formatSize == 3; } },
        { u"FormatSize", u"77", [](auto &o) { return o.formatSize == 1; } },
        { u"Fontsize", u"9.99", [](auto &o) { return o.fontSize == 9.99; } },
        { u"FolderColumnIndex1", u"-1", [](auto &o) { return o.columnIndex.isEmpty(); } },
        { u"FolderColumnIndex1", u"0", [](auto &o) { return o.columnIndex.isEmpty(); } },
        { u"ThumbnailSize", u"\"300\"", [](auto &o) { return o.thumbnailSize == u"300"_s; } },
    };
    for (const Case &c : cases) {
        // Starting without the file keeps a value from an earlier row from deciding this one.
        QFile::remove(ini());
        store(QString::fromUtf16(c.key), QString::fromUtf16(c.value));
        // The unit in force is 1 here, so the row with FormatSize 77 can tell the passed-in
        // fallback from the record's initial 0.
        EXPECT_TRUE(c.holds(ReadResultWindowOptions(ini(), 1)))
            << QString::fromUtf16(c.key).toStdString() << "=" << QString::fromUtf16(c.value).toStdString();
    }
}

TEST_F(OptionsTest, FailedWriteReportsFalse)
{
    // An ordinary file stands where the ini path needs a folder, so the config file can't be
    // created below it.
    const QString blocker = m_tree.path() + u"/file"_s;
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(SaveResultWindowOptions(ResultWindowOptions {}, blocker + u"/config4.ini"_s));
}

TEST(ThumbnailSizeText, ClampsToItsBounds)
{
    // The fractions lie just outside each bound, while 8 and 500 themselves must pass unchanged.
    // "-3" counts as a number and is raised to "8"; empty text and "abc" don't, so they give
    // "200".
    const std::pair<QString, QString> cases[] = {
        { u"7"_s, u"8"_s },
        { u"7.5"_s, u"8"_s },
        { u"8"_s, u"8"_s },
        { u"200"_s, u"200"_s },
        { u"500"_s, u"500"_s },
        { u"500.5"_s, u"500"_s },
        { u"1e3"_s, u"500"_s },
        { u""_s, u"200"_s },
        { u"abc"_s, u"200"_s },
        { u"-3"_s, u"8"_s },
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(ClampThumbnailSizeText(in), out) << in.toStdString();
}
