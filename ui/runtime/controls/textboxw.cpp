/*
 * Wraps a line edit or a plain text edit and gives both the same text, selection and limit
 * properties. The constructor creates one of them and leaves the other pointer null; the methods
 * branch on that. Edits by the user or by code reach onEdited through textChanged, where the text
 * is corrected against the limits and compared with the last one before Change goes out. Key
 * presses pass eventFilter before the editor sees them.
 */
#include "ui/runtime/controls/textboxw.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

namespace velmor {

namespace {

// Takes ASCII digits only, where QChar::isDigit would also accept those of other scripts: "1a 2-3"
// becomes "123".
QString digitsOnly(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            out += c;
    }
    return out;
}

} // namespace

TextBoxW::TextBoxW(QWidget *parent, bool multiLine)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (multiLine) {
        m_plain = new QPlainTextEdit(this);
        layout->addWidget(m_plain);
        connect(m_plain, &QPlainTextEdit::textChanged, this, &TextBoxW::onEdited);
    } else {
        m_line = new QLineEdit(this);
        layout->addWidget(m_line);
        connect(m_line, &QLineEdit::textChanged, this, &TextBoxW::onEdited);
        // Without the line edit's policy, a surrounding layout could stretch the wrapper in
        // height.
        setSizePolicy(m_line->sizePolicy());
    }
    // The editor, not the wrapper, has the focus and gets the keys, so they must be watched there.
    editor()->installEventFilter(this);
    setFocusProxy(editor());
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
}

QWidget *TextBoxW::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_plain);
}

QString TextBoxW::Text() const
{
    return m_line ? m_line->text() : m_plain->toPlainText();
}

void TextBoxW::setText(const QString &text)
{
    QString t = m_numbersOnly ? digitsOnly(text) : text;
    // Cutting comes after the digit filter: with a limit of 3, "a1b2c3" gives "123"; cut first, it
    // would give "1".
    if (m_maxLength > 0)
        t.truncate(m_maxLength);
    // Setting equal text again would move the caret and clear the undo history for nothing.
    if (t == Text())
        return;
    if (m_line)
        m_line->setText(t);
    else
        m_plain->setPlainText(t);
}

void TextBoxW::onEdited()
{
    QString t = Text();
    // A line edit enforces its maximum length itself; the plain editor has none, so its text is
    // cut here.
    if (m_numbersOnly || (m_plain && m_maxLength > 0)) {
        QString fixed = m_numbersOnly ? digitsOnly(t) : t;
        if (m_maxLength > 0)
            fixed.truncate(m_maxLength);
        if (fixed != t) {
            // Blocked, or writing the corrected text would call onEdited again.
            const QSignalBlocker block(editor());
            if (m_line)
                m_line->setText(fixed);
            else
                m_plain->setPlainText(fixed);
            t = fixed;
        }
    }
    // A correction can restore the old text: a letter pasted into "12" under m_numbersOnly leaves
    // "12", and no Change is due.
    if (t == m_lastText)
        return;
    // Stored before the signal, so that a handler which sets the text again is compared with the
    // current value.
    m_lastText = t;
    emit Change();
}

qint32 TextBoxW::SelStart() const
{
    // selectionStart is -1 without a selection, so the caret stands in for it.
    if (m_line)
        return m_line->hasSelectedText() ? m_line->selectionStart() : m_line->cursorPosition();
    return m_plain->textCursor().selectionStart();
}

void TextBoxW::setSelStart(qint32 start)
{
    start = qBound(0, start, qint32(Text().size()));
    if (m_line) {
        m_line->setCursorPosition(start);
    } else {
        QTextCursor c = m_plain->textCursor();
        c.setPosition(start);
        m_plain->setTextCursor(c);
    }
}

qint32 TextBoxW::SelLength() const
{
    if (m_line)
        return qint32(m_line->selectedText().size());
    const QTextCursor c = m_plain->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TextBoxW::setSelLength(qint32 length)
{
    const qint32 start = SelStart();
    // In a text of 10 with start 8, a length of 5 becomes 2.
    length = qBound(0, length, qint32(Text().size()) - start);
    if (m_line) {
        m_line->setSelection(start, length);
    } else {
        QTextCursor c = m_plain->textCursor();
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        m_plain->setTextCursor(c);
    }
}

QString TextBoxW::SelText() const
{
    if (m_line)
        return m_line->selectedText();
    return m_plain->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

void TextBoxW::setSelText(const QString &text)
{
    if (m_line)
        m_line->insert(text);
    else
        m_plain->textCursor().insertText(text);
}

void TextBoxW::setLocked(bool on)
{
    m_locked = on;
    if (m_line)
        m_line->setReadOnly(on);
    else
        m_plain->setReadOnly(on);
}

void TextBoxW::setMaxLength(qint32 length)
{
    m_maxLength = qMax(0, length);
    // Without a limit the line edit goes back to 32767, Qt's default.
    if (m_line)
        m_line->setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
}

void TextBoxW::setPasswordChar(const QString &c)
{
    // The character acts as a switch; what is drawn instead of the text is up to the style.
    m_passwordChar = c.left(1);
    if (m_line)
        m_line->setEchoMode(m_passwordChar.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
}

void TextBoxW::setNumbersOnly(bool on)
{
    m_numbersOnly = on;
    // Cleans text that is already there, with a Change if that alters it.
    if (on)
        onEdited();
}

void TextBoxW::setVbAlignment(qint32 alignment)
{
    m_alignment = alignment;
    const Qt::Alignment a = alignment == 1 ? Qt::AlignRight
        : alignment == 2                   ? Qt::AlignHCenter
                                           : Qt::AlignLeft;
    if (m_line)
        m_line->setAlignment(a | Qt::AlignVCenter);
}

bool TextBoxW::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        // Enter, Backspace and Ctrl shortcuts carry no printable character and reach the editor
        // without a KeyPress.
        if (typed.size() == 1 && typed.at(0).isPrint()) {
            int ascii = typed.at(0).unicode();
            emit KeyPress(ascii);
            if (ascii == 0)
                return true; // the handler swallowed the key
            // Stops a letter before it shows; pasted text does not come by here and is filtered in
            // onEdited.
            if (m_numbersOnly && !(ascii >= '0' && ascii <= '9'))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmor
