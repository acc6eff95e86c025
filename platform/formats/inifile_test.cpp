/*
 * Drives the INI functions against real files in a temporary tree and compares values, error
 * texts, log lines and exact bytes on disk. Reads and writes mostly go through ProfileGetItemWide
 * and ProfileWriteItemWide, while readAll fetches the bytes without the parsed copy, so a test can
 * tell what is in memory from what is on disk. The parsed copies, remembered values, default file,
 * failure log and parse counter belong to the process and outlive a fixture. Tests therefore
 * restore what they set, or compare differences. The later tests cover held writes, refused files
 * and a second program writing the same file.
 */
#include "platform/formats/inifile.h"

#include "platform/compat/cp1252.h"
#include "platform/files/filename.h"
#include "tests/support/inchild.h"
#include "tests/support/temptree.h"
#include "platform/encoding/filebytes.h"
#include "platform/encoding/textencoding.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velmor;

namespace {

// The length is given because the bytes are data, not text. Used alone as content it makes a file
// that exists but has no sections, which the code treats differently from a missing one.
const QByteArray kMark("\xFF\xFE", 2);

// Uses EXPECT because a gtest ASSERT cannot return from a function with a result; after a failed
// read the caller still gets whatever the array holds.
QByteArray readAll(const QString &path)
{
    QByteArray out;
    EXPECT_EQ(ReadFileBytes(path, out), 0) << path.toStdString();
    return out;
}

// Puts the mark and the text together the same way writeNow does, so a comparison with readAll
// covers the mark, the line ends and the order of the lines.
QByteArray unicodeFile(const QString &text)
{
    return kMark + StringToUtf16LEBytes(text);
}

// Takes a NUL-terminated literal, so a text with an embedded NUL or a character outside Latin-1
// has to be built another way.
QString q(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

class IniFileTest : public ::testing::Test
{
protected:
    // Calling it again with a name already used replaces that content behind the parsed copy's
    // back, which is how the tests play another program.
    QString file(const char *name, const QByteArray &content)
    {
        return FileNameFromBytes(m_tree.createFile(name, content));
    }
    // Builds the path and creates nothing, so it serves for files that must be missing as well as
    // for ones made by other calls.
    QString newFile(const char *name) { return FileNameFromBytes(m_tree.absolute(name)); }

    test::TempTree m_tree;
};

} // namespace

// Writing adds quotes and reading takes off up to two pairs, one in readString and one in
// ProfileGetItemWide. A value that is itself quoted gets two pairs added to balance that: "quoted"
// is stored with three quotes on either side and comes back with one. The lone quote is stored as
// five, read as three, then one. A value with a quote only on its left gets one pair, and the
// second removal leaves it alone because its last character is no quote.
TEST_F(IniFileTest, ValuesRoundTripThroughTheQuoting)
{
    const QString path = file("config4.ini", kMark);
    struct Case
    {
        QString value;
        bool trim;
        // An empty stored value reads as the default, so the empty and the trimmed-away cases
        // expect dflt. The 5000 characters come back as 4095 because the buffer of 4096 keeps one
        // place for the terminator.
        QString readBack;
    } cases[] = {
        { q("abc"), false, q("abc") },
        { q("  inner blanks  "), false, q("  inner blanks  ") },
        { q("  trimmed  "), true, q("trimmed") },
        { q("\""), false, q("\"") },
        { q("\"quoted\""), false, q("\"quoted\"") },
        { q("\"left only"), false, q("\"left only") },
        { q("a\"b"), false, q("a\"b") },
        { q("'single'"), false, q("'single'") },
        { q("C:/Program Files/x.exe"), false, q("C:/Program Files/x.exe") },
        { QString::fromUtf16(u"\x4E2D\x6587 \xD83D\xDE00 \xDC80"), false,
            QString::fromUtf16(u"\x4E2D\x6587 \xD83D\xDE00 \xDC80") },
        { QString(), false, q("dflt") },
        { q("   "), true, q("dflt") },
        { QString(5000, u'x'), false, QString(4095, u'x') },
        { q("two\r\nlines\nand\rmore"), false, q("two lines and more") },
    };
    int i = 0;
    for (const Case &c : cases) {
        // A key of its own per case keeps an earlier case's stored or remembered value from
        // deciding the outcome of a later one.
        const QString key = q("Key") + QString::number(i++);
        EXPECT_EQ(ProfileWriteItemWide(q("Optionen"), key, c.value, path, false, c.trim), QString());
        // The write refreshed the signature of the parsed copy, so this read is answered from
        // memory as long as the file stays as written.
        EXPECT_EQ(ProfileGetItemWide(q("Optionen"), key, q("dflt"), path), c.readBack) << key.toStdString();
    }
    // Missing keys give the default; a quoted default loses its quotes.
    EXPECT_EQ(ProfileGetItemWide(q("Optionen"), q("nope"), q("\"7\""), path), q("7"));
    EXPECT_EQ(ProfileGetItemWide(q("Optionen"), q("nope"), QString(), path), QString());
    EXPECT_EQ(ProfileGetItemWide(q("Fehlt"), q("nope"), q("d"), path), q("d"));
    // A file that does not exist loads as an empty document without an error, so it behaves like a
    // missing key.
    EXPECT_EQ(ProfileGetItemWide(q("Optionen"), q("nope"), q("d"), newFile("missing.ini")), q("d"));
    // The file never holds a raw line break inside a value.
    const QString text = Utf16LEBytesToString(readAll(path).mid(2));
    // Splitting at CR LF uses up the proper line ends; a CR or LF still found in a piece must have
    // come from a value.
    for (const QString &line : text.split(q("\r\n")))
        EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n'));
}

TEST_F(IniFileTest, WritesUtf16WithWindowsLayout)
{
    const QString path = newFile("new.ini");
    EXPECT_EQ(ProfileWriteItemWide(q("Allgemein"), q("Lang"), q("9"), path), QString());
    EXPECT_EQ(ProfileWriteItemWide(q("Update"), q("Proxy"), q(""), path), QString());
    // [Update] already follows, yet the key has to land in front of it, because the section is
    // found without regard to case and the item goes into that section's own list.
    EXPECT_EQ(
        ProfileWriteItemWide(q("allgemein"), q("UseLangTxt"), q("0"), path), QString()); // end of its section
    // The line is rebuilt from the key stored in the item, so LANG changes the value and leaves
    // the name Lang as first written.
    EXPECT_EQ(ProfileWriteItemWide(q("ALLGEMEIN"), q("LANG"), q("7"), path), QString()); // keeps its spelling
    EXPECT_EQ(readAll(path),
        unicodeFile(q("[Allgemein]\r\nLang=\"7\"\r\nUseLangTxt=\"0\"\r\n"
                      "[Update]\r\nProxy=\"\"\r\n")));
    // Writing the value it already has leaves the file alone.
    struct stat before, after;
    ASSERT_EQ(::stat(FileNameToBytes(path).constData(), &before), 0);
    EXPECT_EQ(ProfileWriteItemWide(q("allgemein"), q("lang"), q("7"), path), QString());
    ASSERT_EQ(::stat(FileNameToBytes(path).constData(), &after), 0);
    // A real write puts a new file in place by a rename, which would change the inode. Here the
    // rebuilt line equals the stored one, so writeString stops before store.
    EXPECT_EQ(before.st_ino, after.st_ino);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(m_tree.path()).entryList(QDir::Files | QDir::Hidden), QStringList { q("new.ini") });
}

