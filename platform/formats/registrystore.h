#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <variant>

namespace velmor {

// Root keys, as the callers name them.
constexpr quint32 HKEY_CLASSES_ROOT = 0x80000000u;
constexpr quint32 HKEY_CURRENT_USER = 0x80000001u;
constexpr quint32 HKEY_LOCAL_MACHINE = 0x80000002u;

constexpr quint32 REG_SZ = 1;
constexpr quint32 REG_EXPAND_SZ = 2;
constexpr quint32 REG_BINARY = 3;
constexpr quint32 REG_DWORD = 4;

// Empty, a text, a byte array or a 32-bit number.
using RegValue = std::variant<std::monostate, QString, QByteArray, quint32>;

// A debug-log line: the message and its debug values.
using DebugLogWriter = std::function<void(const QString &message, const QStringList &values)>;

// The program's own small key store in place of the system registry: keys below
// a root key, names compared without regard to case, values with their type. It
// lives in one file in the data folder, written through a temporary file and rename.
class RegistryStore
{
public:
    explicit RegistryStore(const QString &dataFolder);

    QString filePath() const { return m_file; }
    void setDebugLog(DebugLogWriter writer) { m_debugLog = std::move(writer); }

    RegValue RegGetValue(quint32 hive, const QString &subKey, const QString &valueName, bool logErrors);
    // Creates the key (and the keys above it) when missing; empty result on success, else the error text.
    QString RegSave(
        quint32 hive, const QString &subKey, const QString &valueName, const QString &data, bool expandFlag);
    // Deletes keyName below parentKey; a key that still has sub-keys stays.
    QString RegDelete(quint32 hive, const QString &parentKey, const QString &keyName);

    // Stores a value of any type (binary and number values for the callers that need them).
    QString setValue(
        quint32 hive, const QString &subKey, const QString &valueName, quint32 type, const QVariant &data);

private:
    struct Value
    {
        QString name;
        quint32 type = REG_SZ;
        QByteArray data; // text as UTF-8, binary as is, number as decimal
    };
    struct Key
    {
        QString path; // as first written
        QMap<QString, Value> values;
    };

    static QString keyId(quint32 hive, const QString &path);
    void load();
    QString save(int &errorCode);
    void debug(const QString &message, const QString &error, const QString &where) const;

    QString m_file;
    QMap<QString, Key> m_keys; // by lower-case "hive\path"
    DebugLogWriter m_debugLog;
};

} // namespace velmor
