#pragma once

#include <QByteArray>
#include <QList>

// Test fixtures: RAR archives written from known bytes (there is no RAR
// writer on Debian), with their header CRCs computed.
namespace velmor::test {

struct RarMember
{
    QByteArray name; // "/"-separated; written with "\" as RAR stores it
    QByteArray data;
    bool folder = false;
    bool encrypted = false;
    quint32 dosTime = (46u << 25) | (5u << 21) | (17u << 16) | (10u << 11) | (30u << 5); // 2026-05-17 10:30
};

// A stored RAR4 archive. mainFlags: 0x80 encrypted headers, 0x01 volume ...
QByteArray Rar4Archive(const QList<RarMember> &members, quint16 mainFlags = 0, bool endHeader = true);
// A two-volume RAR4 set: the members before `split` sit in the first volume,
// the rest in the second; with cut, member `split` is cut in the middle.
QList<QByteArray> Rar4VolumeSet(const QList<RarMember> &members, int split, bool cut = true);
// A RAR5 archive, each member stored or (huffman) compressed as one block of
// literals.
QByteArray Rar5Archive(const QList<RarMember> &members, bool huffman = false);

// Writes bytes to a file; false on failure.
bool WriteBytes(const QString &path, const QByteArray &bytes);

} // namespace velmor::test
