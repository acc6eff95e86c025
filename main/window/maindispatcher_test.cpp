/*
 * Runs commands through cbrMenu_Execute against a recording window and compares the calls that
 * were left behind, order included. Fixture joins real command bars and a real command table with
 * a Recorder, and its run method clears the list, executes one control and returns what was
 * recorded. Page, restart flag, install mode and settings survive from one run to the next, so
 * tests with several runs on one Fixture set them by hand in between. The last two tests leave the
 * window out and call CreateTranslatorFile on a temporary folder tree.
 */
#include "main/window/maindispatcher.h"

#include "main/window/logcategory.h"
#include "main/window/maincommandbars.h"
#include "platform/compat/errortrap.h"
#include "tests/support/temptree.h"
#include "ui/runtime/commandbars/commandbars.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// Setters change the fields silently and only actions go into calls. A page change is therefore
// visible in an expected list through ShowProperty, never through setOptionsNr.
struct Recorder final : MainWindowActions
{
    // 0 is the source page, so a new Recorder already shows it; tests that expect a switch to that
    // page start from 2.
    qint32 page = 0;
    bool restart = false;
    bool unloaded = false;
    quint8 mode = 0;
    QHash<QString, QString> settings;
    // The texts are labels of their own and need not match the method: ShowInfo is recorded as
    // "frmInfo".
    QStringList calls;

    qint32 optionsNr() const override { return page; }
    void setOptionsNr(qint32 p) override { page = p; }
    // Records the page at the moment of the call, which proves that the number was set before the
    // page was shown.
    void ShowProperty() override { calls << u"ShowProperty "_s + QString::number(page); }
    bool appRestart() const override { return restart; }
    void setAppRestart(bool on) override { restart = on; }
    quint8 installMode() const override { return mode; }
    void unloadMainWindow() override
    {
        // cbrMenu_Execute asks for this flag after the handler and then leaves out the tail.
        unloaded = true;
        calls << u"unload"_s;
    }
    bool mainWindowUnloaded() const override { return unloaded; }
    void showHint(CommandBarControl *c) override { calls << u"hint "_s + QString::number(c->Id()); }
    QString readSetting(const QString &section, const QString &key, const QString &def) override
    {
        // Section and key are joined as in "ShowMenuHelp/P". A missing entry gives the caller's
        // default, so hints are due in a new Recorder.
        return settings.value(section + u"/"_s + key, def);
    }
    void writeSetting(const QString &section, const QString &key, const QString &value) override
    {
        settings.insert(section + u"/"_s + key, value);
    }
    void StartSearchForDups() override { calls << u"StartSearchForDups"_s; }
    void ShowHelp() override { calls << u"ShowHelp"_s; }
    void ShowHelpTopic(const QString &topic) override { calls << u"ShowHelpTopic "_s + topic; }
    void ShowInfo() override { calls << u"frmInfo"_s; }
    void InternetUpdateStarten() override { calls << u"InternetUpdateStarten"_s; }
    void ShowDonatePage() override { calls << u"ShowDonatePage"_s; }
    void StartTranslationPage() override { calls << u"StartTranslationPage"_s; }
    void WriteTranslatorFile() override { calls << u"CreateTranslatorFile"_s; }
    void OpenLangFile(const QString &name) override { calls << u"OpenLangFile "_s + name; }
    void OpenLangFolder() override { calls << u"OpenLangFolder"_s; }
    void ChangeExplorerMenuLanguage(qint32 id) override
    {
        calls << u"ChangeFastExplorerIni "_s + QString::number(id);
    }
    void UnicodeSupportOn() override { calls << u"UnicodeSupportOn"_s; }
};

