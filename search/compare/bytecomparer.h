#pragma once

#include "platform/files/fileidentity.h"

#include <QString>

#include <chrono>

namespace velmor {

struct CompareSettings;
class SearchProgress;
class SearchLog;
struct SearchRunControl;

// Result codes of the byte comparison; the error text is set where noted.
enum ByteCompareResult : qint32 {
    BytesEqual = 0,
    BytesDiffer = 1, // also a failed positioning, with a text
    BytesInterrupted = 2, // stopped or skipped
    BytesUnexpectedError = 3, // with a text
    BytesOpenFirstFailed = 4, // with a text
    BytesOpenSecondFailed = 5, // with a text
    BytesReadFirstFailed = 6, // with a text; also a short read or an unreadable size
    BytesReadSecondFailed = 7, // with a text
    BytesEndSeekFirstFailed = 8, // logged
    BytesEndSeekSecondFailed = 9,
    BytesEndReadFirstFailed = 10,
    BytesEndReadSecondFailed = 11,
    BytesEndRewindFirstFailed = 12,
    BytesEndRewindSecondFailed = 13,
};

// The block sizes of the main loop: the first block, and the one after a
// block of size block when done bytes of length are compared.
qint32 FirstCompareBlock(const CompareSettings &settings, qint64 length);
qint32 NextCompareBlock(const CompareSettings &settings, qint32 block, qint64 done, qint64 length);

// Reads two files side by side and compares what remains after cutting a
// head and a tail off each. Blocks grow from the start size by the step up to
// the maximum, so a difference near the start costs one small read while
// long equal ranges go in large blocks. Reads use pread with sequential
// read-ahead advice; a read that delivers fewer bytes than asked (the file
// shrank) is an error, never "equal". A file whose size cannot be read is an
// error, not an empty file. Cuts that together pass a file's size are
// ignored, and the whole file is compared.
class ByteComparer
{
public:
    // run: the search whose stop and skip end a comparison.
    ByteComparer(const CompareSettings &settings, SearchRunControl &run);

    void setProgress(SearchProgress *progress) { m_Progress = progress; }
    void setLog(SearchLog *log) { m_Log = log; }

    // The action text of the progress panel ("Vergleiche Dateiinhalt...").
    void setActionText(const QString &text) { m_ActionText = text; }

    // walk1, walk2: who the files were when the walk read them (nullptr or
    // inode 0: not known). A file that is another one by now, or that
    // changed while it was read, makes the pair unequal with a read error
    // (codes 6 and 7), and changedFile() then names it.
    qint32 Search_CompareFileContent(const QString &path1, const QString &path2, qint32 cutStart2,
        qint32 cutEnd2, qint32 cutStart1, qint32 cutEnd1, QString &errorText,
        const FileIdentity *walk1 = nullptr, const FileIdentity *walk2 = nullptr);
    // Compares every byte and gives the share of equal bytes in percent.
    qint32 Search_CompareFileContentPercent(const QString &path1, const QString &path2, qint32 cutStart2,
        qint32 cutEnd2, qint32 cutStart1, qint32 cutEnd1, QString &errorText, quint8 &percent,
        const FileIdentity *walk1 = nullptr, const FileIdentity *walk2 = nullptr);
    // Which file of the last comparison changed while it was read, or was
    // not the one the walk saw: 1 the first, 2 the second, 0 neither.
    qint32 changedFile() const { return m_Changed; }

private:
    qint32 compare(const QString &path1, const QString &path2, qint32 cutStart2, qint32 cutEnd2,
        qint32 cutStart1, qint32 cutEnd1, QString &errorText, quint8 *percent, const FileIdentity *walk1,
        const FileIdentity *walk2);
    qint32 CompareFileAtEnd(
        int fd1, int fd2, qint64 &last1, qint64 &last2, const QString &path1, const QString &path2);
    bool refreshDue() const;

    const CompareSettings &m_Settings;
    SearchRunControl &m_Run;
    SearchProgress *m_Progress = nullptr;
    SearchLog *m_Log = nullptr;
    QString m_ActionText;
    qint32 m_Changed = 0;
    std::chrono::steady_clock::time_point m_LastRefresh;
};

} // namespace velmor
