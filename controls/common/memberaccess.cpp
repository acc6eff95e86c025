/*
 * Reads and writes QObject properties by a name whose case need not match. The lookups all go
 * through find, which gives either a static property index or the stored spelling of a dynamic
 * property, and the callers then use Qt's own case-sensitive calls with that result.
 */
#include "controls/common/memberaccess.h"

#include <QMetaProperty>
#include <QObject>

using namespace Qt::StringLiterals;

namespace velmor::layout {

namespace {

struct Found
{
    int index = -1; // static property index
    QByteArray dynamicName; // or the dynamic property's name
};

// A null object or an unknown name gives a Found with index -1 and an empty dynamicName, which the
// callers treat as no member.
Found find(const QObject *object, const QString &name)
{
    Found f;
    if (!object)
        return f;
    const QMetaObject *mo = object->metaObject();
    const QByteArray latin = name.toLatin1();
    const int exact = mo->indexOfProperty(latin.constData());
    if (exact >= 0) {
        f.index = exact;
        return f;
    }
    // Goes from the most derived class upward, looking just at the properties each class adds
    // itself; the indexes stay absolute, so they fit the object's own meta-object.
    for (const QMetaObject *m = mo; m; m = m->superClass()) {
        for (int i = m->propertyOffset(); i < m->propertyCount(); ++i) {
            if (QString::fromLatin1(m->property(i).name()).compare(name, Qt::CaseInsensitive) == 0) {
                f.index = i;
                return f;
            }
        }
    }
    const auto dynamicNames = object->dynamicPropertyNames();
    for (const QByteArray &d : dynamicNames) {
        if (QString::fromLatin1(d).compare(name, Qt::CaseInsensitive) == 0) {
            f.dynamicName = d;
            return f;
        }
    }
    return f;
}

} // namespace

std::optional<QVariant> getMember(const QObject *object, const QString &name)
{
    const Found f = find(object, name);
    if (f.index >= 0) {
        const QMetaProperty p = object->metaObject()->property(f.index);
        if (!p.isReadable())
            return std::nullopt;
        return p.read(object);
    }
    if (!f.dynamicName.isEmpty())
        return object->property(f.dynamicName.constData());
    return std::nullopt;
}

bool setMember(QObject *object, const QString &name, const QVariant &value)
{
    const Found f = find(object, name);
    if (f.index >= 0) {
        const QMetaProperty p = object->metaObject()->property(f.index);
        return p.isWritable() && p.write(object, value);
    }
    if (!f.dynamicName.isEmpty()) {
        // QObject::setProperty returns false for dynamic properties even when it stores the value,
        // so its result is not passed on.
        object->setProperty(f.dynamicName.constData(), value);
        return true;
    }
    return false;
}

bool hasMember(const QObject *object, const QString &name)
{
    const Found f = find(object, name);
    return f.index >= 0 || !f.dynamicName.isEmpty();
}

bool isControlArrayMember(const QObject *object)
{
    return hasMember(object, u"Index"_s);
}

QString typeName(const QObject *object)
{
    if (!object)
        return {};
    QString name = QString::fromLatin1(object->metaObject()->className());
    // Without a colon lastIndexOf gives -1 and the name stays whole.
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

} // namespace velmor::layout
