/*
 * Reads lengths, rates, tags and text reports out of media files through the MediaInfo library,
 * which is loaded at the first use. The free functions make a MediaInfoFile of their own, open one
 * path in it and copy the texts they need. Options have to be set before Open, which feeds the
 * library blocks from our own descriptor; Get and Inform answer only after it succeeded. Without
 * the library the handle is null and the methods give empty texts or false. The language table is
 * shared between threads behind one mutex.
 */
#include "media/mediainfo.h"

#include "media/mediafile.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/vbround.h"
#include "platform/globals.h"
#include "platform/lazylibrary.h"
#include "platform/files/filename.h"
#include "platform/files/textfile.h"

#include <QMutex>

// The wide-character interface (wchar_t is 32-bit here).
#ifndef UNICODE
#define UNICODE
#endif
#include <MediaInfoDLL/MediaInfoDLL_Static.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

std::wstring wide(const QString &text)
{
    return text.toStdWString();
}

// The library is opened at the first probe, not linked: a search that never
// reads media tags does not load it and the twenty libraries under it. The
// pointers carry the library's own names, so the calls below read as calls
// into the library (in parentheses where an argument of the library's enum
// types would find its declarations instead); without it MediaInfo_New
// gives no handle.
#define VELMOR_MEDIAINFO_FUNCTIONS(X)                                                                        \
    X(MediaInfo_New)                                                                                         \
    X(MediaInfo_Delete)                                                                                      \
    X(MediaInfo_Option)                                                                                      \
    X(MediaInfo_Open_Buffer_Init)                                                                            \
    X(MediaInfo_Open_Buffer_Continue)                                                                        \
    X(MediaInfo_Open_Buffer_Continue_GoTo_Get)                                                               \
    X(MediaInfo_Open_Buffer_Finalize)                                                                        \
    X(MediaInfo_Count_Get)                                                                                   \
    X(MediaInfo_Get)                                                                                         \
    X(MediaInfo_Inform)                                                                                      \
    X(MediaInfo_Close)

VELMOR_LAZY_LIBRARY(MediaInfoLibrary, "libmediainfo.so.0", VELMOR_MEDIAINFO_FUNCTIONS)

const MediaInfoLibrary &mediaInfoLibrary()
{
    // A function-local static is initialised once even when several threads make the first probe
    // together.
    static const MediaInfoLibrary library;
    return library;
}

void *MediaInfo_New()
{
    const MediaInfoLibrary &l = mediaInfoLibrary();
    // The null handle given without the library is what the checks in the class test for, so the
    // forwarders below are not reached then.
    return l.loaded ? l.MediaInfo_New() : nullptr;
}

// Only reached with a handle, so with the library.
#define VELMOR_MEDIAINFO_FORWARD(name)                                                                       \
    template<typename... A> auto name(A... a)                                                                \
    {                                                                                                        \
        return mediaInfoLibrary().name(a...);                                                                \
    }
// The forwarders take their arguments by value, so a literal such as L"No" decays to the pointer
// the C interface expects.
VELMOR_MEDIAINFO_FORWARD(MediaInfo_Delete)
VELMOR_MEDIAINFO_FORWARD(MediaInfo_Option)
VELMOR_MEDIAINFO_FORWARD(MediaInfo_Open_Buffer_Init)
VELMOR_MEDIAINFO_FORWARD(MediaInfo_Open_Buffer_Continue)
VELMOR_MEDIAINFO_FORWARD(MediaInfo_Open_Buffer_Continue_GoTo_Get)
VELMOR_MEDIAINFO_FORWARD(MediaInfo_Open_Buffer_Finalize)
VELMOR_MEDIAINFO_FORWARD(MediaInfo_Count_Get)
VELMOR_MEDIAINFO_FORWARD(MediaInfo_Get)
VELMOR_MEDIAINFO_FORWARD(MediaInfo_Inform)
VELMOR_MEDIAINFO_FORWARD(MediaInfo_Close)
#undef VELMOR_MEDIAINFO_FORWARD

} // namespace

QString MediaInfoPtrToString(const wchar_t *text)
{
    if (!text)
        return {};
    return QString::fromWCharArray(text);
}

MediaInfoFile::MediaInfoFile()
    : m_handle(MediaInfo_New())
{
    if (m_handle)
        MediaInfo_Option(m_handle, L"Internet", L"No");
}

MediaInfoFile::~MediaInfoFile()
{
    if (m_handle) {
        // The file has to be closed while the handle still exists; Delete ends the handle itself.
        Close();
        MediaInfo_Delete(m_handle);
    }
}

QString MediaInfoFile::Option(const QString &option, const QString &value)
{
    if (!m_handle)
        return {};
    // The temporary wide strings live until the end of the full expression, so both pointers stay
    // valid during the call and while its result is copied.
    return MediaInfoPtrToString(MediaInfo_Option(m_handle, wide(option).c_str(), wide(value).c_str()));
}

