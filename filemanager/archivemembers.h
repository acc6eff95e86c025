#pragma once

#include <QString>
#include <QStringList>

namespace velmor {

// The type name a refused delete inside an archive names, by archive kind.
QString ArchiveTypeName(int kind);
// The text of a 7-Zip exit code other than 0.
QString SevenZipExitText(int code);
// A part of a volume set: ".001", ".partN.rar", ".rNN".
bool IsVolumeSetPart(const QString &archive);
// The 7-Zip command line: the configured one, "7z" in the dep folder, else /usr/bin/7z.
QString SevenZipProgram(const QString &configured);

struct SearchRunControl;

// The items of an archive as the archive component lists them ("/" between folders).
struct ArchiveListing
{
    bool opened = false;
    QStringList items;
};
ArchiveListing ListArchive(const QString &archive);

// Deletes one member with "7z d" (standard input closed, its output read apart); empty on success, else the
// exit code and its text. Success is the archive reopened with the member gone and one item fewer, whatever
// 7z said. A run state above 0 ends 7z early.
QString DeleteArchiveMember(const QString &program, const QString &archive, const QString &member,
    const ArchiveListing &before, int &exitCode, const SearchRunControl &run);

} // namespace velmor
