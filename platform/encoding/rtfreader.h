#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace velmor {

// One stretch of text with one look.
struct RtfRun
{
    qint32 start = 0;
    qint32 length = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    qint32 halfPoints = 24; // \fsN
    bool hasColor = false; // \cfN with an entry of the colour table
    quint32 rgb = 0; // 0xRRGGBB
};

struct RtfDocument
{
    QString text; // "\n" per paragraph or line break
    QList<RtfRun> runs;
};

// Reads an RTF document: destinations (tables, pictures, objects, \* groups)
// and \bin data are skipped; \par \line \tab \b \i \ul \strike \fs \cf are
// kept; \uN with its \ucN fallback per group, \'hh and 8-bit text as
// Windows-1252. Truncated, unbalanced or deeply nested input gives the text
// read so far; the work is linear in the input, never recursive.
RtfDocument ReadRtf(QByteArrayView rtf, bool withRuns = true);

} // namespace velmor
