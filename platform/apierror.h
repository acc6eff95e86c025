#pragma once

#include <QString>

namespace velmor {

// The text of a system error code (errno): "#" code " - " text with the code,
// the text alone without. Code -1 stands for the current errno and is written
// back to the caller's variable; code 0 gives "#0 - No information available".
QString GetAPIErrorText(bool withCode, int &code, const QString &moduleName = {});

// "#" code " - " strerror(code): the usual error text of a failed call.
QString ErrnoText(int code);

} // namespace velmor
