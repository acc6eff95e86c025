/*
 * Follows errors from the throw to the reporter: statement label and live values, the mapping of a
 * standard exception, capture on a worker thread, and the order of debug values. The tests swap in
 * a reporter that appends to a local list, and compare what arrives there.
 */
#include "platform/compat/errortrap.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(ErrorTrap, ReportsLabelAndLiveDebugValuesThenReturnsFallback)
{
    QList<ErrorReportRequest> reports;
    const ErrorReporter previous = SetErrorReporter([&](const ErrorReportRequest &r) { reports.append(r); });

    int counter = 1;
    // The trap is built while counter is 1. The body sets it to 7 before throwing, so the 7
    // expected below shows that the value is read for the report, not at construction.
    ErrorTrap trap(u"Proc"_s, u"modTest"_s, { debugRef(counter) });
    const int result = trap.run(
        [&]() -> int {
            trap.at(10);
            counter = 7;
            trap.at(20);
            throw RuntimeError(53, u"File not found"_s);
        },
        -1);
    // The reporter refers to the local list, so it is taken out before the ASSERT below, which
    // leaves the test when it fails.
    SetErrorReporter(previous);

    EXPECT_EQ(result, -1);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].procedure, u"Proc"_s);
    EXPECT_EQ(reports[0].module, u"modTest"_s);
    EXPECT_EQ(reports[0].line, 20);
    EXPECT_EQ(reports[0].error.Number, 53);
    ASSERT_EQ(reports[0].values.size(), 1);
    EXPECT_EQ(reports[0].values[0].toInt(), 7);
}

TEST(ErrorTrap, StandardExceptionsBecomeErrorObjects)
{
    QList<ErrorReportRequest> reports;
    const ErrorReporter previous = SetErrorReporter([&](const ErrorReportRequest &r) { reports.append(r); });
    ErrorTrap trap(u"P"_s, u"M"_s);
    // A void body selects the run() that returns bool: false after a report, true otherwise. Only
    // this call throws, so one report is expected.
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
        // The capture has to be made on the worker, because it takes in only the reports of its
        // own thread. Its list is taken before it goes out of scope.
        CapturedErrorReports capture;
        ErrorTrap trap(u"Ahead"_s, u"modTest"_s);
        trap.run([] { throw RuntimeError(7, u"Out of memory"_s); });
        captured = capture.take();
    });
    // After the join both lists can be read here without a lock.
    worker.join();
    EXPECT_TRUE(reports.isEmpty());
    ASSERT_EQ(captured.size(), 1);
    EXPECT_EQ(captured[0].procedure, u"Ahead"_s);
    // Without a capture on this thread a report reaches the reporter.
    ReportError(captured[0]);
    SetErrorReporter(previous);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].error.Number, 7);
}

// However the values are given (all references, mixed with readers, more
// than a trap keeps in place, added later), the report reads them live and
// in the order given.
TEST(ErrorTrap, DebugValuesAreReadLiveInTheOrderGiven)
{
    QList<ErrorReportRequest> reports;
    const ErrorReporter previous = SetErrorReporter([&](const ErrorReportRequest &r) { reports.append(r); });
    // One more than the 12 references a trap keeps in itself, for the third case.
    int v[13] = {};
    QString text;
    const auto fail = [&](ErrorTrap &trap) {
        // Added after construction, so "added" is expected last in each report.
        trap.addDebug([] { return QVariant(u"added"_s); });
        trap.run([&] {
            for (int i = 0; i < 13; ++i)
                v[i] = 100 + i;
            text = u"late"_s;
            throw RuntimeError(5, u"x"_s);
        });
    };
    {
        // v and text are still 0 and empty when this trap is built; "100", "late" and "101" can
        // only come from reading them after the body has changed them.
        ErrorTrap trap(u"Refs"_s, u"M"_s, { debugRef(v[0]), debugRef(text), debugRef(v[1]) });
        fail(trap);
    }
    {
        // The lambda is no DebugRef, so this list selects the DebugValues constructor and the
        // references become std::function objects.
        ErrorTrap trap(
            u"Mixed"_s, u"M"_s, { debugRef(v[0]), [] { return QVariant(u"reader"_s); }, debugRef(text) });
        fail(trap);
    }
    {
        // Thirteen references still select the DebugRef constructor, which moves them all to the
        // list.
        ErrorTrap trap(u"Many"_s, u"M"_s,
            { debugRef(v[0]), debugRef(v[1]), debugRef(v[2]), debugRef(v[3]), debugRef(v[4]), debugRef(v[5]),
                debugRef(v[6]), debugRef(v[7]), debugRef(v[8]), debugRef(v[9]), debugRef(v[10]),
                debugRef(v[11]), debugRef(v[12]) });
        fail(trap);
    }
    SetErrorReporter(previous);

    const std::vector<std::vector<std::string>> expected = {
        { "100", "late", "101", "added" },
        { "100", "reader", "late", "added" },
        { "100", "101", "102", "103", "104", "105", "106", "107", "108", "109", "110", "111", "112",
            "added" },
    };
    ASSERT_EQ(size_t(reports.size()), expected.size());
    for (qsizetype r = 0; r < reports.size(); ++r) {
        std::vector<std::string> got;
        for (const QVariant &value : reports[r].values)
            got.push_back(value.toString().toStdString());
        EXPECT_EQ(got, expected[size_t(r)]) << reports[r].procedure.toStdString();
    }
}
