/*
 * Keeps in memory what a comparison logs, shows and stores, so that a test can read it from the
 * public fields. The log appends lines, the progress keeps the latest text of each label and
 * counter, and the checksum store answers lookups from earlier saves.
 */
#pragma once

// Recording fakes of the interfaces the comparison reports through; tests only.

#include "search/compare/archivetempfiles.h"
#include "search/compare/checksumstore.h"
#include "search/compare/searchlog.h"
#include "search/compare/searchprogress.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <mutex>

using namespace Qt::StringLiterals;

namespace velmor::test {

class RecordingLog final : public SearchLog
{
public:
    // Errors are told apart by the prefix alone; the last two arguments leave no trace.
    void LogProtokoll(const QString &text, bool error, bool, bool) override
    {
        lines << (error ? u"ERROR: "_s : QString()) + text;
    }
    QStringList lines;
};

class RecordingProgress final : public SearchProgress
{
public:
    void setLabel(Label label, const QString &text) override { labels[int(label)] = text; }
    // The count goes up before the hook runs, so onEvents sees the number of the current call.
    void doEvents() override
    {
        ++events;
        if (onEvents)
            onEvents();
    }
    bool hasPendingInput() override { return pendingInput; }
    void setCounter(Counter counter, const QString &text) override { counters[int(counter)] = text; }
    void setSkipEnabled(bool) override { }

    QHash<int, QString> labels;
    QHash<int, QString> counters;
    bool pendingInput = false;
    int events = 0;
    std::function<void()> onEvents;
};

// Keeps checksums by path in memory and counts the calls (from the check's
// and the announcing thread, as a real store is asked).
class MemoryChecksumStore final : public ChecksumStore
{
public:
    // A miss is counted too and leaves rec as it was.
    bool DB_Get_Hash(const QString &path, FileInfoRecord &rec) override
    {
        std::lock_guard guard(lock);
        ++gets;
        if (!stored.contains(path))
            return false;
        rec.setHashSlot(0, stored.value(path));
        return true;
    }
    void DB_Save_Hash(const QString &path, const FileInfoRecord &rec) override
    {
        std::lock_guard guard(lock);
        ++saves;
        stored.insert(path, rec.hashSlot(0));
    }
    bool DB_Get_Hash_With_First(
        const QString &path, FileInfoRecord &rec, QByteArray &first, bool ahead) override
    {
        Q_UNUSED(ahead);
        {
            // The lock ends with this block because DB_Get_Hash takes the same mutex, which is not
            // recursive; holding it would deadlock. An unknown path makes first empty, whatever
            // the lookup then returns.
            std::lock_guard guard(lock);
            first = firsts.value(path);
        }
        return DB_Get_Hash(path, rec);
    }
    void DB_Save_First_Block(
        const QString &path, const FileInfoRecord &rec, const QByteArray &digest) override
    {
        Q_UNUSED(rec);
        std::lock_guard guard(lock);
        firsts.insert(path, digest);
    }
    std::mutex lock;
    QHash<QString, QByteArray> stored;
    QHash<QString, QByteArray> firsts; // first-block digests
    int gets = 0;
    int saves = 0;
};

} // namespace velmor::test
