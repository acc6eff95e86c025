#include "media/mediainfo.h"

#include "media/testing/fixtures.h"
#include "platform/filename.h"
#include "tests/support/temptree.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <clocale>

using namespace velmor;
using namespace velmor::test;
using namespace Qt::StringLiterals;

TEST(MediaInfo, LibraryTextsBecomeOurs)
{
    EXPECT_EQ(MediaInfoPtrToString(L"3000"), u"3000"_s);
    EXPECT_EQ(MediaInfoPtrToString(L""), QString());
    EXPECT_EQ(MediaInfoPtrToString(nullptr), QString());
    EXPECT_EQ(MediaInfoPtrToString(L"Gr\u00fc\u00dfe \U0001F3B5"), u"Grüße 🎵"_s);
}

TEST(MediaInfo, LengthAndRatesOfAWavWithANameThatIsNotUtf8)
{
    test::TempTree tree;
    const QString path = FileNameFromBytes(tree.createFile("ton-\xe4.wav", WavBytes(2600)));
    // A decimal comma in the C locale must not change how the duration is read.
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    qint32 seconds = -1, bitRate = -1, samplingRate = -1;
    GetMP3MediaInfo(path, seconds, bitRate, samplingRate);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(seconds, 3); // 2.6 s
    EXPECT_EQ(bitRate, 705600);
    EXPECT_EQ(samplingRate, 44100);
    EXPECT_TRUE(GetMediaInfoReport(path).contains(u"PCM"_s));
}

TEST(MediaInfo, UnreadableFilesLeaveTheOutputs)
{
    test::TempTree tree;
    qint32 seconds = 7, bitRate = 8, samplingRate = 9;
    GetMP3MediaInfo(FileNameFromBytes(tree.absolute("missing.mp3")), seconds, bitRate, samplingRate);
    EXPECT_EQ(seconds, 7);
    EXPECT_EQ(bitRate, 8);
    EXPECT_EQ(samplingRate, 9);
    // a file the library reads but that has no length gives 0 seconds
    const QString text = FileNameFromBytes(tree.createFile("notes.txt", "just some words"));
    GetMP3MediaInfo(text, seconds, bitRate, samplingRate);
    EXPECT_EQ(seconds, 0);
    EXPECT_EQ(bitRate, 8);
    EXPECT_TRUE(GetMediaInfoReport(FileNameFromBytes(tree.absolute("missing.mp3"))).isEmpty());
}
