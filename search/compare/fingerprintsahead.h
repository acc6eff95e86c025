#pragma once

#include "platform/compat/errortrap.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace velmor {

// Makes the first fingerprint (slot 0) of pictures on threads of its own,
// ahead of the comparison, which takes each one when it needs it, in its own
// order. What the comparison does with a fingerprint (counting it, storing
// it, the messages of a picture that failed) stays where it was; only the
// decoding moves. Errors reported while a fingerprint is made are handed to
// the reporter on the taking thread.
//
//     FingerprintsAhead ahead(setup, threads);
//     ahead.ask(path);                 // in walk order, as files are found
//     ...
//     FingerprintsAhead::Made made;
//     if (ahead.take(path, made))      // waits while it is being made
//         use(made.result, made.error, made.slot);
class FingerprintsAhead
{
public:
    struct Setup
    {
        qint32 method = 0; // PictureHashMethod
        qint32 N = 8;
        qint32 option = 0;
        qint32 hashLength = 64;
        bool operator==(const Setup &) const = default;
    };
    struct Made
    {
        quint8 result = 0;
        QString error;
        QByteArray slot;
        QList<ErrorReportRequest> reports;
    };

    FingerprintsAhead(const Setup &setup, int threads);
    ~FingerprintsAhead();
    FingerprintsAhead(const FingerprintsAhead &) = delete;
    FingerprintsAhead &operator=(const FingerprintsAhead &) = delete;

    void ask(const QString &path);
    // Made, or never asked: nothing to wait for.
    bool ready(const QString &path) const;
    // The fingerprint asked for path, waiting while it is made; false when
    // none was asked (or it was taken already).
    bool take(const QString &path, Made &made);
    // Forgets path (its fingerprint came from elsewhere).
    void drop(const QString &path);
    qsizetype held() const;
    const Setup &setup() const { return m_Setup; }

private:
    struct Job
    {
        QString path;
        bool started = false;
        bool done = false;
        Made made;
    };
    void work();
    void make(Job &job) const;

    const Setup m_Setup;
    mutable std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::deque<std::shared_ptr<Job>> m_Queue;
    QHash<QString, std::shared_ptr<Job>> m_Jobs;
    bool m_Stop = false;
    std::vector<std::thread> m_Threads;
};

} // namespace velmor