TEST_F(IniFileTest, ReadsWithThePrivateProfileRules)
{
    // Holds one line for each parsing rule: odd spacing, duplicate keys, a line without an equals
    // sign, a comment that looks like an entry, and a second section that differs only in case.
    const QString path = file("hand.ini",
        unicodeFile(q("; comment\r\n"
                      "  [ Main ]  \r\n"
                      "  Spaced   =   value with blanks   \r\n"
                      "quoted=\"  kept  \"\r\n"
                      "single='x'\r\n"
                      "dup=first\r\n"
                      "DUP=second\r\n"
                      "empty=\r\n"
                      "noequals\r\n"
                      ";commented=1\r\n"
                      "\r\n"
                      "[main]\r\n"
                      "dup=third\r\n"
                      "onlyhere=1\r\n"
                      "\r\n"
                      "[Other]\r\n"
                      "a=b=c\r\n")));
    // The key "empty" exists but gives dflt since its value is empty, and "onlyhere" gives dflt
    // because lookups stop at the first [Main]. Blanks inside the quotes of "quoted" stay, as
    // trimming happens before the quotes come off. The line a=b=c splits at its first equals sign.
    struct Case
    {
        const char *section;
        const char *key;
        const char *expected;
    } cases[] = {
        { "main", "spaced", "value with blanks" },
        { "MAIN", "Quoted", "  kept  " },
        { "Main", "single", "x" },
        { "Main", "dup", "first" },
        { "Main", "empty", "dflt" },
        { "Main", "noequals", "dflt" },
        { "Main", ";commented", "dflt" },
        { "Main", "onlyhere", "dflt" },
        { "Other", "a", "b=c" },
        { " Main ", " dup ", "first" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProfileGetItemWide(q(c.section), q(c.key), q("dflt"), path), q(c.expected))
            << c.section << "/" << c.key;

    EXPECT_EQ(IniFile::sectionNames(path), (QStringList { q("Main"), q("Other") }));
    // "empty" is listed although reading it gives the default. DUP folds to the same name as dup
    // and is dropped, and the keys of the second [main] are not merged in.
    EXPECT_EQ(IniFile::keyNames(path, q("main")),
        (QStringList { q("Spaced"), q("quoted"), q("single"), q("dup"), q("empty") }));
    // Calls readString directly, where trailing blanks of the default are cut as the Windows call
    // does.
    EXPECT_EQ(IniFile::readString(path, q("Main"), q("none"), q("def  ")), q("def"));

    // A new key goes after the section's last line, before the blank line.
    EXPECT_EQ(ProfileWriteItemWide(q("Main"), q("added"), q("1"), path), QString());
    const QString text = Utf16LEBytesToString(readAll(path).mid(2));
    // The first section holds nine items, 0 to 8, and item 8 is the blank line. The search from
    // the end stops there, so the new key is inserted at 8 and the blank line moves to 9.
    EXPECT_TRUE(text.contains(q(";commented=1\r\nadded=\"1\"\r\n\r\n[main]"))) << text.toStdString();
    // Untouched lines are written from their raw text, so a hand-edited file keeps its spacing and
    // comments.
    EXPECT_TRUE(text.startsWith(q("; comment\r\n  [ Main ]  \r\n  Spaced   =   value with blanks   \r\n")));
}

TEST_F(IniFileTest, DeletesKeysAndSections)
{
    const QString path = file("del.ini", unicodeFile(q("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[a]\r\nw=4\r\n")));
    // Works on the first section of the name only; w in the later [a] is out of its reach, unlike
    // deleteSection below.
    EXPECT_EQ(IniFile::deleteKey(path, q("a"), q("X")), QString());
    EXPECT_EQ(IniFile::keyNames(path, q("A")), QStringList { q("y") });
    ProfileDeleteSectionWide(q("A"), path); // every section of the name
    EXPECT_EQ(readAll(path), unicodeFile(q("[B]\r\nz=3\r\n")));
    ProfileDeleteSectionWide(q("B"), QString()); // no default file here
    EXPECT_EQ(readAll(path), unicodeFile(q("[B]\r\nz=3\r\n")));
    // Nothing was removed, so the change reports false and store is not called. Otherwise deleting
    // from a missing file would create an empty one.
    EXPECT_EQ(IniFile::deleteSection(newFile("missing.ini"), q("B")), QString());
    EXPECT_EQ(::access(m_tree.absolute("missing.ini").constData(), F_OK), -1);
}

TEST_F(IniFileTest, ReadsOtherEncodingsAndWritesUtf16)
{
    // The letter e is written as an escape because a hex escape takes in every hex digit that
    // follows, and a plain e would become part of the one before it. The euro sign tells
    // Windows-1252 from Latin-1, which has no such character.
    const QString text = QString::fromUtf16(u"[Sektion]\r\nName=\"Gr\x00FC\x00DF\x0065 \x20AC\"\r\n");
    QByteArray be = StringToUtf16LEBytes(text);
    // Swaps the two bytes of each UTF-16 unit, turning little-endian text into big-endian.
    for (qsizetype i = 0; i + 1 < be.size(); i += 2)
        std::swap(be[i], be[i + 1]);
    struct Case
    {
        const char *name;
        QByteArray content;
    } cases[] = {
        { "utf8", text.toUtf8() },
        { "utf8mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8() },
        { "ansi", StringToCp1252(text) },
        { "utf16be", QByteArray("\xFE\xFF") + be },
        { "utf16le-nomark", StringToUtf16LEBytes(text) },
    };
    for (const Case &c : cases) {
        const QString path = file(c.name, c.content);
        EXPECT_EQ(ProfileGetItemWide(q("SEKTION"), q("name"), QString(), path),
            QString::fromUtf16(u"Gr\x00FC\x00DF\x0065 \x20AC"))
            << c.name;
        EXPECT_EQ(ProfileWriteItemWide(q("Sektion"), q("Neu"), q("1"), path), QString());
        // The whole text must reappear with one line added, which shows that the write converts
        // the entire file and not just the new key.
        EXPECT_EQ(readAll(path), unicodeFile(text + q("Neu=\"1\"\r\n"))) << c.name;
    }
}

TEST_F(IniFileTest, BadInputLoadsWithoutCrashing)
{
    QByteArray garbage;
    // A repeatable pattern: 7919 is odd, so the low byte runs through all 256 values before
    // repeating, 16 times in 4096 bytes. NUL, CR, LF and brackets are therefore among them.
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 7919 + 13) & 0xFF);
    // At about 2 MiB the line is far below the 32 MiB limit, so it has to be parsed, and [T]
    // behind it has to be found.
    const QByteArray megaLine = "[S]\r\nk=" + QByteArray(2 * 1024 * 1024, 'v') + "\r\n[T]\r\nt=1";
    // The length 12 for "nul-bytes" counts the embedded NUL, where a plain literal would end. In
    // "unclosed" no bracket closes the header, so no section starts and k=v is kept as preamble
    // text, out of reach of lookups.
    struct Case
    {
        const char *name;
        QByteArray content;
        const char *section;
        const char *key;
        const char *expected;
    } cases[] = {
        { "garbage", garbage, "S", "k", "dflt" },
        { "garbage-mark", kMark + garbage, "S", "k", "dflt" },
        { "mark-only", kMark, "S", "k", "dflt" },
        { "utf8-mark-only", QByteArray("\xEF\xBB\xBF"), "S", "k", "dflt" },
        { "odd-byte", kMark + StringToUtf16LEBytes(u"[S]\r\nk=v") + 'x', "S", "k", "v" },
        { "no-final-break", QByteArray("[S]\r\nk=v"), "S", "k", "v" },
        { "lf-only", QByteArray("[S]\nk=v\n[T]\nt=w"), "T", "t", "w" },
        { "cr-only", QByteArray("[S]\rk=v\r"), "S", "k", "v" },
        { "mega-line", megaLine, "T", "t", "1" },
        { "nul-bytes", QByteArray("[S]\r\nk=a\0b\r\n", 12), "S", "k", "a" },
        { "unclosed", QByteArray("[S\r\nk=v\r\n"), "S", "k", "dflt" },
    };
    for (const Case &c : cases) {
        const QString path = file(c.name, c.content);
        const QString got = ProfileGetItemWide(q(c.section), q(c.key), q("dflt"), path);
        // Fixes only the start of the value and leaves open what follows the NUL.
        if (qstrcmp(c.name, "nul-bytes") == 0)
            EXPECT_TRUE(got.startsWith(q("a"))) << c.name;
        else
            EXPECT_EQ(got, q(c.expected)) << c.name;
        // The result does not matter here; the call has to get through whatever names the input
        // produced.
        IniFile::sectionNames(path);
        // Works whether or not the damaged file has a section S, since a missing one is appended.
        EXPECT_EQ(ProfileWriteItemWide(q("S"), q("new"), q("1"), path), QString()) << c.name;
        EXPECT_EQ(ProfileGetItemWide(q("S"), q("new"), QString(), path), q("1")) << c.name;
    }
    EXPECT_EQ(ProfileGetItemWide(q("S"), q("k"), QString(), file("mega2", megaLine)), QString(4095, u'v'));
}

