/*
 * Defines, once for the program, the logging category its header declares.
 */
#include "preview/logcategory.h"

namespace velmor {

Q_LOGGING_CATEGORY(lcPreview, "velmor.preview")

} // namespace velmor
