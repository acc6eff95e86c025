/*
 * Builds RAR4 and RAR5 archives byte by byte in memory. Each is a signature followed by headers,
 * and a file header is followed at once by its member's data. Small helpers append the numbers,
 * header functions add size and CRC to a finished body, and compressed RAR5 members are packed as
 * a single Huffman block. The order and width of the fields must stay as a RAR reader expects
 * them.
 */
#include "tests/support/search/archives/rarfixtures.h"

#include <QFile>

#include <zlib.h>

namespace velmor::test {

namespace {

void le16(QByteArray &b, quint32 v)
{
    b += char(v & 0xff);
    b += char((v >> 8) & 0xff);
}

void le32(QByteArray &b, quint32 v)
{
    le16(b, v & 0xffff);
    le16(b, v >> 16);
}

quint32 crcOf(const QByteArray &b)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(b.constData()), uInt(b.size())));
}

// The size counts the whole header: 2 bytes of CRC, 1 of type, 2 of flags, 2 of size, then the
// body, but not the member data after it. The CRC is the low half of a CRC-32 over everything
// behind the CRC field.
QByteArray rar4Header(quint8 type, quint16 flags, const QByteArray &body)
{
    QByteArray h;
    h += char(type);
    le16(h, flags);
    le16(h, quint32(7 + body.size()));
    h += body;
    QByteArray out;
    le16(out, crcOf(h) & 0xffff);
    return out + h;
}

QByteArray rarName(QByteArray name)
{
    return name.replace('/', '\\');
}

// The packed size is that of part, the unpacked size that of the whole member, so a cut member
// states its full length in both volumes.
QByteArray rar4File(const RarMember &m, quint16 extraFlags, const QByteArray &part, quint32 crc)
{
    QByteArray body;
    const QByteArray name = rarName(m.name);
    le32(body, quint32(part.size()));
    le32(body, quint32(m.data.size()));
    body += char(2); // Win32
    le32(body, crc);
    le32(body, m.dosTime);
    body += char(29);
    body += char(0x30); // stored
    le16(body, quint32(name.size()));
    le32(body, m.folder ? 0x10 : 0x20);
    body += name;
    quint16 flags = 0x8000 | extraFlags;
    if (m.folder)
        flags |= 0x00e0;
    if (m.encrypted)
        flags |= 0x0004;
    return rar4Header(0x74, flags, body) + part;
}

QByteArray rar4Start(quint16 mainFlags)
{
    // The length is given because the signature ends in a zero byte, which a C string would lose.
    return QByteArray("Rar!\x1a\x07\x00", 7) + rar4Header(0x73, mainFlags, QByteArray(6, '\0'));
}

// Seven bits to a byte, lowest first, with the top bit set while more follow: 300 gives AC 02. The
// do loop makes zero one byte rather than none.
QByteArray vint(quint64 v)
{
    QByteArray b;
    do {
        char c = char(v & 0x7f);
        v >>= 7;
        if (v)
            c = char(c | 0x80);
        b += c;
    } while (v);
    return b;
}

// A negative dataSize leaves out the data size field and its flag; 0 still writes both, as for a
// folder. The size in front counts the body alone, but the CRC covers that size too.
QByteArray rar5Header(quint64 type, quint64 flags, const QByteArray &fields, qint64 dataSize = -1)
{
    QByteArray body = vint(type) + vint(flags | (dataSize >= 0 ? 0x0002 : 0));
    if (dataSize >= 0)
        body += vint(quint64(dataSize));
    body += fields;
    const QByteArray full = vint(quint64(body.size())) + body;
    QByteArray out;
    le32(out, crcOf(full));
    return out + full;
}

class BitWriter
{
public:
    // Highest bit first, with a new zero byte at each multiple of eight: put(5, 3) on an empty
    // writer gives A0.
    void put(quint32 value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            if (m_Count % 8 == 0)
                m_Bytes += '\0';
            if (value >> i & 1)
                m_Bytes[m_Bytes.size() - 1] = char(m_Bytes.back() | (0x80 >> (m_Count % 8)));
            ++m_Count;
        }
    }
    QByteArray bytes() const { return m_Bytes; }
    qint64 count() const { return m_Count; }

private:
    QByteArray m_Bytes;
    qint64 m_Count = 0;
};

