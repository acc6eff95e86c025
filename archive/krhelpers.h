#pragma once

#include "archive/engine.h"

#include <QString>

#include <cstdint>

namespace velmor::krzip {

// Code of every error the component raises itself; volume handling of the
// stream uses the second one.
constexpr std::int32_t kErrorCode = static_cast<std::int32_t>(0x80040001u);
constexpr std::int32_t kVolumeErrorCode = static_cast<std::int32_t>(0x80040002u);

// An error inside the component: a description and its code.
struct KrError
{
    QString description;
    std::int32_t code = kErrorCode;
};

QString GetFileExtension(const QString &text);
// The one hook before a file call; Linux paths need no long form.
QString AddLongPathPrefix(QString &path);
bool FileExistsW(const QString &path);
bool FolderExistsW(const QString &path);
// Appends one line to krZIP_Error.txt beside the library, or in the folder the program
// named; never fails its caller.
void WriteErrorLog(const QString &text);
// The same line appended to the UTF-16 log at logPath. A log it cannot write is named once
// through the "velmor.krzip" logging category.
void AppendErrorLogLine(const QString &logPath, const QString &text);
QString ErrorLogPath();
// Where the log goes instead of the library's folder (empty: beside the library). An
// installed program cannot write its own folder: it names its data folder here.
void SetErrorLogFolder(const QString &folder);
// Folder of libkrZIP.so itself.
QString LibraryFolder();

bool CreatePath(const QString &path);
std::int32_t FileAttributes(const QString &path);

// OLE dates (days since 1899-12-30, local time, whole seconds) and file times
// (100 ns since 1601-01-01 UTC).
double FileTimeToDate(std::uint64_t fileTime);
std::uint64_t DateToFileTime(double date);
double PropVariantToDate(const sz::PROPVARIANT &value);
void DateToPropVariant(double date, sz::PROPVARIANT *value);

// Text after the last "/" (all of it when there is none).
QString AfterLastSlash(const QString &path);
// The name that the one item of a single-stream archive (gzip, xz) goes by
// when the stream stores none: the archive's file name without its last
// extension (all of it when that would leave nothing).
QString NamelessItemName(const QString &archivePath);

// Makes an item path relative and resolves "." and "..": a leading "/" is
// dropped; false when the path climbs above its root.
bool SafeRelativePath(const QString &itemPath, QString &relative);
// True when a component of path below folder (folder itself excluded) is a
// symbolic link.
bool LinkBelow(const QString &folder, const QString &path);

// The text of the engine's result of one extracted item: empty for 0, a text of its own for
// every result the engine defines, "Unknown error: " and the code for any other.
QString OperationResultText(std::int32_t result, bool encrypted);

} // namespace velmor::krzip
