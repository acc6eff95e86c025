#include "search/compare/comparisonkey.h"

#include "search/compare/comparesettings.h"

#include <QLocale>

#include <cmath>

namespace velmor {

using namespace Qt::StringLiterals;

double DateWithoutSeconds(double date)
{
    const double day = std::floor(date);
    const qint64 seconds = qint64(std::llround((date - day) * 86400.0));
    return day + double(seconds - seconds % 60) / 86400.0;
}

QString DateKeyText(double date, const CompareSettings &settings)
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
    return text;
}

QString CaseExactKeyPart(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toHex());
}

bool KeysHaveRunningNumber(const CompareSettings &settings)
{
    return settings.m_Suche_Content || settings.SourceFolderCompareMode == 2;
}

QString ComparisonKeyOf(const CompareSettings &s, const ComparisonKeyParts &p)
{
    QString key = u"K"_s;
    key.reserve(48);
    if (s.SearchMethod == 4) {
        key += u'/' + QString::number(p.audioSeconds);
        if (s.AudioOnlySameFileName)
            key += u'/' + p.baseName;
        if (s.AudioOnlySameFileType)
            key += u"/."_s + p.extension;
    }
    if (s.m_Suche_FileName) {
        key += u'/' + p.nameKey;
        if (s.m_Suche_FileExt && !p.extension.isEmpty())
            key += u"/."_s + p.extension;
    } else if (s.m_Suche_FileExt) {
        key += u"/."_s + p.extension;
    }
    if (s.m_Suche_Size || s.m_Suche_Content)
        key += u'/' + QString::number(p.sizeKey);
    if (s.m_Suche_DateMod)
        key += u'/' + DateKeyText(p.dateModified, s);
    if (s.m_Suche_DateCreate)
        key += u'/' + DateKeyText(p.dateCreated, s);
    if (s.m_Suche_FileAttr)
        key += u'/' + QString::number(p.attributes);
    if (s.SourceFolderCompareMode == 1)
        key += u'<' + QString::number(p.sourceNr);
    if (s.SearchMethod == 5)
        key += u'/' + p.identityKey;
    if (KeysHaveRunningNumber(s))
        key += u'>';
    return key;
}

} // namespace velmor
