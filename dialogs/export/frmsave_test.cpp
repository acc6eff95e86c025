/*
 * Runs frmSave against a fake search result and a fake shell, so no real file dialog opens and no
 * program is started. FakeResult supplies the rows to export, while FakeShell plays the user's
 * answer and records what the form asked for. The fixture points the settings at an INI file in a
 * temporary tree and collects message box prompts in a list. What one form stores on saving or
 * closing is therefore what the next form in the same test reads back.
 */
#include "dialogs/export/frmsave.h"

#include "controls/frame/krframe.h"
#include "tests/support/dialogs/dialogtestenv.h"
#include "platform/compat/msgboxhook.h"
#include "platform/gui/olecolor.h"
#include "platform/formats/inifile.h"
#include "tests/support/temptree.h"
#include "tests/support/captionfit.h"
#include "tests/support/testenv.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/runtime/controls/textboxw.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// The tree is one root, one group and the file rows below it. Only the file rows get a dupname
// cell, from which rowPath builds the path: file 0 has "f0" and so the path "/p/f0".
class FakeResult : public ExportResultWindow
{
public:
    explicit FakeResult(int files)
    {
        m.setColumnCount(3);
        m.columnRef(1).tree = true;
        m.columnRef(1).caption = u"Gruppe - Größe"_s;
        m.columnRef(2).key = u"path"_s;
        m.columnRef(2).caption = u"Pfad"_s;
        const TreeListRowId root = m.addRow(u"Suchergebnis"_s);
        const TreeListRowId g = m.addChild(root, u"Gruppe 1"_s);
        for (int f = 0; f < files; ++f) {
            const TreeListRowId row = m.addChild(g, u"f%1"_s.arg(f));
            m.setCell(row, u"dupname"_s, u"f%1"_s.arg(f));
            m.setCell(row, u"path"_s, u"/p"_s);
        }
        all = files;
    }
    const TreeListModel *grid() const override { return &m; }
    QString rowPath(TreeListRowId row) const override
    {
        return u"/p/"_s + m.cell(row, u"dupname").toString();
    }
    qint64 dupCount() const override { return all; }
    qint64 dupCountSelected() const override { return selected; }

    TreeListModel m;
    // The count of files, without the root and the group; selected stays 0 unless a test sets it,
    // as if no file were ticked.
    qint64 all = 0, selected = 0;
};

class FakeShell : public ExportShell
{
public:
    // An empty answer plays the cancelled dialog and leaves fileName as it came. The proposal is
    // recorded first, because a given answer overwrites fileName.
    bool getSaveFileName(QString &fileName, const QString &filter, const QString &initialDir,
        const QString &ext, QWidget *) override
    {
        ++shown;
        proposed = fileName;
        lastFilter = filter;
        lastDir = initialDir;
        lastExt = ext;
        if (answer.isEmpty())
            return false;
        fileName = answer;
        return true;
    }
    void open(const QString &path) override { opened << path; }
    int shown = 0;
    QString answer, proposed, lastFilter, lastDir, lastExt;
    QStringList opened;
};

class FrmSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ini = tree.path() + u"/config4.ini"_s;
        // Set before the test body builds a form, so that choices are read from and written to the
        // temporary tree.
        SetDefaultIniFile(ini);
        // Answers at once, so that a message box cannot hold up the test, and keeps the prompt for
        // checking.
        previous = SetMsgBoxHandler([this](const MsgBoxRequest &r) {
            messages << r.Prompt;
            return 1;
        });
    }
    void TearDown() override
    {
        // The handler installed above holds this fixture's address, so it must be gone before the
        // fixture is destroyed.
        SetMsgBoxHandler(previous);
        SetDefaultIniFile(QString());
    }
    test::TempTree tree;
    QString ini;
    QStringList messages;
    MsgBoxHandler previous;
};

