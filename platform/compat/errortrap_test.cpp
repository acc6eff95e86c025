#include "platform/compat/errortrap.h"

#include <gtest/gtest.h>

#include <thread>

using namespace velmor;

TEST(ErrorTrap, ReportsLabelAndLiveDebugValuesThenReturnsFallback)
{
    QList<ErrorReportRequest> reports;
    const ErrorReporter previous = SetErrorReporter([&](const ErrorReportRequest &r) { reports.append(r); });

    int counter = 1;
    ErrorTrap trap(QStringLiteral("Proc"), QStringLiteral("modTest"), { debugRef(counter) });
    const int result = trap.run(
        [&]() -> int {
            trap.at(10);
            counter = 7;
            trap.at(20);
            throw RuntimeError(53, QStringLiteral("File not found"));
        },
        -1);
    SetErrorReporter(previous);

    EXPECT_EQ(result, -1);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].procedure, QStringLiteral("Proc"));
    EXPECT_EQ(reports[0].module, QStringLiteral("modTest"));
    EXPECT_EQ(reports[0].line, 20);
    EXPECT_EQ(reports[0].error.Number, 53);
    ASSERT_EQ(reports[0].values.size(), 1);
    EXPECT_EQ(reports[0].values[0].toInt(), 7);
}

TEST(ErrorTrap, StandardExceptionsBecomeErrorObjects)
{
    QList<ErrorReportRequest> reports;
    const ErrorReporter previous = SetErrorReporter([&](const ErrorReportRequest &r) { reports.append(r); });
    ErrorTrap trap(QStringLiteral("P"), QStringLiteral("M"));
    EXPECT_FALSE(trap.run([] { throw std::bad_alloc(); }));
    EXPECT_TRUE(trap.run([] {}));
    SetErrorReporter(previous);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].error.Number, 7);
}

TEST(ErrorTrap, CapturedReportsStayOnTheirThreadUntilHandedOn)
{
    QList<ErrorReportRequest> reports;
    const ErrorReporter previous = SetErrorReporter([&](const ErrorReportRequest &r) { reports.append(r); });
    QList<ErrorReportRequest> captured;
    std::thread worker([&] {
        CapturedErrorReports capture;
        ErrorTrap trap(QStringLiteral("Ahead"), QStringLiteral("modTest"));
        trap.run([] { throw RuntimeError(7, QStringLiteral("Out of memory")); });
        captured = capture.take();
    });
    worker.join();
    EXPECT_TRUE(reports.isEmpty());
    ASSERT_EQ(captured.size(), 1);
    EXPECT_EQ(captured[0].procedure, QStringLiteral("Ahead"));
    // Without a capture on this thread a report reaches the reporter.
    ReportError(captured[0]);
    SetErrorReporter(previous);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].error.Number, 7);
}
