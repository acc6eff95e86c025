/*
 * Checks SetupState, which holds the values of the setup pages by name, against both its ends: the
 * settings file that SetupStateFile reads and writes, and the pages that SettingsFile loads and
 * stores. One round trip goes from state to file and back with no widget made, another from one
 * set of pages to a second through a state alone. Reading an empty file first gives the defaults,
 * which these round trips then change. The last test turns a state straight into SearchOptions.
 */
#include "main/settings/settingsfile.h"

#include "main/setup/pages/previewpage.h"
#include "main/setup/settingskeys.h"
#include "search/run/searchoptions.h"
#include "main/setup/setuppages.h"
#include "platform/compat/vbdateformat.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "preview/extensionlists.h"
#include "tests/support/temptree.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/dtpicker.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/runtime/controls/textboxw.h"

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// A file that cannot be opened gives empty bytes, and two such files would compare as equal. The
// round trip therefore checks that both writes worked before it compares.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteText(const QString &path, const QString &text)
{
    // UTF-16 LE with a mark and CR LF, as the settings files are.
    QString crlf = text;
    // Callers pass bare LF. A text that already held CR LF would end up with a second CR.
    crlf.replace(u"\n"_s, u"\r\n"_s);
    QByteArray bytes("\xFF\xFE", 2);
    // Low byte first, to match the FF FE mark: 'ü', U+00FC, becomes FC 00.
    for (QChar c : crlf) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void UseFolders()
{
    g_AppPath = u"/opt/velmor"_s;
    g_TempPath = u"/var/tmp/velmor-test/temp"_s;
}

} // namespace

TEST(SetupStateFile, EveryKeyHasANameOfItsOwn)
{
    // Two keys under one name would overwrite each other in the state.
    QStringList names;
    // FilterModeKey is taken with both arguments, since the file and folder filters each have a
    // mode and the two must not share a name.
    QList<SettingsKey> keys
        = MethodKeys() + GeneralKeys() + DateAndSizeKeys() + FileFilterKeys() + FolderFilterKeys();
    keys += { SourceModeKey(), JunctionKey(), FilterModeKey(false), FilterModeKey(true) };
    for (const SettingsKey &k : keys) {
        // A key without a control is left out of the comparison of names.
        if (!k.control)
            continue;
        const QString name = SetupState::NameOf(k);
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names.append(name);
    }
}

