#pragma once

#include <QLoggingCategory>

namespace velmor {

// "velmor.mainwindow": the start-up steps and their times (VELMOR_STEP_TIMES=1).
// Printed as info: QT_LOGGING_RULES="velmor.mainwindow.info=false" silences it.
Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)

} // namespace velmor
