/*
 * Loads a file into the text view while the window stays responsive: a pool job decodes it, then a
 * timer appends the text slice by slice. A file over the limit shows only its start text; RTF and
 * load format 0 load in one call instead. The running fill is a named child of the box, so the box
 * alone is enough to find or cancel it.
 */
#include "preview/textslices.h"

#include "preview/previewjob.h"
#include "preview/previewpages.h"
#include "ui/runtime/controls/richtextbox.h"
#include "ui/toolkit/richtextload.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

namespace velmor {

namespace {

constexpr qsizetype kSlice = 256 * 1024; // characters per pass of the event loop
const char *const kFillName = "velmorTextSlices";

struct Decoded
{
    bool ok = false;
    QString text;
    QString error;
};

// Appends the decoded text piece by piece; dies with the box or when cancelled.
class SliceFill : public QObject
{
public:
    SliceFill(RichTextBox &box, QString text, PreviewTicket ticket)
        : QObject(&box)
        , m_box(box)
        , m_text(std::move(text))
        , m_ticket(std::move(ticket))
    {
        setObjectName(QString::fromLatin1(kFillName));
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] { step(); });
        m_box.clear();
        m_timer.start();
    }

private:
    void step()
    {
        // The preview has moved on. This runs inside the timer's own signal, so the object is
        // deleted later, not here.
        if (!m_ticket.isCurrent()) {
            deleteLater();
            return;
        }
        // Pieces continue the last paragraph, so a cut needs no care; a cut
        // after a line break keeps each insert's layout work small.
        qsizetype end = qMin(m_text.size(), m_pos + kSlice);
        // With 600000 characters the first cut falls at 262144; if the last line break before it
        // is at 262000, the slice ends at 262001. Without a break the full slice is taken, so each
        // step advances.
        if (end < m_text.size()) {
            const qsizetype nl = m_text.lastIndexOf(u'\n', end - 1);
            if (nl > m_pos)
                end = nl + 1;
        }
        // A cursor of its own leaves the user's selection alone.
        QTextCursor cursor(m_box.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(m_text.mid(m_pos, end - m_pos));
        if (m_pos == 0)
            m_box.verticalScrollBar()->setValue(0);
        m_pos = end;
        if (m_pos >= m_text.size()) {
            m_timer.stop();
            m_box.moveCursor(QTextCursor::Start);
            deleteLater();
        }
    }

    RichTextBox &m_box;
    QString m_text;
    PreviewTicket m_ticket;
    QTimer m_timer;
    qsizetype m_pos = 0;
};

} // namespace

// Deletes at once, so no further slice can arrive after the return.
void CancelTextViewSlices(RichTextBox &box)
{
    if (auto *fill = box.findChild<QObject *>(QString::fromLatin1(kFillName), Qt::FindDirectChildrenOnly))
        delete fill;
}

// False while the file is still being decoded: the fill exists only afterwards.
bool TextViewSlicesPending(const RichTextBox &box)
{
    return box.findChild<QObject *>(QString::fromLatin1(kFillName), Qt::FindDirectChildrenOnly) != nullptr;
}

QString LoadTextViewSliced(RichTextBox &box, QThreadPool &pool, const PreviewGeneration &generation,
    const QString &path, const QString &key, qint64 size)
{
    CancelTextViewSlices(box);
    const WordPadPlan plan = PlanWordPad(path, key, size);
    if (plan.overLimit) {
        RTB_LoadText(box, QString(), 0, 1, false, plan.startText, false);
        return plan.sizeText;
    }
    if (plan.isRtf || plan.loadFormat == 0) {
        RTB_LoadText(box, path, size, plan.loadFormat, false, plan.startText, plan.isRtf);
        return plan.sizeText;
    }
    box.setPlainText(plan.startText);
    const qint32 format = plan.loadFormat;
    // The worker gets copies and touches no widget; the box is used only in the second function.
    RunPreviewJob<Decoded>(
        pool, generation, &box,
        [path, format] {
            Decoded d;
            qint32 number = 0;
            d.ok = RichTextBox::ReadFileText(path, format, d.text, number, d.error);
            return d;
        },
        [&box, ticket = generation.ticket()](Decoded d) {
            CancelTextViewSlices(box);
            if (!d.ok) {
                box.setPlainText(d.error);
                return;
            }
            new SliceFill(box, std::move(d.text), ticket);
        });
    return plan.sizeText;
}

} // namespace velmor
