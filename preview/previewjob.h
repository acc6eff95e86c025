#pragma once

#include "preview/previewgeneration.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

namespace velmor {

// A pool that also counts the results on their way to the GUI thread: the
// pool itself is idle while a finished job's result waits in the event
// queue, so its thread count alone cannot tell whether work is left.
class PreviewPool : public QThreadPool
{
public:
    bool busy() const { return activeThreadCount() > 0 || m_unapplied->load() > 0; }
    const std::shared_ptr<std::atomic_int> &unapplied() const { return m_unapplied; }

private:
    std::shared_ptr<std::atomic_int> m_unapplied = std::make_shared<std::atomic_int>(0);
};

// Counts one job from its start until its result is applied or dropped.
class PreviewJobToken
{
public:
    explicit PreviewJobToken(std::shared_ptr<std::atomic_int> count)
        : m_count(std::move(count))
    {
        if (m_count)
            ++*m_count;
    }
    ~PreviewJobToken()
    {
        if (m_count)
            --*m_count;
    }
    PreviewJobToken(const PreviewJobToken &) = delete;
    PreviewJobToken &operator=(const PreviewJobToken &) = delete;

private:
    std::shared_ptr<std::atomic_int> m_count;
};

// Runs work on the pool and hands its result to apply on the GUI thread
// (context lives there),
// only while the request it was started for is still the current one and
// context still lives: a row the user left is never drawn.
template<class T>
void RunPreviewJob(QThreadPool &pool, const PreviewGeneration &generation, QObject *context,
    std::function<T()> work, std::function<void(T)> apply)
{
    const PreviewTicket ticket = generation.ticket();
    QPointer<QObject> guard(context);
    const auto *counted = dynamic_cast<const PreviewPool *>(&pool);
    auto token = std::make_shared<PreviewJobToken>(counted ? counted->unapplied() : nullptr);
    pool.start([ticket, guard, token, work = std::move(work), apply = std::move(apply)]() mutable {
        if (!ticket.isCurrent())
            return; // left before it began
        auto result = std::make_shared<T>(work());
        if (!ticket.isCurrent())
            return;
        // The application object carries the call to the GUI thread, where
        // guard tells whether context still lives; context is never touched here.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [ticket, guard, result, token, apply = std::move(apply)] {
                if (guard && ticket.isCurrent())
                    apply(std::move(*result));
            },
            Qt::QueuedConnection);
    });
}

} // namespace velmor
