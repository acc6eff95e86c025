#pragma once

#include <QDialog>
#include <QLocale>
#include <QString>

#include "ui/runtime/controls/backstagebutton.h"
#include "ui/runtime/controls/textboxw.h"

#include <memory>

namespace velmor {

using namespace Qt::StringLiterals;

class CTooltip;

// The checks of a file name typed into an input box. Returns the message that
// rejects it (texts 5219, 5220, 5221), or "" when the name passes. "." and ".."
// are refused like the reserved device names.
QString FileNameCheckMessage(const QString &text);
// A text with an "@", a "." from the second character after it and no blank,
// no ".." or "@." or ".@" and no final "."; nothing before "@" is required.
bool IsValidEmail(const QString &text);
// The text is a number in the locale's notation (sign, group and decimal
// separators) or in plain digits; the empty text is not.
bool IsNumberText(const QString &text, const QLocale &locale = QLocale());

// One line of text from the user; "" when cancelled. Checks are asked for in
// this order of precedence: file name, e-mail, number; a rejected text comes
// back in a new dialog.
QString InputBoxWide(QWidget *Owner, const QString &Prompt, const QString &Title, const QString &Default,
    bool Trim = false, bool FileName = false, bool Email = false, bool NumbersOnly = false);
QString TaskDialog_InputBoxWide(QWidget *Owner, const QString &Prompt, const QString &Title,
    const QString &Default, bool Trim, bool FileName, bool Email, bool NumbersOnly);

// The program's own text-input window: a text box with OK and Cancel, wider
// but never higher or narrower than at load; the prompt is the box's tooltip.
class frmTextInputW : public QDialog
{
    Q_OBJECT

public:
    explicit frmTextInputW(QWidget *parent = nullptr);
    ~frmTextInputW() override;

    TextBoxW *txtInput;
    BackstageButton *cmdOK;
    BackstageButton *cmdCancel;

    QString m_HelpFileTopic;
    QString m_ToolTipText;
    bool AllowNumbersOnly = false;
    QString ForbiddenChars;
    bool IsFileName = false;
    int FixHeight = 0;
    int MinWidth = 0;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Set_DarkMode();
    bool m_activated = false;
    std::unique_ptr<CTooltip> m_tooltip;
};

QString InputBoxW(const QString &Prompt, const QString &Caption, const QString &Default, bool NumbersOnly,
    const QString &HelpTopic, const QString &ForbiddenChars, bool IsFileName);

// The nine characters a file name may not hold, in the order they are tried.
inline const QString kForbiddenFileNameChars = u"\\/:*?\"<>|"_s;

} // namespace velmor