// The window's bars and its own commands; the pages' ids stand in as
// recording handlers, one of which can raise an error. The lists' commands
// are added with their page, as the pages add them.
struct Fixture
{
    // The table's handlers hold a reference to r and the ones below hold this, so a Fixture has to
    // stay where it was built and must not be copied.
    Fixture()
    {
        Init_Toolbar_Drives(bars, {});
        AddWindowCommands(table, r);
        using P = SetupPageId;
        const struct
        {
            qint32 id;
            std::optional<SetupPageId> page;
        } handlers[] = { { 50, P::Sources }, { 51, P::Sources }, { 52, P::Sources }, { 54, P::Sources },
            { 55, P::Sources }, { 56, P::Sources }, { 58, P::Sources }, { 59, P::Sources },
            { 100, P::Sources }, { 101, P::Sources }, { 201, P::FileFilters }, { 202, P::FileFilters },
            { 203, P::FileFilters }, { 204, {} }, { 301, P::FolderFilters }, { 302, P::FolderFilters },
            { 307, P::FolderFilters }, { 501, {} } };
        // Rows with {} are added without a page, so 204 and 501 run on whatever page shows.
        for (const auto &h : handlers) {
            const qint32 id = h.id;
            MainCommandTable::Handler record = [this, id](CommandBarControl *) {
                // Read when the command runs, so a test can choose the failing id after
                // construction. The 0 it starts with matches none of the ids above.
                if (id == failOn)
                    throw RuntimeError(5, u"Invalid procedure call"_s);
                r.calls << u"pages "_s + QString::number(id);
            };
            // Only addOnPage gives the table a page for the id, and that page is what makes
            // cbrMenu_Execute switch before the handler.
            if (h.page)
                table.addOnPage(MainCommand(id), *h.page, u"pages"_s, std::move(record));
            else
                table.add(MainCommand(id), u"pages"_s, std::move(record));
        }
    }
    CommandBarControl *find(qint32 id)
    {
        if (CommandBarControl *c = bars.FindControlAnywhere(id))
            return c;
        // An id found by neither search gives null, and cbrMenu_Execute returns at once on null.
        // An empty list from run can thus also mean that the control is missing.
        return bars.FindControl(0, id, false, true);
    }
    QStringList run(CommandBarControl *control)
    {
        r.calls.clear();
        // Cleared for each run, unlike restart: a restart left on would make the next command end
        // in "unload".
        r.unloaded = false;
        cbrMenu_Execute(control, table, r);
        return r.calls;
    }
    QStringList run(qint32 id) { return run(find(id)); }
    CommandBars bars;
    Recorder r;
    MainCommandTable table { lcMainWindow };
    qint32 failOn = 0;
};

} // namespace

TEST(MainDispatcher, PagesAndTheirTail)
{
    const struct
    {
        qint32 id, page;
    } pages[] = { { 9, 1 }, { 18, 2 }, { 8, 5 }, { 17, 6 }, { 4, 7 }, { 71, 7 }, { 75, 10 }, { 76, 11 } };
    // A new Fixture for each row starts on page 0, which is not in the list, so every command has
    // a change to show: 9 goes to page 1 with one ShowProperty.
    for (const auto &p : pages) {
        Fixture f;
        EXPECT_EQ(f.run(p.id), (QStringList { u"ShowProperty "_s + QString::number(p.page) })) << p.id;
    }
    Fixture f;
    // The page shown already: no second show.
    f.r.page = 1;
    // The handler sets 1 over 1, the tail sees no difference and nothing is recorded.
    EXPECT_EQ(f.run(9), QStringList {});
}

