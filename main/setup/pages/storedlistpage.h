#pragma once

#include "main/setup/pages/settingspagecontext.h"
#include "main/setup/pages/settingspageshost.h"
#include "main/setup/setuppage.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

namespace velmor {

class ListItem;
class ListView;
class StoredLists;

// A page of stored items in a list with a comment column: saved results
// (page 6) and profiles (page 8). The base wires the list's keys, clicks
// and tips; the page says what a row does.
class StoredListPage : public SetupPage
{
    Q_OBJECT

public:
    StoredListPage(QWidget *page, SettingsPageContext &context, StoredLists &shared, qint32 menuId);

    virtual ListView *list() const = 0;
    // The context menu's id and its entries in their current states.
    qint32 menuId() const { return m_menuId; }
    virtual QList<SettingsMenuEntry> menuEntries() const = 0;
    // The comment's column and the x where it starts in the list's viewport.
    virtual qint32 commentColumn() const = 0;
    virtual qint32 commentColumnStart() const = 0;
    // Writes a row's edited comment to its file.
    virtual void storeComment(const QString &row, const QString &comment) = 0;

    ListItem *RowNamed(const QString &name) const;

protected:
    // A double click, F2 and a click on the comment column.
    virtual void openSelected() = 0;
    virtual void renameSelected() = 0;
    virtual void editComment() = 0;
    // The tip over the list's empty area.
    virtual QString emptyAreaTip() const = 0;
    // The name of the list in its handlers' error traps.
    virtual QString listName() const = 0;

    void wireList();
    // Runs a procedure on the selected row under its error trap; nothing without one.
    void OnSelectedRow(const QString &procedure, const std::function<void(ListItem *)> &body);

    SettingsPageContext &m_context;
    StoredLists &m_shared;
    // The saved results let pending paints run before the click is looked at.
    bool m_pumpOnMouseUp = false;

private:
    void List_KeyUp(qint32 keyCode, qint32 shift);
    void List_MouseUp(qint32 button, const QPoint &point);
    void List_MouseMove(const QPoint &point);

    qint32 m_menuId;
};

} // namespace velmor
