/*
 * Turns cell values into display text and reads numbers out of text. FormatCellNumber deals with
 * empty values itself, hands finite numbers to FormatGridNumber and falls back to VariantText for
 * the rest. RichTextToPlain stands apart: one pass over RTF characters that tracks group depth and
 * drops groups without text.
 */
#include "ui/runtime/treelist/treelisttext.h"

#include "platform/compat/vbformat.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// True counts as -1, as in VB. Text must parse as a whole after trimming: "1234" is a number, "12
// kg" is not.
bool numericValue(const QVariant &value, double &number)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        number = value.toBool() ? -1 : 0;
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        number = value.toDouble();
        return true;
    case QMetaType::QString: {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        return ok;
    }
    default:
        return false;
    }
}

} // namespace

QString VariantText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::Bool:
        return value.toBool() ? u"True"_s : u"False"_s;
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

double TextNumber(QStringView text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? d : 0;
}

QString FormatCellNumber(const QVariant &value, const QString &format)
{
    // The default locale is read at each call, so a later QLocale::setDefault takes effect.
    return FormatCellNumber(value, format, QLocale());
}

QString FormatCellNumber(const QVariant &value, const QString &format, const QLocale &locale)
{
    // Empty values leave here, so they do not show as zero. The format "0;;-;none" gives "none";
    // one with fewer than four sections gives an empty string.
    if (!value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty())) {
        const QStringList sections = format.split(u';');
        if (sections.size() >= 4)
            return sections[3];
        return QString();
    }
    double x = 0;
    if (!numericValue(value, x) || !std::isfinite(x))
        return VariantText(value);
    return FormatGridNumber(x, format, locale);
}

QString RichTextToPlain(const QString &rtf)
{
    if (!rtf.startsWith(QLatin1String("{\\rtf")))
        return rtf;
    QString out;
    const qsizetype n = rtf.size();
    int depth = 0;
    int skipDepth = 0; // inside a destination group that holds no text (font table …)
    int ucSkip = 1;
    int pendingSkip = 0;
    for (qsizetype i = 0; i < n;) {
        const QChar c = rtf[i];
        if (c == u'{') {
            ++depth;
            ++i;
            // A group starting with \* may be ignored by a reader. If an outer group is already
            // skipped its depth is kept, or the inner brace would end the skip too early.
            if (i + 1 < n && rtf[i] == u'\\' && rtf[i + 1] == u'*' && !skipDepth)
                skipDepth = depth;
            continue;
        }
        if (c == u'}') {
            // Compared before the decrement, while depth still counts the group being closed.
            if (skipDepth == depth)
                skipDepth = 0;
            --depth;
            ++i;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 >= n)
                break;
            const QChar d = rtf[i + 1];
            if (d == u'\\' || d == u'{' || d == u'}') {
                if (!skipDepth)
                    out += d;
                i += 2;
                continue;
            }
            if (d == u'\'' && i + 3 < n) {
                bool ok = false;
                const int code = rtf.mid(i + 2, 2).toInt(&ok, 16);
                if (!skipDepth && ok) {
                    if (pendingSkip > 0)
                        --pendingSkip;
                    else
                        out += QChar(code);
                }
                i += 4;
                continue;
            }
            if (!d.isLetter()) {
                i += 2;
                continue;
            }
            // A control word is letters, an optional signed number and one optional space that is
            // not text: in "\fs16 C:" the text starts at C.
            qsizetype j = i + 1;
            while (j < n && rtf[j].isLetter())
                ++j;
            const QString word = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < n && (rtf[k] == u'-' || rtf[k].isDigit()))
                ++k;
            while (k < n && rtf[k].isDigit())
                ++k;
            bool hasArg = false;
            const int arg = rtf.mid(j, k - j).toInt(&hasArg);
            if (k < n && rtf[k] == u' ')
                ++k;
            i = k;
            if (word == QLatin1String("fonttbl") || word == QLatin1String("colortbl")
                || word == QLatin1String("stylesheet") || word == QLatin1String("info")) {
                if (!skipDepth)
                    skipDepth = depth;
            } else if (skipDepth) {
            } else if (word == QLatin1String("u") && hasArg) {
                // RTF writes the code as a signed 16-bit number: -3968 + 65536 = 61568.
                out += QChar(char16_t(arg < 0 ? arg + 65536 : arg));
                pendingSkip = ucSkip;
            } else if (word == QLatin1String("uc") && hasArg) {
                ucSkip = arg;
            } else if (word == QLatin1String("par") || word == QLatin1String("line")) {
                out += u'\n';
            } else if (word == QLatin1String("tab")) {
                out += u'\t';
            }
            continue;
        }
        // Line breaks in the source carry no text; \par and \line make the real ones.
        if (c == u'\r' || c == u'\n') {
            ++i;
            continue;
        }
        if (!skipDepth && depth > 0) {
            if (pendingSkip > 0)
                --pendingSkip;
            else
                out += c;
        }
        ++i;
    }
    while (out.endsWith(u'\n'))
        out.chop(1);
    return out;
}

} // namespace velmor