QString MediaInfoLanguageFile(qint32 languageId)
{
    static const struct
    {
        qint32 id;
        const char *file;
    } kFiles[] = {
        { 1, "ar" },
        { 4, "zh-CN" },
        { 5, "cs" },
        { 6, "da" },
        { 7, "de" },
        { 8, "gr" },
        { 10, "es" },
        { 12, "fr" },
        { 14, "hu" },
        { 16, "it" },
        { 18, "ko" },
        { 19, "nl" },
        { 21, "pl" },
        { 22, "pt" },
        { 25, "ru" },
        { 29, "sv" },
        { 34, "uk" },
    };
    // Id 7 gives "mediainfo/de.csv"; id 9, English, is not in the table and falls through to the
    // empty text.
    for (const auto &f : kFiles)
        if (f.id == languageId)
            return u"mediainfo/"_s + QLatin1StringView(f.file) + u".csv"_s;
    return {};
}

namespace {

// The state behind the language table. The mutex guards the other members, so they are read and
// written only with it held.
struct LanguageCache
{
    QMutex mutex;
    qint32 languageId = -1;
    QString table;
    // The library keeps its language for the whole process: once it has had a
    // table, English must be asked for again.
    bool handedOver = false;
};

LanguageCache &languageCache()
{
    static LanguageCache cache;
    return cache;
}

} // namespace

QString MediaInfoLanguageTable()
{
    LanguageCache &cache = languageCache();
    const QMutexLocker lock(&cache.mutex);
    // A change of program language is noticed here: with 7 cached and g_LanguageId now 12, the
    // test fails and the French file is read.
    if (cache.languageId == g_LanguageId && !cache.table.isEmpty())
        return cache.table;
    cache.languageId = g_LanguageId;
    cache.table.clear();
    const QString file = MediaInfoLanguageFile(g_LanguageId);
    QString text;
    if (!file.isEmpty() && XGetFileContentWandConvertFromUTF8(JoinPath(g_AppPath, file), text))
        cache.table = text;
    return cache.table;
}

// Hands over the table, or an empty one to go back to English. After a German report the flag is
// set, so the next English one passes an empty table and clears it; further English ones return
// early.
void MediaInfoFile::UseProgramLanguage()
{
    if (!m_handle)
        return;
    // Has to come before the lock below: MediaInfoLanguageTable takes the same mutex, and a QMutex
    // is not recursive, so calling it with the lock held would deadlock.
    const QString table = MediaInfoLanguageTable();
    LanguageCache &cache = languageCache();
    const QMutexLocker lock(&cache.mutex);
    if (table.isEmpty() && !cache.handedOver)
        return;
    Option(u"Language"_s, table);
    cache.handedOver = !table.isEmpty();
}

// Plays the part of the library's own file reader: it pushes blocks in, follows the library's
// wishes to jump, and counts as open only if a general stream came out.
bool MediaInfoFile::Open(const QString &path)
{
    // Also clears m_open, so after a failed Open the getters give empty texts, not those of the
    // previous file.
    Close();
    if (!m_handle)
        return false;
    int code = 0;
    UniqueFd fd(OpenMediaFile(path, code));
    if (fd.get() < 0)
        return false;
    struct stat st
    {
    };
    if (::fstat(fd.get(), &st) != 0)
        return false;
    const auto size = static_cast<MediaInfo_int64u>(st.st_size);
    // The name lets the library use the extension as a hint, as when it opens files itself.
    MediaInfo_Option(m_handle, L"File_FileName", wide(path).c_str());
    MediaInfo_Open_Buffer_Init(m_handle, size, 0);
    std::vector<MediaInfo_int8u> buffer(64 * 1024);
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
        // A signal may interrupt the read before any byte arrived; that is no end of the file, so
        // the read is repeated.
        if (n < 0 && errno == EINTR)
            continue;
        // The end of the file and a read error both stop the feeding; the library still finalizes
        // what it got until then.
        if (n <= 0)
            break;
        const size_t state = MediaInfo_Open_Buffer_Continue(m_handle, buffer.data(), size_t(n));
        if (state & 0x08) // finished
            break;
        const MediaInfo_int64u seekTo = MediaInfo_Open_Buffer_Continue_GoTo_Get(m_handle);
        // All bits set means the library wants the next bytes in order. Any other value is the
        // offset it wants to go on from, for instance to reach data near the end without reading
        // everything between.
        if (seekTo != MediaInfo_int64u(-1)) {
            if (seekTo >= size || ::lseek(fd.get(), off_t(seekTo), SEEK_SET) < 0)
                break;
            // After a jump the library must be told the new offset, or it would take the next
            // block for the continuation of the last one.
            MediaInfo_Open_Buffer_Init(m_handle, size, seekTo);
        }
    }
    MediaInfo_Open_Buffer_Finalize(m_handle);
    // With size_t(-1) as the stream number the call counts the streams of that kind. The
    // parentheses keep argument-dependent lookup from finding the header's own declaration.
    m_open = (MediaInfo_Count_Get)(m_handle, MediaInfo_Stream_General, size_t(-1)) > 0;
    return m_open;
}

