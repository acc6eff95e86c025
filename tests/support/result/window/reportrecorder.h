#pragma once

#include "platform/compat/errortrap.h"

#include <QList>

namespace velmor::test {

// Collects the error reports made while it lives, instead of showing them.
class ReportRecorder
{
public:
    ReportRecorder()
        : m_previous(SetErrorReporter([this](const ErrorReportRequest &r) { reports.append(r); }))
    { }
    ~ReportRecorder() { SetErrorReporter(m_previous); }
    ReportRecorder(const ReportRecorder &) = delete;
    ReportRecorder &operator=(const ReportRecorder &) = delete;

    QList<ErrorReportRequest> reports;

private:
    ErrorReporter m_previous;
};

} // namespace velmor::test