TEST_F(IniFileTest, ParsesOncePerFileAndNoticesChangesOnDisk)
{
    QString text = q("[Keys]\r\n");
    for (int i = 0; i < 1000; ++i)
        text += q("k") + QString::number(i) + q("=\"") + QString::number(i * 3) + q("\"\r\n");
    const QString path = file("many.ini", unicodeFile(text));
    // The counter runs for the whole process, so only the difference between two readings means
    // anything.
    const quint64 before = IniFile::parseCount();
    // Asks for K0, K1 and so on while the file has k0, k1, so the index has to match folded names.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(ProfileGetItemWide(q("Keys"), q("K") + QString::number(i), QString(), path),
            QString::number(i * 3));
    EXPECT_EQ(IniFile::parseCount() - before, 1u);

    // Another program rewrites the file: the next read sees it.
    m_tree.createFile("many.ini", unicodeFile(q("[Keys]\r\nk1=\"changed\"\r\n")));
    // The new content is much shorter, so the size alone already makes the signature differ, even
    // if the file times were equal.
    EXPECT_EQ(ProfileGetItemWide(q("Keys"), q("k1"), QString(), path), q("changed"));
    // Our own write does not need a second parse to be read back.
    EXPECT_EQ(ProfileWriteItemWide(q("Keys"), q("k2"), q("x"), path), QString());
    // writeNow stores the signature of the file it has just written. With the old one kept, the
    // next read would take our own write for a foreign change and parse again.
    const quint64 afterWrite = IniFile::parseCount();
    EXPECT_EQ(ProfileGetItemWide(q("Keys"), q("k2"), QString(), path), q("x"));
    EXPECT_EQ(IniFile::parseCount(), afterWrite);
}

