#pragma once

#include <QByteArray>
#include <QString>

namespace velmor {

// A text the media-information library returned, copied into our own (an
// address of 0 gives the empty text). The library's wide characters are
// 32-bit here.
QString MediaInfoPtrToString(const wchar_t *text);

// One file opened in the media-information library. The file is read through
// our own descriptor, so names that are not UTF-8 open, and the library never
// goes to the internet.
class MediaInfoFile
{
public:
    // Stream kinds of the library.
    enum StreamKind { General = 0, Video = 1, Audio = 2, Text = 3, Other = 4, Image = 5, Menu = 6 };

    MediaInfoFile();
    ~MediaInfoFile();
    MediaInfoFile(const MediaInfoFile &) = delete;
    MediaInfoFile &operator=(const MediaInfoFile &) = delete;

    // Sets a library option before Open (as "Complete" "1" for the full report).
    QString Option(const QString &option, const QString &value);
    // Hands the library the table of the program's language (see
    // MediaInfoLanguageTable) for the names its report gives; English, the
    // library's own, when there is none.
    void UseProgramLanguage();
    // True when the file could be read and parsed.
    bool Open(const QString &path);
    // A field of a stream by its name, as text; empty when absent.
    QString Get(StreamKind kind, int streamNumber, const QString &parameter) const;
    // The report of the open file.
    QString Inform() const;
    void Close();

private:
    void *m_handle = nullptr;
    bool m_open = false;
};

// The file of the library's texts in a program language (Windows primary
// language ids, 7 German): "mediainfo/de.csv" and the like below the
// program's folder; empty for English and the languages without one.
QString MediaInfoLanguageFile(qint32 languageId);
// The whole content of g_LanguageId's file under g_AppPath, read once as
// UTF-8 and kept; empty when there is none or it cannot be read (then it is
// looked for again at the next call). Safe on worker threads.
QString MediaInfoLanguageTable();

// Length in whole seconds (milliseconds / 1000, halves to even; 0 when
// missing or not above 0), bit rate and sampling rate of the first audio
// stream; a rate that is not a number leaves its output. The outputs stay as they are when the file cannot be
// opened. Safe on worker threads, one file per call.
void GetMP3MediaInfo(const QString &path, qint32 &seconds, qint32 &bitRate, qint32 &samplingRate);

// The library's text report of a file (the preview's media-information page);
// empty when the file cannot be read.
QString GetMediaInfoReport(const QString &path, bool complete = false);

// The tags an audio file carries itself and its first embedded picture (the
// player's media-details page). A tag the file lacks stays empty.
struct AudioTags
{
    QString title, artist, album, track, date, genre, comment;
    QByteArray cover; // the picture's bytes, empty for none
    QString coverMime; // as the file names it; may be empty
    int audioStreams = 0, videoStreams = 0;
};
// False when the file cannot be read. Safe on worker threads, one file per call.
bool GetAudioTags(const QString &path, AudioTags &tags);

} // namespace velmor
