#pragma once

#include <QString>

namespace velmor {

// The result window's progress labels and message pump, as the engine sees
// them. The window implements it; tests pass a recording fake.
class ProgressPanel
{
public:
    enum Label {
        lblAktion,
        lblAktionDatei,
        lblAktionDatei2,
        lblAktionFilesize,
        lblAktionArchivFile,
        lblAktionProgress,
    };

    virtual ~ProgressPanel() = default;
    virtual void setLabel(Label label, const QString &text) = 0;
    // Lets pending window messages through (the run buttons may change the
    // search state meanwhile).
    virtual void doEvents() = 0;
    // Whether mouse or keyboard input is waiting.
    virtual bool hasPendingInput() { return false; }
};

} // namespace velmor