TEST(SetupStateFile, ARoundTripWithoutWidgetsGivesTheFileBack)
{
    UseFolders();
    test::TempTree tree;
    // Checked here and again at the end: reading and writing a state must not create a window, so
    // that it also works where no pages exist.
    ASSERT_TRUE(QApplication::topLevelWidgets().isEmpty());
    const QString empty = tree.path() + u"/empty.ini"_s, a = tree.path() + u"/a.pro4"_s,
                  b = tree.path() + u"/b.pro4"_s;
    WriteText(empty, QString());

    SetupState s;
    // Fills the state with defaults, so the file written later is complete and not just the values
    // changed below.
    SetupStateFile(s).Read(empty, false, true);
    const QString extension = SetupState::DefaultEntries(u"lbSimilarImageExtensions"_s).first();
    const QString archive = SetupState::DefaultEntries(u"lbArchive"_s).last();
    // One value or more for each way of naming: plain controls, a list row by index (#2), a
    // control array with a part (#0), and list entries by their text. The 'ü' in the path shows
    // that text beyond ASCII survives.
    const QList<QPair<QString, QString>> values {
        { u"chkIgnoreChars"_s, u"1"_s },
        { u"txtIgnoreChars"_s, u":ab:"_s },
        { u"cboSimiliarImagesAlgo"_s, u"9"_s },
        { u"lbFlipRotate#2"_s, u"1"_s },
        { u"optSourceFolderCompareMethod"_s, u"2"_s },
        { u"txtColorMode(0)#0"_s, u"255"_s },
        { u"dtpFileDate"_s, u"45000"_s },
        { SetupState::NameOf(FilterModeKey(true)), u"1"_s },
        { SetupState::EntryName(u"lbSimilarImageExtensions"_s, extension), u"1"_s },
        { SetupState::EntryName(u"lbArchive"_s, archive), u"1"_s },
        { u"txtSoundFile"_s, u"/home/ü/ding.wav"_s },
    };
    for (const auto &[name, value] : values)
        s.SetValue(name, value);
    s.sources = { { u"/data/a"_s, true, false, u"Fotos"_s, true },
        { u"/data/b ü"_s, false, true, QString(), false } };
    s.fileFilters = { { u"*.tmp"_s, true }, { u"*.bak|*.old"_s, false } };
    s.folderFilters = { { u"cache"_s, true } };
    s.previewLists.insert(u"VLCendungen"_s, { { u"MKV"_s, u"-1"_s }, { u"AVI"_s, u"0"_s } });
    ASSERT_EQ(SetupStateFile(s).Write(a), QString());

    SetupState r;
    SetupStateFile(r).Read(a, false, true);
    for (const auto &[name, value] : values)
        EXPECT_EQ(r.Value(name), value) << name.toStdString();
    EXPECT_EQ(r.sources, s.sources);
    ASSERT_EQ(r.fileFilters.size(), 2);
    EXPECT_EQ(r.fileFilters[1].text, u"*.bak|*.old"_s);
    EXPECT_FALSE(r.fileFilters[1].ticked);
    EXPECT_EQ(r.previewLists.value(u"VLCendungen"_s), s.previewLists.value(u"VLCendungen"_s));

    ASSERT_EQ(SetupStateFile(r).Write(b), QString());
    // Comparing bytes also covers what is not checked by name above, such as the folder filter and
    // the order of the keys.
    EXPECT_EQ(ReadAll(b), ReadAll(a));
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST(SetupStateFile, UnreadableValuesTakeTheirDefaultInTheState)
{
    UseFolders();
    test::TempTree tree;
    const QString file = tree.path() + u"/bad.ini"_s;
    // Each case is one stored line, the state's name for it and the value expected. Colours are
    // held to their range, so 16777216 becomes 16777215 and -1 becomes 0. A choice that is no
    // number takes its default instead: 'abc' gives 2.
    const struct
    {
        const char *stored;
        const char *name;
        const char *expected;
    } cases[] = {
        { "IgnoreChars=\"7\"", "chkIgnoreChars", "0" }, // a check is 0, 1 or 2
        { "IgnoreChars=\" 2 \"", "chkIgnoreChars", "2" },
        { "SourceFolderCompareMode=\"4\"", "optSourceFolderCompareMethod", "0" }, // four buttons
        { "SimiliarImagesAlgo=\"abc\"", "cboSimiliarImagesAlgo", "2" },
        { "ColorModeBG=\"16777216\"", "txtColorMode(0)#0", "16777215" },
        { "ColorModeFont=\"-1\"", "txtColorMode(0)#1", "0" },
        // Texts stay as stored: the pages take the colons off.
        { "IgnoreCharsText=\":x:\"", "txtIgnoreChars", ":x:" },
    };
    for (const auto &c : cases) {
        // The file is truncated and written anew for each case, and the state is new too, so no
        // case sees the value of the one before.
        WriteText(file, u"[DupVerz]\n"_s + QString::fromUtf8(c.stored) + u'\n');
        SetupState s;
        SetupStateFile(s).Read(file, true, true);
        EXPECT_EQ(s.Value(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected)) << c.stored;
    }
}

TEST(SetupStateFile, PagesLoadAStateAndGiveItBack)
{
    UseFolders();
    test::TempTree tree;
    SetupPages first;
    first.Init_Controls();
    PreviewExtensionLists firstLists;
    PreviewPageHost host;
    first.addPage(new PreviewPage(firstLists, host, first.pageWidget(SetupPageId::Preview)));
    SettingsFile one(first);
    const QString empty = tree.path() + u"/empty.ini"_s;
    WriteText(empty, QString());
    one.EinstellungenLaden(empty, false, true, false);

    first.method().chkIgnoreChars->setValue(1);
    first.method().txtIgnoreChars->setText(u"ab"_s);
    first.method().cboSimiliarImagesAlgo->setListIndex(3);
    first.method().lbFlipRotate->setSelected(2, true);
    first.sources().optSourceFolderCompareMethod[2]->setValue(true);
    first.filters().optOrdnerInkEx[1]->setValue(true);
    first.filters().dtpFileDate->setValue(45000.0);
    // Flipped rather than set, so that the entry differs from its default whichever that is. A
    // value equal to the default would pass even if it were lost.
    first.archives().lbArchive->setSelected(1, !first.archives().lbArchive->Selected(1));
    first.method().lbSimilarImageExtensions->setSelected(
        0, !first.method().lbSimilarImageExtensions->Selected(0));
    QString description = u"Fotos"_s;
    first.sources().Folder_Add_to_List(u"/data/a"_s, description, true, false, false, true, false);
    QString filter = u"*.tmp"_s;
    first.filters().Filter_Add_File_to_List(filter, true);
    // The inner call adds the entry and gives its index, which setTicked needs.
    firstLists.box(PreviewList::VLC).setTicked(firstLists.box(PreviewList::VLC).addItem(u"MKV"_s), true);
    const SetupState state = one.StoreState();
    // The lists' order, as the widget-free writer assumes it.
    for (const QString &list : { u"lbArchive"_s, u"lbSimilarImageExtensions"_s })
        EXPECT_EQ(state.Entries(list), SetupState::DefaultEntries(list)) << list.toStdString();

    SetupPages second;
    second.Init_Controls();
    PreviewExtensionLists secondLists;
    second.addPage(new PreviewPage(secondLists, host, second.pageWidget(SetupPageId::Preview)));
    SettingsFile two(second);
    // The second set of pages sees no file at all, so what it shows can only come from the state.
    // Storing it again must give an equal state, which catches a value lost on the way in or out.
    two.LoadState(state, false, true, false);
    EXPECT_EQ(second.method().chkIgnoreChars->Value(), 1);
    EXPECT_EQ(second.method().txtIgnoreChars->Text(), u"ab"_s);
    EXPECT_TRUE(second.filters().optOrdnerInkEx[1]->Value());
    EXPECT_EQ(two.StoreState(), state);
}

TEST(SetupStateFile, TheSearchReadsAStateWithoutPages)
{
    UseFolders();
    test::TempTree tree;
    // Taken from the list itself, so the file holds a code that the list really has and not a row
    // number.
    const qint32 code = SimilarImagesAlgoList().entries.last().itemData;
    const QString file = tree.path() + u"/s.ini"_s;
    WriteText(file,
        u"[DupVerz]\nIgnoreChars=\"1\"\nIgnoreCharsText=\":ab:"
        "\"\nPartialFilenameCompareMethodDelimiterChars=\"*;\"\n"
        "SimiliarImagesAlgo=\"%1\"\nSourceFolderCompareMode=\"3\"\n[DupFilter]\nFiltertyp=\"1\"\nF0=\"*."
        "tmp\"\nC0=\"1\"\n[FilterFileDate]\nActive=\"1\"\nDate=\"45289\"\n"_s.arg(code));
    SetupState s;
    SetupStateFile(s).Read(file, false, true);
    const SearchOptions v = SearchOptionsOf(s);
    EXPECT_TRUE(v.ignoreChars);
    // The stored ':ab:' loses its colons here, though the state keeps them. In the same way the
    // delimiters '*;' come out as ';'.
    EXPECT_EQ(v.ignoreCharsText, u"ab"_s);
    EXPECT_EQ(v.partialNameDelimiters, u";"_s);
    EXPECT_EQ(v.pictureAlgorithm, code);
    EXPECT_EQ(v.sourceFolderMode, 3);
    EXPECT_FALSE(v.fileFilterInclusive); // exclusive
    // No folder filter mode is stored, so it has its default, while Filtertyp 1 switched the file
    // filters alone.
    EXPECT_TRUE(v.folderFilterInclusive);
    ASSERT_EQ(v.fileFilters.size(), 1);
    EXPECT_TRUE(v.fileFilters[0].ticked);
    EXPECT_EQ(v.fileFilters[0].text, u"*.tmp"_s);
    // The date filter's day, and its text for the search log.
    EXPECT_TRUE(v.dateFilterOn);
    EXPECT_EQ(v.dateFilterDate, 45289.0);
    EXPECT_EQ(v.dateFilterDateText, VbFormatDate(45289, u"ddddd"_s));
    // Year and day are looked for separately, because the order and the separators of a short date
    // depend on the locale.
    EXPECT_TRUE(v.dateFilterDateText.contains(u"2023"_s) && v.dateFilterDateText.contains(u"29"_s))
        << v.dateFilterDateText.toStdString();
}
