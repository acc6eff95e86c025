/*
 * Checks the toolbar build against real CommandBars objects, with a recorder that collects the
 * error reports. The first test compares start states, texts, docking and the order of the
 * switches with fixed lists of ids. The second leaves out the menu bar to see how far a failing
 * build gets. The third builds all the bars and compares a text dump of them with a stored file.
 */
#include "result/window/toolbars.h"

#include "tests/support/result/window/reportrecorder.h"
#include "result/window/barsdump.h"
#include "result/window/commandbarsetup.h"
#include "result/window/menubar.h"
#include "ui/runtime/commandbars/commandbars.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmor;

namespace {

class ToolbarsTest : public ::testing::Test
{
protected:
    // The path names a file that does not exist, so no stored settings can change the menu bar
    // under test.
    void addMenuBar() { Init_Menu_Main(bars, 0, u"/nonexistent/config4.ini"_s); }

    // Every control of the toolbars 2 to 8 whose state matches, by id.
    QSet<qint32> idsWhere(const std::function<bool(const CommandBarControl &)> &pick) const
    {
        // Goes down into each popup list, so entries at every depth are tested. As the result is a
        // set, an id that occurs twice counts once, and the labels with id 0 fall together.
        QSet<qint32> ids;
        std::function<void(const CommandBar &)> walk = [&](const CommandBar &bar) {
            for (const CommandBarControl *c : bar.controls()) {
                if (pick(*c))
                    ids.insert(c->Id());
                if (c->PopupBar())
                    walk(*c->PopupBar());
            }
        };
        // Item counts from 1 and the menu bar is number 1. Starting at 2 keeps the menus, and with
        // them the toolbar switches, out of the result.
        for (qint32 n = 2; n <= bars.Count(); ++n)
            walk(*bars.Item(n));
        return ids;
    }

    CommandBars bars;
    test::ReportRecorder recorder;
    // Refers to a member of recorder and must stay declared after it, because members are
    // initialised in the order of their declaration.
    QList<ErrorReportRequest> &reports = recorder.reports;
};

} // namespace

