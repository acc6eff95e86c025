/*
 * Fills a rich-text box in two stages: a start text in the window colours, then the file's content
 * in its place. RTF is read here and inserted run by run through a text cursor, while other
 * formats go to the box's own loader. A file below the size limit replaces a selection over the
 * whole start text, a larger one the whole content. Updates of the box are off throughout, except
 * for one pass of the event loop between the stages.
 */
#include "ui/toolkit/richtextload.h"

#include "platform/apierror.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/eventpump.h"
#include "platform/compat/tl.h"
#include "ui/runtime/controls/richtextbox.h"
#include "platform/encoding/filebytes.h"
#include "platform/encoding/rtfreader.h"
#include "ui/toolkit/windowcolors.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Compared with the FileSize argument, not with the size on disk: 524287 goes into the selection,
// 524288 replaces the content.
constexpr qint64 kWholeContentSize = 524288;
constexpr quint32 kWhite = 0xFFFFFF;

// Holds the box's updates off for its lifetime; released on every way out.
class UpdateLock
{
public:
    explicit UpdateLock(QWidget &w)
        : m_widget(w)
    {
        m_widget.setUpdatesEnabled(false);
    }
    // Switches updates on whatever their state was before, so an inner lock on the same box would
    // end an outer one early.
    ~UpdateLock() { m_widget.setUpdatesEnabled(true); }
    void release() { m_widget.setUpdatesEnabled(true); }
    void relock() { m_widget.setUpdatesEnabled(false); }

private:
    QWidget &m_widget;
};

void setBackColor(RichTextBox &box, quint32 ole)
{
    QPalette pal = box.palette();
    // The lowest byte is red, the reverse of QRgb: 0x0000FF gives pure red.
    pal.setColor(QPalette::Base, QColor(int(ole & 0xFF), int((ole >> 8) & 0xFF), int((ole >> 16) & 0xFF)));
    box.setPalette(pal);
}

void colourAll(RichTextBox &box, quint32 ole)
{
    // The colour is applied through a selection of the whole text, so a selection the box had
    // before is lost.
    box.setSelStart(0);
    box.setSelLength(box.TextLength());
    box.setSelColor(ole);
    box.setSelLength(0);
}

} // namespace

bool LoadRtfInto(
    RichTextBox &Box, const QString &FileName, bool intoSelection, qint32 &errorNumber, QString &errorText)
{
    QByteArray bytes;
    // The file is read before the box is touched, so a failed read leaves its text and selection
    // as they were.
    errorNumber = ReadFileBytes(FileName, bytes, RichTextBox::LoadLimit, nullptr, &errorText);
    if (errorNumber != 0)
        return false;
    const RtfDocument doc = ReadRtf(bytes);
    QTextCursor cursor = Box.textCursor();
    if (!intoSelection) {
        Box.clear();
        // Taken anew after the clearing, so that it stands in the emptied document without an old
        // selection.
        cursor = QTextCursor(Box.document());
    }
    // Each run starts from the format at the cursor; what a run does not set, such as the font
    // family, follows the box.
    const QTextCharFormat base = cursor.charFormat();
    // Makes the removal and all insertions one undo step.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    for (const RtfRun &run : doc.runs) {
        QTextCharFormat f = base;
        if (run.bold)
            f.setFontWeight(QFont::Bold);
        if (run.italic)
            f.setFontItalic(true);
        if (run.underline)
            f.setFontUnderline(true);
        if (run.strike)
            f.setFontStrikeOut(true);
        // Sizes count in half points: 28 gives 14 pt, while 24 (12 pt, the RTF default) counts as
        // no size of its own and keeps the box's font size.
        if (run.halfPoints != 24)
            f.setFontPointSize(run.halfPoints / 2.0);
        if (run.hasColor)
            f.setForeground(QColor(QRgb(0xFF000000u | run.rgb)));
        cursor.insertText(doc.text.mid(run.start, run.length), f);
    }
    cursor.endEditBlock();
    // textCursor() gave a copy, so the box's caret moves behind the inserted text only when the
    // cursor is handed back.
    Box.setTextCursor(cursor);
    return true;
}

void RTB_LoadText(RichTextBox &Box, const QString &FileName, qint64 FileSize, qint32 LoadFormat,
    bool ScrollToEnd, const QString &StartText, bool IsRtf)
{
    const WindowColors colors = CurrentWindowColors();
    ErrorTrap trap(u"RTB_LoadText"_s, u"modMain"_s,
        { debugRef(FileName), debugRef(FileSize), debugRef(LoadFormat), debugRef(ScrollToEnd),
            debugRef(IsRtf) });
    // Stands outside the trapped function, so its destructor also runs after the early return in
    // there.
    UpdateLock lock(Box);
    trap.run([&] {
        Box.setText(StartText);
        setBackColor(Box, colors.back);
        colourAll(Box, colors.text);

        // Let the start text show once.
        lock.release();
        // User input stays queued so that no key or click reaches the half-filled box; timers and
        // other events do run here.
        EventPump::doEventsNow(QEventLoop::ExcludeUserInputEvents);
        lock.relock();

        // Must come before the load, because LoadRtfInto takes the base format of its runs from
        // the box.
        if (IsRtf) {
            setBackColor(Box, kWhite);
            colourAll(Box, 0);
        } else if (colors.dark) {
            setBackColor(Box, colors.back);
            colourAll(Box, colors.text);
        }

        if (!FileName.isEmpty()) {
            qint32 errorNumber = 0;
            QString errorText;
            const bool intoSelection = FileSize < kWholeContentSize;
            if (intoSelection) {
                Box.setSelStart(0);
                Box.setSelLength(Box.TextLength());
            }
            bool loaded = false;
            if (LoadFormat == RichTextBox::FormatRtf)
                loaded = LoadRtfInto(Box, FileName, intoSelection, errorNumber, errorText);
            else
                loaded = Box.LoadFile(FileName, LoadFormat, intoSelection, errorNumber, errorText);
            if (!loaded) {
                Box.setText(TL(3735, u"Die Datei '%1' kann nicht angezeigt werden!%!%!"_s, FileName)
                    + u"ERROR: "_s + QString::number(errorNumber) + u" - "_s + errorText);
                // Leaves only the trapped function; the message stays at its top, as the scrolling
                // below is skipped.
                return;
            }
            if (intoSelection) {
                Box.setSelStart(0);
                Box.ScrollToCaret();
            }
            // The loader reports its failures itself, so a file that happens
            // to begin like the start text ("..." for a log) is shown as it is.
            if (!IsRtf && colors.dark && FileSize >= kWholeContentSize)
                setBackColor(Box, kWhite);
        }
        if (ScrollToEnd) {
            Box.setSelStart(Box.TextLength());
            Box.ScrollToCaret();
            // Showing the caret need not bring the view to its very bottom, so the bar is moved to
            // its end as well.
            if (QScrollBar *bar = Box.verticalScrollBar())
                bar->setValue(bar->maximum());
        }
    });
}

} // namespace velmor
