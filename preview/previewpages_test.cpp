#include "preview/previewpages.h"

#include "preview/previewtextview.h"
#include "ui/runtime/controls/richtextbox.h"

#include "tests/support/preview/testfiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

using namespace velmor;
using velmor::previewfakes::writeTestFile;

namespace {

FactsRow memberRow(const QString &pathA)
{
    FactsRow r;
    r.dupname = QStringLiteral("file.bin");
    r.archiv = 1;
    r.path = QStringLiteral("/c/a.zip");
    r.pathA = pathA;
    r.fileSize = 2048;
    r.columns = { { QStringLiteral("path"), QStringLiteral("Pfad"), r.path },
        { QStringLiteral("pathA"), QStringLiteral("Archivpfad"), pathA },
        { QStringLiteral("size"), QStringLiteral("Größe"), QString() },
        { QStringLiteral("date"), QStringLiteral("Datum"), QString() } };
    return r;
}

} // namespace

TEST(PreviewFactsPage, MemberInAFolderShowsItsInnerPathThenTheArchive)
{
    const QString page = FilePreviewFactsPage(memberRow(QStringLiteral("docs")), QString(), {}, 0, QString());
    const QString rows
        = QStringLiteral("<table style='font-size:14px;'>"
                         "<tr><td class='nobr'>Dateiname</td><td class='nobr'>:</td><td>file.bin</td></tr>"
                         "<tr><td class='nobr'>Archivpfad</td><td class='nobr'>:</td><td>/docs</td></tr>"
                         "<tr><td class='nobr'>Archivdatei</td><td class='nobr'>:</td><td>/c/a.zip</td></tr>"
                         "<tr><td class='nobr'>Größe</td><td class='nobr'>:</td><td>");
    EXPECT_TRUE(page.contains(rows)) << page.toStdString();
    EXPECT_TRUE(page.startsWith(
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><html>")));
    EXPECT_TRUE(page.contains(QStringLiteral("background-color: white;color:black;'><table")));
    EXPECT_FALSE(page.contains(QStringLiteral("Datum"))); // empty cells are left out
    EXPECT_FALSE(page.contains(QStringLiteral("Fehlermeldung")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</td></tr></table></body></html>")));
    // The empty size is the file's own, not a group label.
    EXPECT_TRUE(page.contains(QStringLiteral("2,048")) || page.contains(QStringLiteral("2048")))
        << page.toStdString();
}

TEST(PreviewFactsPage, RootMemberErrorRowColoursAndEscaping)
{
    FactsRow r = memberRow(QString());
    r.dupname = QStringLiteral("<script>a&b</script>.bin");
    r.columns.append({ QStringLiteral("RTFname"), QStringLiteral("Name"), QStringLiteral("{\\rtf1 x}") });
    QMap<QString, QString> cells { { QStringLiteral("name"), QStringLiteral("it's \"x\"") } };
    r.cell = [&](const QString &key) { return cells.value(key); };
    const PageColours dark { true, 0x1E1E1E, 0xFFFFFF };
    const QString page
        = FilePreviewFactsPage(r, QStringLiteral("Beim Entpacken <fehlgeschlagen>"), dark, 0, QString());

    EXPECT_EQ(page.count(QStringLiteral("Archivdatei")), 1);
    EXPECT_TRUE(page.contains(QStringLiteral("background-color: #1E1E1E; color: #FFFFFF;'>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;script&gt;a&amp;b&lt;/script&gt;.bin")));
    EXPECT_TRUE(page.contains(QStringLiteral("<td>it&#39;s &quot;x&quot;</td>"))
        || page.contains(QStringLiteral("<td>it&#x27;s &quot;x&quot;</td>")))
        << page.toStdString();
    EXPECT_TRUE(page.endsWith(
        QStringLiteral("<tr><td>Fehlermeldung</td><td class='nobr'>:</td><td>"
                       "Beim Entpacken &lt;fehlgeschlagen&gt;</td></tr></table></body></html>")))
        << page.toStdString();
}

TEST(PreviewTextView, SizeLimitFormatsAndLogChoice)
{
    QTemporaryDir dir;
    const QString utf16 = writeTestFile(dir, "u.txt", QByteArray("a\0b\0\r\0\n\0c\0d\0\r\0\n\0", 16));
    const QString plain = writeTestFile(dir, "p.txt", "plain text\r\n");

    EXPECT_FALSE(PlanWordPad(plain, QStringLiteral("/txt/"), kWordPadLimit).overLimit);
    const WordPadPlan over = PlanWordPad(plain, QStringLiteral("/txt/"), kWordPadLimit + 1);
    EXPECT_TRUE(over.overLimit);
    EXPECT_TRUE(over.startText.endsWith(QStringLiteral("Datei : ") + plain));
    EXPECT_TRUE(over.startText.contains(QStringLiteral("100")));
    EXPECT_EQ(PlanWordPad(utf16, QStringLiteral("/txt/"), 16).loadFormat, 2);
    EXPECT_EQ(PlanWordPad(plain, QStringLiteral("/txt/"), 12).loadFormat, 1);
    const WordPadPlan rtf = PlanWordPad(plain, QStringLiteral("/rtf/"), 12);
    EXPECT_EQ(rtf.loadFormat, 0);
    EXPECT_TRUE(rtf.isRtf);
    EXPECT_TRUE(rtf.startText.startsWith(QStringLiteral("Lade '") + plain + QStringLiteral("'...\r\n\r\n")));

    RichTextBox box;
    LoadWordPadView(box, plain, QStringLiteral("/txt/"), 12);
    EXPECT_TRUE(box.Text().startsWith(QStringLiteral("plain text"))) << box.Text().toStdString();
    LoadWordPadView(box, plain, QStringLiteral("/txt/"), kWordPadLimit + 1);
    EXPECT_TRUE(box.Text().contains(QStringLiteral("WordPad")));

    const QString saved = writeTestFile(dir, "saved.log", "x");
    EXPECT_EQ(PreviewLogFile(saved, true, QStringLiteral("/t"), QStringLiteral("s.log")), saved);
    EXPECT_EQ(PreviewLogFile(saved, false, QStringLiteral("/t"), QStringLiteral("s.log")),
        QStringLiteral("/t/s.log"));
    EXPECT_EQ(PreviewLogFile(dir.filePath(QStringLiteral("gone.log")), true, QStringLiteral("/t"),
                  QStringLiteral("s.log")),
        QStringLiteral("/t/s.log"));
}
