#pragma once

// Sanitizer settings of the test programs, compiled into them so that they
// hold under ctest and when a test program is run by hand alike.
#define VELMOR_SANITIZER_OPTIONS(LEAKS)                                                                      \
    extern "C" const char *__asan_default_options()                                                          \
    {                                                                                                        \
        return "detect_leaks=" LEAKS ":strict_string_checks=1:check_initialization_order=1";                 \
    }                                                                                                        \
    extern "C" const char *__ubsan_default_options()                                                         \
    {                                                                                                        \
        return "print_stacktrace=1:halt_on_error=1";                                                         \
    }                                                                                                        \
    /* Process-lifetime allocations of Qt's and the system libraries' own caches. */                         \
    extern "C" const char *__lsan_default_suppressions()                                                     \
    {                                                                                                        \
        return "leak:libQt6Core\nleak:libQt6Gui\nleak:libQt6Widgets\nleak:libQt6DBus\nleak:libfontconfig\n"  \
               "leak:libdbus\nleak:libglib\n" /* the HEVC encoder behind the media tests' HEIC fixtures */   \
               "leak:libx265\n";                                                                             \
    }
