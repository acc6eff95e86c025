#include "main/window/maindispatcher.h"

#include "main/window/maincommandbars.h"
#include "platform/compat/errortrap.h"
#include "tests/support/temptree.h"
#include "ui/runtime/commandbars/commandbars.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

using namespace velmor;

namespace {

QString U(const char *text)
{
    return QString::fromUtf8(text);
}

struct Recorder final : MainWindowActions
{
    qint32 page = 0;
    bool restart = false;
    quint8 mode = 0;
    qint32 logBars = 2;
    QString log;
    QHash<QString, QString> settings;
    QStringList calls;
    QString failOn; // a procedure that raises an error
    bool pagesOwn = false; // the set-up pages run their list commands

    qint32 optionsNr() const override { return page; }
    void setOptionsNr(qint32 p) override { page = p; }
    void ShowProperty() override { calls << U("ShowProperty ") + QString::number(page); }
    bool appRestart() const override { return restart; }
    void setAppRestart(bool on) override { restart = on; }
    quint8 installMode() const override { return mode; }
    void unloadMainWindow() override { calls << U("unload"); }
    void showHint(CommandBarControl *c) override { calls << U("hint ") + QString::number(c->Id()); }
    QString readSetting(const QString &section, const QString &key, const QString &def) override
    {
        return settings.value(section + U("/") + key, def);
    }
    void writeSetting(const QString &section, const QString &key, const QString &value) override
    {
        settings.insert(section + U("/") + key, value);
    }
    qint32 addSpecialFolder(
        const QString &path, const QString &description, bool ticked, bool select) override
    {
        calls << QStringLiteral("add %1 [%2] %3%4").arg(path, description).arg(ticked).arg(select);
        return path == U("/listed") ? 0 : 4;
    }
    void scrollSourceRowIntoView(qint32 row) override { calls << U("scroll ") + QString::number(row); }
    qint32 logScrollBars() const override { return logBars; }
    void setLogScrollBars(qint32 m) override { logBars = m; }
    QString logText() const override { return log; }
    bool runPageCommand(qint32 id) override
    {
        if (pagesOwn)
            calls << U("pages ") + QString::number(id);
        return pagesOwn;
    }
    void call(const QString &procedure, const QVariant &argument) override
    {
        if (procedure == failOn)
            throw RuntimeError(5, U("Invalid procedure call"));
        calls << (argument.isValid() ? procedure + U(" ") + argument.toString() : procedure);
    }
};

struct Fixture
{
    Fixture() { Init_Toolbar_Drives(bars, {}); }
    CommandBarControl *find(qint32 id)
    {
        if (CommandBarControl *c = bars.FindControlAnywhere(id))
            return c;
        return bars.FindControl(0, id, false, true);
    }
    QStringList run(qint32 id)
    {
        r.calls.clear();
        cbrMenu_Execute(find(id), bars, r);
        return r.calls;
    }
    CommandBars bars;
    Recorder r;
};

} // namespace

TEST(MainDispatcher, PagesAndTheirTail)
{
    const struct
    {
        qint32 id, page;
    } pages[] = { { 9, 1 }, { 18, 2 }, { 8, 5 }, { 17, 6 }, { 4, 7 }, { 71, 7 }, { 75, 10 }, { 76, 11 } };
    for (const auto &p : pages) {
        Fixture f;
        EXPECT_EQ(f.run(p.id), (QStringList { U("ShowProperty ") + QString::number(p.page) })) << p.id;
    }
    Fixture f;
    EXPECT_EQ(f.run(74), (QStringList { U("Log_Show_Last_Search false"), U("ShowProperty 9") }));
    // The page shown already: no second show.
    f.r.page = 1;
    EXPECT_EQ(f.run(9), QStringList {});
    // Page first: shown before the action and again at the tail.
    f.r.page = 2;
    EXPECT_EQ(
        f.run(50), (QStringList { U("ShowProperty 0"), U("Folder_Add_by_Selection"), U("ShowProperty 0") }));
    f.r.page = 2;
    EXPECT_EQ(f.run(201),
        (QStringList { U("ShowProperty 3"), U("Filter_Add_File_by_Selection"), U("ShowProperty 3") }));
    // An error after the page switch keeps the page and skips the tail.
    f.r.page = 2;
    f.r.failOn = U("Filter_Add_Folder_by_Input");
    const ErrorReporter before = SetErrorReporter([&](const ErrorReportRequest &q) {
        f.r.calls << U("report ") + q.procedure + U(" ") + q.values.value(2).toString();
    });
    EXPECT_EQ(f.run(302), (QStringList { U("ShowProperty 4"), U("report cbrMenu_Execute 302") }));
    SetErrorReporter(before);
    EXPECT_EQ(f.r.page, 4);
}

