// Every window and set-up page run in English: no shown caption may stay
// German where the language file has an English text for it.
#include "app/base/language.h"
#include "app/ui/translate.h"
#include "dialogs/picker/frmfilefolderdialog.h"
#include "dialogs/shortcuts/frmshortcuts.h"
#include "filemanager/frmfilemanager.h"
#include "tests/support/filemanager/testresult.h"
#include "main/setup/setuppages.h"
#include "main/window/frmmain.h"
#include "main/window/update/updatedialog.h"
#include "main/window/update/updatehooks.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "tests/support/result/window/frmdupsearch_testing.h"
#include "search/checksumdb/checksumdatabase.h"
#include "tests/support/captionfit.h"
#include "tests/support/englishcaptions.h"
#include "tests/support/temptree.h"
#include "tests/support/main/window/programfolder.h"
#include "tests/support/testenv.h"
#include "ui/runtime/commandbars/commandbars.h"
#include "ui/runtime/controls/comboboxw.h"
#include "platform/encoding/unicodefile.h"

#include <QApplication>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// Builds windows in three language modes and compares the captions they show, so that a caption
// left in German is reported when the English file has a text for it. The fixture's check() does
// the work: it sets a mode through useLanguage(), builds the window, collects its captions and
// destroys it, then compares the three runs part by part. The tests supply a builder and the list
// of widgets to compare. Language id, text table and text lookup are global, so they must be set
// before a window is built, and TearDown resets them. One test skips the comparison and measures
// whether the English texts fit.
const QString kEnglishFile = QString::fromUtf8(VELMOR_SOURCE_DIR) + u"/lang/lang_eng.txt"_s;

// The values index the runs array in check(): 0 German, 1 Ids, 2 English. A new order here breaks
// the comparisons there.
enum class LanguageRun { German, Ids, English };

void useLanguage(LanguageRun run)
{
    // Texts loaded by an earlier run must not leak into this one.
    g_TextTable.Clear();
    if (run == LanguageRun::German) {
        g_LanguageId = 7;
        SetTextLookup({});
        return;
    }
    // Ids and English share one language id, so both runs take the same language-dependent
    // branches and differ just in the lookup.
    g_LanguageId = 9;
    LoadTextFromFile(kEnglishFile);
    if (run == LanguageRun::English)
        InstallTextLookup();
    else
        SetTextLookup([](qint32 id) { return test::IdMarker(id); });
}

QString englishText(qint32 id)
{
    // A table of its own, because check() has already cleared g_TextTable when it asks for texts.
    // It is filled on first use; if the file can't be opened it stays empty and the next call
    // tries again.
    static TextTable table;
    if (table.Count() == 0) {
        QFile file(kEnglishFile);
        if (file.open(QIODevice::ReadOnly)) {
            QString translator;
            ParseLanguageText(DecodeLanguageFileBytes(file.readAll()), table, translator);
        }
    }
    // Keys are "T" plus the number, so id 5492 is looked up as "T5492". An unknown id gives an
    // empty string.
    const QString key = u"T"_s + QString::number(id);
    return table.ExistKey(key) ? table.Item(key) : QString();
}

class EnglishCaptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::UseAsProgramFolder(tree);
        // Boxes are answered with 1 at once, so none waits for a user during a run.
        previousBox = SetMsgBoxHandler([](const MsgBoxRequest &) { return 1; });
    }
    void TearDown() override
    {
        SetMsgBoxHandler(previousBox);
        SetTextLookup({});
        g_TextTable.Clear();
        g_LanguageId = 0;
    }

    // Builds the window in each language and compares what each part of it
    // shows; parts are the roots whose captions are compared.
    using Parts = std::function<QList<QWidget *>(QWidget &window)>;
    // With strictPart true for a part, each caption with words there must come from a text id.
    QStringList check(const std::function<std::unique_ptr<QWidget>()> &build, const Parts &parts,
        const std::function<bool(qsizetype part)> &strictPart = {})
    {
        QList<QList<test::Caption>> runs[3];
        for (LanguageRun run : { LanguageRun::German, LanguageRun::Ids, LanguageRun::English }) {
            useLanguage(run);
            std::unique_ptr<QWidget> window = build();
            for (QWidget *part : parts(*window))
                runs[int(run)] << test::CaptionsOf(part);
            window.reset();
            // Lets events still queued from the destroyed window run before the next language is
            // set.
            QCoreApplication::processEvents();
        }
        // Placed before the size check so that the early return leaves the German state too.
        useLanguage(LanguageRun::German);
        QStringList problems;
        // The loop below uses one index for all three runs, so unequal part counts end here as a
        // problem of their own.
        if (runs[0].size() != runs[2].size() || runs[1].size() != runs[2].size())
            return { u"the runs have different parts"_s };
        for (qsizetype p = 0; p < runs[0].size(); ++p) {
            // Made anew for each part; it stays empty unless the part is strict.
            std::function<bool(const test::Caption &)> needsId;
            if (strictPart && strictPart(p))
                needsId = [](const test::Caption &) { return true; };
            problems += test::UntranslatedCaptions(runs[0][p], runs[1][p], runs[2][p], englishText, needsId);
        }
        return problems;
    }

    test::TempTree tree;
    MsgBoxHandler previousBox;
};

} // namespace

