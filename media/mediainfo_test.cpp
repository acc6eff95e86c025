/*
 * Checks the media-information functions against small files built in a temporary tree, with the
 * real library doing the parsing. The tests cover text conversion, length and rates, what happens
 * to outputs on failure, and tags with their cover. Several file names hold a byte that is not
 * valid UTF-8, to prove that files are read through our own descriptor.
 */
#include "media/mediainfo.h"

#include "tests/support/media/audiofiles.h"
#include "tests/support/media/fixtures.h"
#include "platform/files/filename.h"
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
    // A null QString equals an empty one, so this holds whichever of the two comes back.
    EXPECT_EQ(MediaInfoPtrToString(L""), QString());
    EXPECT_EQ(MediaInfoPtrToString(nullptr), QString());
    // The note is a single 32-bit wide character but a surrogate pair in a QString, so this covers
    // characters beyond 16 bits.
    EXPECT_EQ(MediaInfoPtrToString(L"Gr\u00fc\u00dfe \U0001F3B5"), u"Grüße 🎵"_s);
}

TEST(MediaInfo, LengthAndRatesOfAWavWithANameThatIsNotUtf8)
{
    test::TempTree tree;
    const QString path = FileNameFromBytes(tree.createFile("ton-\xe4.wav", WavBytes(2600)));
    // A decimal comma in the C locale must not change how the duration is read.
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    // A copy is needed: the text setlocale returned may be overwritten by the next call to it.
    const std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // None of these start values is a possible result, so a function that wrote nothing would be
    // noticed.
    qint32 seconds = -1, bitRate = -1, samplingRate = -1;
    GetMP3MediaInfo(path, seconds, bitRate, samplingRate);
    // The locale belongs to the whole process, so it is put back before the checks and later tests
    // run under the old one.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(seconds, 3); // 2.6 s
    // 44100 samples a second at 16 bits each make 705600.
    EXPECT_EQ(bitRate, 705600);
    EXPECT_EQ(samplingRate, 44100);
    EXPECT_TRUE(GetMediaInfoReport(path).contains(u"PCM"_s));
}

TEST(MediaInfo, UnreadableFilesLeaveTheOutputs)
{
    test::TempTree tree;
    // Distinct start values show that each output is left alone, and that none is swapped with
    // another.
    qint32 seconds = 7, bitRate = 8, samplingRate = 9;
    GetMP3MediaInfo(FileNameFromBytes(tree.absolute("missing.mp3")), seconds, bitRate, samplingRate);
    EXPECT_EQ(seconds, 7);
    EXPECT_EQ(bitRate, 8);
    EXPECT_EQ(samplingRate, 9);
    // a file the library reads but that has no length gives 0 seconds
    const QString text = FileNameFromBytes(tree.createFile("notes.txt", "just some words"));
    GetMP3MediaInfo(text, seconds, bitRate, samplingRate);
    // The file opens, so the length is written as 0, while the missing bit rate is no number and
    // leaves the 8 from before.
    EXPECT_EQ(seconds, 0);
    EXPECT_EQ(bitRate, 8);
    EXPECT_TRUE(GetMediaInfoReport(FileNameFromBytes(tree.absolute("missing.mp3"))).isEmpty());
}

TEST(MediaInfo, AudioTagsAndTheEmbeddedCover)
{
    test::TempTree tree;
    const QByteArray png = SmallPng(12, 8, qRgb(200, 30, 40));
    // The title mixes markup characters, quotes and umlauts, which must come back literally and
    // not escaped.
    const QByteArray mp3 = TaggedMp3({ Id3TextFrame("TIT2", u"Title <&> \"q\" 'a' Grüß"_s),
        Id3TextFrame("TPE1", u"The Artist"_s), Id3TextFrame("TALB", u"An Album"_s),
        Id3TextFrame("TRCK", u"7"_s), Id3TextFrame("TYER", u"1999"_s), Id3TextFrame("TCON", u"Jazz"_s),
        Id3CommentFrame(u"A comment"_s), Id3PictureFrame(png, "image/png") });
    // A name that is not UTF-8: the library reads through our descriptor.
    const QString path = FileNameFromBytes(tree.createFile("tags-\xe4.mp3", mp3));
    AudioTags tags;
    ASSERT_TRUE(GetAudioTags(path, tags));
    EXPECT_EQ(tags.title, u"Title <&> \"q\" 'a' Grüß"_s);
    EXPECT_EQ(tags.artist, u"The Artist"_s);
    EXPECT_EQ(tags.album, u"An Album"_s);
    EXPECT_EQ(tags.track, u"7"_s);
    EXPECT_EQ(tags.date, u"1999"_s);
    EXPECT_EQ(tags.genre, u"Jazz"_s);
    EXPECT_EQ(tags.comment, u"A comment"_s);
    // Compares the whole picture, so it fails if the library keeps the bytes back or the Base64
    // text is cut short.
    EXPECT_EQ(tags.cover, png);
    EXPECT_EQ(tags.coverMime, u"image/png"_s);
    EXPECT_EQ(tags.audioStreams, 1);
    EXPECT_EQ(tags.videoStreams, 0); // a cover is no video

    // Vorbis comments and a picture block of a FLAC file.
    AudioTags flac;
    // The same fields must come out of a quite different tag format, without the caller knowing
    // which one the file uses.
    ASSERT_TRUE(GetAudioTags(
        FileNameFromBytes(tree.createFile("tags.flac",
            TaggedFlacHead({ u"TITLE=<&> Flac"_s, u"ARTIST=Someone"_s, u"ALBUM=Disc"_s, u"TRACKNUMBER=2"_s,
                               u"DATE=2010"_s, u"GENRE=Folk"_s, u"COMMENT=Words"_s },
                png, "image/png"))),
        flac));
    EXPECT_EQ(flac.title, u"<&> Flac"_s);
    EXPECT_EQ(flac.artist, u"Someone"_s);
    EXPECT_EQ(flac.album, u"Disc"_s);
    EXPECT_EQ(flac.track, u"2"_s);
    EXPECT_EQ(flac.date, u"2010"_s);
    EXPECT_EQ(flac.genre, u"Folk"_s);
    EXPECT_EQ(flac.comment, u"Words"_s);
    EXPECT_EQ(flac.cover, png);

    AudioTags none;
    // No frames at all: the file still opens, and success with empty tags is a valid result.
    ASSERT_TRUE(GetAudioTags(FileNameFromBytes(tree.createFile("plain.mp3", TaggedMp3({}))), none));
    for (const QString *t :
        { &none.title, &none.artist, &none.album, &none.track, &none.date, &none.genre, &none.comment })
        EXPECT_TRUE(t->isEmpty()) << t->toStdString();
    EXPECT_TRUE(none.cover.isEmpty());
    EXPECT_FALSE(GetAudioTags(FileNameFromBytes(tree.absolute("missing.mp3")), none));
    // A file the library reads but does not know holds no audio it could name either.
    AudioTags unknown;
    // True here means read, not recognised: the general stream exists even for unknown content.
    ASSERT_TRUE(
        GetAudioTags(FileNameFromBytes(tree.createFile("odd.bin", QByteArray(4096, '\x5A'))), unknown));
    EXPECT_EQ(unknown.audioStreams, 0);
}