TEST(MainDispatcher, ListCommandsGoToThePagesAfterTheirPage)
{
    Fixture f;
    f.r.pagesOwn = true;
    f.r.page = 2;
    EXPECT_EQ(f.run(201), (QStringList { U("ShowProperty 3"), U("pages 201"), U("ShowProperty 3") }));
    EXPECT_EQ(f.run(204), (QStringList { U("pages 204") }));
    f.r.page = 2;
    EXPECT_EQ(f.run(58), (QStringList { U("ShowProperty 0"), U("pages 58"), U("ShowProperty 0") }));
    // Not theirs: the saved results, the language entries, 53 and 57.
    EXPECT_EQ(f.run(501), (QStringList { U("Searchresult_Load") }));
    f.r.calls.clear();
    cbrMenu_Execute(f.bars.FindContextMenu(800)->FindControl(0, 57), f.bars, f.r);
    EXPECT_EQ(f.r.calls, QStringList {});
}

TEST(MainDispatcher, HintsRunOnceOrOnTheirOwnPage)
{
    Fixture f;
    f.r.page = 2;
    EXPECT_EQ(f.run(19), (QStringList { U("hint 19"), U("ShowProperty 8") }));
    EXPECT_EQ(f.r.settings.value(U("ShowMenuHelp/P")), U("0"));
    f.r.page = 2;
    EXPECT_EQ(f.run(19), (QStringList { U("ShowProperty 8") }));
    EXPECT_EQ(f.run(19), (QStringList { U("hint 19") })); // on its page: again
    // 5 and 70 share "LW".
    f.r.page = 2;
    EXPECT_EQ(f.run(70), (QStringList { U("hint 70"), U("ShowProperty 0") }));
    f.r.page = 2;
    EXPECT_EQ(f.run(5), (QStringList { U("ShowProperty 0") }));
    // Only the exact "1" is due.
    f.r.settings.insert(U("ShowMenuHelp/FOF"), U("true"));
    f.r.page = 2;
    EXPECT_EQ(f.run(6), (QStringList { U("ShowProperty 3") }));
    f.r.page = 2;
    EXPECT_EQ(f.run(7), (QStringList { U("hint 7"), U("ShowProperty 4") }));
    EXPECT_EQ(f.run(22), (QStringList { U("hint 22") }));
}

