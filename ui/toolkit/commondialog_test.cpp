/*
 * Runs the file, colour, font, print and page setup dialogs of cCommonDialog for real and checks
 * what they write back through their reference arguments. A test first queues an answer with
 * answerNextDialog, then makes the call that blocks until the dialog closes. The queued lambda
 * works the widgets of the open dialog, notes what it saw in locals of the test, and accepts or
 * rejects. After that the test compares the arguments, the returned flags, APIReturn and
 * ExtendedError. The filter and text helpers, the custom colours and the case without a printer
 * need no answer, as no dialog opens for them.
 */
#include "ui/toolkit/commondialog.h"

#include "platform/compat/msgboxhook.h"
#include "tests/support/testenv.h"
#include "tests/support/ui/toolkit/answerwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QMap>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

TEST(CommonDialog, FiltersAndTexts)
{
    // Qt reads the patterns of a name filter from its parentheses and separates them by spaces. So
    // the description's own parentheses turn into brackets, and "*.mp3;*.wav" becomes "(*.mp3
    // *.wav)".
    EXPECT_EQ(cCommonDialog::QtNameFilters(u"TXT (*.txt)|*.txt|MP3 (*.mp3;*.wav)|*.mp3;*.wav"_s),
        QStringList({ u"TXT [*.txt] (*.txt)"_s, u"MP3 [*.mp3;*.wav] (*.mp3 *.wav)"_s }));
    // A colon splits as well: one part more than written.
    EXPECT_EQ(cCommonDialog::QtNameFilters(u"Time: all|*.*"_s).size(), 2);
    // The text is cut at the first NUL; without one it comes back whole.
    EXPECT_EQ(cCommonDialog::TrimNull(u"abc"_s + QChar(0) + u"def"_s), u"abc"_s);
    EXPECT_EQ(cCommonDialog::TrimNull(u"abc"_s), u"abc"_s);
    EXPECT_EQ(cCommonDialog::VBGetFileTitle(u"/tmp/dir/name.txt"_s), u"name.txt"_s);
    cCommonDialog dlg;
    // The table has 16 slots, 0 to 15, so 16 is the first index out of range and gives an invalid
    // colour.
    EXPECT_FALSE(dlg.CustomColor(16).isValid());
    // A colour set by the caller has to win over the desktop colours that the table otherwise
    // starts with.
    dlg.setCustomColor(3, Qt::red);
    EXPECT_EQ(dlg.CustomColor(3), QColor(Qt::red));
}

namespace {

// Runs `answer` on the next modal dialog once it is shown.
void answerNextDialog(std::function<void(QDialog *)> answer)
{
    // Has to be queued before the call that opens the dialog, because that call returns only once
    // the dialog is closed. For the same reason an answer may capture the test's locals by
    // reference: they are still alive when it runs.
    test::answerWhenOpen<QDialog>(std::move(answer));
}

// True only if the file opened and its one byte was accepted. The QFile destructor closes and
// flushes it, so the file is complete when the caller goes on.
bool writeFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

} // namespace

TEST(CommonDialog, CancelEmptiesTheFileName)
{
    answerNextDialog([](QDialog *d) { d->reject(); });
    cCommonDialog dlg;
    QString file = u"old.txt"_s, title, filter = u"TXT|*.txt"_s, dir = u"/tmp"_s;
    bool readOnly = false;
    qint32 index = 1, flags = 0;
    EXPECT_FALSE(dlg.VBGetOpenFileName(
        file, title, true, false, readOnly, true, filter, index, dir, QString(), QString(), nullptr, flags));
    // The old name went in and must not survive a cancel, or a caller could take it for a choice.
    // The filter index likewise goes from 1 to -1.
    EXPECT_EQ(file, QString());
    EXPECT_EQ(index, -1);
    EXPECT_EQ(dir, u"/tmp/"_s); // the caller's folder gets its separator
}

