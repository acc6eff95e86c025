#pragma once

#include <QString>
#include <QStringList>

#include <concepts>
#include <functional>

namespace velmor {

using namespace Qt::StringLiterals;

// Looks up the translated text of an id; an empty result means "none".
using TextLookup = std::function<QString(qint32 id)>;
// Installed by the start-up once a language is loaded; returns the previous one.
TextLookup SetTextLookup(TextLookup lookup);

// Replaces "%!" by CR LF and "%1" … "%n" by the parameters, in one pass: a
// parameter's own text is never replaced again.
QString ExpandPlaceholders(const QString &text, const QStringList &params);

QString TLList(qint32 id, const QString &defaultText, const QStringList &params = {});

inline QString tlArg(const QString &s)
{
    return s;
}
inline QString tlArg(const char16_t *s)
{
    return QString::fromUtf16(s);
}
inline QString tlArg(QStringView s)
{
    return s.toString();
}
inline QString tlArg(QLatin1StringView s)
{
    return QString(s);
}
inline QString tlArg(bool b)
{
    return b ? u"True"_s : u"False"_s;
}
QString tlArg(double d);
template<std::integral T>
requires(!std::same_as<T, bool>) QString tlArg(T v)
{
    return QString::number(v);
}

// The text of an id in the interface language, the German default otherwise.
template<class... Args> QString TL(qint32 id, const QString &defaultText, const Args &...args)
{
    return TLList(id, defaultText, QStringList { tlArg(args)... });
}

} // namespace velmor
