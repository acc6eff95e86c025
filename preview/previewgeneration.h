#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>

namespace velmor {

// One request's claim: still current while no later show or reset came.
// Shares the counter, so a worker may test it after the window is gone.
class PreviewTicket
{
public:
    PreviewTicket(std::shared_ptr<const std::atomic<quint64>> counter, quint64 value)
        : m_counter(std::move(counter))
        , m_value(value)
    { }
    bool isCurrent() const { return m_counter->load() == m_value; }
    quint64 value() const { return m_value; }

private:
    std::shared_ptr<const std::atomic<quint64>> m_counter;
    quint64 m_value;
};

// Every show and every reset advances the generation; work done apart (a
// picture, a text decoded on a worker) carries the ticket it was asked for
// and is applied only while that is still current, so a row the user left is
// never drawn and a reset frees the file for good.
// Copies share one counter, so the dispatch and the viewers can each hold one.
class PreviewGeneration
{
public:
    quint64 advance() { return ++*m_value; }
    quint64 current() const { return m_value->load(); }
    bool isCurrent(quint64 generation) const { return generation == m_value->load(); }
    PreviewTicket ticket() const { return PreviewTicket(m_value, m_value->load()); }

private:
    std::shared_ptr<std::atomic<quint64>> m_value = std::make_shared<std::atomic<quint64>>(0);
};

} // namespace velmor