TEST_F(FrmSaveTest, ChoiceRules)
{
    FakeResult result(2);
    frmSave form(result);
    form.show();
    test::saveGrab(&form, u"frmSave"_s);
    EXPECT_CAPTIONS_FIT(&form);
    struct Case
    {
        int format;
        bool delimiterOn, fileListOn;
    } cases[] = { { 0, true, true }, { 1, true, false }, { 2, false, false } };
    // Each round starts again from format 0 with the box ticked. Leaving format 0 clears the box,
    // so without the reset the case for format 2 would find it cleared already and prove nothing.
    for (const Case &c : cases) {
        form.cboFormat->setListIndex(0);
        form.chkSaveOnlyFiles->setValue(1);
        form.cboFormat->setListIndex(c.format);
        EXPECT_EQ(form.chkSaveOnlyFiles->isEnabled(), c.fileListOn) << c.format;
        EXPECT_EQ(form.chkSaveOnlyFiles->Value(), c.format == 0 ? 1 : 0) << c.format;
        // A ticked box switches frame 2 off, as checked below, so it is cleared here to let the
        // format alone decide about the delimiter.
        form.chkSaveOnlyFiles->setValue(0);
        EXPECT_EQ(form.cboDelimiter->isEnabled(), c.delimiterOn) << c.format;
    }
    form.cboFormat->setListIndex(0);
    form.chkSaveOnlyFiles->setValue(1);
    EXPECT_FALSE(form.krFrame_[2]->isEnabled());
    form.chkSaveOnlyFiles->setValue(0);
    EXPECT_TRUE(form.krFrame_[2]->isEnabled());
    for (int d = 0; d < 5; ++d) {
        form.cboDelimiter->setListIndex(d);
        // The text box for own delimiters belongs to the last entry, index 4; entries 0 to 3 hide
        // it.
        EXPECT_EQ(form.txtDelimiters->isVisibleTo(&form), d == 4) << d;
    }
}

TEST_F(FrmSaveTest, SaveRefusesAndCancels)
{
    FakeShell shell;
    {
        FakeResult tiny(0); // root and one group: nothing to export, no message
        frmSave form(tiny, &shell);
        form.show();
        form.SAVE();
        EXPECT_EQ(shell.shown, 0);
        EXPECT_TRUE(messages.isEmpty());
    }
    FakeResult result(2);
    result.selected = 0;
    frmSave form(result, &shell);
    form.show();
    // Option 1 exports the selected files, and there are none: the form gives a message and never
    // gets as far as the file dialog.
    form.optWasSpeichern[1]->setValue(true);
    form.SAVE();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"Die zu exportierenden Dateien"_s));
    EXPECT_EQ(shell.shown, 0);

    // Written while the form is already open, so the check of lastDir also shows that SAVE reads
    // the folder when it runs.
    ProfileWriteItemWide(u"ExportList"_s, u"LastSaveDir"_s, u"/kept"_s);
    form.optWasSpeichern[0]->setValue(true);
    form.cboFormat->setListIndex(1);
    form.SAVE(); // the dialog is cancelled
    EXPECT_EQ(shell.shown, 1);
    EXPECT_EQ(shell.lastDir, u"/kept"_s);
    EXPECT_EQ(shell.lastFilter, u"CSV (*.csv)|*.csv"_s);
    EXPECT_EQ(shell.lastExt, u"csv"_s);
    // A cancelled dialog must leave the stored folder alone and the form open for another try.
    EXPECT_EQ(ProfileGetItemWide(u"ExportList"_s, u"LastSaveDir"_s, QString()), u"/kept"_s);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(FrmSaveTest, SaveWritesStoresAndOpens)
{
    FakeShell shell;
    FakeResult result(3);
    frmSave form(result, &shell);
    form.show();
    form.optWasSpeichern[0]->setValue(true);
    form.cboFormat->setListIndex(0);
    form.chkSaveOnlyFiles->setValue(1);
    form.chkOpenFile->setValue(1);
    shell.answer = tree.path() + u"/liste.txt"_s;
    form.SAVE();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    QFile f(shell.answer);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString lines = u"/p/f0\r\n/p/f1\r\n/p/f2\r\n"_s;
    // The file is UTF-16 with the byte order mark FF FE in front. size() counts 16-bit units,
    // hence the factor 2: three lines of 7 units make 42 bytes, 44 with the mark.
    EXPECT_EQ(f.readAll(),
        QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char *>(lines.utf16()), lines.size() * 2));
    EXPECT_EQ(shell.opened, QStringList { shell.answer });
    EXPECT_EQ(ProfileGetItemWide(u"ExportList"_s, u"LastSaveDir"_s, QString()), tree.path());
    // The name is stored without folder and extension: "liste.txt" becomes "liste".
    EXPECT_EQ(ProfileGetItemWide(u"ExportList"_s, u"LastSaveFileName"_s, QString()), u"liste"_s);
    EXPECT_FALSE(form.isVisible());

    // The next export proposes the last name.
    frmSave again(result, &shell);
    // An empty answer cancels the second dialog, but the shell has recorded the proposed name by
    // then.
    shell.answer.clear();
    again.SAVE();
    EXPECT_EQ(shell.proposed, u"liste"_s);
}

