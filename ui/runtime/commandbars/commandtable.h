#pragma once

#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QString>

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>

namespace velmor {

using namespace Qt::StringLiterals;

// One window's commands: each id has one handler, added once by the part
// that carries it out (a page, the window, the preview). Id is the window's
// enum of command ids, whose values are the numbers the bars store; Args are
// what every handler of the window is given. An id without a handler is
// logged in the window's category rather than ignored without a word; ids
// that the window deliberately leaves without action are added as no-ops,
// so that "no handler" always means a fault.
template<typename Id, typename... Args> class CommandTable
{
    static_assert(std::is_enum_v<Id>, "command ids are an enum");

public:
    using Handler = std::function<void(Args...)>;
    using Category = const QLoggingCategory &(*)();

    explicit CommandTable(Category category)
        : m_category(category)
    { }

    // owner names the part in the log when a second handler for an id is
    // refused: the first one added stays.
    bool add(Id id, QString owner, Handler handler)
    {
        if (m_entries.contains(id)) {
            qCWarning(m_category()).noquote()
                << u"Command %1 of %2 has a handler of %3 already"_s.arg(qint64(id))
                       .arg(owner, m_entries.value(id).owner);
            return false;
        }
        m_entries.insert(id, Entry { std::move(owner), std::move(handler), false });
        return true;
    }

    // An id the window knows and leaves without action.
    bool addNoOp(Id id, QString owner)
    {
        const bool added = add(id, std::move(owner), [](Args...) {});
        if (added)
            m_entries[id].noOp = true;
        return added;
    }

    // Runs id's handler; false, and a line in the log, when it has none.
    bool run(Id id, Args... args) const
    {
        const auto it = m_entries.constFind(id);
        if (it == m_entries.cend()) {
            qCWarning(m_category()).noquote() << u"Command %1 has no handler"_s.arg(qint64(id));
            return false;
        }
        it->handler(std::forward<Args>(args)...);
        return true;
    }

    bool contains(Id id) const { return m_entries.contains(id); }
    bool isNoOp(Id id) const { return m_entries.value(id).noOp; }
    QString ownerOf(Id id) const { return m_entries.value(id).owner; }

    // Every id with a handler or a no-op, in ascending order.
    QList<Id> ids() const
    {
        QList<Id> all = m_entries.keys();
        std::sort(all.begin(), all.end());
        return all;
    }

private:
    struct Entry
    {
        QString owner;
        Handler handler;
        bool noOp = false;
    };
    Category m_category;
    QHash<Id, Entry> m_entries;
};

} // namespace velmor
