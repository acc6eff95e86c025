#pragma once

#include <dlfcn.h>

// A library opened at its first use instead of linked. FUNCTIONS is an
// X-macro list of the library's own function names: the struct gets one
// pointer of each function's own type, and `loaded` is true only when the
// library opened and every name resolved. The library is opened by its
// soname, so the loader looks only in its own folders, never the current one.
#define VELMOR_LAZY_POINTER(name) decltype(&::name) name = nullptr;
#define VELMOR_LAZY_RESOLVE(name)                                                                            \
    name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                                        \
    loaded = loaded && name;
#define VELMOR_LAZY_LIBRARY(Name, soname, FUNCTIONS)                                                         \
    struct Name                                                                                              \
    {                                                                                                        \
        FUNCTIONS(VELMOR_LAZY_POINTER)                                                                       \
        bool loaded = false;                                                                                 \
                                                                                                             \
        Name()                                                                                               \
            : Name(soname)                                                                                   \
        { }                                                                                                  \
        /* Another file: tests stand in a library that is not there. */                                      \
        explicit Name(const char *file)                                                                      \
        {                                                                                                    \
            void *handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);                                              \
            if (!handle)                                                                                     \
                return;                                                                                      \
            loaded = true;                                                                                   \
            FUNCTIONS(VELMOR_LAZY_RESOLVE)                                                                   \
        }                                                                                                    \
    };
