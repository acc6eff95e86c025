#pragma once

#include "main/setup/maincommandids.h"

#include <QObject>

#include <functional>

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

    // How a settings file is loaded into the pages.
    struct Load
    {
        bool keepSources = false; // a profile that leaves the source list alone
        bool loadMethod = true; // false: the method's keys keep their controls
        std::function<void(const QString &path)> progress; // each source row as it is added
    };
    // Before the keys by control name are loaded: what the keys' handlers
    // must not see of the last load.
    virtual void beginLoad(const Load &how) { Q_UNUSED(how) }
    // After each key by control name is loaded, for a page rule that must
    // run between the keys (the keys after it are loaded over what it set).
    virtual void keyLoaded(const QString &key, const Load &how)
    {
        Q_UNUSED(key)
        Q_UNUSED(how)
    }
    // What the generic pass over the keys by control name does not cover
    // (lists, ticks of list entries, values made from several controls); it
    // runs after that pass.
    virtual void load(const SetupState &state, const Load &how)
    {
        Q_UNUSED(state)
        Q_UNUSED(how)
    }
    void load(const SetupState &state) { load(state, Load {}); }
    virtual void store(SetupState &state) const { Q_UNUSED(state) }
    // The page's commands, added once when the window builds its table.
    virtual void addCommands(MainCommandTable &table) { Q_UNUSED(table) }

    // The container's page switch: shown gives the page on show (m_OptionsNr),
    // show brings one up. A page alone has none and shows nothing.
    void setPageSwitch(std::function<qint32()> shown, std::function<void(qint32)> show)
    {
        m_shown = std::move(shown);
        m_show = std::move(show);
    }

protected:
    qint32 shownPage() const { return m_shown ? m_shown() : -1; }
    // A list's command works on the list in view: its page comes up first.
    void showFirst(SetupPageId page) const
    {
        if (m_show && shownPage() != PageNumber(page))
            m_show(PageNumber(page));
    }
    // Adds a command of a list on page: the table records the page (the
    // window's bars show it before the handler), and run without the bars
    // the handler brings it up itself.
    void addOnPage(MainCommandTable &table, MainCommand id, SetupPageId page, const QString &owner,
        MainCommandTable::Handler handler)
    {
        table.addOnPage(id, page, owner, [this, page, handler = std::move(handler)](CommandBarControl *c) {
            showFirst(page);
            handler(c);
        });
    }

private:
    QWidget *m_page;
    std::function<qint32()> m_shown;
    std::function<void(qint32)> m_show;
};

} // namespace velmor
