#include "ui/toolkit/commondialog.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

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

TEST(CommonDialog, CancelEmptiesTheFileName)
{
    QTimer::singleShot(50, [] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });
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
