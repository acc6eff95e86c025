#include "main/setup/pages/databasepage.h"

#include "platform/compat/msgboxhook.h"
#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/checksumdatabase.h"
#include "search/checksumdb/crecordset.h"
#include "tests/support/search/checksumdb/dbdatafolder.h"
#include "ui/runtime/controls/listview.h"

#include <QDir>
#include <QProgressBar>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

qint64 Checksums()
{
    return DBChecksum()->query(u"SELECT count(id) FROM hashc"_s).int64Value(0);
}

// A data folder of its own with a new, empty checksum database, made through
// the page's own command; the folder and the database go with the test.
class DatabasePageTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_data.made()); }

    static void createDatabase(DatabasePage &page)
    {
        ScriptedMsgBox script({ IDOK });
        page.cmdDBnew_Click();
    }
    // One file with one checksum.
    void addOneChecksum() const
    {
        DBChecksum()->execute(u"INSERT INTO files (id, file) VALUES (1, '%1/x')"_s.arg(m_data.path()));
        DBChecksum()->execute(u"INSERT INTO hashc (fileid, fsize, fdate, ctype) VALUES (1, 1, 1, 2)"_s);
    }
    static QList<QStringList> infoRows(DatabasePage &page)
    {
        QList<QStringList> rows;
        for (qint32 i = 1; i <= page.lvwDBinfo->ListCount(); ++i)
            rows.append({ page.lvwDBinfo->ListItemAt(i)->Text(), page.lvwDBinfo->ListItemAt(i)->SubItem(1) });
        return rows;
    }

    test::DbDataFolder m_data;
};

} // namespace

TEST_F(DatabasePageTest, ResetAsksAndKeepsEverythingWhenCancelled)
{
    // The page on its own: no other page or container is built.
    QWidget host;
    DatabasePage page(&host);
    createDatabase(page);
    const struct
    {
        qint32 answer;
        qint64 checksumsAfter;
        const char *infoAfter;
        qsizetype messages; // the question, then the outcome when confirmed
    } cases[] = {
        { IDCANCEL, 1, "1", 1 },
        { IDOK, 0, "0", 2 },
    };
    for (const auto &c : cases) {
        DBChecksum()->execute(u"DELETE FROM hashc"_s);
        DBChecksum()->execute(u"DELETE FROM files"_s);
        addOneChecksum();
        page.GetDBinfo();
        ASSERT_EQ(page.lvwDBinfo->ListCount(), 4);
        ASSERT_EQ(page.lvwDBinfo->ListItemAt(3)->SubItem(1), u"1"_s);
        ScriptedMsgBox script({ c.answer, IDOK });
        page.cmdDBclear_Click();
        EXPECT_EQ(script.count(), c.messages) << c.answer;
        EXPECT_EQ(Checksums(), c.checksumsAfter) << c.answer;
        EXPECT_EQ(page.lvwDBinfo->ListItemAt(3)->SubItem(1), QString::fromUtf8(c.infoAfter)) << c.answer;
    }
    // The clean hands the window back and hides its bar when done.
    DBChecksum()->execute(u"INSERT INTO files (id, file) VALUES (2, '%1/gone/y')"_s.arg(m_data.path()));
    ScriptedMsgBox script({ IDOK });
    page.cmdDBclean_Click();
    EXPECT_TRUE(host.isEnabled());
    EXPECT_FALSE(page.pgbDB->isVisible());
    ASSERT_EQ(script.count(), 1);
    EXPECT_TRUE(script.requests().last().Prompt.contains(u"1 Dateien"_s));
}

// The load opens the database at once but reads its figures only when the
// list is first shown; they are then the rows GetDBinfo gives.
TEST_F(DatabasePageTest, FiguresWaitUntilTheListIsShownAndMatchAnImmediateFill)
{
    QWidget host;
    DatabasePage page(&host);
    createDatabase(page);
    addOneChecksum();
    page.GetDBinfo();
    const QList<QStringList> immediate = infoRows(page);
    ASSERT_EQ(immediate.size(), 4);

    page.lvwDBinfo->ListItemsClear();
    ReleaseDBChecksum();
    ASSERT_FALSE(DBChecksumOpen());
    ScriptedMsgBox none;
    page.GetDBinfoWhenShown();
    EXPECT_TRUE(DBChecksumOpen()); // opened at once
    EXPECT_TRUE(page.DBinfoPending());
    EXPECT_EQ(page.lvwDBinfo->ListCount(), 0);
    host.show();
    EXPECT_FALSE(page.DBinfoPending());
    EXPECT_EQ(infoRows(page), immediate);
    // Shown already: filled at once.
    page.lvwDBinfo->ListItemsClear();
    page.GetDBinfoWhenShown();
    EXPECT_FALSE(page.DBinfoPending());
    EXPECT_EQ(page.lvwDBinfo->ListCount(), 4);
    EXPECT_EQ(none.count(), 0);
}
