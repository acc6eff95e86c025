/*
 * Checks how MsgBoxW answers without a handler, with a scripted one and with one that throws. The
 * handler is state shared by all the tests, so a test that installs a lambda clears it again
 * before it ends, while ScriptedMsgBox puts the previous handler back when its scope closes. Both
 * the returned ids and the recorded requests are compared, since a request shows the style and
 * caption the box would open with.
 */
#include "platform/compat/msgboxhook.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(MsgBoxHook, WithoutHandlerTheDefaultButtonAnswers)
{
    struct Case
    {
        qint32 buttons;
        qint32 expected;
    };
    const Case cases[] = {
        { MB_OK, IDOK },
        { MB_OKCANCEL | MB_ICONINFORMATION, IDOK },
        { MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL },
        { MB_YESNO | MB_ICONQUESTION, IDYES },
        { MB_YESNO | MB_DEFBUTTON2, IDNO },
        { MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL },
        { MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY },
        { MB_RETRYCANCEL, IDRETRY },
        // A default button beyond the set falls back to the first.
        { MB_YESNO | MB_DEFBUTTON3, IDYES },
    };
    for (const Case &c : cases)
        EXPECT_EQ(MsgBoxW(u"p"_s, c.buttons), c.expected) << c.buttons;
}

TEST(MsgBoxHook, StyleAndCaptionAsTheBoxOpens)
{
    ScriptedMsgBox box({ IDCANCEL, IDABORT });
    EXPECT_EQ(MsgBoxW(u"a"_s, MB_OKCANCEL | MB_ICONSTOP, u"T"_s, u"AAA"_s, 0, true), IDCANCEL);
    // With a count-down the title is not used.
    EXPECT_EQ(MsgBoxW(u"b"_s, MB_OKCANCEL, u"T"_s, {}, 20), IDABORT);
    // The list is used up: the default button.
    EXPECT_EQ(MsgBoxW(u"c"_s, MB_YESNO | MB_DEFBUTTON2, {}, {}, -1), IDNO);
    // Stops the test on a wrong count, because the indexes below need three records.
    ASSERT_EQ(box.count(), 3);
    const auto &r = box.requests();
    // The icon name replaces the icon bits: 0x10 goes out and 0x80 comes in, and the topmost flag
    // adds 0x40000, so 0x11 becomes 0x40081.
    EXPECT_EQ(r[0].Style, MB_OKCANCEL | MB_USERICON | MB_TOPMOST);
    EXPECT_EQ(r[0].Caption, u"T"_s);
    EXPECT_EQ(r[1].Style, MB_OKCANCEL);
    EXPECT_EQ(r[1].Caption, u"20 Sekunden..."_s);
    EXPECT_EQ(r[1].TimeOutSeconds, 20);
    EXPECT_FALSE(r[2].Caption.isEmpty()); // the application title
    EXPECT_EQ(r[2].Prompt, u"c"_s);
}

TEST(MsgBoxHook, ScriptedAnswererRestoresThePreviousHandler)
{
    SetMsgBoxHandler([](const MsgBoxRequest &) { return IDNO; });
    {
        ScriptedMsgBox inner({ IDYES });
        EXPECT_EQ(MsgBoxW(u"x"_s, MB_YESNO), IDYES);
    }
    // The lambda answers again; the default button would have given IDYES.
    EXPECT_EQ(MsgBoxW(u"x"_s, MB_YESNO), IDNO);
    SetMsgBoxHandler({});
    EXPECT_EQ(MsgBoxW(u"x"_s, MB_YESNO | MB_DEFBUTTON2), IDNO);
}

TEST(MsgBoxHook, AnErrorInTheHandlerGivesZero)
{
    SetMsgBoxHandler([](const MsgBoxRequest &) -> qint32 { throw std::runtime_error("no display"); });
    EXPECT_EQ(MsgBoxW(u"x"_s, MB_OK), 0);
    SetMsgBoxHandler({});
}
