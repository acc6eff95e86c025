#include "ui/runtime/controls/rtfplaintext.h"

#include "platform/compat/cp1252.h"

#include <QByteArray>
#include <QList>

namespace velmor {

namespace {

bool isSkippedDestination(QByteArrayView word)
{
    static const char *const kSkipped[]
        = { "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "header", "footer", "headerl",
              "headerr", "footerl", "footerr", "listtable", "listoverridetable", "rsidtbl", "generator",
              "themedata", "colorschememapping", "datastore", "latentstyles", "xmlnstbl", "fldinst" };
    for (const char *s : kSkipped) {
        if (word == QByteArrayView(s))
            return true;
    }
    return false;
}

} // namespace

QString RtfToPlainText(QByteArrayView rtf)
{
    struct State
    {
        bool skip = false;
        int ucSkip = 1;
    };
    QList<State> stack { State {} };
    QString out;
    QByteArray pending8bit; // \'hh bytes decode together
    const auto flush = [&] {
        if (!pending8bit.isEmpty()) {
            if (!stack.last().skip)
                out += Cp1252ToString(pending8bit);
            pending8bit.clear();
        }
    };
    int skipChars = 0; // characters after \uN standing in for it
    const qsizetype n = rtf.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = rtf[i];
        if (c == '{') {
            flush();
            stack.append(stack.last());
            ++i;
            skipChars = 0;
            continue;
        }
        if (c == '}') {
            flush();
            if (stack.size() > 1)
                stack.removeLast();
            ++i;
            skipChars = 0;
            continue;
        }
        if (c == '\\' && i + 1 < n) {
            const char d = rtf[i + 1];
            if (d == '\'' && i + 3 < n) {
                bool ok = false;
                const int byte = QByteArray(rtf.data() + i + 2, 2).toInt(&ok, 16);
                i += 4;
                if (skipChars > 0) {
                    --skipChars;
                    continue;
                }
                if (ok)
                    pending8bit.append(char(byte));
                continue;
            }
            flush();
            if (d == '\\' || d == '{' || d == '}') {
                if (!stack.last().skip)
                    out += QLatin1Char(d);
                i += 2;
                continue;
            }
            if (d == '*') {
                stack.last().skip = true;
                i += 2;
                continue;
            }
            if (d == '~') {
                if (!stack.last().skip)
                    out += QChar(0xA0);
                i += 2;
                continue;
            }
            if (!((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z'))) {
                i += 2; // other control symbols (\- \_ \| and line ends) say nothing we show
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && ((rtf[j] >= 'a' && rtf[j] <= 'z') || (rtf[j] >= 'A' && rtf[j] <= 'Z')))
                ++j;
            const QByteArrayView word = rtf.sliced(i + 1, j - i - 1);
            bool hasParam = false;
            qint64 param = 0;
            qsizetype k = j;
            if (k < n && (rtf[k] == '-' || (rtf[k] >= '0' && rtf[k] <= '9'))) {
                const bool negative = rtf[k] == '-';
                if (negative)
                    ++k;
                while (k < n && rtf[k] >= '0' && rtf[k] <= '9') {
                    param = param * 10 + (rtf[k] - '0');
                    if (param > 0xFFFFFF)
                        param = 0xFFFFFF;
                    ++k;
                }
                if (negative)
                    param = -param;
                hasParam = true;
            }
            if (k < n && rtf[k] == ' ')
                ++k;
            i = k;
            State &st = stack.last();
            if (isSkippedDestination(word)) {
                st.skip = true;
            } else if (word == "par" || word == "line" || word == "sect" || word == "page") {
                if (!st.skip)
                    out += u'\n';
            } else if (word == "tab") {
                if (!st.skip)
                    out += u'\t';
            } else if (word == "uc" && hasParam) {
                st.ucSkip = int(qMax<qint64>(0, param));
            } else if (word == "u" && hasParam) {
                if (!st.skip)
                    out += QChar(char16_t(param < 0 ? param + 65536 : param));
                skipChars = st.ucSkip;
            } else if (word == "emdash" || word == "endash") {
                if (!st.skip)
                    out += QChar(word == "emdash" ? 0x2014 : 0x2013);
            } else if (word == "lquote" || word == "rquote") {
                if (!st.skip)
                    out += QChar(word == "lquote" ? 0x2018 : 0x2019);
            } else if (word == "ldblquote" || word == "rdblquote") {
                if (!st.skip)
                    out += QChar(word == "ldblquote" ? 0x201C : 0x201D);
            } else if (word == "bullet") {
                if (!st.skip)
                    out += QChar(0x2022);
            }
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (skipChars > 0) {
            --skipChars;
            ++i;
            continue;
        }
        pending8bit.append(c);
        ++i;
    }
    flush();
    return out;
}

} // namespace velmor
