#pragma once

#include "main/setup/maincommandids.h"

#include <QObject>

class QWidget;

namespace velmor {

class SetupState;

// One page of the main window's options. It owns its controls, their
// handlers and its commands; the container keeps the list of pages, the
// rules that span pages and the index of controls by name.
class SetupPage : public QObject
{
    Q_OBJECT

public:
    // page: the widget the page builds its controls into (picOptionen(n)).
    explicit SetupPage(QWidget *page, QObject *parent = nullptr)
        : QObject(parent)
        , m_page(page)
    { }

    QWidget *widget() const { return m_page; }

    // What the generic pass over the keys by control name does not cover
    // (lists, ticks of list entries, values made from several controls).
    virtual void load(const SetupState &state) { Q_UNUSED(state) }
    virtual void store(SetupState &state) const { Q_UNUSED(state) }
    // The page's commands, added once when the window builds its table.
    virtual void addCommands(MainCommandTable &table) { Q_UNUSED(table) }

Q_SIGNALS:
    // A control of the page was changed by the user.
    void changed();

private:
    QWidget *m_page;
};

} // namespace velmor
