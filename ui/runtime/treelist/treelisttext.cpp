#include "ui/runtime/treelist/treelisttext.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace velmor {

namespace {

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

// One section applied to a non-negative number.
QString applySection(double x, const QString &section)
{
    QString prefix, pattern, suffix;
    const qsizetype star1 = section.indexOf(u'*');
    const qsizetype star2 = star1 < 0 ? -1 : section.indexOf(u'*', star1 + 1);
    if (star2 > star1) {
        prefix = section.left(star1);
        pattern = section.mid(star1 + 1, star2 - star1 - 1);
        suffix = section.mid(star2 + 1);
    } else {
        qsizetype first = -1, last = -1;
        for (qsizetype i = 0; i < section.size(); ++i) {
            const QChar c = section[i];
            if (c == u'#' || c == u'0' || ((c == u',' || c == u'.') && first >= 0)) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        if (first < 0)
            return section;
        prefix = section.left(first);
        pattern = section.mid(first, last - first + 1);
        suffix = section.mid(last + 1);
        if (section.contains(u'%'))
            x *= 100;
    }
    const qsizetype point = pattern.indexOf(u'.');
    const QString intPart = point < 0 ? pattern : pattern.left(point);
    const QString fracPart = point < 0 ? QString() : pattern.mid(point + 1);
    const int decimals = int(fracPart.count(u'0') + fracPart.count(u'#'));
    const int minDecimals = int(fracPart.count(u'0'));
    const bool group = intPart.contains(u',');
    const int minInt = int(intPart.count(u'0'));

    QString digits = QString::number(x, 'f', decimals);
    QString whole = digits, frac;
    if (decimals > 0) {
        const qsizetype dot = digits.indexOf(u'.');
        whole = digits.left(dot);
        frac = digits.mid(dot + 1);
        while (frac.size() > minDecimals && frac.endsWith(u'0'))
            frac.chop(1);
    }
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(u'0');
    const QLocale locale;
    if (group && whole.size() > 3) {
        const QString sep = locale.groupSeparator();
        QString grouped;
        const qsizetype n = whole.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                grouped += sep;
            grouped += whole[i];
        }
        whole = grouped;
    }
    QString out = prefix + whole;
    if (!frac.isEmpty() || (point >= 0 && minDecimals > 0))
        out += locale.decimalPoint() + frac;
    return out + suffix;
}

} // namespace

QString VariantText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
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
    const QStringList sections = format.split(u';');
    if (!value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty())) {
        if (sections.size() >= 4)
            return sections[3];
        return QString();
    }
    double x = 0;
    if (!numericValue(value, x) || !std::isfinite(x))
        return VariantText(value);
    if (x == 0 && sections.size() >= 3)
        return sections[2].isEmpty() ? QString() : applySection(0, sections[2]);
    if (x < 0) {
        if (sections.size() >= 2 && !sections[1].isEmpty())
            return applySection(-x, sections[1]);
        const QString text = applySection(-x, sections[0]);
        // A value that rounds to zero shows no sign.
        return text.contains(QRegularExpression(QStringLiteral("[1-9]"))) ? u'-' + text : text;
    }
    return applySection(x, sections[0]);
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
            if (i + 1 < n && rtf[i] == u'\\' && rtf[i + 1] == u'*' && !skipDepth)
                skipDepth = depth;
            continue;
        }
        if (c == u'}') {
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
