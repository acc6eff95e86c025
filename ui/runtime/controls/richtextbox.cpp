/*
 * Gives a QPlainTextEdit text, selection and colour properties and fills it from files. LoadFile
 * passes the path to ReadFileText, which reads the bytes, picks a decoder by format and turns line
 * ends into \n; the document is touched after that has succeeded. Positions are those of the
 * document's cursor, where a paragraph break counts as one character.
 */
#include "ui/runtime/controls/richtextbox.h"

#include "platform/compat/cp1252.h"
#include "platform/gui/olecolor.h"
#include "platform/files/openforreading.h"
#include "ui/runtime/controls/rtfplaintext.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

bool readAll(const QString &path, QByteArray &bytes, qint32 &errorNumber, QString &errorText)
{
    errorNumber = ReadRegularFile(path, LinkRule::Follow, RichTextBox::LoadLimit, bytes, errorText);
    return errorNumber == 0;
}

QString decodeUtf16(const QByteArray &bytes)
{
    // A UTF-8 mark wins over the requested UTF-16. Without a mark the bytes count as
    // little-endian: 41 00 gives "A", as does FE FF 00 41 through the big-endian branch.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        return d(bytes.mid(2));
    }
    QStringDecoder d(QStringDecoder::Utf16LE);
    return d(bytes.startsWith("\xFF\xFE") ? bytes.mid(2) : bytes);
}

QString decode8bit(const QByteArray &bytes)
{
    // Text files here are mostly UTF-8; older ones are Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    // Decoding happens in the conversion to QString, so hasError means something from the next
    // line on; with auto it would be asked too early. Stateless makes a sequence cut off at the
    // end an error too, instead of waiting for more bytes.
    QString text = utf8(body);
    if (!utf8.hasError())
        return text;
    return Cp1252ToString(body);
}

} // namespace

RichTextBox::RichTextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // vb::setBackColor and vb::setForeColor choose the palette entry by these roles.
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    connect(this, &QPlainTextEdit::textChanged, this, &RichTextBox::Change);
}

QString RichTextBox::Text() const
{
    return toPlainText();
}

void RichTextBox::setText(const QString &text)
{
    setPlainText(text);
}

qint32 RichTextBox::TextLength() const
{
    // characterCount includes the final paragraph separator: "abc" counts 4 and an empty document
    // 1.
    return qint32(qMax(0, document()->characterCount() - 1));
}

qint32 RichTextBox::SelStart() const
{
    return textCursor().selectionStart();
}

void RichTextBox::setSelStart(qint32 start)
{
    // A new start drops the selection, so SelStart has to be set before SelLength.
    QTextCursor c = textCursor();
    c.setPosition(qBound(0, start, TextLength()));
    setTextCursor(c);
}

qint32 RichTextBox::SelLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void RichTextBox::setSelLength(qint32 length)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    // In a text of 10 with start 8, a length of 5 stops at 10; a negative length selects nothing.
    c.setPosition(qBound(start, start + length, TextLength()), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString RichTextBox::SelText() const
{
    QString t = textCursor().selectedText();
    // Qt separates paragraphs here with U+2029; the swap is one for one, so the length still
    // equals SelLength.
    t.replace(QChar::ParagraphSeparator, u'\n');
    return t;
}

void RichTextBox::setSelText(const QString &text)
{
    textCursor().insertText(text);
}

qint64 RichTextBox::SelColor() const
{
    const QTextCharFormat f = textCursor().charFormat();
    // Text without a colour of its own has no foreground brush, and asking that brush would give
    // black.
    const QColor c = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color()
                                                                 : palette().color(QPalette::Text);
    return QColorToOleColor(c);
}

void RichTextBox::setSelColor(qint64 oleColor)
{
    QTextCharFormat f;
    f.setForeground(OleColorToQColor(quint32(oleColor), palette()));
    QTextCursor c = textCursor();
    c.mergeCharFormat(f);
    setTextCursor(c);
    mergeCurrentCharFormat(f);
}

void RichTextBox::setRightToLeft(bool on)
{
    setLayoutDirection(on ? Qt::RightToLeft : Qt::LeftToRight);
}

bool RichTextBox::ReadFileText(
    const QString &path, qint32 format, QString &text, qint32 &errorNumber, QString &errorText)
{
    QByteArray bytes;
    if (!readAll(path, bytes, errorNumber, errorText))
        return false;
    switch (format) {
    case FormatRtf:
        text = bytes.startsWith("{\\rtf") ? RtfToPlainText(bytes) : decode8bit(bytes);
        break;
    case FormatUnicodeText:
        text = decodeUtf16(bytes);
        break;
    default:
        text = decode8bit(bytes);
        break;
    }
    // A lone CR ends a line in old text files too.
    text.replace(u"\r\n"_s, u"\n"_s);
    // This must follow the CRLF step: the other way round "a\r\nb" would get an empty line in the
    // middle.
    text.replace(u'\r', u'\n');
    return true;
}

bool RichTextBox::LoadFile(
    const QString &path, qint32 format, bool intoSelection, qint32 &errorNumber, QString &errorText)
{
    QString text;
    errorNumber = 0;
    errorText.clear();
    if (!ReadFileText(path, format, text, errorNumber, errorText))
        return false;
    if (intoSelection) {
        QTextCursor c = textCursor();
        const QTextCharFormat f = c.charFormat();
        c.insertText(text, f);
        setTextCursor(c);
    } else {
        // Unlike the insertion above, this also resets the undo history.
        setPlainText(text);
    }
    return true;
}

void RichTextBox::AppendText(const QString &text, qint64 oleColor)
{
    // A separate cursor leaves the user's caret and selection alone unless they touch the end.
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat f;
    // With a negative colour the format stays empty, so the new text follows the palette instead
    // of continuing a coloured run before it.
    if (oleColor >= 0)
        f.setForeground(OleColorToQColor(quint32(oleColor), palette()));
    c.insertText(text, f);
}

} // namespace velmor
