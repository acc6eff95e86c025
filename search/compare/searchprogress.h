#pragma once

#include "records/progresspanel.h"
#include "records/searchstate.h"

#include <QString>

namespace velmor {

// The result window's progress panel beyond the action labels: the counter
// labels, the skip button and the refresh calls of the walk. The window
// implements it; tests pass a recording fake.
class SearchProgress : public ProgressPanel
{
public:
    enum Counter { lblGruppen, lblDups, lblVergleiche, lblChecksumCreated };

    virtual void setCounter(Counter counter, const QString &text) = 0;
    // The counter's value, shown grouped ("1,234"); a panel may show it at
    // its next refresh rather than at once.
    virtual void setCount(Counter counter, qint64 value);
    // The run button that skips the current comparison.
    virtual void setSkipEnabled(bool on) = 0;
    // Refreshes the whole panel and lets pending input through.
    virtual void showProgress() { doEvents(); }
    // Shows the time since the search started and lets pending input through.
    virtual void showProgress2() { doEvents(); }
    // Holds the caller while the search is paused.
    virtual void pause(const SearchRunControl &run);
};

} // namespace velmor
