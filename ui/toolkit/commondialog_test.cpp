#include "ui/toolkit/commondialog.h"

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
#include <QPrinter>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

TEST(CommonDialog, FiltersAndTexts)
{
    EXPECT_EQ(cCommonDialog::QtNameFilters(u"TXT (*.txt)|*.txt|MP3 (*.mp3;*.wav)|*.mp3;*.wav"_s),
        QStringList({ u"TXT [*.txt] (*.txt)"_s, u"MP3 [*.mp3;*.wav] (*.mp3 *.wav)"_s }));
    // A colon splits as well: one part more than written.
    EXPECT_EQ(cCommonDialog::QtNameFilters(u"Time: all|*.*"_s).size(), 2);
    EXPECT_EQ(cCommonDialog::TrimNull(u"abc"_s + QChar(0) + u"def"_s), u"abc"_s);
    EXPECT_EQ(cCommonDialog::TrimNull(u"abc"_s), u"abc"_s);
    EXPECT_EQ(cCommonDialog::VBGetFileTitle(u"/tmp/dir/name.txt"_s), u"name.txt"_s);
    cCommonDialog dlg;
    EXPECT_FALSE(dlg.CustomColor(16).isValid());
    dlg.setCustomColor(3, Qt::red);
    EXPECT_EQ(dlg.CustomColor(3), QColor(Qt::red));
}

namespace {

// Runs `answer` on the next modal dialog once it is shown.
void answerNextDialog(std::function<void(QDialog *)> answer)
{
    test::answerWhenOpen<QDialog>(std::move(answer));
}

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
        boxShown = box && box->isVisible();
        if (box)
            box->setChecked(true);
        velmor::test::saveGrab(d, u"commondialog-open-readonly"_s);
        auto *files = qobject_cast<QFileDialog *>(d);
        files->selectFile(path);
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
    EXPECT_EQ(index, 1);
    EXPECT_EQ(filter, u"TXT (*.txt)"_s + QChar(0) + u"*.txt"_s);
    EXPECT_EQ(dlg.APIReturn(), 1);

    // hidden read-only: no box, and the flag is not reported
    answerNextDialog([&](QDialog *d) {
        boxShown = d->findChild<QCheckBox *>(u"readOnly"_s) != nullptr;
        qobject_cast<QFileDialog *>(d)->selectFile(path);
        QMetaObject::invokeMethod(d, "accept");
    });
    readOnly = false;
    flags = 0;
    filter = u"TXT|*.txt"_s;
    ASSERT_TRUE(dlg.VBGetOpenFileName(file, title, true, false, readOnly, true, filter, index, folder,
        QString(), QString(), nullptr, flags));
    EXPECT_FALSE(boxShown);
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(flags, 0x4 | 0x1000);
}

TEST(CommonDialog, SaveReportsTheChosenName)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/out.csv"_s;
    answerNextDialog([&](QDialog *d) {
        qobject_cast<QFileDialog *>(d)->selectFile(path);
        QMetaObject::invokeMethod(d, "accept");
    });
    cCommonDialog dlg;
    QString file, title, filter = u"CSV|*.csv"_s;
    qint32 index = 1, flags = 0;
    ASSERT_TRUE(dlg.VBGetSaveFileName(
        file, title, true, filter, index, dir.path(), QString(), u"csv"_s, nullptr, flags));
    EXPECT_EQ(file, path);
    EXPECT_EQ(title, u"out.csv"_s);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(flags, 0x2 | 0x4); // overwrite prompt, read-only hidden
}

TEST(CommonDialog, ColourDialogHonoursItsOptions)
{
    struct Case
    {
        bool disableFullOpen;
        bool definerVisible;
    };
    for (const Case c : { Case { false, true }, Case { true, false } }) {
        bool definer = false;
        answerNextDialog([&](QDialog *d) {
            for (QWidget *w : d->findChildren<QWidget *>()) {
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

TEST(CommonDialog, PrintAndPageSetupGiveTheirAnswers)
{
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFileName(dir.path() + u"/report.pdf"_s);
    answerNextDialog([](QDialog *d) { QMetaObject::invokeMethod(d, "accept"); });
    cCommonDialog dlg;
    qint32 range = 0, from = 0, to = 0, copies = 0;
    bool toFile = false, collate = true;
    ASSERT_TRUE(
        dlg.VBPrintDlg(printer, range, true, from, to, true, copies, true, false, toFile, collate, nullptr));
    EXPECT_EQ(range, 0);
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(toFile);
    EXPECT_EQ(dlg.APIReturn(), 1);

    answerNextDialog([](QDialog *d) { QMetaObject::invokeMethod(d, "accept"); });
    double left = 0.5, right = 0.75, top = 1.0, bottom = 1.25;
    ASSERT_TRUE(dlg.VBPageSetupDlg(printer, nullptr, left, right, top, bottom, 0));
    EXPECT_NEAR(left, 0.5, 0.01);
    EXPECT_NEAR(right, 0.75, 0.01);
    EXPECT_NEAR(top, 1.0, 0.01);
    EXPECT_NEAR(bottom, 1.25, 0.01);
}
