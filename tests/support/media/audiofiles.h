#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace velmor::test {

// A small MP3 written byte by byte: an ID3v2.3 tag (when frames are given)
// before silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, 417 bytes
// each, about 26 ms).
inline QByteArray Id3TextFrame(const char *id, const QString &text)
{
    // Encoding 1: UTF-16 with a byte-order mark, so any text fits.
    QByteArray body("\x01\xFF\xFE", 3);
    for (QChar c : text) {
        body.append(char(c.unicode() & 0xFF));
        body.append(char(c.unicode() >> 8));
    }
    QByteArray frame(id, 4);
    const quint32 n = quint32(body.size());
    frame.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    frame.append("\0\0", 2);
    return frame + body;
}

inline QByteArray Id3CommentFrame(const QString &text)
{
    QByteArray body("\x01"
                    "eng\xFF\xFE\0\0\xFF\xFE",
        10);
    for (QChar c : text) {
        body.append(char(c.unicode() & 0xFF));
        body.append(char(c.unicode() >> 8));
    }
    QByteArray frame("COMM");
    const quint32 n = quint32(body.size());
    frame.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    frame.append("\0\0", 2);
    return frame + body;
}

inline QByteArray Id3PictureFrame(const QByteArray &picture, const char *mime)
{
    // Latin-1 texts; picture type 3, the front cover; an empty description.
    QByteArray body("\x00", 1);
    body.append(mime).append('\0').append('\x03').append('\0').append(picture);
    QByteArray frame("APIC");
    const quint32 n = quint32(body.size());
    frame.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    frame.append("\0\0", 2);
    return frame + body;
}

inline QByteArray TaggedMp3(const QList<QByteArray> &frames, int mpegFrames = 80)
{
    QByteArray out;
    if (!frames.isEmpty()) {
        QByteArray body;
        for (const QByteArray &f : frames)
            body += f;
        const quint32 n = quint32(body.size());
        out.append("ID3\x03\x00\x00", 6);
        // The tag's size in four 7-bit groups.
        out.append(char((n >> 21) & 0x7F))
            .append(char((n >> 14) & 0x7F))
            .append(char((n >> 7) & 0x7F))
            .append(char(n & 0x7F));
        out += body;
    }
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF), frame[1] = char(0xFB), frame[2] = char(0x90), frame[3] = char(0x00);
    for (int i = 0; i < mpegFrames; ++i)
        out += frame;
    return out;
}

// The metadata of a FLAC file (stream facts of 2 s at 44.1 kHz, Vorbis
// comments "KEY=value", an optional front cover) without audio frames.
inline QByteArray TaggedFlacHead(const QStringList &comments, const QByteArray &picture, const char *mime)
{
    const auto be32 = [](QByteArray &b, quint32 v) {
        b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    };
    const auto le32 = [](QByteArray &b, quint32 v) {
        b.append(char(v)).append(char(v >> 8)).append(char(v >> 16)).append(char(v >> 24));
    };
    const auto block = [&](int type, bool last, const QByteArray &body) -> QByteArray {
        QByteArray b;
        be32(b, (last ? 0x80000000u : 0u) | (quint32(type) << 24) | quint32(body.size()));
        return b + body;
    };
    QByteArray info;
    info.append("\x10\x00\x10\x00", 4).append(QByteArray(6, '\0'));
    const quint64 facts = (quint64(44100) << 44) | (quint64(15) << 36) | quint64(88200);
    for (int i = 7; i >= 0; --i)
        info.append(char(facts >> (8 * i)));
    info.append(QByteArray(16, '\0'));
    QByteArray vorbis;
    le32(vorbis, 4);
    vorbis.append("test");
    le32(vorbis, quint32(comments.size()));
    for (const QString &c : comments) {
        const QByteArray u = c.toUtf8();
        le32(vorbis, quint32(u.size()));
        vorbis += u;
    }
    QByteArray out("fLaC");
    out += block(0, false, info);
    out += block(4, picture.isEmpty(), vorbis);
    if (!picture.isEmpty()) {
        QByteArray pic;
        be32(pic, 3);
        be32(pic, quint32(qstrlen(mime)));
        pic.append(mime);
        be32(pic, 0);
        be32(pic, 0), be32(pic, 0), be32(pic, 0), be32(pic, 0);
        be32(pic, quint32(picture.size()));
        pic += picture;
        out += block(6, true, pic);
    }
    return out;
}

// A small PNG of one colour.
inline QByteArray SmallPng(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A WAV of silence, 8 kHz mono 16-bit, of the given whole seconds.
inline QByteArray SilentWav(quint32 seconds)
{
    const quint32 samples = 8000 * seconds;
    QByteArray b;
    auto u32 = [&](quint32 v) { b.append(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [&](quint16 v) { b.append(reinterpret_cast<const char *>(&v), 2); };
    b.append("RIFF");
    u32(36 + samples * 2);
    b.append("WAVEfmt ");
    u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
    b.append("data");
    u32(samples * 2);
    b.append(QByteArray(int(samples * 2), '\0'));
    return b;
}

} // namespace velmor::test