TEST(CommonDialog, OpenReportsTheFileFilterAndReadOnlyChoice)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/a.txt"_s;
    ASSERT_TRUE(writeFile(path));
    bool boxShown = false;
    answerNextDialog([&](QDialog *d) {
        auto *box = d->findChild<QCheckBox *>(u"readOnly"_s);
        // Visibility can only be read while the dialog is open, so it is kept for the check after
        // the call. A missing box leaves boxShown false and fails that check instead of crashing
        // here.
        boxShown = box && box->isVisible();
        if (box)
            box->setChecked(true);
        velmor::test::saveGrab(d, u"commondialog-open-readonly"_s);
        auto *files = qobject_cast<QFileDialog *>(d);
        test::chooseFile(files, path);
        // QFileDialog declares accept as protected, so it is called by name through the meta
        // object.
        QMetaObject::invokeMethod(files, "accept");
    });
    cCommonDialog dlg;
    QString file, title, filter = u"TXT (*.txt)|*.txt|All|*.*"_s, folder = dir.path();
    bool readOnly = false;
    qint32 index = 1, flags = 0x20; // a hook bit the dialog drops
    ASSERT_TRUE(dlg.VBGetOpenFileName(file, title, true, false, readOnly, false, filter, index, folder,
        u"Pick"_s, QString(), nullptr, flags));
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(file, path);
    EXPECT_EQ(title, u"a.txt"_s);
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(flags, 0x1 | 0x1000); // read-only, file must exist
    // The index counts from 1: the first pair of the filter text is 1, not 0.
    EXPECT_EQ(index, 1);
    // Only the chosen pair comes back, joined by a NUL, so the caller's full filter list is gone
    // after the call.
    EXPECT_EQ(filter, u"TXT (*.txt)"_s + QChar(0) + u"*.txt"_s);
    EXPECT_EQ(dlg.APIReturn(), 1);

    // hidden read-only: no box, and the flag is not reported
    answerNextDialog([&](QDialog *d) {
        // Here the box must not exist at all, which is stricter than the visibility check of the
        // first round.
        boxShown = d->findChild<QCheckBox *>(u"readOnly"_s) != nullptr;
        test::chooseFile(qobject_cast<QFileDialog *>(d), path);
        QMetaObject::invokeMethod(d, "accept");
    });
    // The first call left readOnly true, the read-only bit in flags and a single NUL-joined pair
    // in filter. All three are set anew so that the second round shows its own results.
    readOnly = false;
    flags = 0;
    filter = u"TXT|*.txt"_s;
    ASSERT_TRUE(dlg.VBGetOpenFileName(file, title, true, false, readOnly, true, filter, index, folder,
        QString(), QString(), nullptr, flags));
    EXPECT_FALSE(boxShown);
    EXPECT_FALSE(readOnly);
    // 0x4 stands for the hidden read-only box and 0x1000 for a file that must exist; 0x1 stays
    // out.
    EXPECT_EQ(flags, 0x4 | 0x1000);
}

TEST(CommonDialog, SaveReportsTheChosenName)
{
    QTemporaryDir dir;
    // The file is never created, so the overwrite prompt has nothing to ask and accept closes the
    // dialog at once.
    const QString path = dir.path() + u"/out.csv"_s;
    answerNextDialog([&](QDialog *d) {
        test::chooseFile(qobject_cast<QFileDialog *>(d), path);
        QMetaObject::invokeMethod(d, "accept");
    });
    cCommonDialog dlg;
    QString file, title, filter = u"Text|*.txt|CSV|*.csv"_s;
    // Index 2 preselects the CSV pair, counting from 1.
    qint32 index = 2, flags = 0;
    ASSERT_TRUE(dlg.VBGetSaveFileName(
        file, title, true, filter, index, dir.path(), QString(), u"csv"_s, nullptr, flags));
    EXPECT_EQ(file, path);
    EXPECT_EQ(title, u"out.csv"_s);
    EXPECT_EQ(index, 2);
    // The chosen filter comes back: its description and pattern, joined by a NUL.
    EXPECT_EQ(filter, u"CSV"_s + QChar(0) + u"*.csv"_s);
    EXPECT_EQ(flags, 0x2 | 0x4); // overwrite prompt, read-only hidden
}

