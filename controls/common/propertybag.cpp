/*
 * Keeps a control's stored properties as a plain list of name and value pairs, searched from the
 * front by indexOf without regard to case. Writing, reading and removing all go through that
 * search, so a name occurs at most once.
 */
#include "controls/common/propertybag.h"

#include <QFont>

namespace velmor {

namespace {

bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace

// Numeric types are compared as double, so qint16 21 equals int 21. As soon as one side is a
// Boolean both become truth values, so true equals -1 and also equals 5.
bool PropertyBag::sameValue(const QVariant &a, const QVariant &b)
{
    if (isNumber(a) && isNumber(b)) {
        // Booleans are stored as -1/0 by some hosts: compare them as truth values.
        if (a.metaType().id() == QMetaType::Bool || b.metaType().id() == QMetaType::Bool)
            return a.toBool() == b.toBool();
        return a.toDouble() == b.toDouble();
    }
    return a == b;
}

qsizetype PropertyBag::indexOf(const QString &name) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant PropertyBag::ReadProperty(const QString &name, const QVariant &defaultValue) const
{
    // Logged before the search, so a missing key is recorded too; the log is mutable because
    // reading is const.
    m_readLog.append(name);
    const qsizetype i = indexOf(name);
    return i < 0 ? defaultValue : m_entries[i].second;
}

void PropertyBag::WriteProperty(const QString &name, const QVariant &value)
{
    // An existing entry keeps its place and the spelling of its first write; only the value
    // changes.
    const qsizetype i = indexOf(name);
    if (i < 0)
        m_entries.append({ name, value });
    else
        m_entries[i].second = value;
}

void PropertyBag::WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue)
{
    // With default 22, writing 30 and then 22 leaves no entry, and a later read with the same
    // default gives 22 again.
    if (sameValue(value, defaultValue))
        remove(name);
    else
        WriteProperty(name, value);
}

bool PropertyBag::contains(const QString &name) const
{
    return indexOf(name) >= 0;
}

void PropertyBag::remove(const QString &name)
{
    const qsizetype i = indexOf(name);
    if (i >= 0)
        m_entries.removeAt(i);
}

void PropertyBag::clear()
{
    m_entries.clear();
    m_readLog.clear();
}

QStringList PropertyBag::keys() const
{
    QStringList out;
    out.reserve(m_entries.size());
    for (const auto &e : m_entries)
        out.append(e.first);
    return out;
}

} // namespace velmor
