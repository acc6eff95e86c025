/*
 * Builds a message box request and passes it to the installed handler; with no handler, the answer
 * is that of the default button. MsgBoxW works inside an ErrorTrap, so an exception from the
 * prelude or the handler is reported and the answer is 0. ScriptedMsgBox puts its own handler in
 * the same slot for as long as it lives. The slot has no lock, so it must not be changed while
 * another thread opens a box.
 */
#include "platform/compat/msgboxhook.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/modalprelude.h"
#include "platform/compat/tl.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

MsgBoxHandler &handlerSlot()
{
    static MsgBoxHandler handler;
    return handler;
}

QString applicationTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? u"Velmor"_s : name;
}

} // namespace

qint32 MsgBoxDefaultAnswer(qint32 Buttons)
{
    // Index of the default button, counted from 0; values other than the second and third button
    // mean the first.
    const int def = (Buttons & MB_DEFMASK) == MB_DEFBUTTON3 ? 2
        : (Buttons & MB_DEFMASK) == MB_DEFBUTTON2           ? 1
                                                            : 0;
    auto pick = [def](std::initializer_list<qint32> ids) {
        const auto *it = ids.begin();
        // A default beyond the last button falls back to the first: MB_YESNO with MB_DEFBUTTON3
        // gives index 2 of two ids, so IDYES, while MB_DEFBUTTON2 gives IDNO.
        return def < int(ids.size()) ? it[def] : it[0];
    };
    switch (Buttons & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return pick({ IDOK, IDCANCEL });
    case MB_ABORTRETRYIGNORE:
        return pick({ IDABORT, IDRETRY, IDIGNORE });
    case MB_YESNOCANCEL:
        return pick({ IDYES, IDNO, IDCANCEL });
    case MB_YESNO:
        return pick({ IDYES, IDNO });
    case MB_RETRYCANCEL:
        return pick({ IDRETRY, IDCANCEL });
    default:
        return IDOK;
    }
}

qint32 MsgBoxStyleBits(qint32 Buttons, const QString &IconName, bool Topmost)
{
    qint32 style = Buttons;
    // The icon bits hold one value, not separate flags, so the old icon is cleared before the user
    // icon is set.
    if (!IconName.isEmpty())
        style = (style & ~MB_ICONMASK) | MB_USERICON;
    if (Topmost)
        style |= MB_TOPMOST;
    return style;
}

QString MsgBoxCaption(const QString &Title, qint32 TimeOutSeconds, qint32 secondsLeft)
{
    // With a time-out the countdown takes the place of the title, which then does not appear in
    // the caption.
    if (TimeOutSeconds <= 0)
        return Title.isEmpty() ? applicationTitle() : Title;
    return QString::number(secondsLeft) + QLatin1Char(' ') + TL(5382, u"Sekunden"_s) + u"..."_s;
}

qint32 MsgBoxW(const QString &Prompt, qint32 Buttons, const QString &Title, const QString &IconName,
    qint32 TimeOutSeconds, bool Topmost)
{
    // Declared before the trap, which keeps a reference to its Caption. If the prelude throws, the
    // report shows that caption still empty.
    MsgBoxRequest request;
    ErrorTrap trap(u"MsgBoxW"_s, u"unicode"_s,
        { debugRef(Prompt), debugRef(Buttons), debugRef(Title), debugRef(IconName), debugRef(TimeOutSeconds),
            debugRef(Topmost), debugRef(request.Caption) });
    return trap.run(
        [&]() -> qint32 {
            RunModalPrelude();
            request.Prompt = Prompt;
            request.Buttons = Buttons;
            request.Title = Title;
            request.IconName = IconName;
            request.TimeOutSeconds = TimeOutSeconds;
            request.Topmost = Topmost;
            request.Style = MsgBoxStyleBits(Buttons, IconName, Topmost);
            // The box has not started counting, so the seconds left are the full time-out.
            request.Caption = MsgBoxCaption(Title, TimeOutSeconds, TimeOutSeconds);
            const MsgBoxHandler &handler = handlerSlot();
            if (!handler)
                return MsgBoxDefaultAnswer(Buttons);
            return handler(request);
        },
        0);
}

MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler handler)
{
    MsgBoxHandler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

ScriptedMsgBox::ScriptedMsgBox(QList<qint32> answers)
    : m_answers(std::move(answers))
{
    // The handler holds this object's address, so the object must stay in place, and nested ones
    // must end in reverse order.
    m_previous = SetMsgBoxHandler([this](const MsgBoxRequest &request) {
        m_requests.append(request);
        // Once the scripted answers are used up, further boxes get their default answer; the
        // requests are still recorded.
        if (m_answers.isEmpty())
            return MsgBoxDefaultAnswer(request.Buttons);
        return m_answers.takeFirst();
    });
}

ScriptedMsgBox::~ScriptedMsgBox()
{
    SetMsgBoxHandler(std::move(m_previous));
}

} // namespace velmor
