/*
 * Declares a text box with one set of properties over two Qt editors. The constructor's multiLine
 * decides for the life of the box which editor exists. Setters pass their values to that editor or
 * keep them here, while changes come back through onEdited and keys through eventFilter.
 */
#pragma once

#include "ui/runtime/controls/vbcontrol.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace velmor {

// A text box: one line (a QLineEdit) or, made with multiLine, several (a
// QPlainTextEdit). Change fires for every change of Text, by code or by the
// user. NumbersOnly lets only the digits 0 to 9 in, typed or pasted.
class TextBoxW : public QWidget
{
    Q_OBJECT
    VELMOR_VB_CONTROL
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(qint32 SelStart READ SelStart WRITE setSelStart)
    Q_PROPERTY(qint32 SelLength READ SelLength WRITE setSelLength)
    Q_PROPERTY(QString SelText READ SelText WRITE setSelText)
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    Q_PROPERTY(qint32 MaxLength READ MaxLength WRITE setMaxLength)
    Q_PROPERTY(QString PasswordChar READ PasswordChar WRITE setPasswordChar)
    Q_PROPERTY(bool NumbersOnly READ NumbersOnly WRITE setNumbersOnly)
    Q_PROPERTY(bool MultiLine READ MultiLine)
    Q_PROPERTY(qint32 Alignment READ Alignment WRITE setVbAlignment)
public:
    explicit TextBoxW(QWidget *parent = nullptr, bool multiLine = false);

    QString Text() const;
    void setText(const QString &text);
    qint32 SelStart() const;
    // Bounded to the text; drops the selection, so set it before SelLength.
    void setSelStart(qint32 start);
    qint32 SelLength() const;
    void setSelLength(qint32 length);
    QString SelText() const;
    void setSelText(const QString &text);
    bool Locked() const { return m_locked; }
    void setLocked(bool on);
    qint32 MaxLength() const { return m_maxLength; }
    void setMaxLength(qint32 length);
    QString PasswordChar() const { return m_passwordChar; }
    void setPasswordChar(const QString &c);
    bool NumbersOnly() const { return m_numbersOnly; }
    void setNumbersOnly(bool on);
    bool MultiLine() const { return m_plain != nullptr; }
    qint32 Alignment() const { return m_alignment; }
    void setVbAlignment(qint32 alignment);

    // Null in a multi-line box; the editor belongs to this widget, so callers must not delete it.
    QLineEdit *lineEdit() const { return m_line; }
    // Null in a single-line box.
    QPlainTextEdit *plainTextEdit() const { return m_plain; }
    QWidget *editor() const;

signals:
    void Change();
    // A handler sets keyAscii to 0 to swallow the key. It must be connected directly, because the
    // value is read as soon as the emit returns.
    void KeyPress(int &keyAscii);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onEdited();

    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_plain = nullptr;
    bool m_locked = false;
    // 0 means no limit; setMaxLength turns negative values into 0.
    qint32 m_maxLength = 0;
    // Empty or one character.
    QString m_passwordChar;
    bool m_numbersOnly = false;
    qint32 m_alignment = 0;
    // The text as of the last Change; it starts empty, like a new editor.
    QString m_lastText;
};

} // namespace velmor
