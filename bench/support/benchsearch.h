#pragma once

// What the benchmarks that run a whole search share: an error report ends
// the program (with the report on stderr), and a headless window that keeps
// the event loop turning.

#include "platform/compat/errortrap.h"
#include "search/run/searchwindow.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace velmor::bench {

inline void exitOnErrorReport()
{
    SetErrorReporter([](const ErrorReportRequest &r) {
        std::fprintf(stderr, "error in %s line %d: %d %s\n", r.procedure.toUtf8().constData(), int(r.line),
            int(r.error.Number), r.error.Description.toUtf8().constData());
        std::exit(1);
    });
}

class BenchWindow final : public HeadlessSearchWindow
{
public:
    void processEvents() override { QCoreApplication::processEvents(); }
};

} // namespace velmor::bench