TEST_F(IniFileTest, FailuresComeBackAsErrorTexts)
{
    QStringList logged;
    const IniFailureLog previous = SetIniFailureLog([&logged](const QString &line) { logged << line; });
    const QString missingFolder = newFile("no/such/folder/x.ini");
    const QString error = ProfileWriteItemWide(q("S"), q("k"), q("v"), missingFolder, true, false);
    // Error 2 is ENOENT: a missing file may be created, but a missing folder is not.
    EXPECT_TRUE(error.startsWith(q("#2 - "))) << error.toStdString();
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[0], q("ERROR: ") + error);
    EXPECT_EQ(logged[1], q("WRITEW: S , k , \"v\" , ") + missingFolder);
    logged.clear();
    // The first failure dropped the parsed copy. Had it stayed, this write would find its line
    // already present and report success without touching the disk.
    ProfileWriteItemWide(q("S"), q("k"), q("v"), missingFolder, false, false);
    EXPECT_TRUE(logged.isEmpty());
    // The receiver refers to the local list, so it has to be replaced before the test returns.
    SetIniFailureLog(previous);

    // Root is not bound by file modes, so the permission cases would not fail for it.
    if (::geteuid() != 0) {
        const QByteArray original = unicodeFile(q("[S]\r\nk=\"old\"\r\n"));
        const QString readOnly = file("ro.ini", original);
        ::chmod(FileNameToBytes(readOnly).constData(), 0444);
        // Error 13 is EACCES. A rename asks for write permission on the folder, not on the file it
        // replaces, so the file's own mode has to be respected separately.
        EXPECT_TRUE(IniFile::writeString(readOnly, q("S"), q("k"), q("new")).startsWith(q("#13 - ")));
        EXPECT_EQ(readAll(readOnly), original);
        // Reads the disk again, because the failed write threw away the copy that already held
        // "new".
        EXPECT_EQ(ProfileGetItemWide(q("S"), q("k"), QString(), readOnly), q("old"));

        // A file that cannot be read is never overwritten with only the new key.
        const QString unreadable = file("locked.ini", original);
        ::chmod(FileNameToBytes(unreadable).constData(), 0200);
        // The load error is returned before the change is applied. An unreadable file has an empty
        // document in memory, and storing that would lose the old keys.
        EXPECT_TRUE(IniFile::writeString(unreadable, q("S"), q("x"), q("1")).startsWith(q("#13 - ")));
        ::chmod(FileNameToBytes(unreadable).constData(), 0600);
        EXPECT_EQ(readAll(unreadable), original);
    }
}