TEST(MainDispatcher, RestartsAndWindowCommands)
{
    Fixture f;
    // Every language restarts, the one in use too; Greek also turns Unicode on.
    EXPECT_EQ(f.run(48), (QStringList { U("ChangeFastExplorerIni 8"), U("UnicodeSupportOn"), U("unload") }));
    EXPECT_EQ(f.r.settings.value(U("Allgemein/Lang")), U("8"));
    EXPECT_EQ(f.r.settings.value(U("Allgemein/UseLangTxt")), U("0"));
    f.r.restart = false;
    EXPECT_EQ(f.run(24), (QStringList { U("ChangeFastExplorerIni 9"), U("unload") }));
    f.r.restart = false;
    EXPECT_EQ(f.run(32), (QStringList { U("unload") }));
    EXPECT_EQ(f.r.settings.value(U("Allgemein/UseLangTxt")), U("1"));
    EXPECT_TRUE(f.find(32)->Checked());
    f.r.restart = false;
    EXPECT_EQ(f.run(34), (QStringList { U("unload") }));
    f.r.restart = false;
    // 15 without a prepared package keeps the window; with one it closes without the tail.
    f.r.page = 3;
    EXPECT_EQ(f.run(15), (QStringList { U("InternetUpdateStarten") }));
    f.r.mode = 1;
    EXPECT_EQ(f.run(15), (QStringList { U("InternetUpdateStarten"), U("unload") }));
    EXPECT_EQ(f.run(20), (QStringList { U("unload") }));
    EXPECT_EQ(f.run(1), (QStringList { U("StartSearchForDups") }));
    EXPECT_EQ(f.run(84), (QStringList { U("ShowHelpTopic filter_file.htm") }));
    f.r.page = 9;
    EXPECT_EQ(f.run(84), (QStringList { U("ShowHelp") }));
    // The special-folder split buttons raise nothing.
    EXPECT_EQ(f.run(53), QStringList {});
    f.r.calls.clear();
    cbrMenu_Execute(f.bars.FindContextMenu(800)->FindControl(0, 57), f.bars, f.r);
    EXPECT_EQ(f.r.calls, QStringList {});
    EXPECT_FALSE(f.r.restart);
    EXPECT_EQ(f.r.page, 9);
}

TEST(MainDispatcher, TogglesLogAndSpecialFolders)
{
    Fixture f;
    EXPECT_TRUE(f.find(1102)->Checked());
    f.run(1102);
    EXPECT_EQ(f.r.logBars, 3);
    EXPECT_FALSE(f.find(1102)->Checked());
    f.run(1102);
    EXPECT_EQ(f.r.logBars, 2);
    EXPECT_TRUE(f.find(1102)->Checked());
    EXPECT_EQ(f.run(1101), QStringList {});
    f.r.log = U("line");
    EXPECT_EQ(f.run(1101), (QStringList { U("SetClipboardTextW line") }));
    EXPECT_EQ(f.run(59), (QStringList { U("SourceGridLines true") }));
    EXPECT_EQ(f.r.settings.value(U("Allgemein/SourceGridLines")), U("1"));

    CommandBar *menu53 = f.find(53)->PopupBar();
    menu53->Add(controltype::Button, 100, U("Alle Ordner hinzufügen:"));
    CommandBarControl *music = menu53->Add(controltype::Button, 101, U("Musik = /home/u/Music"));
    music->setTooltipText(U("/home/u/Music"));
    menu53->Add(controltype::Button, 102, U("Listed = /listed"))->setTooltipText(U("/listed"));
    f.r.page = 2;
    EXPECT_EQ(f.run(100),
        (QStringList { U("ShowProperty 0"), U("add /home/u/Music [Musik] 00"), U("add /listed [Listed] 00"),
            U("Folder_Sort_List"), U("ListView_AutosizeColumns"), U("scroll 4"), U("ShowProperty 0") }));
    f.r.calls.clear();
    cbrMenu_Execute(music, f.bars, f.r);
    EXPECT_EQ(f.r.calls,
        (QStringList { U("add /home/u/Music [Musik] 11"), U("Folder_Sort_List"),
            U("ListView_AutosizeColumns"), U("scroll 4") }));
}

TEST(MainDispatcher, TranslatorFileIsWrittenWholeOrNotAtAll)
{
    test::TempTree tree;
    tree.createFile("lang/lang.txt", "old");
    // No lang_eng.txt: reported, and the old file stays.
    EXPECT_FALSE(CreateTranslatorFile(tree.path() + U("/lang")).isEmpty());
    QFile old(tree.path() + U("/lang/lang.txt"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    old.close();
    tree.createFile("lang/lang_eng.txt", "1,\"One\"\r\n");
    EXPECT_TRUE(CreateTranslatorFile(tree.path() + U("/lang")).isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("1,\"One\"\r\n"));
}
