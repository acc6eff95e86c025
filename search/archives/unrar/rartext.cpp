#include "search/archives/unrar/rartext.h"

#include "platform/filename.h"
#include "search/archives/unrar/libarchivecalls.h"
#include "search/archives/unrar/unrar.h"

namespace velmor {

namespace {

QString unknown(int code)
{
    return QStringLiteral("Unknown error ") + QString::number(code);
}

} // namespace

QString RarOpenErrorText(int code)
{
    switch (code) {
    case 11:
        return QStringLiteral("Not enough memory");
    case 12:
        return QStringLiteral("Archive header broken");
    case 13:
        return QStringLiteral("No RAR archive");
    case 15:
        return QStringLiteral("Cannot open archive");
    case ERAR_NO_LIBRARY:
        return LibArchiveMissingText();
    default:
        return unknown(code);
    }
}

QString RarProcessErrorText(int code)
{
    switch (code) {
    case 10:
        return QStringLiteral("End archive");
    case 11:
        return QStringLiteral("No memory");
    case 12:
        return QStringLiteral("CRC error");
    case 13:
        return QStringLiteral("Bad volume");
    case 14:
        return QStringLiteral("Unknown archive format");
    case 15:
        return QStringLiteral("Volume open error");
    case 16:
        return QStringLiteral("File create error");
    case 17:
        return QStringLiteral("File close error");
    case 18:
        return QStringLiteral("Read error");
    case 19:
        return QStringLiteral("Write error");
    case 20:
        return QStringLiteral("Buffer too small");
    case 21:
        return QStringLiteral("Unknown error");
    case 22:
        return QStringLiteral("Missing password");
    case 24:
        return QStringLiteral("Bad password");
    default:
        return unknown(code);
    }
}

QString RarWidePtrToString(qintptr address)
{
    if (address == 0)
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(address));
}

QString RarAnsiPtrToString(qintptr address)
{
    if (address == 0)
        return {};
    return FileNameFromBytes(reinterpret_cast<const char *>(address));
}

} // namespace velmor
