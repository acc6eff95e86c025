#include "platform/compat/modalprelude.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/msgboxhook.h"

#include <gtest/gtest.h>

#include <thread>

using namespace velmor;
using namespace Qt::StringLiterals;

// A box opened while another thread writes rows its loop could paint: the
// prelude runs first, on the thread that installed it, once per box.
TEST(ModalPrelude, RunsBeforeEveryBoxOfItsThreadOnly)
{
    QStringList seen;
    const ModalPrelude before = SetModalPrelude([&] {
        seen << u"prelude"_s;
        // A box of the prelude's own does not run it again.
        MsgBoxW(u"inner"_s);
    });
    const MsgBoxHandler oldBox = SetMsgBoxHandler([&](const MsgBoxRequest &r) {
        seen << r.Prompt;
        return qint32(IDOK);
    });
    const ErrorReporter oldReporter
        = SetErrorReporter([&](const ErrorReportRequest &r) { seen << r.procedure; });

    MsgBoxW(u"box"_s);
    ReportError(ErrorReportRequest { u"report"_s, u"m"_s, 0, {}, {} });
    std::thread([] { MsgBoxW(u"elsewhere"_s); }).join();
    EXPECT_EQ(seen,
        (QStringList {
            u"prelude"_s, u"inner"_s, u"box"_s, u"prelude"_s, u"inner"_s, u"report"_s, u"elsewhere"_s }));

    // Put back, the one before runs (none here).
    SetModalPrelude(before);
    seen.clear();
    MsgBoxW(u"after"_s);
    EXPECT_EQ(seen, QStringList { u"after"_s });
    SetMsgBoxHandler(oldBox);
    SetErrorReporter(oldReporter);
}
