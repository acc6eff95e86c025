#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QWidget;

namespace velmor {

class CTooltip;
class ListView;
class StoredListPage;
class TextBoxW;

// What the lists of pages 6 (saved results) and 8 (profiles) share: one
// comment editor laid over the list being edited, and one list tip.
class StoredLists final : public QObject
{
    Q_OBJECT

public:
    explicit StoredLists(QObject *parent = nullptr);
    ~StoredLists() override;

    // The editor starts on parent (page 8), after the pages' own controls; it
    // moves to the page it edits on.
    void createEditor(QWidget *parent);

    // A switch away from the page forgets the tip.
    void watchPage(QWidget *page);

    // The comment of page's selected row in the editor; a running edit ends first.
    void StartCommentEdit(StoredListPage &page);
    // Stores the edited comment in the row it was opened on and hides the editor.
    void StoredSearchListEnd();
    bool IsEditingComment() const { return m_editPage != nullptr; }

    // The tip state of both lists: -2 none, -1 the empty area, else the row.
    qint32 TipItemIndex() const { return m_TipItemIndex; }
    void setTipItemIndex(qint32 index) { m_TipItemIndex = index; }
    void ShowTip(ListView *list, const QString &text);
    void DestroyTip();

    // Guarded: the pages' widgets, and the editor with them, may go before this.
    QPointer<TextBoxW> txtCommentEdit;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<CTooltip> m_ListTooltip;
    qint32 m_TipItemIndex = -2;
    QList<QWidget *> m_pages;
    // The edit running: its page, the row's name and the comment it opened with.
    StoredListPage *m_editPage = nullptr;
    QString m_editRow;
    QString m_editOld;
    bool m_ending = false;
};

} // namespace velmor