// The lists' commands show their page in the window first, then run the
// pages' handler; the tail shows the page once more.
TEST(MainDispatcher, ListCommandsShowTheirPageFirst)
{
    const struct
    {
        qint32 id, page; // -1: no page first
    } cases[] = { { 50, 0 }, { 51, 0 }, { 52, 0 }, { 54, 0 }, { 55, 0 }, { 56, 0 }, { 58, 0 }, { 59, 0 },
        { 201, 3 }, { 202, 3 }, { 203, 3 }, { 204, -1 }, { 301, 4 }, { 302, 4 }, { 307, 4 }, { 501, -1 } };
    for (const auto &c : cases) {
        Fixture f;
        // Page 2 is none of the expected pages, so both the switch before the handler and the tail
        // have something to do.
        f.r.page = 2;
        const QString ran = u"pages "_s + QString::number(c.id);
        // For 201 this gives "ShowProperty 3", "pages 201", "ShowProperty 3"; for 204, with -1,
        // just "pages 204".
        const QStringList expected = c.page < 0 ? QStringList { ran }
                                                : QStringList { u"ShowProperty "_s + QString::number(c.page),
                                                      ran, u"ShowProperty "_s + QString::number(c.page) };
        EXPECT_EQ(f.run(c.id), expected) << c.id;
    }
    // A special folder of menu 53: the source page first.
    Fixture f;
    f.r.page = 2;
    CommandBar *menu53 = f.find(53)->PopupBar();
    // The entry is added by hand and run as a control. Its id 101 has a handler on the source page
    // in the Fixture, so it behaves like the other list commands.
    CommandBarControl *music = menu53->Add(controltype::Button, 101, u"Musik = /home/u/Music"_s);
    EXPECT_EQ(f.run(music), (QStringList { u"ShowProperty 0"_s, u"pages 101"_s, u"ShowProperty 0"_s }));
    // An error after the page switch keeps the page and skips the tail.
    f.r.page = 2;
    f.failOn = 302;
    // Index 2 is the command id, the third value that cbrMenu_Execute hands to its trap. The
    // reporter refers to f, so the earlier one must be back before f goes away.
    const ErrorReporter before = SetErrorReporter([&](const ErrorReportRequest &q) {
        f.r.calls << u"report "_s + q.procedure + u" "_s + q.values.value(2).toString();
    });
    // The handler throws before it records, so "pages 302" is missing and the report stands in its
    // place.
    EXPECT_EQ(f.run(302), (QStringList { u"ShowProperty 4"_s, u"report cbrMenu_Execute 302"_s }));
    SetErrorReporter(before);
    EXPECT_EQ(f.r.page, 4);
    // Not theirs: the language entries, 53 and 57.
    EXPECT_EQ(f.run(f.bars.FindContextMenu(800)->FindControl(0, 57)), QStringList {});
    // Page 4 still shows, so a switch to another page would have left a ShowProperty here.
    EXPECT_EQ(f.run(53), QStringList {});
}

TEST(MainDispatcher, HintsRunOnceOrOnTheirOwnPage)
{
    Fixture f;
    f.r.page = 2;
    // The hint comes first because the handler asks for it, while the page is shown by the tail.
    EXPECT_EQ(f.run(19), (QStringList { u"hint 19"_s, u"ShowProperty 8"_s }));
    EXPECT_EQ(f.r.settings.value(u"ShowMenuHelp/P"_s), u"0"_s);
    f.r.page = 2;
    // The key now reads "0" and another page shows, so neither condition for the hint holds.
    EXPECT_EQ(f.run(19), (QStringList { u"ShowProperty 8"_s }));
    EXPECT_EQ(f.run(19), (QStringList { u"hint 19"_s })); // on its page: again
    // 5 and 70 share "LW".
    f.r.page = 2;
    EXPECT_EQ(f.run(70), (QStringList { u"hint 70"_s, u"ShowProperty 0"_s }));
    // Moved off the source page again, since on that page the hint would run whatever the key
    // says.
    f.r.page = 2;
    EXPECT_EQ(f.run(5), (QStringList { u"ShowProperty 0"_s }));
    // Only the exact "1" is due.
    f.r.settings.insert(u"ShowMenuHelp/FOF"_s, u"true"_s);
    f.r.page = 2;
    EXPECT_EQ(f.run(6), (QStringList { u"ShowProperty 3"_s }));
    f.r.page = 2;
    EXPECT_EQ(f.run(7), (QStringList { u"hint 7"_s, u"ShowProperty 4"_s }));
    // Command 22 is a plain hint without key or page: it runs on each click and leaves page 4
    // showing.
    EXPECT_EQ(f.run(22), (QStringList { u"hint 22"_s }));
}

