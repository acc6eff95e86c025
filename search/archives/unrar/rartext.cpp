/*
 * Turns UnRAR result codes into texts for opening and for processing, and makes strings from the
 * addresses a callback receives.
 */
#include "search/archives/unrar/rartext.h"

#include "platform/files/filename.h"
#include "search/archives/unrar/libarchivecalls.h"
#include "search/archives/unrar/unrar.h"

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Keeps the number visible: code 99 gives "Unknown error 99".
QString unknown(int code)
{
    return u"Unknown error "_s + QString::number(code);
}

} // namespace

// The same code can mean something else here than in RarProcessErrorText: 12 is a broken header on
// opening but a CRC error in processing. The function has to match the call that returned the
// code.
QString RarOpenErrorText(int code)
{
    switch (code) {
    case 11:
        return u"Not enough memory"_s;
    case 12:
        return u"Archive header broken"_s;
    case 13:
        return u"No RAR archive"_s;
    case 15:
        return u"Cannot open archive"_s;
    // This text names the library file that could not be loaded.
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
        return u"End archive"_s;
    case 11:
        return u"No memory"_s;
    case 12:
        return u"CRC error"_s;
    case 13:
        return u"Bad volume"_s;
    case 14:
        return u"Unknown archive format"_s;
    case 15:
        return u"Volume open error"_s;
    case 16:
        return u"File create error"_s;
    case 17:
        return u"File close error"_s;
    case 18:
        return u"Read error"_s;
    case 19:
        return u"Write error"_s;
    case 20:
        return u"Buffer too small"_s;
    case 21:
        return u"Unknown error"_s;
    case 22:
        return u"Missing password"_s;
    case 24:
        return u"Bad password"_s;
    default:
        return unknown(code);
    }
}

// No length is passed, so the text has to end with a NUL.
QString RarWidePtrToString(qintptr address)
{
    if (address == 0)
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(address));
}

// The bytes are decoded as a file name, not as plain Latin-1 or UTF-8 text.
QString RarAnsiPtrToString(qintptr address)
{
    if (address == 0)
        return {};
    return FileNameFromBytes(reinterpret_cast<const char *>(address));
}

} // namespace velmor
