#include "main/window/update/updatehooks.h"

namespace velmor {

void CheckNewversion(bool) {}
void CheckNewBetaVersion(bool) {}
void InternetUpdateStarten(bool) {}

} // namespace velmor
