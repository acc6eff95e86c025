#pragma once

#include "preview/previewgeneration.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace velmor {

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
    pool.start([ticket, guard, work = std::move(work), apply = std::move(apply)]() mutable {
        if (!ticket.isCurrent())
            return; // left before it began
        auto result = std::make_shared<T>(work());
        if (!ticket.isCurrent())
            return;
        // The application object carries the call to the GUI thread, where
        // guard tells whether context still lives; context is never touched here.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [ticket, guard, result, apply = std::move(apply)] {
                if (guard && ticket.isCurrent())
                    apply(std::move(*result));
            },
            Qt::QueuedConnection);
    });
}

} // namespace velmor