TEST(CommonDialog, ColourDialogHonoursItsOptions)
{
    struct Case
    {
        bool disableFullOpen;
        bool definerVisible;
    };
    // fullOpen is true in both rounds, so the second one shows that disableFullOpen wins over it.
    for (const Case c : { Case { false, true }, Case { true, false } }) {
        bool definer = false;
        answerNextDialog([&](QDialog *d) {
            for (QWidget *w : d->findChildren<QWidget *>()) {
                // The picker is a class private to Qt and can only be recognised by its class
                // name. Comparing the end of the name also accepts one with a namespace in front.
                if (QByteArray(w->metaObject()->className()).endsWith("QColorPicker"))
                    definer = w->isVisible();
            }
            qobject_cast<QColorDialog *>(d)->setCurrentColor(QColor(10, 20, 30));
            QMetaObject::invokeMethod(d, "accept");
        });
        cCommonDialog dlg;
        QColor colour(Qt::white);
        ASSERT_TRUE(dlg.VBChooseColor(colour, true, true, c.disableFullOpen, nullptr));
        EXPECT_EQ(colour, QColor(10, 20, 30));
        EXPECT_EQ(definer, c.definerVisible) << c.disableFullOpen;
        EXPECT_EQ(dlg.APIReturn(), 1);
    }
}

TEST(CommonDialog, FontDialogHonoursColourSizeLimitsAndFlags)
{
    struct Case
    {
        QColor colour;
        qint32 minSize, maxSize;
        double asked, got;
        bool effects;
        qint32 flags;
    };
    // A limit of 0 means no limit on that side, and any limit sets 0x2000. With 8 to 20 an asked
    // 30 comes back as 20; with 12 to 0 an asked 6 comes back as 12. Black switches the colour
    // choice off, while red shows it and adds 0x100.
    const Case cases[] = {
        // colour 0, no limits: the result grid's call
        { QColor(Qt::black), 0, 0, 30, 30, false, 0x1 | 0x40 },
        { QColor(Qt::red), 8, 20, 30, 20, true, 0x1 | 0x40 | 0x100 | 0x2000 },
        { QColor(Qt::black), 12, 0, 6, 12, false, 0x1 | 0x40 | 0x2000 },
    };
    for (const Case &c : cases) {
        bool effectsShown = false;
        answerNextDialog([&](QDialog *d) {
            auto *fonts = qobject_cast<QFontDialog *>(d);
            QFont f = fonts->currentFont();
            f.setPointSizeF(c.asked);
            fonts->setCurrentFont(f);
            if (auto *box = d->findChild<QComboBox *>(u"colour"_s)) {
                effectsShown = box->isVisible();
                // If the box exists but is hidden, navy is selected all the same, and the caller's
                // colour must still come back unchanged.
                box->setCurrentIndex(box->findData(QColor(0x000080))); // navy
                velmor::test::saveGrab(d, u"commondialog-font-colour"_s);
            }
            QMetaObject::invokeMethod(d, "accept");
        });
        cCommonDialog dlg;
        QFont font(u"DejaVu Sans"_s, 10);
        QColor colour = c.colour;
        qint32 flags = 0x200; // apply: dropped
        ASSERT_TRUE(dlg.VBChooseFont(font, nullptr, colour, c.minSize, c.maxSize, flags));
        EXPECT_DOUBLE_EQ(font.pointSizeF(), c.got);
        EXPECT_EQ(effectsShown, c.effects);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(colour, c.effects ? QColor(0x000080) : c.colour);
    }
}

TEST(CommonDialog, PrintDialogGivesItsAnswers)
{
    QTemporaryDir dir;
    QPrinter printer;
    // An output file already set on the printer counts as something to print on, so the dialog
    // opens on machines without a printer too.
    printer.setOutputFileName(dir.path() + u"/report.pdf"_s);
    answerNextDialog([](QDialog *d) { QMetaObject::invokeMethod(d, "accept"); });
    cCommonDialog dlg;
    qint32 range = 0, from = 0, to = 0, copies = 0;
    bool toFile = false, collate = true;
    ASSERT_TRUE(dlg.VBPrintDlg(
        printer, range, true, from, to, true, copies, true, false, toFile, collate, true, nullptr));
    EXPECT_EQ(range, 0);
    // Copies went in as 0 and comes back as 1.
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(toFile);
    EXPECT_EQ(dlg.APIReturn(), 1);
}

