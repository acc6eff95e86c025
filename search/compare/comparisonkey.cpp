#include "search/compare/comparisonkey.h"

#include "platform/files/filename.h"
#include "platform/files/finddata.h"
#include "search/compare/comparesettings.h"

#include <QLocale>
#include <QVarLengthArray>

#include <cmath>

namespace velmor {

using namespace Qt::StringLiterals;

double DateWithoutSeconds(double date)
{
    const double day = std::floor(date);
    const qint64 seconds = qint64(std::llround((date - day) * 86400.0));
    return day + double(seconds - seconds % 60) / 86400.0;
}

QString DateKeyText(double date, const CompareSettings &settings, qint64 instant)
{
    double value = date;
    if (settings.IgnoreTime)
        value = std::floor(date);
    else if (settings.IgnoreSeconds)
        value = DateWithoutSeconds(date);
    QString text = QString::number(value, 'g', 15);
    const QString point = QLocale().decimalPoint();
    if (point != u"."_s)
        text.replace(u'.', point);
    // A local day is one day whatever the offset; a local time may be two moments.
    qint64 offset = 0;
    if (!settings.IgnoreTime && instant != kNoInstant && LocalTimeRecurs(instant, offset))
        text += u'~' + QString::number(offset);
    return text;
}

QString CaseExactKeyPart(const QString &text)
{
    // The name's own bytes: toUtf8 would make every byte that is not UTF-8 a "?".
    return QString::fromLatin1(FileNameToBytes(text).toHex());
}

bool KeysHaveRunningNumber(const CompareSettings &settings)
{
    return settings.m_Suche_Content || settings.SourceFolderCompareMode == 2;
}

namespace {

// A key is put together in place and made a string once: it is built for
// every file, and appending to a string that grows costs allocations.
class KeyText
{
public:
    KeyText &operator<<(char16_t c)
    {
        m_Text.append(c);
        return *this;
    }
    KeyText &operator<<(QStringView text)
    {
        m_Text.append(text.utf16(), text.size());
        return *this;
    }
    // Decimal, as QString::number writes it.
    KeyText &operator<<(qint64 n)
    {
        char16_t digits[20];
        int count = 0;
        quint64 m = n < 0 ? 0 - quint64(n) : quint64(n);
        do {
            digits[count++] = char16_t(u'0' + m % 10);
            m /= 10;
        } while (m != 0);
        if (n < 0)
            m_Text.append(u'-');
        while (count > 0)
            m_Text.append(digits[--count]);
        return *this;
    }
    QString text() const
    {
        return QString(reinterpret_cast<const QChar *>(m_Text.constData()), m_Text.size());
    }

private:
    QVarLengthArray<char16_t, 96> m_Text;
};

// A name part with its case folded in full (the final sigma with the other
// sigmas): the collection only lower-cases keys. ASCII is left to it. A lone
// surrogate (a byte of a name that is not UTF-8) stays as it is: the fold
// would make every such byte one replacement character.
QString FoldedNamePart(const QString &text)
{
    bool wide = false;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            wide = true;
            break;
        }
    }
    if (!wide)
        return text;
    QString folded;
    folded.reserve(text.size());
    qsizetype run = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (!c.isSurrogate())
            continue;
        folded += text.sliced(run, i - run).toCaseFolded();
        folded += c;
        run = i + 1;
    }
    folded += text.sliced(run).toCaseFolded();
    return folded;
}

} // namespace

QString ComparisonKeyOf(const CompareSettings &s, const ComparisonKeyParts &p)
{
    KeyText key;
    key << u'K';
    if (s.SearchMethod == 4) {
        key << u'/' << qint64(p.audioSeconds);
        if (s.AudioOnlySameFileName)
            key << u'/' << FoldedNamePart(p.baseName);
        if (s.AudioOnlySameFileType)
            key << u'/' << u'.' << FoldedNamePart(p.extension);
    }
    if (s.m_Suche_FileName) {
        key << u'/' << FoldedNamePart(p.nameKey);
        if (s.m_Suche_FileExt && !p.extension.isEmpty())
            key << u'/' << u'.' << FoldedNamePart(p.extension);
    } else if (s.m_Suche_FileExt) {
        key << u'/' << u'.' << FoldedNamePart(p.extension);
    }
    if (s.m_Suche_Size || s.m_Suche_Content)
        key << u'/' << p.sizeKey;
    if (s.m_Suche_DateMod)
        key << u'/' << DateKeyText(p.dateModified, s, p.modifiedAt);
    if (s.m_Suche_DateCreate)
        key << u'/' << DateKeyText(p.dateCreated, s, p.createdAt);
    if (s.m_Suche_FileAttr)
        key << u'/' << qint64(p.attributes);
    if (s.SourceFolderCompareMode == 1)
        key << u'<' << qint64(p.sourceNr);
    if (s.SearchMethod == 5)
        key << u'/' << p.identityKey;
    if (KeysHaveRunningNumber(s))
        key << u'>';
    return key.text();
}

} // namespace velmor
