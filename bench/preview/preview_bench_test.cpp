// The preview benchmark chooses viewers from the lists a first start fills:
// the web view takes png over from the picture viewer, the text view takes
// txt over from the web view.
#include "tests/support/temptree.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PreviewBench, FirstStartListsChooseTheViewers)
{
    velmor::test::TempTree t;
    // Any bytes do: the viewer follows the extension.
    const QByteArray png = t.createFile("pic.png", "not really a picture");
    const QByteArray txt = t.createFile("note.txt", "hello\n");
    const QByteArray jpg = t.createFile("photo.JPG", "neither");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Chromium inside Qt WebEngine frees some objects through a base type.
    env.insert(u"ASAN_OPTIONS"_s,
        u"detect_leaks=0:strict_string_checks=0:new_delete_type_mismatch=0:alloc_dealloc_mismatch=0"_s);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral(PREVIEW_BENCH),
        { QString::fromUtf8(png), QString::fromUtf8(txt), QString::fromUtf8(jpg) });
    ASSERT_TRUE(p.waitForFinished(180000));
    const QByteArray out = p.readAllStandardOutput();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().right(4000).constData();
    // Mode 2 the web view, 1 the text view.
    EXPECT_TRUE(out.contains("show: 0 mode=2 ")) << out.constData();
    EXPECT_TRUE(out.contains("show: 1 mode=1 ")) << out.constData();
    EXPECT_TRUE(out.contains("show: 2 mode=2 ")) << out.constData();
    EXPECT_TRUE(out.contains("max_stall_ms: ")) << out.constData();
}
