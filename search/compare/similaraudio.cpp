/*
 * Finds a partner for a new audio file by comparing prints that an external program computes.
 * Search_CompareSimilarAudio walks the collection from a start position; ensurePrint supplies the
 * prints from the record, the store or a program run, and Search_CompareAudioHash scores the pair.
 * Prints stay in the record and, for stored files, in the collection, so later walks reuse them.
 * Failed candidates are noted during the walk and taken out after it, and a stop request ends it
 * early.
 */
#include "search/compare/similaraudio.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbround.h"
#include "platform/files/filename.h"
#include "platform/globals.h"
#include "platform/desktop/processes.h"
#include "records/cstringcollection2.h"
#include "records/searchstate.h"
#include "search/compare/checksumstore.h"
#include "search/compare/comparecounters.h"
#include "search/compare/comparesettings.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <bit>
#include <vector>

namespace velmor {

using namespace Qt::StringLiterals;

void ParseFingerprintOutput(const QByteArray &standardOutput, const QByteArray &standardError,
    qint32 exitCode, QList<qint32> &print, QString &errorText)
{
    const QByteArray out = standardOutput.trimmed();
    if (out.isEmpty()) {
        const QString err = QString::fromUtf8(standardError);
        const qsizetype at = err.indexOf(u"ERROR:"_s);
        if (at < 0) {
            errorText = TL(5605, u"Bei der Audioanalyse ist ein unerwarteter Fehler aufgetreten: %1"_s,
                QString::number(exitCode));
            return;
        }
        QString text = err.mid(at + 6);
        // The CR LF pair goes first so that it leaves one space rather than two.
        text.replace(u"\r\n"_s, u" "_s);
        text.replace(u'\n', u' ');
        text.replace(u'\r', u' ');
        errorText = text.trimmed() + u" (exit:"_s + QString::number(exitCode) + u')';
        return;
    }
    // Words are collected apart and moved to print only at the end, so a bad part, as in "5,x",
    // leaves the caller's list untouched.
    QList<qint32> words;
    const QList<QByteArray> parts = out.split(',');
    words.reserve(parts.size());
    for (const QByteArray &part : parts) {
        bool ok = false;
        const qint32 value = part.trimmed().toInt(&ok);
        if (!ok) {
            errorText = TL(5605, u"Bei der Audioanalyse ist ein unerwarteter Fehler aufgetreten: %1"_s,
                QString::number(exitCode));
            return;
        }
        words.append(value);
    }
    print = std::move(words);
}

qint64 Search_CompareAudioHash(const QList<qint32> &first, const QList<qint32> &second, qint32 &upperBound)
{
    const qsizetype n = std::min(first.size(), second.size());
    // If either print is empty this gives -1, which a caller must check before dividing by the
    // word count.
    upperBound = qint32(n) - 1;
    qint64 score = 0;
    const qint32 *a = first.constData();
    const qint32 *b = second.constData();
    // XOR leaves a 1 for each differing bit, so a word adds 32 when equal and 0 when all bits
    // differ; 4 and 5 differ in one bit and add 31. The cast is needed because std::popcount takes
    // unsigned types only.
    for (qsizetype i = 0; i < n; ++i)
        score += 32 - std::popcount(quint32(a[i] ^ b[i]));
    return score;
}

QString SimilarAudio::fingerprintProgram() const
{
    const QString configured
        = m.settings.m_AudioFingerprintProgram.isEmpty() ? u"fpcalc"_s : m.settings.m_AudioFingerprintProgram;
    if (configured.contains(u'/'))
        return configured;
    // Given a list of folders, findExecutable looks only there and not in PATH. When nothing is
    // found, the bare name is handed on to the run.
    const QString found
        = QStandardPaths::findExecutable(configured, { JoinPath(g_AppPath, u"dep"_s), u"/usr/bin"_s });
    return found.isEmpty() ? configured : found;
}

void SimilarAudio::Search_CreateAudioHash(
    const QString &path, FileInfoRecord &rec, QString &errorText, bool &stopped)
{
    const CompareSettings &s = m.settings;
    stopped = false;
    // The parser reads signed 32-bit numbers, hence -signed: an unsigned word above 2147483647
    // would fail the whole print.
    const QStringList arguments { u"-raw"_s, u"-signed"_s, u"-plain"_s, u"-algorithm"_s,
        QString::number(s.m_AudioAlgorithm), u"-length"_s, QString::number(s.m_AudioSeconds), path };
    QByteArray out, err;
    qint32 exitCode = 0;
    QString runError;
    const bool ran = ExecuteCommandAndReadConsoleOutputApart(fingerprintProgram(), arguments, out, err,
        runError, exitCode, kFingerprintTimeoutMs, [this] { return m.run.State.load() == SearchStop; });
    if (!ran) {
        // A stop can also end the run without success, so the state is asked first; otherwise the
        // stop would be reported as an error of the file.
        if (m.run.State.load() == SearchStop) {
            stopped = true;
            return;
        }
        errorText = runError;
        return;
    }
    QList<qint32> print;
    QString parsed;
    ParseFingerprintOutput(out, err, exitCode, print, parsed);
    if (!parsed.isEmpty()) {
        errorText = parsed;
        return;
    }
    rec.HashAudioArray = std::move(print);
    if (s.UseDatabase && m.store)
        m.store->DB_Save_Audio_Hash(path, rec);
}

SimilarAudio::Outcome SimilarAudio::ensurePrint(
    FileInfoRecord &rec, qint32 position, QString &path, bool &madeHere, int code)
{
    if (rec.HashCreated[0])
        return Outcome::Done;
    const CompareSettings &s = m.settings;
    const auto keep = [&] {
        rec.HashCreated[0] = true;
        // Position 0 marks the new file, for which only the record is updated.
        if (position > 0) {
            m.collection.SetHashAudioArray(position, rec.HashAudioArray);
            m.collection.SetHashCreated(position, 0, true);
        }
    };
    // Asked before unpacking, so a stored print spares an archive member both the extraction and
    // the program run.
    if (s.UseDatabase && m.store && m.store->DB_Get_Audio_Hash(path, rec)) {
        ++m.counters.DBChecksumsUsed;
        keep();
        return Outcome::Done;
    }
    // If ArchiveTempFileNr is already set, nothing is unpacked and madeHere stays as it was, so
    // the caller drops only a copy made by its own call.
    if (rec.ArchiveType != 0 && rec.ArchiveTempFileNr.isEmpty()) {
        if (!m.extract(rec, position, path, position == 0))
            return Outcome::Failed;
        madeHere = true;
    }
    QString error;
    bool stopped = false;
    Search_CreateAudioHash(path, rec, error, stopped);
    if (stopped)
        return Outcome::Stopped;
    if (!error.isEmpty()) {
        // The flag set below keeps a second failure of the same record silent. An empty print is
        // logged as information, other failures as errors whose code tells the new file (7) from a
        // candidate (8).
        if (!rec.HaveErrorMessage) {
            const QString name = m.messageName(rec, path);
            if (error.contains(u"Empty fingerprint"_s))
                m.writeLog(
                    TL(5393,
                        u"INFO: Es konnte keine Prüfsumme von der Musikdatei '%1' erstellt werden. Entweder ist die Tonspur kürzer als %2 Sekunden oder es ist nicht genügend Ton in dem Messbereich vorhanden."_s,
                        name, QString::number(s.m_AudioSeconds)),
                    false);
            else
                m.writeLog(
                    TL(5029, u"Beim Erstellen der Prüfsumme von Datei '%2' ist ein Fehler aufgetreten: %1"_s,
                        error + u" ("_s + QString::number(code) + u')', name),
                    true);
        }
        rec.HaveErrorMessage = true;
        return Outcome::Failed;
    }
    ++m.counters.ChecksumsCreated;
    m.showChecksumsCreated();
    keep();
    return Outcome::Done;
}

qint32 SimilarAudio::Search_CompareSimilarAudio(
    FileInfoRecord &r, FileInfoRecord &q, QString &newPath, qint32 start)
{
    const CompareSettings &s = m.settings;
    const qint32 last = m.collection.Count();
    qint32 pos = start, percent = 0;
    qint32 result = -1;
    QString candidatePath;
    ErrorTrap trap(u"Search_CompareSimilarAudio"_s, u"frmDupSearch"_s,
        { debugRef(pos), debugRef(start), debugRef(last), debugRef(candidatePath), debugRef(newPath),
            debugRef(percent) });
    trap.run([&] {
        // A new file that already has a group is searched again only if it is a reference file or
        // the walk starts past position 1.
        if (!(r.GroupID == -1 || r.IsReferenceFile || (start > 1 && r.GroupID != -1)))
            return;
        std::vector<qint32> failed;
        bool newCopyMade = false, candidateCopyMade = false;
        auto lastRefresh = std::chrono::steady_clock::now();
        for (; pos <= last; ++pos) {
            candidateCopyMade = false;
            {
                // The reference lives only in this block. The walk goes on with the copy q, so
                // what changes in q reaches the collection only through explicit calls.
                const FileInfoRecord &c = m.collection.Record(pos);
                const bool take = (c.GroupID == -1 || (c.IsReferenceFile && !r.IsReferenceFile))
                    && (!s.m_AudioSameExtension || c.Extension == r.Extension) && m.sourceConditionHolds(c, r)
                    && !c.HaveErrorMessage && c.SIZE > 0;
                if (!take) {
                    m.betweenCandidates(lastRefresh);
                    if (m.run.State.load() == SearchStop)
                        break;
                    continue;
                }
                q = c;
            }
            candidatePath = m.diskPathOf(q);
            // Two names of one file on disk count as a full match without a program run; if just
            // one side has a print, the other takes it over.
            if (s.DontCompareHardlinks && q.ArchiveType == 0 && r.ArchiveType == 0) {
                m.readLinks(q, pos, candidatePath);
                m.readLinks(r, 0, newPath);
                if (ComparerContext::sameFile(q, r)) {
                    result = pos;
                    q.PercentMatch = 100;
                    r.PercentMatch = 100;
                    m.collection.SetPercentMatch(pos, 100);
                    if (q.HashCreated[0] && !r.HashCreated[0]) {
                        r.HashAudioArray = q.HashAudioArray;
                        r.HashCreated[0] = true;
                    } else if (r.HashCreated[0] && !q.HashCreated[0]) {
                        q.HashAudioArray = r.HashAudioArray;
                        q.HashCreated[0] = true;
                        m.collection.SetHashAudioArray(pos, r.HashAudioArray);
                        m.collection.SetHashCreated(pos, 0, true);
                    }
                    break;
                }
            }
            // Made at the first candidate that passes the filter, so a file with nothing to
            // compare costs no program run; later rounds find the print in the record.
            if (!r.HaveErrorMessage) {
                const Outcome own = ensurePrint(r, 0, newPath, newCopyMade, 7);
                if (own == Outcome::Stopped)
                    break;
                if (own == Outcome::Failed) {
                    // Set here as well because a failed extraction returns Failed without setting
                    // the flag.
                    r.HaveErrorMessage = true;
                    m.exclude(r);
                    result = -2;
                    break;
                }
            }
            const Outcome other = ensurePrint(q, pos, candidatePath, candidateCopyMade, 8);
            if (other == Outcome::Stopped)
                break;
            // Taking the entry out now would shift the positions still to be walked, so it waits
            // until the loop is over.
            if (other == Outcome::Failed)
                failed.push_back(pos);
            if (other == Outcome::Done && !q.HaveErrorMessage) {
                ++m.counters.Comparisons;
                qint32 upper = 0;
                const qint64 score = Search_CompareAudioHash(q.HashAudioArray, r.HashAudioArray, upper);
                // The share of agreeing bits, rounded half to even: 127 of 128 is 99.2 and gives
                // 99; 89 of 128 is 69.5 and passes a limit of 70. An empty print has upper -1 and
                // would divide by zero.
                percent = upper >= 0
                    ? RoundHalfEvenToInt32(double(score) * 100.0 / (double(upper + 1) * 32.0))
                    : 0;
                if (upper >= 0 && percent >= s.m_AudioMatchPercent) {
                    result = pos;
                    m.storeMatch(r, q, pos, percent);
                    break;
                }
            }
            if (candidateCopyMade) {
                m.dropCopy(q, pos, candidatePath);
                candidateCopyMade = false;
            }
            m.betweenCandidates(lastRefresh);
            if (m.run.State.load() == SearchStop)
                break;
        }
        // Only a break gets here with a copy, and it skips ++pos, so pos still names that
        // candidate.
        if (candidateCopyMade)
            m.dropCopy(q, pos, candidatePath); // the collection too: the copy is gone
        if (newCopyMade)
            m.dropCopy(r, 0, newPath);
        result = m.takeOutFailed(failed, result, q);
    });
    return result;
}

} // namespace velmor