// One last block with a table: every literal a code of 8 bits (the code of
// byte b is b), every other symbol unused; then the data as literals.
QByteArray huffmanLiterals(const QByteArray &data)
{
    BitWriter w;
    // Bit lengths of the table code: value 8 gets "0", 17 (repeat) "10", 19 (zeros) "11".
    for (int length : { 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2 })
        w.put(quint32(length), 4);
    w.put(0, 1); // literal 0: 8 bits
    // A repeat count is stored less 11 in 7 bits: 127 means 138 and 106 means 117.
    w.put(2, 2), w.put(127, 7); // 138 more of the same
    w.put(2, 2), w.put(106, 7); // 117 more: 256 literals
    w.put(3, 2), w.put(127, 7); // 138 zeros
    w.put(3, 2), w.put(25, 7); // 36 zeros: 430 lengths in all
    for (char c : data)
        w.put(quint8(c), 8);
    const QByteArray stream = w.bytes();
    // The table takes 117 bits and each literal 8, so the last byte holds 5 used bits. 10 data
    // bytes make a stream of 25 bytes, flags C4 and check 87.
    const int lastBits = int(w.count() % 8 == 0 ? 8 : w.count() % 8);
    const int sizeBytes = stream.size() < 0x100 ? 1 : stream.size() < 0x10000 ? 2 : 3;
    const quint8 flags = quint8(0x80 | 0x40 | (sizeBytes - 1) << 3 | (lastBits - 1));
    QByteArray size;
    for (int i = 0; i < sizeBytes; ++i)
        size += char(stream.size() >> (8 * i) & 0xff);
    quint8 check = 0x5a ^ flags;
    for (char c : size)
        check ^= quint8(c);
    return QByteArray(1, char(flags)) + char(check) + size + stream;
}

} // namespace

QByteArray Rar4Archive(const QList<RarMember> &members, quint16 mainFlags, bool endHeader)
{
    QByteArray out = rar4Start(mainFlags);
    for (const RarMember &m : members)
        out += rar4File(m, 0, m.data, crcOf(m.data));
    if (endHeader)
        out += rar4Header(0x7b, 0, {});
    return out;
}

QList<QByteArray> Rar4VolumeSet(const QList<RarMember> &members, int split, bool cut)
{
    QByteArray first = rar4Start(0x0001 | 0x0010 | 0x0100);
    QByteArray second = rar4Start(0x0001 | 0x0010);
    for (int i = 0; i < members.size(); ++i) {
        const RarMember &m = members[i];
        if (i < split) {
            first += rar4File(m, 0, m.data, crcOf(m.data));
        } else if (i == split && cut) {
            // 5 bytes are cut into 2 and 3. The head's CRC covers just the head, the tail's the
            // whole member.
            const QByteArray head = m.data.left(m.data.size() / 2);
            first += rar4File(m, 0x0002, head, crcOf(head));
            second += rar4File(m, 0x0001, m.data.mid(head.size()), crcOf(m.data));
        } else {
            second += rar4File(m, 0, m.data, crcOf(m.data));
        }
    }
    first += rar4Header(0x7b, 0x0001, {}); // more volumes follow
    second += rar4Header(0x7b, 0, {});
    return { first, second };
}

QByteArray Rar5Archive(const QList<RarMember> &members, bool huffman)
{
    QByteArray out("Rar!\x1a\x07\x01\x00", 8);
    out += rar5Header(1, 0, vint(0));
    for (const RarMember &m : members) {
        const QByteArray packed = m.folder ? QByteArray() : huffman ? huffmanLiterals(m.data) : m.data;
        // The flags must match the optional fields written below: a time for both kinds, a CRC for
        // files alone.
        QByteArray fields = vint(m.folder ? 0x0001 | 0x0002 : 0x0002 | 0x0004);
        fields += vint(quint64(m.data.size()));
        fields += vint(m.folder ? 0x10 : 0x20);
        le32(fields, 1779013800u); // 2026-05-17 10:30 UTC
        if (!m.folder)
            le32(fields, crcOf(m.data));
        fields += vint(huffman && !m.folder ? 1u << 7 : 0); // method 1 or stored
        fields += vint(0); // Windows
        fields += vint(quint64(m.name.size()));
        fields += m.name;
        out += rar5Header(2, 0, fields, packed.size()) + packed;
    }
    out += rar5Header(5, 0, vint(0));
    return out;
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace velmor::test
