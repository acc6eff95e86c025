#pragma once

#include <QString>

namespace velmor {

// The argument of the collections that names an item either by its position
// (an integer) or by its key (a text). The number 3 is the third item, the
// text "3" is the item whose key is that text.
class KeyOrPosition
{
public:
    KeyOrPosition() = default;
    KeyOrPosition(qint32 position)
        : m_Position(position)
        , m_IsPosition(true)
        , m_Given(true)
    { }
    // Numbers of other kinds are looked up as the key of their text.
    KeyOrPosition(double number)
        : m_Key(QString::number(number, 'g', 15))
        , m_Given(true)
    { }
    KeyOrPosition(const QString &key)
        : m_Key(key)
        , m_Given(true)
    { }
    KeyOrPosition(const char16_t *key)
        : m_Key(QString::fromUtf16(key))
        , m_Given(true)
    { }

    bool given() const { return m_Given; }
    bool isPosition() const { return m_IsPosition; }
    qint32 position() const { return m_Position; }
    const QString &key() const { return m_Key; }
    // The value as the error texts show it.
    QString text() const { return m_IsPosition ? QString::number(m_Position) : m_Key; }

private:
    QString m_Key;
    qint32 m_Position = 0;
    bool m_IsPosition = false;
    bool m_Given = false;
};

} // namespace velmor