TEST_F(IniFileTest, EmptyFileMeansTheSettingsFile)
{
    const QString settings = file("config4.ini", kMark);
    SetDefaultIniFile(settings);
    QString variable;
    // The variable is passed by reference and filled in, so later calls with it name the settings
    // file directly.
    StoreSettings(q("Allgemein"), q("Lang"), q("9"), variable);
    EXPECT_EQ(variable, settings);
    EXPECT_EQ(ProfileGetItemWide(q("Allgemein"), q("Lang"), q("0")), q("9"));
    EXPECT_EQ(ProfileWriteItemWide(q("Allgemein"), q("UseLangTxt"), q("1")), QString());
    EXPECT_EQ(readAll(settings), unicodeFile(q("[Allgemein]\r\nLang=\"9\"\r\nUseLangTxt=\"1\"\r\n")));
    // The default file is process-wide and this one goes away with the fixture. With no default
    // the path stays empty, and the write below gets an error before any file is looked up.
    SetDefaultIniFile(QString());
    EXPECT_FALSE(ProfileWriteItemWide(q("A"), q("b"), q("c")).isEmpty());
}

TEST_F(IniFileTest, BatchWritesTheFileOnce)
{
    const QString path = file("batch.ini", kMark);
    {
        IniFile::WriteBatch batch;
        for (int i = 0; i < 200; ++i)
            ProfileWriteItemWide(q("Liste"), q("Item") + QString::number(i), QString::number(i), path);
        EXPECT_EQ(readAll(path), kMark); // nothing on disk yet
        // A changed copy is returned without looking at the disk, so code inside a batch reads
        // back its own writes.
        EXPECT_EQ(ProfileGetItemWide(q("Liste"), q("Item7"), QString(), path), q("7"));
        // Sets the depth to zero for the flush and then restores it, so the batch goes on holding
        // writes; "Last" below reaches the disk when the scope ends.
        EXPECT_EQ(batch.commit(), QString());
        EXPECT_NE(readAll(path), kMark);
        ProfileWriteItemWide(q("Liste"), q("Last"), q("x"), path);
    }
    EXPECT_EQ(ProfileGetItemWide(q("Liste"), q("Last"), QString(), path), q("x"));
    const QString text = Utf16LEBytesToString(readAll(path).mid(2));
    EXPECT_TRUE(text.startsWith(q("[Liste]\r\nItem0=\"0\"\r\n")));
    EXPECT_TRUE(text.endsWith(q("Item199=\"199\"\r\nLast=\"x\"\r\n")));
}

