// Sized delete for every program linked with jemalloc. jemalloc's own
// operator delete(void *, size_t) trusts the size to find the block's size
// class; Chromium inside Qt WebEngine deletes some objects through a base
// type of another size (88 bytes freed as 24), and the block then lands in
// the wrong size class of the thread cache: two later allocations share
// memory and the web view crashes a few pages on. Freed without the size,
// jemalloc looks the size class up itself, as glibc always does.
#include <cstdlib>
#include <new>

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

// Replacing the sized forms asks for the plain ones beside them; they free as
// the sized ones now do.
void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete[](void *p) noexcept
{
    std::free(p);
}
