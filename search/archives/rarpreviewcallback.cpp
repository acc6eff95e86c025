/*
 * Answers the messages an UnRAR extraction sends while a preview is made: it adds up the bytes in
 * g_ArchiveExtraction, moves the progress bar and decides whether decoding goes on. The extracting
 * code has to set MemberSize and reset BytesProcessed beforehand, since neither is done here.
 */
#include "search/archives/rarpreviewcallback.h"

#include "platform/globals.h"
#include "records/searchstate.h"
#include "search/archives/unrar/rartext.h"
#include "search/archives/unrar/unrar.h"
#include "search/run/searchcounters.h"

namespace velmor {

namespace {

// One day is 86400000 ms. A span below one millisecond becomes 0 and counts as not set, like a
// negative one.
std::chrono::milliseconds refreshInterval()
{
    // g_RefreshInterval is an OLE date span; before it is set, about a second.
    const qint64 ms = qint64(g_RefreshInterval * 86400000.0);
    return std::chrono::milliseconds(ms > 0 ? ms : 1000);
}

} // namespace

int RarVolumeChangeAnswer(unsigned msg, qintptr p1, qintptr p2)
{
    // Only UCM_CHANGEVOLUME passes the name as bytes; the other message passes UTF-16.
    g_ArchiveExtraction.VolumeName
        = msg == UCM_CHANGEVOLUME ? RarAnsiPtrToString(p1) : RarWidePtrToString(p1);
    return p2 == RAR_VOL_ASK ? -1 : p2 == RAR_VOL_NOTIFY ? 1 : 0;
}

int RarCallbackPreview(unsigned msg, qintptr userData, qintptr p1, qintptr p2)
{
    auto *data = reinterpret_cast<RarPreviewCallbackData *>(userData);
    switch (msg) {
    case UCM_CHANGEVOLUME:
    case UCM_CHANGEVOLUMEW:
        return RarVolumeChangeAnswer(msg, p1, p2);
    case UCM_PROCESSDATA: {
        g_ArchiveExtraction.BytesProcessed += double(p2);
        if (data && data->target && g_ArchiveExtraction.MemberSize > 0) {
            const auto now = std::chrono::steady_clock::now();
            // lastRefresh starts at the clock's epoch, so the first block normally refreshes at
            // once.
            if (now > data->lastRefresh + refreshInterval()) {
                data->target->setProgBarValue(
                    int(g_ArchiveExtraction.BytesProcessed * 100 / double(g_ArchiveExtraction.MemberSize)));
                data->target->DoEvents();
                data->lastRefresh = now;
            } else {
                data->target->DoEventsIfInput();
            }
        }
        // Tested after the events were pumped, because handling them may have set the stop.
        return data && data->run && data->run->State == SearchStop ? -1 : 1;
    }
    case UCM_NEEDPASSWORD:
        return -1;
    default:
        return 0;
    }
}

} // namespace velmor
