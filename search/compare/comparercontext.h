#pragma once

#include "records/fileinforecord.h"

#include <QString>

#include <chrono>
#include <functional>
#include <vector>

namespace velmor {

struct CompareSettings;
struct CompareCounters;
class CStringCollection2;
class SearchLog;
class SearchProgress;
class ArchiveTempFiles;
class ChecksumStore;
class MediaFacts;
class FingerprintsAhead;
struct SearchRunControl;

// What the fingerprint comparers share with the per-file check of their
// search. The check owns everything; the pointers follow its setters.
struct ComparerContext
{
    const CompareSettings &settings;
    CStringCollection2 &collection;
    CompareCounters &counters;
    const qint32 &currentSourceNr;
    SearchRunControl &run; // the search whose stop ends a comparison
    SearchLog *log = nullptr;
    SearchProgress *progress = nullptr;
    ArchiveTempFiles *archive = nullptr;
    ChecksumStore *store = nullptr;
    MediaFacts *media = nullptr;
    FingerprintsAhead *fingerprints = nullptr; // first fingerprints made ahead
    // Refresh at the comparers' interval, let input through and wait while paused.
    std::function<void(std::chrono::steady_clock::time_point &)> betweenCandidates {};

    // Which stored files the source-folder mode lets a new file meet.
    bool sourceConditionHolds(const FileInfoRecord &candidate, const FileInfoRecord &r) const;
    // A plain record's full path, or a member's extracted copy (empty while it has none).
    QString diskPathOf(const FileInfoRecord &record) const;
    QString archivePathOf(const FileInfoRecord &record) const;
    // How the log names a file: a member as its copy, " [", its archive and "]".
    QString messageName(const FileInfoRecord &record, const QString &diskPath) const;
    void writeLog(const QString &text, bool error) const;
    // Extracts a member that has no copy yet; position 0 is the new file.
    bool extract(FileInfoRecord &record, qint32 position, QString &path, bool reuse) const;
    // Deletes a copy made during a comparison when the search asks for that.
    void dropCopy(FileInfoRecord &record, qint32 position, const QString &path) const;
    // Reads the link data of a plain file the first time it is needed.
    void readLinks(FileInfoRecord &record, qint32 position, const QString &path) const;
    static bool sameFile(const FileInfoRecord &a, const FileInfoRecord &b);
    void showChecksumsCreated() const;
    void exclude(const FileInfoRecord &record) const;
    // A match at position: two ungrouped files make the candidate the
    // reference file (100) and give the new file the percent; otherwise the
    // ungrouped one of the two takes the percent.
    void storeMatch(FileInfoRecord &r, FileInfoRecord &q, qint32 position, qint32 percent) const;
    // Takes the failed candidates out (highest first) and gives the
    // partner's position after that, or the result unchanged when it is none.
    qint32 takeOutFailed(const std::vector<qint32> &failed, qint32 result, const FileInfoRecord &q) const;
};

} // namespace velmor
