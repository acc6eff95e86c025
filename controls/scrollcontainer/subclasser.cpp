#include "controls/scrollcontainer/subclasser.h"

#include "controls/scrollcontainer/isubclassevent.h"

#include <QEvent>
#include <QThread>

namespace velmor {

QHash<quintptr, Subclasser::Entry> &Subclasser::entries()
{
    // Registrations are made and used on the thread of the watched objects.
    static QHash<quintptr, Entry> list;
    return list;
}

quintptr Subclasser::idFor(const QObject *hwnd, const ISubclassEvent *client)
{
    return reinterpret_cast<quintptr>(hwnd) ^ reinterpret_cast<quintptr>(client);
}

int Subclasser::registrationCount()
{
    return int(entries().size());
}

bool Subclasser::Subclass(QObject *hwnd, ISubclassEvent *client, const QString &key)
{
    if (!client || !hwnd || hwnd->thread() != QThread::currentThread())
        return false;
    const quintptr id = idFor(hwnd, client);
    if (entries().contains(id))
        return false;
    auto *filter = new Subclasser;
    filter->m_id = id;
    entries().insert(id, Entry { hwnd, client, key, filter });
    hwnd->installEventFilter(filter);
    // A destroyed object ends its registrations.
    connect(hwnd, &QObject::destroyed, filter, [id] {
        if (auto it = entries().find(id); it != entries().end()) {
            it->filter->deleteLater();
            entries().erase(it);
        }
    });
    return true;
}

bool Subclasser::Unsubclass(QObject *hwnd, ISubclassEvent *client)
{
    if (!client || entries().isEmpty())
        return false;
    if (!hwnd) {
        QList<QObject *> windows;
        for (const Entry &e : std::as_const(entries())) {
            if (e.client == client)
                windows.append(e.window);
        }
        for (QObject *w : windows)
            Unsubclass(w, client);
        return true;
    }
    const auto it = entries().find(idFor(hwnd, client));
    if (it == entries().end())
        return false;
    hwnd->removeEventFilter(it->filter);
    it->filter->deleteLater(); // a client may unregister from inside its own callback
    entries().erase(it);
    return true;
}

bool Subclasser::eventFilter(QObject *watched, QEvent *event)
{
    const auto it = entries().constFind(m_id);
    if (it == entries().constEnd() || it->window != watched)
        return false;
    ISubclassEvent *client = it->client;
    const QString key = it->key;
    enumSubclassActions action = scevForwardMessage;
    bool wantReturn = false;
    const qint32 returned = client->ProcessMessage(key, watched, event, action, wantReturn, 0);
    if (action == scevDoNotForwardEvent)
        return true;
    if (action == scevForwardMessage && !wantReturn)
        return false;
    // The object's own handler, past the other filters; its result is known
    // only this way, so a client that wants the result gets this path too.
    const qint32 result = watched->event(event) ? 1 : 0;
    if (wantReturn) {
        enumSubclassActions again = scevDoNotForwardEvent;
        bool unused = false;
        client->ProcessMessage(key, watched, event, again, unused, result);
    }
    Q_UNUSED(returned);
    return true;
}

} // namespace velmor
