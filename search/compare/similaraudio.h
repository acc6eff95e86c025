#pragma once

#include "search/compare/comparercontext.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace velmor {

// How long one run of the fingerprint program may take.
constexpr int kFingerprintTimeoutMs = 120'000;

// The fingerprint program's answer, read from standard output and error
// apart: the print is standard output's numbers; only when that is empty is
// standard error the reason (after its first "ERROR:"). Empty errorText on
// success. A part that is no signed 32-bit number fails the whole print.
void ParseFingerprintOutput(const QByteArray &standardOutput, const QByteArray &standardError,
    qint32 exitCode, QList<qint32> &print, QString &errorText);

// Agreeing bits of two audio prints over the shorter one, and that
// length's upper bound (words - 1).
qint64 Search_CompareAudioHash(const QList<qint32> &first, const QList<qint32> &second, qint32 &upperBound);

// The comparer of the similar-audio method. A file's print is taken from its
// record, else the checksum store, else made by the fingerprint program, at
// most once per search.
class SimilarAudio
{
public:
    explicit SimilarAudio(ComparerContext &context)
        : m(context)
    { }

    // The fingerprint program (a path, or a name looked for in the program's
    // "dep" folder, then in /usr/bin).
    QString fingerprintProgram() const;

    // Empty errorText on success with rec.HashAudioArray filled; stopped is
    // set when the search was stopped while the program ran (nothing else
    // happens then).
    void Search_CreateAudioHash(const QString &path, FileInfoRecord &rec, QString &errorText, bool &stopped);

    // The partner's position after the failed candidates were taken out,
    // -1 for none, -2 when the new file cannot be fingerprinted.
    qint32 Search_CompareSimilarAudio(FileInfoRecord &r, FileInfoRecord &q, QString &newPath, qint32 start);

private:
    enum class Outcome { Done, Failed, Stopped };
    Outcome ensurePrint(FileInfoRecord &rec, qint32 position, QString &path, bool &madeHere, int code);

    ComparerContext &m;
};

} // namespace velmor
