/*
 * Shows a MsgBoxRequest as a modal QMessageBox and returns the id of the chosen button. Once
 * installed as the handler, ShowMsgBoxForm has CreateMsgBoxForm build the box, runs it, and
 * translates the click through the same button table that built it. A request with a time limit
 * also runs a timer that rewrites the caption and finally closes the box, reading a clock that can
 * be replaced.
 */
#include "ui/toolkit/msgboxform.h"

#include "ui/runtime/commandbars/imagemanager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Returned by reference, so that SetMsgBoxCountDownClock replaces the very object that
// ShowMsgBoxForm reads.
MsgBoxCountDownClock &countDownClock()
{
    static MsgBoxCountDownClock clock;
    return clock;
}

struct ButtonDef
{
    QMessageBox::StandardButton button;
    qint32 id;
};

// Pairs each button with the id reported for it. The mask drops icon and default-button bits, and
// an unlisted type gets a single OK.
QList<ButtonDef> buttonSet(qint32 style)
{
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return { { QMessageBox::Ok, IDOK }, { QMessageBox::Cancel, IDCANCEL } };
    case MB_ABORTRETRYIGNORE:
        return { { QMessageBox::Abort, IDABORT }, { QMessageBox::Retry, IDRETRY },
            { QMessageBox::Ignore, IDIGNORE } };
    case MB_YESNOCANCEL:
        return { { QMessageBox::Yes, IDYES }, { QMessageBox::No, IDNO }, { QMessageBox::Cancel, IDCANCEL } };
    case MB_YESNO:
        return { { QMessageBox::Yes, IDYES }, { QMessageBox::No, IDNO } };
    case MB_RETRYCANCEL:
        return { { QMessageBox::Retry, IDRETRY }, { QMessageBox::Cancel, IDCANCEL } };
    default:
        return { { QMessageBox::Ok, IDOK } };
    }
}

QMessageBox::Icon standardIcon(qint32 style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The program's own icon of that name, else the window icon.
QIcon userIcon(const QString &name)
{
    QIcon icon = ImageManager::instance().namedIcon(name);
    if (icon.isNull())
        icon = QApplication::windowIcon();
    return icon;
}

// A box without Cancel and with more than one button (Yes/No, Abort/Retry/Ignore)
// has no escape: Escape and a close request leave it open until a button is
// chosen. QMessageBox would take "No" for Escape, and "Save the result?" would
// then drop the result.
class NoEscapeFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true keeps the event from the box. The close event is also ignored, which tells Qt
    // that the close was refused.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel))
            return true;
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QMessageBox *CreateMsgBoxForm(const MsgBoxRequest &request, QWidget *owner)
{
    auto *box = new QMessageBox(owner);
    box->setWindowTitle(request.Caption);
    // Replaces in a copy, since replace() changes its string and the request is const.
    box->setText(QString(request.Prompt).replace(u"\r\n"_s, u"\n"_s));
    // Without this Qt would guess the format, and a prompt with markup in it could be rendered
    // instead of shown literally.
    box->setTextFormat(Qt::PlainText);
    if (request.Style & MB_USERICON) {
        const QIcon icon = userIcon(request.IconName);
        // The window icon may be missing too; the box then stays without an icon.
        if (!icon.isNull())
            box->setIconPixmap(
                icon.pixmap(box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box)));
    } else {
        box->setIcon(standardIcon(request.Style));
    }
    const QList<ButtonDef> defs = buttonSet(request.Style);
    QMessageBox::StandardButtons buttons;
    for (const ButtonDef &d : defs)
        buttons |= d.button;
    box->setStandardButtons(buttons);
    const qint32 wanted = MsgBoxDefaultAnswer(request.Style);
    bool escapes = false;
    for (const ButtonDef &d : defs) {
        if (d.id == wanted)
            box->setDefaultButton(d.button);
        // Escape goes to Cancel or to a lone button, so an OK-only box answers OK. Yes/No matches
        // neither case and gets the filter below.
        if (d.id == IDCANCEL || defs.size() == 1) {
            box->setEscapeButton(d.button);
            escapes = true;
        }
    }
    if (!escapes) {
        // The box is the filter's parent and deletes it along with itself.
        box->installEventFilter(new NoEscapeFilter(box));
        box->setWindowFlag(Qt::WindowCloseButtonHint, false);
    }
    if (request.Topmost)
        box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return box;
}

qint32 ShowMsgBoxForm(const MsgBoxRequest &request)
{
    // Widgets need a QApplication; without one the style's default answer is returned and nothing
    // is shown.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return MsgBoxDefaultAnswer(request.Style);
    // The active window owns the box and may be destroyed while exec() runs, taking the box with
    // it. The QPointer then turns null and the function returns 0.
    QPointer<QMessageBox> box = CreateMsgBoxForm(request, QApplication::activeWindow());
    bool timedOut = false;
    QTimer tick;
    QElapsedTimer steady;
    const MsgBoxCountDownClock &custom = countDownClock();
    const auto now = [&] { return custom.nowMs ? custom.nowMs() : steady.elapsed(); };
    if (request.TimeOutSeconds > 0) {
        steady.start();
        const qint64 start = now();
        tick.setInterval(custom.nowMs ? custom.tickMs : 1000);
        // The start time is captured by value because it goes out of scope before exec() runs; the
        // locals captured by reference live until the function returns.
        QObject::connect(&tick, &QTimer::timeout, box, [&, start] {
            // Whole seconds, rounded down: with a limit of 2, 1500 ms counts as 1 and the caption
            // shows 1 left; at 2000 ms the box closes.
            const qint64 elapsed = (now() - start) / 1000;
            if (elapsed >= request.TimeOutSeconds) {
                tick.stop();
                timedOut = true;
                // Closed whatever its buttons: a Yes/No box must not stay open
                // and answer "timed out" to a later click.
                box->done(IDABORT);
                return;
            }
            box->setWindowTitle(MsgBoxCaption(
                request.Title, request.TimeOutSeconds, qint32(request.TimeOutSeconds - elapsed)));
        });
        tick.start();
    }
    box->exec();
    tick.stop();
    if (!box)
        return 0;
    // Stays 0 if the box closed with neither a time-out nor a clicked button.
    qint32 result = 0;
    if (timedOut) {
        result = IDABORT;
    } else if (QAbstractButton *clicked = box->clickedButton()) {
        const QMessageBox::StandardButton b = box->standardButton(clicked);
        for (const ButtonDef &d : buttonSet(request.Style)) {
            if (d.button == b)
                result = d.id;
        }
    }
    delete box;
    return result;
}

void SetMsgBoxCountDownClock(MsgBoxCountDownClock clock)
{
    countDownClock() = std::move(clock);
}

void InstallMsgBoxForm()
{
    SetMsgBoxHandler(&ShowMsgBoxForm);
}

} // namespace velmor
