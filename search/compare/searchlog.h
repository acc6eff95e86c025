#pragma once

#include <QString>

namespace velmor {

// The search log as the comparison sees it: one line per call. The search run
// implements it over the log file and the result window's log pane; tests
// pass a recording fake.
class SearchLog
{
public:
    virtual ~SearchLog() = default;
    // Fehlermeldung puts "ERROR: " in front; ShowAtLogWindow also shows the
    // line in the log pane.
    virtual void LogProtokoll(
        const QString &LogText, bool Fehlermeldung, bool ShowErrorAtProgress, bool ShowAtLogWindow)
        = 0;
};

} // namespace velmor
