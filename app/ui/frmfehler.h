#pragma once

#include "ui/runtime/controls/backstagebutton.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/textboxw.h"

#include <QDialog>
#include <QStringList>
#include <QUrl>

class QLabel;

namespace velmor {

// What the error dialog asks of the desktop; tests replace it.
class ErrorDialogServices
{
public:
    virtual ~ErrorDialogServices() = default;
    // Prints the text; false when the user cancelled or nothing could print.
    virtual bool printText(QWidget *owner, const QString &text);
    // The chosen folder, "" when cancelled.
    virtual QString chooseFolder(QWidget *owner, const QString &startFolder);
    virtual void information(QWidget *owner, const QString &text, const QString &title);
    virtual bool openUrl(const QUrl &url);
    virtual bool setClipboardText(const QString &text);
    // Ends the program at once: no window's closing steps run.
    [[noreturn]] virtual void endProgram();
};

// The address error reports are sent to: setting "ErrorReportAddress" of
// section "Links" in the settings file.
QString ErrorReportAddress();

// The body of a mail link, percent-encoded as UTF-8 (RFC 3986: everything but
// letters, digits and "-._~"); every line break (CR LF, lone CR or lone LF)
// becomes one "%0A".
QString URLEncodeMailText(const QString &text);
// "mailto:" address "?subject=Bugreport_<title>_<version>&body=" and the hint.
QUrl ErrorReportMailLink(const QString &address, const QString &hint);

// The error report window. One at a time; the reporter fills txtInfo and shows
// it modally.
class frmFehler : public QDialog
{
public:
    explicit frmFehler(ErrorDialogServices *services = nullptr, QWidget *parent = nullptr);
    ~frmFehler() override;

    // The dialog that is open now, or nullptr.
    static frmFehler *current();

    void setReport(const QString &report);
    // A report that arrives while this one is shown goes below it.
    void appendReport(const QString &report);
    QString report() const;

    // The five help lines: print, e-mail, continue, end, save.
    const QStringList &ErrorDialogHelpTexts() const { return m_helpTexts; }

    void cmdDrucken_Click();
    void cmdSpeichern_Click();
    void cmdEmail_Click();
    void cmdWeiter_Click();
    void cmdBeenden_Click();
    void SetTextToClipboard();

    QLabel *ImageLogo = nullptr;
    LabelW *lblEinleitung = nullptr;
    TextBoxW *txtInfo = nullptr;
    BackstageButton *cmdDrucken = nullptr;
    BackstageButton *cmdSpeichern = nullptr;
    BackstageButton *cmdEmail = nullptr;
    BackstageButton *cmdWeiter = nullptr;
    BackstageButton *cmdBeenden = nullptr;
    TextBoxW *txtHelp = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();

    ErrorDialogServices *m_services;
    QStringList m_helpTexts;
};

} // namespace velmor
