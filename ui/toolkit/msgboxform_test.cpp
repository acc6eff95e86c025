#include "ui/toolkit/msgboxform.h"

#include "tests/support/testenv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// Runs the action on the open box once it is shown; keeps polling until then.
void whenBoxOpen(std::function<void(QMessageBox *)> action)
{
    QTimer::singleShot(20, [action] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            action(box);
        else
            whenBoxOpen(action);
    });
}

MsgBoxRequest request(qint32 buttons, qint32 timeout = 0, const QString &title = {})
{
    MsgBoxRequest r;
    r.Prompt = u"Standby in 2 seconds.\r\nGo ahead?"_s;
    r.Buttons = buttons;
    r.Style = buttons;
    r.Title = title;
    r.TimeOutSeconds = timeout;
    r.Caption = MsgBoxCaption(title, timeout, timeout);
    return r;
}

} // namespace

TEST(MsgBoxForm, CountDownClosesWithAbortWhateverTheButtons)
{
    // The count-down runs on a clock of the test's own: half a second passes
    // at each tick once the box is up, so no real seconds are spent.
    struct RestoreClock
    {
        ~RestoreClock() { SetMsgBoxCountDownClock({}); }
    } restore;
    bool open = false;
    qint64 now = 0;
    SetMsgBoxCountDownClock({ [&] { return open ? now += 500 : now; }, 20 });
    QStringList captions;
    whenBoxOpen([&](QMessageBox *box) {
        captions << box->windowTitle();
        test::saveGrab(box, u"toolkit_msgbox_countdown"_s);
        QObject::connect(
            box, &QWidget::windowTitleChanged, box, [&captions](const QString &t) { captions << t; });
        open = true;
    });
    EXPECT_EQ(ShowMsgBoxForm(request(MB_OKCANCEL | MB_ICONINFORMATION, 2, u"ignored"_s)), IDABORT);
    // Closed when the two seconds ran out, not a tick sooner.
    EXPECT_EQ(now, 2000);
    EXPECT_EQ(captions, (QStringList { u"2 Sekunden..."_s, u"1 Sekunden..."_s }));

    // A Yes/No box has no close button, yet the count-down closes it too.
    SetMsgBoxCountDownClock({ [&] { return now += 500; }, 20 });
    EXPECT_EQ(ShowMsgBoxForm(request(MB_YESNO, 1)), IDABORT);
}

TEST(MsgBoxForm, AnswerBeforeTheEndComesBackAsGiven)
{
    struct Case
    {
        qint32 buttons;
        QMessageBox::StandardButton press;
        qint32 expected;
    };
    const Case cases[] = {
        { MB_OKCANCEL, QMessageBox::Ok, IDOK },
        { MB_OKCANCEL, QMessageBox::Cancel, IDCANCEL },
        { MB_YESNO | MB_ICONQUESTION, QMessageBox::No, IDNO },
        { MB_ABORTRETRYIGNORE, QMessageBox::Ignore, IDIGNORE },
    };
    for (const Case &c : cases) {
        whenBoxOpen([&](QMessageBox *box) { box->button(c.press)->click(); });
        EXPECT_EQ(ShowMsgBoxForm(request(c.buttons, 20)), c.expected) << c.buttons;
    }
}

TEST(MsgBoxForm, StyleShapesTheBox)
{
    MsgBoxRequest r = request(MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, 0, u"Title"_s);
    r.Topmost = true;
    std::unique_ptr<QMessageBox> box(CreateMsgBoxForm(r, nullptr));
    EXPECT_EQ(box->windowTitle(), u"Title"_s);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
    EXPECT_EQ(box->escapeButton(), nullptr);
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(box->text(), u"Standby in 2 seconds.\nGo ahead?"_s);

    MsgBoxRequest own = request(MB_ICONSTOP);
    own.IconName = u"AAA"_s;
    own.Style = MsgBoxStyleBits(own.Buttons, own.IconName, false);
    std::unique_ptr<QMessageBox> ownIcon(CreateMsgBoxForm(own, nullptr));
    EXPECT_FALSE(ownIcon->iconPixmap().isNull());

    // Escape on a box with only OK answers OK.
    whenBoxOpen([](QMessageBox *b) { QTest::keyClick(b, Qt::Key_Escape); });
    EXPECT_EQ(ShowMsgBoxForm(request(MB_ICONSTOP)), IDOK);
}

// Yes/No and Abort/Retry/Ignore boxes have no escape: Escape and a close request
// leave them open, and only a button answers. OK/Cancel answers Cancel.
TEST(MsgBoxForm, EscapeAndCloseAnswerOnlyWhereThereIsCancel)
{
    struct Case
    {
        qint32 buttons;
        QMessageBox::StandardButton press;
        qint32 expected;
    };
    const Case cases[] = {
        { MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes, IDYES },
        { MB_ABORTRETRYIGNORE, QMessageBox::Retry, IDRETRY },
    };
    for (const Case &c : cases) {
        bool stayedOpen = false;
        whenBoxOpen([&](QMessageBox *box) {
            QTest::keyClick(box, Qt::Key_Escape);
            box->close();
            QCoreApplication::processEvents();
            stayedOpen = box->isVisible();
            box->button(c.press)->click();
        });
        EXPECT_EQ(ShowMsgBoxForm(request(c.buttons)), c.expected) << c.buttons;
        EXPECT_TRUE(stayedOpen) << c.buttons;
    }
    whenBoxOpen([](QMessageBox *b) { QTest::keyClick(b, Qt::Key_Escape); });
    EXPECT_EQ(ShowMsgBoxForm(request(MB_YESNOCANCEL)), IDCANCEL);
    whenBoxOpen([](QMessageBox *b) { b->close(); });
    EXPECT_EQ(ShowMsgBoxForm(request(MB_OKCANCEL)), IDCANCEL);
}

TEST(MsgBoxForm, InstalledFormAnswersMsgBoxW)
{
    InstallMsgBoxForm();
    whenBoxOpen([](QMessageBox *box) { box->button(QMessageBox::Cancel)->click(); });
    EXPECT_EQ(MsgBoxW(u"Sure?"_s, MB_OKCANCEL), IDCANCEL);
    SetMsgBoxHandler({});
}
