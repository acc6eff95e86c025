#pragma once

#include <QtGlobal>

#include <atomic>

namespace velmor {

// Every show and every reset advances the generation; work done apart (a
// picture, a text decoded on a worker) carries the generation it was asked
// for and is applied only while that is still the current one, so a row the
// user left is never drawn and a reset frees the file for good.
class PreviewGeneration
{
public:
    quint64 advance() { return ++m_value; }
    quint64 current() const { return m_value.load(); }
    bool isCurrent(quint64 generation) const { return generation == m_value.load(); }

private:
    std::atomic<quint64> m_value{0};
};

} // namespace velmor
