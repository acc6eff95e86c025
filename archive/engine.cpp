/*
 * Converts strings and values between Qt and the engine's memory layout. QStringToWide and
 * WideToQString change the encoding, the Bstr functions keep text in a length-prefixed malloc
 * block, and the Prop setters store values in a PROPVARIANT. Each setter runs PropClear first, so
 * the target must be initialised; a random tag could free a random pointer.
 */
#include "archive/engine.h"

#include <cstdlib>

namespace velmor::sz {

// The result points past the 4-byte prefix, so only BstrFree may release it. A length of 5 pads to
// 12, which leaves a whole zero character at offset 8.
BSTR BstrAllocBytes(const void *data, std::uint32_t byteLen)
{
    // Length prefix, the bytes, then room for an aligned wide terminator.
    const std::size_t padded = (std::size_t(byteLen) + 2 * sizeof(wchar_t) - 1) & ~(sizeof(wchar_t) - 1);
    auto *p = static_cast<unsigned char *>(std::malloc(sizeof(std::uint32_t) + padded));
    if (!p)
        return nullptr;
    std::memcpy(p, &byteLen, sizeof(byteLen));
    unsigned char *body = p + sizeof(std::uint32_t);
    // Null data leaves the body unset for the caller to fill.
    if (data && byteLen)
        std::memcpy(body, data, byteLen);
    std::memset(body + byteLen, 0, padded - byteLen);
    return reinterpret_cast<BSTR>(body);
}

BSTR BstrFromQString(const QString &text)
{
    const std::wstring w = QStringToWide(text);
    return BstrAllocBytes(w.data(), std::uint32_t(w.size() * sizeof(wchar_t)));
}

void BstrFree(BSTR s)
{
    if (s)
        std::free(reinterpret_cast<unsigned char *>(s) - sizeof(std::uint32_t));
}

std::uint32_t BstrByteLen(BSTR s)
{
    if (!s)
        return 0;
    std::uint32_t len;
    std::memcpy(&len, reinterpret_cast<unsigned char *>(s) - sizeof(std::uint32_t), sizeof(len));
    return len;
}

// Uses the stored length, so embedded zeros survive.
QString BstrToQString(BSTR s)
{
    if (!s)
        return {};
    return WideToQString(s, qsizetype(BstrByteLen(s) / sizeof(wchar_t)));
}

QString WideToQString(const wchar_t *s, qsizetype len)
{
    QString out;
    if (!s)
        return out;
    if (len < 0) {
        len = 0;
        while (s[len])
            ++len;
    }
    out.reserve(len);
    for (qsizetype i = 0; i < len; ++i) {
        const auto c = static_cast<char32_t>(s[i]);
        if (c < 0x10000) {
            out.append(QChar(char16_t(c)));
        } else if (c <= 0x10FFFF) {
            // 0x1F600 becomes the pair D83D DE00; lone surrogates took the first branch and pass
            // unchanged.
            out.append(QChar::highSurrogate(c));
            out.append(QChar::lowSurrogate(c));
        } else {
            out.append(QChar(QChar::ReplacementCharacter));
        }
    }
    return out;
}

std::wstring QStringToWide(const QString &text)
{
    std::wstring out;
    out.reserve(std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size()
            && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            out.push_back(wchar_t(QChar::surrogateToUcs4(c, text.at(i + 1).unicode())));
            ++i;
        } else {
            // Lone surrogates stand for file-name bytes that are not UTF-8: kept as they are.
            out.push_back(wchar_t(c));
        }
    }
    return out;
}

void PropClear(PROPVARIANT *p)
{
    if (p->vt == VT_BSTR)
        BstrFree(p->bstrVal);
    // Zeroing also sets the tag to VT_EMPTY, so clearing twice frees once.
    std::memset(p, 0, sizeof(PROPVARIANT));
}

void PropVariant::clear()
{
    PropClear(this);
}

void PropSetString(PROPVARIANT *p, const QString &text)
{
    PropClear(p);
    p->bstrVal = BstrFromQString(text);
    // A failed allocation gives an empty value, not a string tag over null.
    p->vt = p->bstrVal ? VT_BSTR : VT_EMPTY;
}

void PropSetBool(PROPVARIANT *p, bool value)
{
    PropClear(p);
    p->vt = VT_BOOL;
    // COM's true has all bits set, hence -1.
    p->boolVal = value ? -1 : 0;
}

void PropSetUInt32(PROPVARIANT *p, std::uint32_t value)
{
    PropClear(p);
    p->vt = VT_UI4;
    p->ulVal = value;
}

void PropSetUInt64(PROPVARIANT *p, std::uint64_t value)
{
    PropClear(p);
    p->vt = VT_UI8;
    p->uhVal = value;
}

} // namespace velmor::sz
