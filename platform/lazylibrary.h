#pragma once

#include <dlfcn.h>

#include <string>

namespace velmor {
// The loader's text for the call that just failed.
inline std::string LazyLibraryFailure(const char *fallback)
{
    const char *why = dlerror();
    return why ? why : fallback;
}
} // namespace velmor

// A library opened at its first use instead of linked. FUNCTIONS is an
// X-macro list of the library's own function names: the struct gets one
// pointer of each function's own type, and `loaded` is true only when the
// library opened and every name resolved; otherwise `failure` holds the
// loader's text for the open or for the first name that did not resolve. The
// library is opened by its soname, so the loader looks only in its own
// folders, never the current one.
#define VELMOR_LAZY_POINTER(name) decltype(&::name) name = nullptr;
#define VELMOR_LAZY_RESOLVE(name)                                                                            \
    name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                                        \
    if (!name && loaded)                                                                                     \
        failure = ::velmor::LazyLibraryFailure(#name);                                                       \
    loaded = loaded && name;
#define VELMOR_LAZY_LIBRARY(Name, soname, FUNCTIONS)                                                         \
    struct Name                                                                                              \
    {                                                                                                        \
        FUNCTIONS(VELMOR_LAZY_POINTER)                                                                       \
        bool loaded = false;                                                                                 \
        std::string failure;                                                                                 \
                                                                                                             \
        Name()                                                                                               \
            : Name(soname)                                                                                   \
        { }                                                                                                  \
        /* Another file: tests stand in a library that is not there. */                                      \
        explicit Name(const char *file)                                                                      \
        {                                                                                                    \
            void *handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);                                              \
            if (!handle) {                                                                                   \
                failure = ::velmor::LazyLibraryFailure(file);                                                \
                return;                                                                                      \
            }                                                                                                \
            loaded = true;                                                                                   \
            FUNCTIONS(VELMOR_LAZY_RESOLVE)                                                                   \
        }                                                                                                    \
    };
