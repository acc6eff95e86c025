/*
 * Checks the facts page, the text loading plan and the log choice, mostly by comparing exact
 * pieces of the generated text. The page tests start from one archive member and vary its inner
 * folder, name, columns and colours. The last test writes small files into a temporary directory
 * and passes sizes by hand, so the limit is reached without a large file.
 */
#include "preview/previewpages.h"

#include "preview/previewtextview.h"
#include "ui/runtime/controls/richtextbox.h"

#include "tests/support/preview/testfiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

using namespace velmor;
using velmor::previewfakes::writeTestFile;

namespace {

// A member of /c/a.zip with the path column ahead of pathA, and with size and date left blank: the
// blank size must be replaced by fileSize, the blank date dropped.
FactsRow memberRow(const QString &pathA)
{
    FactsRow r;
    r.dupname = u"file.bin"_s;
    r.archiv = 1;
    r.path = u"/c/a.zip"_s;
    r.pathA = pathA;
    r.fileSize = 2048;
    r.columns = { { u"path"_s, u"Pfad"_s, r.path }, { u"pathA"_s, u"Archivpfad"_s, pathA },
        { u"size"_s, u"Größe"_s, QString() }, { u"date"_s, u"Datum"_s, QString() } };
    return r;
}

} // namespace

TEST(PreviewFactsPage, MemberInAFolderShowsItsInnerPathThenTheArchive)
{
    const QString page = FilePreviewFactsPage(memberRow(u"docs"_s), QString(), {}, 0, QString());
    // The grid lists path first, yet the page must show the inner folder before the archive, so
    // the match runs over whole adjacent rows up to the start of the size value.
    const QString rows = u"<table style='font-size:14px;'>"
                         "<tr><td class='nobr'>Dateiname</td><td class='nobr'>:</td><td>file.bin</td></tr>"
                         "<tr><td class='nobr'>Archivpfad</td><td class='nobr'>:</td><td>/docs</td></tr>"
                         "<tr><td class='nobr'>Archivdatei</td><td class='nobr'>:</td><td>/c/a.zip</td></tr>"
                         "<tr><td class='nobr'>Größe</td><td class='nobr'>:</td><td>"_s;
    EXPECT_TRUE(page.contains(rows)) << page.toStdString();
    EXPECT_TRUE(
        page.startsWith(u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><html>"_s));
    EXPECT_TRUE(page.contains(u"background-color: white;color:black;'><table"_s));
    EXPECT_FALSE(page.contains(u"Datum"_s)); // empty cells are left out
    EXPECT_FALSE(page.contains(u"Fehlermeldung"_s));
    // Without an error text the size row is the last one, directly before the table closes.
    EXPECT_TRUE(page.endsWith(u"</td></tr></table></body></html>"_s));
    // The empty size is the file's own, not a group label.
    EXPECT_TRUE(page.contains(u"2,048"_s) || page.contains(u"2048"_s)) << page.toStdString();
}

TEST(PreviewFactsPage, RootMemberErrorRowColoursAndEscaping)
{
    // With an empty pathA the archive row comes from the path column, and the empty pathA column
    // must not add a second one.
    FactsRow r = memberRow(QString());
    r.dupname = u"<script>a&b</script>.bin"_s;
    // The shown text is RTF source; the page must take the "name" cell instead, here one with
    // quotes to escape.
    r.columns.append({ u"RTFname"_s, u"Name"_s, u"{\\rtf1 x}"_s });
    QMap<QString, QString> cells { { u"name"_s, u"it's \"x\""_s } };
    // The lambda refers to cells, so the map has to outlive the page call.
    r.cell = [&](const QString &key) { return cells.value(key); };
    const PageColours dark { true, 0x1E1E1E, 0xFFFFFF };
    const QString page = FilePreviewFactsPage(r, u"Beim Entpacken <fehlgeschlagen>"_s, dark, 0, QString());

    EXPECT_EQ(page.count(u"Archivdatei"_s), 1);
    EXPECT_TRUE(page.contains(u"background-color: #1E1E1E; color: #FFFFFF;'>"_s));
    EXPECT_FALSE(page.contains(u"<script>"_s));
    EXPECT_TRUE(page.contains(u"&lt;script&gt;a&amp;b&lt;/script&gt;.bin"_s));
    // Either numeric form of the apostrophe is valid HTML, so both are accepted.
    EXPECT_TRUE(page.contains(u"<td>it&#39;s &quot;x&quot;</td>"_s)
        || page.contains(u"<td>it&#x27;s &quot;x&quot;</td>"_s))
        << page.toStdString();
    // The error row must come last and be escaped like the others.
    EXPECT_TRUE(page.endsWith(u"<tr><td>Fehlermeldung</td><td class='nobr'>:</td><td>"
                              "Beim Entpacken &lt;fehlgeschlagen&gt;</td></tr></table></body></html>"_s))
        << page.toStdString();
}

TEST(PreviewTextView, SizeLimitFormatsAndLogChoice)
{
    QTemporaryDir dir;
    // The length is given because the text holds zero bytes: eight UTF-16 units, 16 bytes, with no
    // byte order mark, so the format must be recognised from the content.
    const QString utf16 = writeTestFile(dir, "u.txt", QByteArray("a\0b\0\r\0\n\0c\0d\0\r\0\n\0", 16));
    const QString plain = writeTestFile(dir, "p.txt", "plain text\r\n");

    // The limit itself still loads; the next line goes one byte beyond it.
    EXPECT_FALSE(PlanWordPad(plain, u"/txt/"_s, kWordPadLimit).overLimit);
    const WordPadPlan over = PlanWordPad(plain, u"/txt/"_s, kWordPadLimit + 1);
    EXPECT_TRUE(over.overLimit);
    EXPECT_TRUE(over.startText.endsWith(u"Datei : "_s + plain));
    EXPECT_TRUE(over.startText.contains(u"100"_s));
    EXPECT_EQ(PlanWordPad(utf16, u"/txt/"_s, 16).loadFormat, 2);
    EXPECT_EQ(PlanWordPad(plain, u"/txt/"_s, 12).loadFormat, 1);
    // The file holds plain text, which shows that the key alone selects RTF.
    const WordPadPlan rtf = PlanWordPad(plain, u"/rtf/"_s, 12);
    EXPECT_EQ(rtf.loadFormat, 0);
    EXPECT_TRUE(rtf.isRtf);
    EXPECT_TRUE(rtf.startText.startsWith(u"Lade '"_s + plain + u"'...\r\n\r\n"_s));

    RichTextBox box;
    LoadWordPadView(box, plain, u"/txt/"_s, 12);
    EXPECT_TRUE(box.Text().startsWith(u"plain text"_s)) << box.Text().toStdString();
    // The same box is loaded again, so the message has to replace the earlier text.
    LoadWordPadView(box, plain, u"/txt/"_s, kWordPadLimit + 1);
    EXPECT_TRUE(box.Text().contains(u"WordPad"_s));

    const QString saved = writeTestFile(dir, "saved.log", "x");
    EXPECT_EQ(PreviewLogFile(saved, true, u"/t"_s, u"s.log"_s), saved);
    EXPECT_EQ(PreviewLogFile(saved, false, u"/t"_s, u"s.log"_s), u"/t/s.log"_s);
    // A saved log that does not exist falls back to the search log even while its result is shown.
    EXPECT_EQ(PreviewLogFile(dir.filePath(u"gone.log"_s), true, u"/t"_s, u"s.log"_s), u"/t/s.log"_s);
}
