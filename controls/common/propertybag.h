#pragma once

#include "controls/common/layoutexport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace velmor {

// The stored properties of one control instance, as a form hands them over.
// Keys compare without regard to case (hosts store them in lower case); the
// entries keep the order in which they were written.
class VELMOR_LAYOUT_EXPORT PropertyBag
{
public:
    // The stored value, or defaultValue when the key is missing.
    QVariant ReadProperty(const QString &name, const QVariant &defaultValue = {}) const;
    // Always stores the value.
    void WriteProperty(const QString &name, const QVariant &value);
    // Stores the value unless it equals its default; an equal value removes a
    // stale entry, so that saving into a used bag gives the same result.
    void WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue);

    bool contains(const QString &name) const;
    void remove(const QString &name);
    void clear();
    int count() const { return int(m_entries.size()); }
    // Keys in the order they were first written.
    QStringList keys() const;
    // Keys asked for by ReadProperty, in order (what a control reads and when).
    const QStringList &readLog() const { return m_readLog; }

    // Numbers of different types compare by value; everything else by QVariant.
    static bool sameValue(const QVariant &a, const QVariant &b);

private:
    qsizetype indexOf(const QString &name) const;

    QList<std::pair<QString, QVariant>> m_entries;
    mutable QStringList m_readLog;
};

} // namespace velmor