TEST_F(IniFileTest, HeldCommitsWriteOnceWithTheBytesOfEachCommit)
{
    // Two batches that commit one after the other, as a placement and the settings are saved.
    const auto twoSaves = [](const QString &path) {
        {
            // Has its own scope so that it ends before the settings batch begins; the two are
            // consecutive, not nested.
            IniFile::WriteBatch placement;
            ProfileWriteItemWide(q("WindowPos"), q("frmMain_Left"), q("10"), path);
            EXPECT_EQ(placement.commit(), QString());
        }
        IniFile::WriteBatch settings;
        ProfileWriteItemWide(q("Allgemein"), q("Lang"), q("9"), path);
        ProfileWriteItemWide(q("WindowPos"), q("frmMain_Top"), q("20"), path);
        ProfileWriteItemWide(q("Start"), q("ShowWizard"), q("1"), path);
        EXPECT_EQ(settings.commit(), QString());
    };
    // Serves as the reference: the same saves without a hold, written by two commits.
    const QString apart = file("apart.ini", kMark);
    twoSaves(apart);
    const QString held = file("held.ini", kMark);
    const QString other = file("other.ini", kMark);
    {
        // Holds are looked up by the path text, so the writes must name the file exactly as the
        // hold does.
        IniFile::HeldCommits hold(held);
        twoSaves(held);
        // Each commit put the held file back among the changed ones instead of writing it, and
        // still returned an empty text because nothing had failed.
        EXPECT_EQ(readAll(held), kMark); // the commits wrote nothing yet
        EXPECT_EQ(ProfileGetItemWide(q("WindowPos"), q("frmMain_Top"), QString(), held), q("20"));
        // Another file is written as ever, alone and in a batch (a saved result's header).
        ProfileWriteItemWide(q("S"), q("a"), q("1"), other);
        EXPECT_NE(readAll(other), kMark);
        {
            IniFile::WriteBatch batch;
            ProfileWriteItemWide(q("S"), q("b"), q("2"), other);
            ProfileWriteItemWide(q("Start"), q("Late"), q("1"), held);
            EXPECT_EQ(batch.commit(), QString());
            // The batch had changed two files, and its commit writes one and leaves the other for
            // the hold.
            EXPECT_TRUE(Utf16LEBytesToString(readAll(other).mid(2)).endsWith(q("b=\"2\"\r\n")));
            EXPECT_EQ(readAll(held), kMark);
        }
        // The held file keeps the key out again: its one write has the two saves' bytes.
        IniFile::deleteKey(held, q("Start"), q("Late"));
        EXPECT_EQ(hold.commit(), QString());
        // "Late" was added and deleted in memory before this write, so it leaves no trace in the
        // bytes.
        EXPECT_EQ(readAll(held), readAll(apart));
        // The commit wrote the file but did not end the hold; the destructor writes this key at
        // the closing brace.
        ProfileWriteItemWide(q("Start"), q("FirstDrive"), q("1"), held);
        EXPECT_EQ(readAll(held), readAll(apart)); // held again until the end
    }
    EXPECT_EQ(ProfileGetItemWide(q("Start"), q("FirstDrive"), QString(), held), q("1"));
    const QString text = Utf16LEBytesToString(readAll(held).mid(2));
    EXPECT_EQ(text,
        q("[WindowPos]\r\nfrmMain_Left=\"10\"\r\nfrmMain_Top=\"20\"\r\n[Allgemein]\r\nLang=\"9\"\r\n"
          "[Start]\r\nShowWizard=\"1\"\r\nFirstDrive=\"1\"\r\n"));
    // Without a hold a batch's commit writes at once again.
    IniFile::WriteBatch after;
    ProfileWriteItemWide(q("Start"), q("FirstDrive"), q("2"), held);
    EXPECT_EQ(after.commit(), QString());
    EXPECT_TRUE(Utf16LEBytesToString(readAll(held).mid(2)).endsWith(q("FirstDrive=\"2\"\r\n")));
}