TEST_F(ToolbarsTest, BuildsSevenToolbarsWithTheirStartStates)
{
    addMenuBar();
    Init_ToolbarMain(bars);
    // An error would have ended the build early, and the lookups below would then use controls
    // that are missing. The test therefore stops here and shows the first error text.
    ASSERT_TRUE(reports.isEmpty()) << reports.value(0).error.Description.toStdString();
    ASSERT_EQ(bars.Count(), 8);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(bars.Item(i + 2)->objectName(), QString::fromUtf16(kToolbarKeys[i]));
        EXPECT_EQ(bars.Item(i + 2)->EnableDocking(), 1);
        // Index 3 is Suche, the one bar that starts hidden.
        EXPECT_EQ(bars.Item(i + 2)->Visible(), i != 3) << i;
    }
    EXPECT_EQ(bars.Item(2)->Title(), u"Symbolleiste 'Datei'"_s);
    EXPECT_EQ(bars.Item(2)->ControlCount(), 6);

    EXPECT_EQ(idsWhere([](auto &c) { return c.Checked(); }), (QSet<qint32> { 114, 255, 390, 391, 392 }));
    EXPECT_EQ(idsWhere([](auto &c) { return !c.Enabled(); }), (QSet<qint32> { 239 }));
    EXPECT_EQ(idsWhere([](auto &c) { return !c.Visible(); }), (QSet<qint32> { 26, 29, 30, 74, 75, 97, 98 }));
    for (qint32 empty : { 29, 30, 239 })
        EXPECT_EQ(bars.FindControl(controltype::Any, empty)->PopupBar()->ControlCount(), 0) << empty;
    // Only the column and toolbar switches keep their list open.
    EXPECT_EQ(idsWhere([](auto &c) { return !c.CloseSubMenuOnClick(); }),
        (QSet<qint32> { 66, 67, 68, 62, 63, 64, 65, 69, 413, 10, 17, 19, 415, 416, 417 }));

    // Case-blind caption keys, labels without descriptions, the find box.
    EXPECT_EQ(bars.FindControl(controltype::Any, 44)->Caption(), u"Speichern unter..."_s);
    EXPECT_EQ(bars.FindControl(controltype::Any, 249)->Caption(), u"Alle Dateien ohne Hardlinks auswählen"_s);
    // The label has the id 0 like other labels, so it is fetched by its position on the bar.
    const CommandBarControl *filterLabel = bars.Item(4)->Control(1);
    EXPECT_EQ(filterLabel->Caption(), u"Filter:"_s);
    EXPECT_TRUE(filterLabel->DescriptionText().isEmpty());
    const CommandBarControl *find = bars.FindControl(controltype::Any, 50);
    EXPECT_TRUE(find->DescriptionText().isEmpty());
    EXPECT_EQ(find->Width(), 200);
    EXPECT_EQ(find->EditIconId(), 86);
    EXPECT_EQ(bars.Item(7)->Control(1)->PopupBar()->Control(1)->DescriptionText(),
        u"Welche Gruppen können durch Aus- und Abwahlaktionen bearbeitet werden?"_s);
    // 97 goes to the previous selected file, 98 to the next: their texts say so.
    EXPECT_EQ(
        bars.FindControl(controltype::Any, 97)->DescriptionText(), u"Vorherige ausgewählte Datei anzeigen"_s);
    EXPECT_EQ(
        bars.FindControl(controltype::Any, 98)->DescriptionText(), u"Nächste ausgewählte Datei anzeigen"_s);

    // Two rows: Datei, Spalten, Filter, Suche above; Gruppen, Auswahl, Dateivorschau below.
    // rightOf names the bar a toolbar is docked right of.
    EXPECT_EQ(bars.rightOf(bars.Item(2)), nullptr);
    EXPECT_EQ(bars.rightOf(bars.Item(3)), bars.Item(2));
    EXPECT_EQ(bars.rightOf(bars.Item(4)), bars.Item(3));
    EXPECT_EQ(bars.rightOf(bars.Item(5)), bars.Item(4));
    EXPECT_EQ(bars.rightOf(bars.Item(6)), nullptr);
    EXPECT_EQ(bars.rightOf(bars.Item(7)), bars.Item(6));
    EXPECT_EQ(bars.rightOf(bars.Item(8)), bars.Item(7));

    const CommandBar *switches = bars.FindControl(controltype::Any, 130)->PopupBar();
    ASSERT_EQ(switches->ControlCount(), 9);
    const qint32 order[] = { 131, 136, 135, 133, 132, 134, 400, 122, 113 };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(switches->Control(i + 1)->Id(), order[i]);
    EXPECT_EQ(switches->Control(4)->Caption(), u"Symbolleiste 'Suche'"_s);
}

// Without addMenuBar there is no control 130, so the build fails at its last block. Finding 407,
// the last button of the last bar, shows that all the bars were filled, and the missing 131 shows
// that no switch was added.
TEST_F(ToolbarsTest, WithoutTheToolbarsMenuTheToolbarsStillStand)
{
    Init_ToolbarMain(bars);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].procedure, u"Init_ToolbarMain"_s);
    EXPECT_EQ(bars.Count(), 8);
    EXPECT_EQ(bars.FindControlAnywhere(131), nullptr);
    EXPECT_NE(bars.FindControl(controltype::Any, 407), nullptr);
}

TEST_F(ToolbarsTest, DumpMatchesTheCheckedInPicture)
{
    // The picture is that of a window loaded without stored settings.
    CommandBarSetup setup;
    setup.iniFile = u"/nonexistent/config4.ini"_s;
    setup.options = ReadResultWindowOptions(setup.iniFile);
    Init_Commandbar(bars, setup);
    EXPECT_TRUE(reports.isEmpty());
    // join puts line breaks only between the lines, so the last one gets its own.
    const QString dump = DumpCommandBars(bars).join(u'\n') + u'\n';
    QFile expected(QStringLiteral(VELMOR_RESULTWINDOW_TESTDATA "/bars.dump"));
    // With the variable set, even to an empty value, the dump is written to the file and nothing
    // is compared. If the file cannot be opened for writing, the test goes on to the comparison.
    if (qEnvironmentVariableIsSet("VELMOR_UPDATE_DUMPS") && expected.open(QIODevice::WriteOnly)) {
        expected.write(dump.toUtf8());
        return;
    }
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << expected.fileName().toStdString();
    EXPECT_EQ(dump.toStdString(), QString::fromUtf8(expected.readAll()).toStdString());
}