TEST(CommonDialog, PageSetupSwitchesMinimumsAndOutputs)
{
    struct Case
    {
        const char *name;
        qint32 units;
        bool disable; // margins, orientation, paper and printer alike
        bool accept;
        // The four values keep one order in all three arrays, and the call below picks them by
        // index.
        double margin[4], minimum[4]; // left, right, top, bottom
        double out[4];
        qint32 paperSize, orientation;
    };
    // Inches round to thousandths, so 1.2504 gives 1.25; millimetres round to hundredths, so
    // 10.004 gives 10. Paper 11 is A5 and 9 is A4. The -7 of the cancelled case is the value the
    // outputs start with, so it proves they were left alone.
    const Case cases[] = {
        // A top margin under its minimum goes up to it; the user turns the page and picks A5.
        { "inches", 0, false, true, { 0.5, 0.75, 0.5, 1.2504 }, { 0.25, 0.25, 1.1, 0.25 },
            { 0.5, 0.75, 1.1, 1.25 }, 11, 2 },
        { "millimetres, all switched off", 1, true, true, { 10.004, 12, 15, 20 }, { 5, 5, 5, 5 },
            { 10, 12, 15, 20 }, 9, 1 },
        { "cancelled", 1, false, false, { 10, 12, 15, 20 }, { 5, 5, 5, 5 }, { 10, 12, 15, 20 }, -7, -7 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFileName(dir.path() + u"/page.pdf"_s);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        QMap<QString, bool> enabled;
        answerNextDialog([&](QDialog *d) {
            for (const char *name : { "pageSizeCombo", "portrait", "landscape", "leftMargin", "topMargin" }) {
                auto *w = d->findChild<QWidget *>(QString::fromLatin1(name));
                // A widget that is not found counts as disabled, so the cases with everything
                // switched on also prove that the names match.
                enabled[QString::fromLatin1(name)] = w && w->isEnabled();
            }
            // The expected landscape doubles as the script: only that case turns the page and
            // changes the paper.
            if (c.orientation == 2) {
                d->findChild<QRadioButton *>(u"landscape"_s)->click();
                auto *sizes = d->findChild<QComboBox *>(u"pageSizeCombo"_s);
                sizes->setCurrentIndex(sizes->findText(u"A5"_s, Qt::MatchStartsWith));
            }
            velmor::test::saveGrab(d, QString::fromLatin1("commondialog-pagesetup-%1").arg(c.units));
            QMetaObject::invokeMethod(d, c.accept ? "accept" : "reject");
        });
        cCommonDialog dlg;
        double left = c.margin[0], right = c.margin[1], top = c.margin[2], bottom = c.margin[3];
        double minLeft = c.minimum[0], minRight = c.minimum[1], minTop = c.minimum[2],
               minBottom = c.minimum[3];
        qint32 paper = -7, orient = -7, quality = -7;
        EXPECT_EQ(
            dlg.VBPageSetupDlg(nullptr, c.disable, c.disable, c.disable, c.disable, left, minLeft, right,
                minRight, top, minTop, bottom, minBottom, paper, orient, quality, c.units, &printer),
            c.accept);
        // Holds for the cancelled case as well: a cancel shows in APIReturn, not as an error.
        EXPECT_EQ(dlg.ExtendedError(), 0);
        EXPECT_EQ(dlg.APIReturn(), c.accept ? 1 : 0);
        for (const char *name : { "pageSizeCombo", "portrait", "landscape", "leftMargin", "topMargin" })
            EXPECT_EQ(enabled.value(QString::fromLatin1(name)), !c.disable) << name;
        EXPECT_NEAR(left, c.out[0], 1e-9);
        EXPECT_NEAR(right, c.out[1], 1e-9);
        EXPECT_NEAR(top, c.out[2], 1e-9);
        EXPECT_NEAR(bottom, c.out[3], 1e-9);
        // Raising the margin to its minimum changes the margin only; the minimum comes back as
        // given.
        EXPECT_DOUBLE_EQ(minTop, c.minimum[2]);
        EXPECT_EQ(paper, c.paperSize);
        EXPECT_EQ(orient, c.orientation);
        EXPECT_EQ(quality, c.accept ? printer.resolution() : -7);
        if (c.accept) { // the printer keeps the choice
            EXPECT_EQ(printer.pageLayout().orientation() == QPageLayout::Landscape, c.orientation == 2);
            EXPECT_NEAR(
                printer.pageLayout().margins(c.units ? QPageLayout::Millimeter : QPageLayout::Inch).top(),
                c.out[2], 1e-6);
        }
    }
}

TEST(CommonDialog, CustomColoursStartFromTheDesktopAndACancelHasNoError)
{
    cCommonDialog dlg;
    const QPalette palette = QApplication::palette();
    // Nothing was set before, so the slots hold the colours of the application palette; 15 is the
    // last one.
    EXPECT_EQ(dlg.CustomColor(15), palette.color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(dlg.CustomColor(13), palette.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(dlg.CustomColor(8), palette.color(QPalette::Active, QPalette::Text));

    answerNextDialog([](QDialog *d) { QMetaObject::invokeMethod(d, "reject"); });
    QColor colour(Qt::white);
    EXPECT_FALSE(dlg.VBChooseColor(colour, true, false, false, nullptr));
    // White went in; a cancel replaces it with an invalid colour.
    EXPECT_FALSE(colour.isValid());
    EXPECT_EQ(dlg.ExtendedError(), 0);
}

// With no printer in the print system and no file to print to, the dialog
// fails before it shows, with the warning unless it is prevented.
TEST(CommonDialog, APrintDialogWithoutAPrinterFails)
{
    // A print server that is not there: an empty printer list on any machine.
    QTemporaryDir dir;
    // Has to be set before the print system is first asked in this process, since the printer list
    // may be kept from then on.
    qputenv("CUPS_SERVER", (dir.path() + u"/no-cups.sock"_s).toLocal8Bit());
    // Runs on each way out, the skip and a failed assertion included, so later tests do not see
    // the dead server.
    const auto restore = qScopeGuard([] { qunsetenv("CUPS_SERVER"); });
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "the print system was asked before this test and keeps its printers";
    // No answer is queued, because the call has to fail before a print dialog opens. Printing to a
    // file is not offered either, which would otherwise count as something to print on.
    for (const bool prevent : { true, false }) {
        // A new one for each round, so the count starts at zero.
        ScriptedMsgBox boxes;
        cCommonDialog dlg;
        QPrinter printer;
        qint32 range = 0, from = 0, to = 0, copies = 0;
        bool toFile = false, collate = false;
        EXPECT_FALSE(dlg.VBPrintDlg(
            printer, range, true, from, to, true, copies, false, true, toFile, collate, prevent, nullptr));
        EXPECT_EQ(dlg.ExtendedError(), cCommonDialog::PDERR_NODEFAULTPRN);
        EXPECT_EQ(dlg.APIReturn(), 0);
        // An assertion that stops the test, because the next check reads the first request and
        // needs it to exist.
        ASSERT_EQ(boxes.count(), prevent ? 0 : 1);
        if (!prevent) {
            EXPECT_EQ(boxes.requests()[0].Style & MB_ICONMASK, MB_ICONEXCLAMATION);
        }
    }
    // A file to print to is something to print on.
    EXPECT_FALSE(cCommonDialog::NothingToPrintOn(QPrinter(), true));
    // This time no file is offered by the dialog; the name already set on the printer is enough by
    // itself.
    QPrinter toPdf;
    toPdf.setOutputFileName(dir.path() + u"/out.pdf"_s);
    EXPECT_FALSE(cCommonDialog::NothingToPrintOn(toPdf, false));
}