QString MediaInfoFile::Get(StreamKind kind, int streamNumber, const QString &parameter) const
{
    if (!m_handle || !m_open)
        return {};
    return MediaInfoPtrToString((MediaInfo_Get)(m_handle, static_cast<MediaInfo_stream_C>(kind),
        size_t(streamNumber), wide(parameter).c_str(), MediaInfo_Info_Text, MediaInfo_Info_Name));
}

QString MediaInfoFile::Inform() const
{
    if (!m_handle || !m_open)
        return {};
    return MediaInfoPtrToString(MediaInfo_Inform(m_handle, 0));
}

void MediaInfoFile::Close()
{
    if (m_handle && m_open)
        MediaInfo_Close(m_handle);
    m_open = false;
}

void GetMP3MediaInfo(const QString &path, qint32 &seconds, qint32 &bitRate, qint32 &samplingRate)
{
    MediaInfoFile info;
    ErrorTrap trap(u"GetMP3MediaInfo"_s, u"MediaInfoDLL"_s, { debugRef(path) });
    trap.run([&] {
        // Leaving here keeps all three outputs as the caller set them.
        if (!info.Open(path))
            return;
        // The library writes "." as its decimal point; QString::toDouble reads
        // it so whatever the locale.
        bool numeric = false;
        const QString duration = info.Get(MediaInfoFile::Audio, 0, u"Duration"_s);
        // A text of 16 or more characters is not converted; numeric then stays false and the
        // length becomes 0.
        double ms = duration.size() < 16 ? duration.toDouble(&numeric) : 0;
        if (!numeric)
            ms = 0;
        const double rate = info.Get(MediaInfoFile::Audio, 0, u"BitRate"_s).toDouble(&numeric);
        if (numeric)
            bitRate = RoundHalfEvenToInt32(rate);
        const double sampling = info.Get(MediaInfoFile::Audio, 0, u"SamplingRate"_s).toDouble(&numeric);
        if (numeric)
            samplingRate = RoundHalfEvenToInt32(sampling);
        // 2600 ms gives 2.6 and so 3 seconds; 2500 ms gives 2.5, which goes to the even 2. Once
        // the file is open the length is written in any case, unlike the rates.
        seconds = ms > 0 ? RoundHalfEvenToInt32(ms / 1000) : 0;
    });
}

QString GetMediaInfoReport(const QString &path, bool complete)
{
    MediaInfoFile info;
    // The language and the "Complete" option shape the report, so both are set ahead of Open.
    info.UseProgramLanguage();
    if (complete)
        info.Option(u"Complete"_s, u"1"_s);
    if (!info.Open(path))
        return {};
    return info.Inform();
}

bool GetAudioTags(const QString &path, AudioTags &tags)
{
    MediaInfoFile info;
    // Without this option the library names a cover but keeps its bytes back.
    info.Option(u"Cover_Data"_s, u"base64"_s);
    // On failure the tags stay as the caller passed them; on success every field is overwritten,
    // with an empty value where the file has none.
    if (!info.Open(path))
        return false;
    const auto general = [&](const QString &field) { return info.Get(MediaInfoFile::General, 0, field); };
    // The track's own name; "Title" holds it only where the format has no track name.
    tags.title = general(u"Track"_s);
    if (tags.title.isEmpty())
        tags.title = general(u"Title"_s);
    tags.artist = general(u"Performer"_s);
    tags.album = general(u"Album"_s);
    tags.track = general(u"Track/Position"_s);
    tags.date = general(u"Recorded_Date"_s);
    tags.genre = general(u"Genre"_s);
    tags.comment = general(u"Comment"_s);
    // Several pictures come as one list joined by " / "; the first is the cover.
    const QString data = general(u"Cover_Data"_s);
    // The separator includes its spaces: "/" alone is a Base64 character and would cut a picture's
    // data in two. Without a cover the text is empty and so are the bytes.
    tags.cover = QByteArray::fromBase64(data.section(u" / "_s, 0, 0).trimmed().toLatin1());
    tags.coverMime = general(u"Cover_Mime"_s).section(u" / "_s, 0, 0).trimmed();
    // The counts are texts as well; a missing one is empty, and toInt makes it 0.
    tags.audioStreams = general(u"AudioCount"_s).toInt();
    tags.videoStreams = general(u"VideoCount"_s).toInt();
    return true;
}

} // namespace velmor
