/*
 * Gives the program one shared table of libarchive calls, or one that fails to load while a test
 * asks for the library to be missing.
 */
#include "search/archives/unrar/libarchivecalls.h"

#include <atomic>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

std::atomic<bool> g_Missing { false };

} // namespace

const LibArchiveCalls &LibArchive()
{
    // Each table is built at its first use and then kept, so the switch can be turned on and off
    // again.
    if (g_Missing.load(std::memory_order_relaxed)) {
        static const LibArchiveCalls none("libvelmor-no-such-library.so");
        return none;
    }
    static const LibArchiveCalls calls;
    return calls;
}

void SetLibArchiveMissing(bool missing)
{
    g_Missing.store(missing, std::memory_order_relaxed);
}

QString LibArchiveMissingText()
{
    return u"The archive library %1 cannot be loaded"_s.arg(QLatin1String(kLibArchiveSoname));
}

} // namespace velmor