TEST(MainDispatcher, RestartsAndWindowCommands)
{
    Fixture f;
    // Every language restarts, the one in use too; Greek also turns Unicode on.
    EXPECT_EQ(f.run(48), (QStringList { u"ChangeFastExplorerIni 8"_s, u"UnicodeSupportOn"_s, u"unload"_s }));
    EXPECT_EQ(f.r.settings.value(u"Allgemein/Lang"_s), u"8"_s);
    EXPECT_EQ(f.r.settings.value(u"Allgemein/UseLangTxt"_s), u"0"_s);
    // Reset by hand because run keeps the flag; the "unload" of the next command must come from
    // that command itself.
    f.r.restart = false;
    // Language 9 against 8 above: the same steps, but without turning Unicode on.
    EXPECT_EQ(f.run(24), (QStringList { u"ChangeFastExplorerIni 9"_s, u"unload"_s }));
    f.r.restart = false;
    EXPECT_EQ(f.run(32), (QStringList { u"unload"_s }));
    // The language switch had stored "0"; the toggle goes by the control's mark, which was off,
    // and stores "1".
    EXPECT_EQ(f.r.settings.value(u"Allgemein/UseLangTxt"_s), u"1"_s);
    EXPECT_TRUE(f.find(32)->Checked());
    f.r.restart = false;
    EXPECT_EQ(f.run(34), (QStringList { u"unload"_s }));
    f.r.restart = false;
    // 15 without a prepared package keeps the window; with one it closes without the tail.
    f.r.page = 3;
    EXPECT_EQ(f.run(15), (QStringList { u"InternetUpdateStarten"_s }));
    // Stays at 1 for the rest of the test, which is harmless because command 15 is the only one
    // that reads it.
    f.r.mode = 1;
    EXPECT_EQ(f.run(15), (QStringList { u"InternetUpdateStarten"_s, u"unload"_s }));
    EXPECT_EQ(f.run(20), (QStringList { u"unload"_s }));
    EXPECT_EQ(f.run(1), (QStringList { u"StartSearchForDups"_s }));
    // Page 3 is still set from above, and its topic is the one for file filters.
    EXPECT_EQ(f.run(84), (QStringList { u"ShowHelpTopic filter_file.htm"_s }));
    // Page 9 has no topic of its own, so the same command falls back to the general help.
    f.r.page = 9;
    EXPECT_EQ(f.run(84), (QStringList { u"ShowHelp"_s }));
    // The special-folder split buttons raise nothing.
    EXPECT_EQ(f.run(53), QStringList {});
    EXPECT_EQ(f.run(f.bars.FindContextMenu(800)->FindControl(0, 57)), QStringList {});
    // Taken as a language entry, 57 would have set this flag.
    EXPECT_FALSE(f.r.restart);
    EXPECT_EQ(f.r.page, 9);
}

TEST(MainDispatcher, TranslatorFileIsWrittenWholeOrNotAtAll)
{
    test::TempTree tree;
    tree.createFile("lang/lang.txt", "old");
    // No lang_eng.txt: reported, and the old file stays.
    EXPECT_FALSE(CreateTranslatorFile(tree.path() + u"/lang"_s).isEmpty());
    QFile old(tree.path() + u"/lang/lang.txt"_s);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    // Closed so that the same object can open the name again and see the file that has replaced
    // the old one.
    old.close();
    // The line end \r\n must come through unchanged, as the copy is made in bytes and not as text.
    tree.createFile("lang/lang_eng.txt", "1,\"One\"\r\n");
    EXPECT_TRUE(CreateTranslatorFile(tree.path() + u"/lang"_s).isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("1,\"One\"\r\n"));
}

// The installed copy cannot write its own folder: the file goes to a folder of the user's,
// made when missing, and the program's folder is left as it was.
TEST(MainDispatcher, TheTranslatorFileGoesToTheFolderItIsGiven)
{
    test::TempTree tree;
    tree.createFile("program/lang/lang_eng.txt", "1,\"One\"\r\n");
    const QString program = tree.path() + u"/program/lang"_s;
    // None of the three levels home, data and lang exists yet, so the whole path has to be made.
    const QString data = tree.path() + u"/home/data/lang"_s;
    EXPECT_TRUE(CreateTranslatorFile(program, data).isEmpty());
    QFile made(data + u"/lang.txt"_s);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll(), QByteArray("1,\"One\"\r\n"));
    EXPECT_FALSE(QFile::exists(program + u"/lang.txt"_s));
    // A folder that cannot be made is named in the error.
    tree.createFile("plain", "a file, not a folder");
    // "plain" is a file, so no folder can be made below it. The source is readable, so the error
    // can only come from making the folder.
    const QString error = CreateTranslatorFile(program, tree.path() + u"/plain/lang"_s);
    EXPECT_TRUE(error.contains(tree.path() + u"/plain/lang"_s)) << error.toStdString();
}
