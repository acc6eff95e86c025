#pragma once

#include <QLoggingCategory>

namespace velmor {

// "velmor.mainwindow": the start-up steps and their times (VELMOR_STEP_TIMES=1),
// printed as info (QT_LOGGING_RULES="velmor.mainwindow.info=false" silences
// them), and as warnings a command of the bars without a handler or with a
// second one.
Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)

} // namespace velmor
