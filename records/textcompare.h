#pragma once

#include <QString>

namespace velmor {

// The measures of the similar-name search. Each takes the name key of the
// file already collected first and the new file's second, and returns 0 (no
// likeness, or an empty text) to 1 (equal). Levenshtein, Ratcliff and
// FuzzyPercent are single precision on purpose: 1 - 3/10 must arrive as
// 0.699999988 and fail a 70 % threshold. Texts are compared as UTF-16, so
// characters outside Western European scripts never collapse into one.
enum class TextCompareMethod : qint32 {
    SmartMatch = 0,
    FuzzyMatch = 1,
    Levenshtein = 2,
    Ratcliff = 3,
    MatchDiff = 4,
    WordMatch = 5,
    FuzzyPercent = 6,
    Simil = 7,
};

double SmartMatch(const QString &first, const QString &second);
double WordMatch(const QString &first, const QString &second);
double FuzzyMatch(const QString &first, const QString &second);
float FuzzyPercent(const QString &first, const QString &second);
float Levenshtein(const QString &first, const QString &second);
float Ratcliff(const QString &first, const QString &second);
double MatchDiff(const QString &first, const QString &second);
// Our string-similarity library: Ratcliff/Obershelp over the texts compared
// without regard to case, 2 x common / (n + m) in double precision.
double Simil(const QString &first, const QString &second);

// The measure chosen by its number; 0 for an unknown number.
double CompareTexts(qint32 method, const QString &first, const QString &second);

// Characters that end a word in WordMatch; the search set-up writes them.
QString WordDelimiters();
void SetWordDelimiters(const QString &chars);
QString DefaultWordDelimiters();

} // namespace velmor