TEST_F(FrmSaveTest, ExportListRoundTrip)
{
    FakeResult result(2);
    {
        frmSave form(result);
        form.show();
        form.optWasSpeichern[2]->setValue(true);
        form.cboFormat->setListIndex(1);
        form.cboDelimiter->setListIndex(4);
        form.txtDelimiters->setText(u"  ; "_s);
        form.chkOpenFile->setValue(1);
        // Closing without saving must store the choices too; the block then ends this form, so the
        // next one can know them only from the INI file.
        form.close();
    }
    // The stored value has quotes around it to mark the outer spaces. The next form takes them off
    // again: six stored characters become the four that were typed.
    EXPECT_EQ(ProfileGetItemWide(u"ExportList"_s, u"DelimiterChars"_s, QString()), u"\"  ; \""_s);
    frmSave form(result);
    form.show();
    EXPECT_TRUE(form.optWasSpeichern[2]->Value());
    EXPECT_EQ(form.cboFormat->ListIndex(), 1);
    EXPECT_EQ(form.cboDelimiter->ListIndex(), 4);
    EXPECT_EQ(form.txtDelimiters->Text(), u"  ; "_s);
    EXPECT_EQ(form.chkOpenFile->Value(), 1);
    EXPECT_EQ(form.chkSaveOnlyFiles->Value(), 0);
}

TEST_F(FrmSaveTest, TranslatedAndDarkMode)
{
    FakeResult result(2);
    {
        // The texts must be in place before the form is built, since its captions are checked
        // without showing it.
        const test::ScopedLanguage english(9,
            { { 5240, u"Which files?"_s }, { 5243, u"Unchecked files"_s }, { 5238, u"File list"_s },
                { 4119, u"Cancel"_s } });
        frmSave form(result);
        EXPECT_EQ(form.krFrame_[3]->Caption(), u"Which files?"_s);
        EXPECT_EQ(form.optWasSpeichern[2]->text(), u"Unchecked files"_s);
        EXPECT_EQ(form.chkSaveOnlyFiles->text(), u"File list"_s);
        EXPECT_EQ(form.CancelButton->text(), u"Cancel"_s);
        EXPECT_EQ(form.krFrame_[1]->Caption(), u"Speicherformat"_s); // no text: the German stays
    }
    // Declared before the form, so the colours are set when it is built and are still there when
    // it is destroyed.
    const test::ScopedDarkScheme dark;
    frmSave form(result);
    form.show();
    test::saveGrab(&form, u"frmSave-dark"_s);
    using S = test::ScopedDarkScheme;
    EXPECT_EQ(form.palette().color(QPalette::Window), OleColorToQColor(S::Back));
    // The frames are addressed from 1, so the loop runs from 1 to 3.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(form.krFrame_[size_t(i)]->FillColor(), S::Back) << i;
        EXPECT_EQ(form.krFrame_[size_t(i)]->TextColor(), S::Text) << i;
        EXPECT_EQ(form.krFrame_[size_t(i)]->FrameColor(), S::Frame) << i;
    }
    for (CheckBoxW *box : { form.chkSaveOnlyFiles, form.chkOpenFile }) {
        EXPECT_EQ(box->ForeColor(), S::Text);
        EXPECT_FALSE(box->VisualStyles());
    }
    EXPECT_EQ(form.optWasSpeichern[0]->BackColor(), S::Back);
    EXPECT_EQ(form.cboFormat->ListBackColor(), S::Back);
    EXPECT_EQ(form.cboDelimiter->ListForeColor(), S::Text);
    EXPECT_EQ(form.txtDelimiters->ForeColor(), S::Text);
}

} // namespace
} // namespace velmor
