#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace velmor {

// The program's message box as engine code sees it. Code below the windows
// calls MsgBoxW without QtWidgets; the toolkit installs the real box with
// SetMsgBoxHandler, tests install a ScriptedMsgBox. Without a handler the box
// is answered by its default button, so a headless run never blocks.
//
//   int r = MsgBoxW(prompt, MB_OKCANCEL | MB_ICONINFORMATION, {}, {}, 20);
//   if (r == IDOK || r == IDABORT) ...   // IDABORT: the count-down ran out

// Style bits and results as the Windows message box has them: stored call
// sites pass these numbers.
enum MsgBoxStyle : qint32 {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_USERICON = 0x80,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_DEFMASK = 0xF00,
    MB_TOPMOST = 0x40000,
};
enum MsgBoxResult : qint32 {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3, // also: the count-down closed the box
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

// One call as the handler receives it. Style already has the icon and
// topmost bits applied; Caption is the caption the box opens with.
struct MsgBoxRequest
{
    QString Prompt;
    qint32 Buttons = 0;
    QString Title;
    QString IconName;
    qint32 TimeOutSeconds = 0;
    bool Topmost = false;
    qint32 Style = 0;
    QString Caption;
};

// Returns the id of the button that closed the box; IDABORT when a count-down
// closed it; 0 when no box could be shown.
using MsgBoxHandler = std::function<qint32(const MsgBoxRequest &)>;

qint32 MsgBoxW(const QString &Prompt, qint32 Buttons = 0, const QString &Title = {},
    const QString &IconName = {}, qint32 TimeOutSeconds = 0, bool Topmost = false);

// Installs the box; an empty handler restores the default answer. Returns the
// handler installed before.
MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler handler);

// The id of the style's default button (what Enter would press).
qint32 MsgBoxDefaultAnswer(qint32 Buttons);
// Style bits after the icon name and topmost flag.
qint32 MsgBoxStyleBits(qint32 Buttons, const QString &IconName, bool Topmost);
// The caption: without a count-down the title (the application title when
// empty); with one, the seconds left, a blank, "Sekunden" and "...".
QString MsgBoxCaption(const QString &Title, qint32 TimeOutSeconds, qint32 secondsLeft);

// Answers boxes from a list, in order, and records every request; the answer
// after the list ends is the default button. Installed for its lifetime.
class ScriptedMsgBox
{
public:
    explicit ScriptedMsgBox(QList<qint32> answers = {});
    ~ScriptedMsgBox();
    ScriptedMsgBox(const ScriptedMsgBox &) = delete;
    ScriptedMsgBox &operator=(const ScriptedMsgBox &) = delete;

    void push(qint32 answer) { m_answers.append(answer); }
    const QList<MsgBoxRequest> &requests() const { return m_requests; }
    qsizetype count() const { return m_requests.size(); }

private:
    QList<qint32> m_answers;
    QList<MsgBoxRequest> m_requests;
    MsgBoxHandler m_previous;
};

} // namespace velmor
