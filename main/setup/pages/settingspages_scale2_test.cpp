#include <cstdlib>

namespace {

// Set before the test main creates the application.
const bool g_scaled = [] { return setenv("QT_SCALE_FACTOR", "2", 1) == 0; }();

} // namespace