TEST_F(EnglishCaptions, MainWindowAndEverySetupPage)
{
    const auto build = [] {
        auto w = std::make_unique<frmMain>();
        // Both hooks are replaced before loading, so the test starts no program and opens no
        // result window.
        w->SetProgramStarter([](const QString &, const QStringList &) {});
        w->SetResultWindowOpener([](frmMain &) {});
        w->Form_Load();
        return std::unique_ptr<QWidget>(std::move(w));
    };
    // Each page as it shows when chosen, and the window around them.
    const Parts parts = [](QWidget &window) {
        auto &main = static_cast<frmMain &>(window);
        QList<QWidget *> out { &main };
        for (QWidget *page : main.pages()->picOptionen)
            if (page)
                out << page;
        return out;
    };
    // The search-run page (picOptionen(2), the part after the window's own) has a text id
    // behind every caption with words.
    const QStringList problems = check(build, parts, [](qsizetype part) { return part == 3; });
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST_F(EnglishCaptions, ResultWindowAndFolderPicker)
{
    test::RealResultWindowFactories factories;
    test::ResultWindowData data;
    test::RecordingMain main;
    const QStringList result
        = check([&] { return std::unique_ptr<QWidget>(std::make_unique<frmDupSearch>(main, main.options)); },
            [](QWidget &w) { return QList<QWidget *> { &w }; });
    EXPECT_TRUE(result.isEmpty()) << result.join(u'\n').toStdString();
    const QStringList picker
        = check([] { return std::unique_ptr<QWidget>(std::make_unique<frmFileFolderDialog>()); },
            [](QWidget &w) { return QList<QWidget *> { &w }; });
    EXPECT_TRUE(picker.isEmpty()) << picker.join(u'\n').toStdString();
}

TEST_F(EnglishCaptions, UpdateAndShortcutWindows)
{
    const auto whole = [](QWidget &w) { return QList<QWidget *> { &w }; };
    const QStringList update
        = check([] { return std::unique_ptr<QWidget>(std::make_unique<frmInternetUpdate>()); }, whole);
    EXPECT_TRUE(update.isEmpty()) << update.join(u'\n').toStdString();
    // Outlives the three windows built on it, since check() destroys each before it returns.
    CommandBars bars;
    const QStringList shortcuts
        = check([&] { return std::unique_ptr<QWidget>(std::make_unique<frmShortcuts>(bars)); }, whole);
    EXPECT_TRUE(shortcuts.isEmpty()) << shortcuts.join(u'\n').toStdString();
}

// In English (the texts of a user's first hour) every caption and box of the file
// manager shows whole.
TEST_F(EnglishCaptions, TheFileManagersTextsFitInEnglish)
{
    g_ProfileFile = g_IniFile;
    test::ResultFixture result;
    result.sources.paths = { tree.path() };
    result.sources.protectedFlags = { 0 };
    result.sources.serials = { 1 };
    useLanguage(LanguageRun::English);
    {
        auto w = std::make_unique<frmFileManager>(result.context, u"1"_s);
        w->show();
        QCoreApplication::processEvents();
        // Proves that English is in effect; German captions that happen to fit would otherwise
        // pass.
        EXPECT_EQ(w->cboExit->Text(), englishText(5492));
        test::saveGrab(w.get(), u"filemanager-options-english"_s);
        EXPECT_CAPTIONS_FIT(w.get());
        EXPECT_TEXTS_FIT(w.get());
    }
    useLanguage(LanguageRun::German);
}

TEST_F(EnglishCaptions, FileManager)
{
    g_ProfileFile = g_IniFile;
    test::ResultFixture result;
    result.sources.paths = { tree.path() };
    result.sources.protectedFlags = { 0 };
    result.sources.serials = { 1 };
    const QStringList problems = check(
        [&] { return std::unique_ptr<QWidget>(std::make_unique<frmFileManager>(result.context, u"1"_s)); },
        [](QWidget &w) { return QList<QWidget *> { &w }; });
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}