// A settings file or profile whose place holds a link to a device, a FIFO or a file far
// too large reads as empty with the reason, without blocking, and is never written over.
// Each case runs in a child that is ended after a few seconds, so a reader that runs on
// fails the test instead of hanging it.
TEST_F(IniFileTest, OnlyRegularFilesOfBoundedSizeAreRead)
{
    // Reading this device never comes to an end, and opening a FIFO for reading normally waits for
    // a writer, so both have to be refused by their type.
    ASSERT_EQ(::symlink("/dev/zero", m_tree.absolute("zero.pro4").constData()), 0);
    ASSERT_EQ(::mkfifo(m_tree.absolute("fifo.ini").constData(), 0600), 0);
    ASSERT_EQ(::symlink("fifo.ini", m_tree.absolute("to-fifo.pro4").constData()), 0);
    const QByteArray huge = m_tree.createFile("huge.ini", unicodeFile(q("[S]\r\nk=\"v\"\r\n")));
    // Extends the file to 33 MiB, that is 34603008 bytes against a limit of 33554432. It still
    // begins with a valid entry, so a reader that took just the start would return v and be
    // noticed.
    ASSERT_EQ(::truncate(huge.constData(), qint64(33) << 20), 0);
    const QString sound = file("sound.pro4", unicodeFile(q("[S]\r\nk=\"v\"\r\n")));

    struct Case
    {
        const char *name;
        const char *reason; // empty: a sound file
    };
    const Case cases[] = {
        { "sound.pro4", "" },
        { "zero.pro4", "Not a regular file: a character device" },
        { "fifo.ini", "Not a regular file: a named pipe" },
        { "to-fifo.pro4", "Not a regular file: a named pipe" },
        { "huge.ini", "File too large: 34603008 bytes (at most 33554432)" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = newFile(c.name);
        const QString reason = QString::fromLatin1(c.reason);
        // The returned number names the check that failed, 1 to 4, and 0 means that they held.
        const test::ChildOutcome outcome = test::RunInChild(
            [&] {
                QStringList logged;
                SetIniFailureLog([&logged](const QString &line) { logged << line; });
                // This first call loads the file and records the failure. The later calls find the
                // same signature and reuse that result, which is why two log lines are the total.
                if (IniFile::readError(path) != reason)
                    return 1;
                const QString value = ProfileGetItemWide(q("S"), q("k"), q("dflt"), path);
                if (value != (reason.isEmpty() ? q("v") : q("dflt")))
                    return 2;
                if (reason.isEmpty())
                    return 0;
                // Logged once, however often it is asked for.
                ProfileGetItemWide(q("S"), q("other"), q("dflt"), path);
                if (logged != QStringList { q("ERROR: ") + reason, q("READW: ") + path })
                    return 3;
                // Compares the write's error with the reason for the failed read, since modify
                // returns the stored load error and leaves the file alone.
                if (ProfileWriteItemWide(q("S"), q("k"), q("new"), path) != reason)
                    return 4;
                return 0;
            },
            10);
        EXPECT_EQ(outcome.code, 0);
    }
    // What took the file's place is still there, untouched.
    struct stat st;
    // Uses lstat because stat would follow the link and describe the device, hiding a link that
    // had been replaced.
    ASSERT_EQ(::lstat(m_tree.absolute("zero.pro4").constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::lstat(m_tree.absolute("fifo.ini").constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::stat(huge.constData(), &st), 0);
    EXPECT_EQ(st.st_size, qint64(33) << 20);
}

// Two instances on one settings file: a key the other one changed since this one read it is not
// taken back when this one writes it unchanged at its end; a key this one changed is written.
TEST_F(IniFileTest, AWriteOfTheValueReadKeepsWhatAnotherProgramStoredSince)
{
    const QString path = file("config4.ini", unicodeFile(q("[Opt]\r\nShowWizard=\"1\"\r\nLang=\"9\"\r\n")));
    // The read also records the stored text, quotes included, as the value last seen by this
    // process; the writes below are judged against it.
    EXPECT_EQ(ProfileGetItemWide(q("Opt"), q("ShowWizard"), QString(), path), q("1"));
    EXPECT_EQ(ProfileGetItemWide(q("Opt"), q("Lang"), QString(), path), q("9"));
    // The other instance closes its quick start and switches the language.
    file("config4.ini", unicodeFile(q("[Opt]\r\nShowWizard=\"0\"\r\nLang=\"12\"\r\nNew=\"x\"\r\n")));
    // The text equals the value seen, "1", while the file now holds "0", so the write is dropped.
    // For Lang the text "7" differs from the seen "9", so it replaces the other program's "12".
    ProfileWriteItemWide(q("Opt"), q("ShowWizard"), q("1"), path); // as read: the other's 0 stays
    ProfileWriteItemWide(q("Opt"), q("Lang"), q("7"), path); // changed here: written
    ProfileWriteItemWide(q("Opt"), q("Never"), q("y"), path); // a new key: written
    // Besides checking, this read records "0" as seen, and the last write of the test depends on
    // that.
    EXPECT_EQ(ProfileGetItemWide(q("Opt"), q("ShowWizard"), QString(), path), q("0"));
    EXPECT_EQ(ProfileGetItemWide(q("Opt"), q("Lang"), QString(), path), q("7"));
    EXPECT_EQ(ProfileGetItemWide(q("Opt"), q("New"), QString(), path), q("x"));
    EXPECT_EQ(ProfileGetItemWide(q("Opt"), q("Never"), QString(), path), q("y"));
    // A key missing when read, stored by the other since: the default written back leaves it.
    EXPECT_EQ(ProfileGetItemWide(q("Start"), q("ShowWizard"), q("1"), path), q("1"));
    file("config4.ini",
        unicodeFile(q("[Opt]\r\nShowWizard=\"0\"\r\nLang=\"7\"\r\nNew=\"x\"\r\nNever=\"y\"\r\n"
                      "[Start]\r\nShowWizard=\"0\"\r\n")));
    ProfileWriteItemWide(q("Start"), q("ShowWizard"), q("1"), path);
    EXPECT_EQ(ProfileGetItemWide(q("Start"), q("ShowWizard"), QString(), path), q("0"));
    // Having seen the other's value, this one may set its own again.
    ProfileWriteItemWide(q("Opt"), q("ShowWizard"), q("1"), path);
    // The value seen was "0", so writing "1" is now a change made here and goes through, although
    // the same write was dropped earlier.
    EXPECT_EQ(ProfileGetItemWide(q("Opt"), q("ShowWizard"), QString(), path), q("1"));
}
