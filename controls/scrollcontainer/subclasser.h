#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

namespace velmor {

class ISubclassEvent;

// Lets clients see the events of objects of their own thread before the
// objects handle them; several clients may watch one object, each once.
// A registration lasts until Unsubclass or until the object is destroyed.
class Subclasser : public QObject
{
    Q_OBJECT

public:
    // False for a missing client or object, an object of another thread, or a
    // client that already watches the object.
    static bool Subclass(QObject *hwnd, ISubclassEvent *client, const QString &key);
    // hwnd null: every object the client watches. False when nothing was registered.
    static bool Unsubclass(QObject *hwnd, ISubclassEvent *client);
    static int registrationCount();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QObject *window = nullptr;
        ISubclassEvent *client = nullptr;
        QString key;
        QObject *filter = nullptr;
    };
    static QHash<quintptr, Entry> &entries();
    static quintptr idFor(const QObject *hwnd, const ISubclassEvent *client);

    quintptr m_id = 0;
};

} // namespace velmor
