/*
 * Holds what the stored-list pages share: one list tip, and one text box that edits a comment in
 * place over its row. StartCommentEdit moves the box onto the page and notes the row and its old
 * text; StoredSearchListEnd writes a change back and hides the box. The event filter links the
 * two, as losing the focus ends an edit. createEditor has to run before the first edit, because
 * StartCommentEdit uses the box without a check.
 */
#include "main/setup/pages/storedlists.h"

#include "main/setup/pages/storedlistpage.h"
#include "platform/compat/errortrap.h"
#include "ui/runtime/controls/controlnames.h"
#include "ui/runtime/controls/listview.h"
#include "ui/runtime/controls/textboxw.h"
#include "ui/toolkit/presskeys.h"
#include "ui/toolkit/tooltip.h"
#include "ui/toolkit/widehelpers.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace velmor {

using namespace Qt::StringLiterals;

StoredLists::StoredLists(QObject *parent)
    : QObject(parent)
{ }

StoredLists::~StoredLists() = default;

void StoredLists::createEditor(QWidget *parent)
{
    txtCommentEdit = Named(new TextBoxW(parent), u"txtCommentEdit"_s);
    txtCommentEdit->hide();
    // The filter sits on the inner line edit, since eventFilter compares the watched object with
    // editor().
    txtCommentEdit->editor()->installEventFilter(this);
}

void StoredLists::watchPage(QWidget *page)
{
    m_pages.append(page);
    page->installEventFilter(this);
}

void StoredLists::ShowTip(ListView *list, const QString &text)
{
    if (!m_ListTooltip)
        m_ListTooltip = std::make_unique<CTooltip>();
    // The fields are filled in before Create, and the same tip object is used again until
    // DestroyTip releases it.
    m_ListTooltip->DelayTime = 500;
    m_ListTooltip->Icon = 0;
    m_ListTooltip->Style = 0;
    m_ListTooltip->Title.clear();
    m_ListTooltip->TipText = text;
    m_ListTooltip->Create(list);
}

void StoredLists::DestroyTip()
{
    if (m_ListTooltip)
        m_ListTooltip->Destroy();
    m_ListTooltip.reset();
}

bool StoredLists::eventFilter(QObject *watched, QEvent *event)
{
    // Pages can be watched before the box exists, hence the null check.
    const bool editor = txtCommentEdit && watched == txtCommentEdit->editor();
    if (editor && event->type() == QEvent::FocusOut && m_editPage) {
        StoredSearchListEnd();
    } else if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves the focus on, which ends the editing.
            ErrorTrap trap(u"txtCommentEdit_KeyPress"_s, u"frmMain"_s);
            trap.run([] { PressKeys(u"{TAB}"_s, false); });
            // Enter is used up here and doesn't reach the line edit; other events go on to the
            // base class.
            return true;
        }
    } else if (event->type() == QEvent::Hide && m_pages.contains(watched)) {
        // A page switch forgets the list tip.
        m_TipItemIndex = -2;
        // An index of -2 stands for neither a row nor the empty area's -1, so the next move over a
        // list can show a tip again.
        DestroyTip();
    }
    return QObject::eventFilter(watched, event);
}

void StoredLists::StartCommentEdit(StoredListPage &page)
{
    ListView *list = page.list();
    ListItem *item = list->SelectedItem();
    if (!item)
        return;
    // There is one box and one set of edit fields, so an open edit is stored before they are
    // overwritten.
    if (m_editPage)
        StoredSearchListEnd();
    const QString comment = item->SubItem(page.commentColumn());
    QWidget *host = page.widget();
    const QScrollBar *bar = list->verticalScrollBar();
    const qint32 v = bar && bar->isVisible() ? bar->width() : 0;
    const qint32 x = page.commentColumnStart();
    const QRect row = list->visualItemRect(item);
    const QPoint origin = list->viewport()->mapTo(host, QPoint(0, row.top()));
    const QPoint listOrigin = list->mapTo(host, QPoint(0, 0));
    // The viewport's offset inside the list. With the list at x 10 and 400 wide, frame 1, x 200
    // and a 16 pixel scroll bar, the box starts at 213 and is 179 wide. It ends at 392, 2 pixels
    // short of the bar.
    const qint32 frame = origin.x() - listOrigin.x();
    txtCommentEdit->setParent(host);
    txtCommentEdit->setGeometry(listOrigin.x() + frame + x + 2, origin.y() + 2,
        list->width() - frame - x - v - 4, std::max(row.height(), txtCommentEdit->sizeHint().height()));
    // Until this is set, the event filter ignores a focus loss, so moving the box can't end the
    // new edit.
    m_editPage = &page;
    m_editRow = item->Text();
    m_editOld = comment;
    txtCommentEdit->setText(comment);
    txtCommentEdit->setSelStart(0);
    txtCommentEdit->setSelLength(qint32(comment.size()));
    // setParent leaves a widget hidden, so it has to be shown again, then raised above the list.
    txtCommentEdit->show();
    txtCommentEdit->raise();
    txtCommentEdit->editor()->setFocus(Qt::OtherFocusReason);
}

void StoredLists::StoredSearchListEnd()
{
    // Storing or hiding can take the focus from the box, which calls this method again; m_ending
    // stops that inner call.
    if (m_ending || !m_editPage)
        return;
    m_ending = true;
    StoredListPage &page = *m_editPage;
    ErrorTrap trap(u"StoredSearchListEnd"_s, u"frmMain"_s);
    trap.run([&] {
        // With an old comment of "red", typing " red " counts as no change and nothing is written.
        const QString now = txtCommentEdit->Text().trimmed();
        // The comment belongs to the row it was opened on, whatever is selected now.
        if (now != m_editOld) {
            // The row is looked up again by name, as no item pointer is kept during the edit. If
            // the name is no longer listed, the text is dropped.
            if (ListItem *item = page.RowNamed(m_editRow)) {
                item->setSubItem(page.commentColumn(), now);
                page.storeComment(m_editRow, now);
                ListView_AutosizeColumns(page.list(), false);
            }
        }
    });
    m_editPage = nullptr;
    m_editRow.clear();
    m_editOld.clear();
    txtCommentEdit->setText(QString());
    txtCommentEdit->hide();
    m_ending = false;
}

} // namespace velmor
