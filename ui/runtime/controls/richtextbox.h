#pragma once

#include "ui/runtime/controls/vbcontrol.h"

#include <QPlainTextEdit>

namespace velmor {

// The rich-text box every log view and text viewer uses: plain text with
// coloured runs. Files load as RTF (its text), 8-bit text or UTF-16 text,
// over the whole content or into the selection.
class RichTextBox : public QPlainTextEdit
{
    Q_OBJECT
    VELMOR_VB_CONTROL
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(qint32 SelStart READ SelStart WRITE setSelStart)
    Q_PROPERTY(qint32 SelLength READ SelLength WRITE setSelLength)
    Q_PROPERTY(QString SelText READ SelText WRITE setSelText)
    Q_PROPERTY(qint64 SelColor READ SelColor WRITE setSelColor)
    Q_PROPERTY(bool Locked READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool RightToLeft READ RightToLeft WRITE setRightToLeft)
    Q_PROPERTY(qint32 TextLength READ TextLength)
public:
    // The load formats.
    enum LoadFormat : qint32 { FormatRtf = 0, FormatText = 1, FormatUnicodeText = 2 };

    explicit RichTextBox(QWidget *parent = nullptr);

    QString Text() const;
    void setText(const QString &text);
    qint32 TextLength() const;
    qint32 SelStart() const;
    void setSelStart(qint32 start);
    qint32 SelLength() const;
    void setSelLength(qint32 length);
    QString SelText() const;
    void setSelText(const QString &text);
    // The colour of the selected text (OLE); setting it colours the selection
    // and, with none, what is typed or inserted next.
    qint64 SelColor() const;
    void setSelColor(qint64 oleColor);
    bool RightToLeft() const { return layoutDirection() == Qt::RightToLeft; }
    void setRightToLeft(bool on);

    // Loads a file; on failure the box is unchanged and errorNumber (the
    // system's error code) and errorText say why. intoSelection replaces only
    // the selection and takes its formatting.
    bool LoadFile(
        const QString &path, qint32 format, bool intoSelection, qint32 &errorNumber, QString &errorText);
    // Appends text at the end in a colour (OLE; -1 the box's text colour).
    void AppendText(const QString &text, qint64 oleColor = -1);
    void ScrollToCaret() { ensureCursorVisible(); }

    // The largest file LoadFile and ReadFileText take (logs and text previews); a box
    // cannot usefully show more.
    static constexpr qint64 LoadLimit = qint64(256) << 20;

    // The text of a file in one of the load formats (what LoadFile shows).
    static bool ReadFileText(
        const QString &path, qint32 format, QString &text, qint32 &errorNumber, QString &errorText);

signals:
    void Change();
};

} // namespace velmor
