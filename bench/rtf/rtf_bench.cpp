// rtf_bench FILE [--text OUT]   read an RTF document with our reader
// rtf_bench --escape IN OUT     escape each NUL-separated UTF-16LE text of IN
// rtf_bench                     load a generated 20 MB UTF-16 log and a 5 MB
//                               RTF into an offscreen rich-text box
#include "bench/support/benchprint.h"
#include "ui/runtime/controls/richtextbox.h"
#include "platform/encoding/filebytes.h"
#include "platform/encoding/rtfescape.h"
#include "platform/encoding/rtfreader.h"
#include "ui/toolkit/richtextload.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

bool readAll(const char *path, QByteArray &bytes)
{
    // The result is 0 on success and otherwise an error number that strerror can word.
    const int err = ReadFileBytes(QString::fromLocal8Bit(path), bytes);
    if (err != 0) {
        std::fprintf(stderr, "rtf_bench: cannot read %s: %s\n", path, std::strerror(err));
        return false;
    }
    return true;
}

// A write that takes fewer bytes than given counts as a failure too.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "rtf_bench: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Only the parsing is timed; reading the file before and writing the text after stay outside. The
// optional output is the plain text as UTF-8.
int readDocument(const char *path, const char *textOut)
{
    QByteArray bytes;
    if (!readAll(path, bytes))
        return 1;
    QElapsedTimer clock;
    clock.start();
    const RtfDocument doc = ReadRtf(bytes, false);
    const double seconds = clock.nsecsElapsed() / 1e9;
    bench::printCount("bytes", bytes.size());
    bench::printCount("chars", doc.text.size());
    bench::print("seconds", seconds, 4);
    if (textOut && !writeAll(QString::fromLocal8Bit(textOut), doc.text.toUtf8()))
        return 1;
    return 0;
}

int escapeTexts(const char *in, const char *out)
{
    QByteArray bytes;
    if (!readAll(in, bytes))
        return 1;
    // Drops the byte order mark, which is not part of the first text.
    if (bytes.startsWith("\xFF\xFE"))
        bytes.remove(0, 2);
    // The explicit length lets the NUL separators through, where a terminated read would stop at
    // the first. An odd last byte is dropped by the division. Without a mark the units are read in
    // the host's byte order, which fits the input on little-endian machines.
    const QString all
        = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    QElapsedTimer clock;
    clock.start();
    QByteArray result;
    qint64 texts = 0;
    // Empty texts are kept, so the output has as many texts as the input: "a", NUL, "b", NUL gives
    // three, the last one empty. An empty file counts as one empty text.
    for (const QString &t : all.split(QChar(0))) {
        // The separator goes before every text but the first, so none trails at the end.
        if (texts > 0)
            result.append('\0');
        result.append(GetRtfUnicodeEscapedString2(t, true).toLatin1());
        ++texts;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    bench::printCount("texts", texts);
    bench::printCount("bytes", result.size());
    bench::print("seconds", seconds, 4);
    return writeAll(QString::fromLocal8Bit(out), result) ? 0 : 1;
}

QByteArray generatedLog(qint64 targetBytes)
{
    QString text;
    // Two bytes per character, plus room for the line that passes the target.
    text.reserve(targetBytes / 2 + 256);
    text += u"...\r\n"_s;
    qint64 n = 0;
    while (text.size() * 2 < targetBytes) {
        text += u"26.12.2026 15:42:%1  Datei verglichen: /home/ann/Bilder/Urlaub %2/IMG_%3.jpg "
                "(Größe 2.345.678)\r\n"_s.arg(n % 60, 2, 10, QLatin1Char('0'))
                    .arg(n % 97)
                    .arg(n);
        ++n;
    }
    // The mark FF FE announces little-endian UTF-16; the units after it are copied in the host's
    // byte order.
    QByteArray b("\xFF\xFE", 2);
    b.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return b;
}

QByteArray generatedRtf(qint64 targetBytes)
{
    QByteArray b = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 "
                   "Arial;}}{\\colortbl;\\red200\\green0\\blue0;}\\f0\\fs20 ";
    qint64 n = 0;
    while (b.size() < targetBytes) {
        b += "Zeile ";
        b += QByteArray::number(n);
        b += ": {\\b Fett} normal {\\i\\cf1 kursiv} Gr\\'fc\\'dfe \\u8364? und weiter Text f\\'fcr die "
             "Messung\\par\n";
        ++n;
    }
    // Closes the group opened by the header; without it the document would be unbalanced.
    b += "}";
    return b;
}

int loadGenerated()
{
    // The folder and both generated files are removed when the function returns.
    QTemporaryDir dir;
    const QString logPath = dir.filePath(u"log.txt"_s);
    const QString rtfPath = dir.filePath(u"doc.rtf"_s);
    const QByteArray log = generatedLog(20 * 1024 * 1024);
    const QByteArray rtf = generatedRtf(5 * 1024 * 1024);
    if (!writeAll(logPath, log) || !writeAll(rtfPath, rtf))
        return 1;
    RichTextBox box;
    box.resize(800, 600);
    box.show();
    // Finishes the first show before the clock starts, so it is not charged to the log's load.
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    RTB_LoadText(box, logPath, 0, RichTextBox::FormatUnicodeText, true, u"..."_s, false);
    // Inside the timed part, so that layout and paint work queued by the load is counted.
    QCoreApplication::processEvents();
    const double logSeconds = clock.nsecsElapsed() / 1e9;
    // Must be read before the second load, since the box is used again for the RTF and its length
    // is then printed as rtf_chars.
    const qint64 logChars = box.TextLength();

    clock.restart();
    RTB_LoadText(box, rtfPath, rtf.size(), RichTextBox::FormatRtf, true, u"..."_s, true);
    QCoreApplication::processEvents();
    const double rtfSeconds = clock.nsecsElapsed() / 1e9;
    bench::printCount("log_bytes", log.size());
    bench::printCount("log_chars", logChars);
    bench::print("log_load_s", logSeconds);
    bench::printCount("rtf_bytes", rtf.size());
    bench::printCount("rtf_chars", box.TextLength());
    bench::print("rtf_load_s", rtfSeconds);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Checked first, as any other first argument is taken for a file name. This mode and the
    // reading mode return before a QApplication is built.
    if (argc >= 2 && std::strcmp(argv[1], "--escape") == 0) {
        if (argc != 4) {
            std::fprintf(stderr, "usage: rtf_bench --escape IN OUT\n");
            return 2;
        }
        return escapeTexts(argv[2], argv[3]);
    }
    if (argc >= 2) {
        const char *textOut = nullptr;
        if (argc == 4 && std::strcmp(argv[2], "--text") == 0)
            textOut = argv[3];
        else if (argc != 2) {
            // Only one or three arguments are accepted here, so FILE --text without OUT ends with
            // the usage text and code 2.
            std::fprintf(stderr, "usage: rtf_bench FILE [--text OUT]\n");
            return 2;
        }
        return readDocument(argv[1], textOut);
    }
    // A platform already set by the caller is kept, so the box can be watched on a real display.
    // It has to be settled before QApplication is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return loadGenerated();
}
