#include "platform/formats/registrystore.h"

#include "platform/apierror.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QVariant>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

QString cleanKey(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (p.startsWith(QLatin1Char('\\')))
        p.remove(0, 1);
    while (p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    return p;
}

QString hiveText(quint32 hive)
{
    return QString::number(qint32(hive));
}

} // namespace

RegistryStore::RegistryStore(const QString &dataFolder)
    : m_file(QDir(dataFolder).filePath(u"registry.json"_s))
{
    load();
}

QString RegistryStore::keyId(quint32 hive, const QString &path)
{
    return (hiveText(hive) + QLatin1Char('\\') + cleanKey(path)).toLower();
}

void RegistryStore::load()
{
    QFile f(m_file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    const QJsonArray keys = root.value(u"keys"_s).toArray();
    for (const QJsonValue &k : keys) {
        const QJsonObject ko = k.toObject();
        Key key;
        const quint32 hive = quint32(ko.value(u"hive"_s).toInteger());
        key.path = ko.value(u"path"_s).toString();
        for (const QJsonValue &v : ko.value(u"values"_s).toArray()) {
            const QJsonObject vo = v.toObject();
            Value value;
            value.name = vo.value(u"name"_s).toString();
            value.type = quint32(vo.value(u"type"_s).toInteger());
            value.data = QByteArray::fromBase64(vo.value(u"data"_s).toString().toLatin1());
            key.values.insert(value.name.toLower(), value);
        }
        m_keys.insert(keyId(hive, key.path), key);
    }
}

QString RegistryStore::save(int &errorCode)
{
    QJsonArray keys;
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        QJsonObject ko;
        ko.insert(u"hive"_s, qint64(it.key().section(QLatin1Char('\\'), 0, 0).toLongLong() & 0xFFFFFFFF));
        ko.insert(u"path"_s, it->path);
        QJsonArray values;
        for (const Value &v : it->values)
            values.append(QJsonObject { { u"name"_s, v.name }, { u"type"_s, qint64(v.type) },
                { u"data"_s, QString::fromLatin1(v.data.toBase64()) } });
        ko.insert(u"values"_s, values);
        keys.append(ko);
    }
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QSaveFile f(m_file);
    if (!f.open(QIODevice::WriteOnly)
        || f.write(QJsonDocument(QJsonObject { { u"keys"_s, keys } }).toJson()) < 0 || !f.commit()) {
        errorCode = errno ? errno : EIO;
        return GetAPIErrorText(true, errorCode);
    }
    errorCode = 0;
    return {};
}

void RegistryStore::debug(const QString &message, const QString &error, const QString &where) const
{
    if (m_debugLog)
        m_debugLog(message, { error, where });
}

RegValue RegistryStore::RegGetValue(
    quint32 hive, const QString &subKey, const QString &valueName, bool logErrors)
{
    const QString where = hiveText(hive) + QLatin1Char('\\') + subKey + QLatin1Char('\\') + valueName;
    int code = ENOENT;
    const auto key = m_keys.constFind(keyId(hive, subKey));
    if (key == m_keys.cend()) {
        if (logErrors)
            debug(u"RegGetValue\\RegOpenKeyEx: "_s, GetAPIErrorText(true, code), where);
        return {};
    }
    const auto value = key->values.constFind(valueName.toLower());
    if (value == key->values.cend()) {
        if (logErrors)
            debug(u"RegGetValue\\RegQueryValueEx1: "_s, GetAPIErrorText(true, code), where);
        return {};
    }
    switch (value->type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        const QString text = QString::fromUtf8(value->data);
        const qsizetype nul = text.indexOf(QChar(0));
        return nul < 0 ? text : text.left(nul);
    }
    case REG_BINARY:
        if (value->data.size() < 2)
            return {};
        return value->data;
    case REG_DWORD:
        return quint32(value->data.toUInt());
    default:
        return {};
    }
}

QString RegistryStore::setValue(
    quint32 hive, const QString &subKey, const QString &valueName, quint32 type, const QVariant &data)
{
    const QString id = keyId(hive, subKey);
    QMap<QString, Key> before = m_keys;
    // Like the registry, creating a key creates the keys above it.
    const QStringList parts = cleanKey(subKey).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString path;
    for (const QString &part : parts) {
        path = path.isEmpty() ? part : path + QLatin1Char('\\') + part;
        Key &k = m_keys[keyId(hive, path)];
        if (k.path.isEmpty())
            k.path = path;
    }
    Value v;
    v.name = valueName;
    v.type = type;
    v.data = type == REG_BINARY ? data.toByteArray()
        : type == REG_DWORD     ? QByteArray::number(data.toUInt())
                                : data.toString().toUtf8();
    m_keys[id].values.insert(valueName.toLower(), v);
    int code = 0;
    QString error = save(code);
    if (!error.isEmpty())
        m_keys = std::move(before);
    return error;
}

QString RegistryStore::RegSave(
    quint32 hive, const QString &subKey, const QString &valueName, const QString &data, bool expandFlag)
{
    const QString error = setValue(hive, subKey, valueName, expandFlag ? REG_EXPAND_SZ : REG_SZ, data);
    if (!error.isEmpty())
        debug(u"RegSave\\RegSetValueEx: "_s, error,
            hiveText(hive) + QLatin1Char('\\') + subKey + QLatin1Char('\\') + valueName + QLatin1Char('\\')
                + data);
    return error;
}

QString RegistryStore::RegDelete(quint32 hive, const QString &parentKey, const QString &keyName)
{
    int code = ENOENT;
    if (!cleanKey(parentKey).isEmpty() && !m_keys.contains(keyId(hive, parentKey)))
        return GetAPIErrorText(true, code);
    const QString full
        = cleanKey(parentKey).isEmpty() ? keyName : cleanKey(parentKey) + QLatin1Char('\\') + keyName;
    const QString id = keyId(hive, full);
    if (!m_keys.contains(id))
        return GetAPIErrorText(true, code);
    const QString prefix = id + QLatin1Char('\\');
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        if (it.key().startsWith(prefix)) {
            code = ENOTEMPTY;
            return GetAPIErrorText(true, code);
        }
    }
    const Key removed = m_keys.take(id);
    QString error = save(code);
    if (!error.isEmpty())
        m_keys.insert(id, removed);
    return error;
}

} // namespace velmor
