/*
 * Turns UTF-16 text into one RTF string in a single pass, copying or escaping one code unit at a
 * time.
 */
#include "search/compare/richtext.h"

namespace velmor {

QString RtfEscapedWrapped(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString out = QStringLiteral("{\\rtf1\\ansicpg1252\\uc1 ");
    out.reserve(text.size() + 32);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += u'\\';
            out += QChar(c);
        } else if (c >= 32 && c <= 127) {
            out += QChar(c);
        } else if (c == 13) {
            out += QStringLiteral("\\line ");
            // Skipping the LF keeps it from coming out as \'0A right after the break.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c < 256) {
            out += QStringLiteral("\\'") + QStringLiteral("%1").arg(int(c), 2, 16, QChar(u'0')).toUpper();
        } else {
            const int code = c < 32768 ? int(c) : int(c) - 65536;
            out += QStringLiteral("\\u") + QString::number(code) + u'?';
        }
    }
    out += u'}';
    return out;
}

} // namespace velmor
