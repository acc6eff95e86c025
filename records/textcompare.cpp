/*
 * Scores how alike two names are by eight measures, called directly or through CompareTexts. A
 * measure first turns away empty input with 0, then usually maps case, and hands the texts to its
 * helper: commonRuns for the gestalt measures, pFuzzyMatch or the FuzzyAlg passes for the fuzzy
 * ones, pStripMatches followed by pFindDiffsB for MatchDiff. The measure then divides the helper's
 * count by a length or a number of tries. The word delimiters are the one piece of shared state;
 * everything else works on its arguments.
 */
#include "records/textcompare.h"
#include "platform/compat/vbtrim.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Read afresh by each WordMatch call and not locked here, so SetWordDelimiters must not run while
// another thread compares.
QString g_wordDelimiters = DefaultWordDelimiters();

// Case mapping one code unit at a time, so a text keeps its length (the
// measures divide by the lengths of the texts as given).
template<QChar (QChar::*Map)() const noexcept> QString mapChars(const QString &s)
{
    // Uninitialized storage will do because the loop writes each unit before out is read.
    QString out(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = (s.at(i).*Map)();
    return out;
}

// A sharp s stays one unit here, where QString::toUpper would make it SS and change the length.
QString upperChars(const QString &s)
{
    return mapChars<&QChar::toUpper>(s);
}
QString lowerChars(const QString &s)
{
    return mapChars<&QChar::toLower>(s);
}
// Folding also unites forms that lower-casing keeps apart, such as the Greek final sigma and the
// ordinary one.
QString foldChars(const QString &s)
{
    return mapChars<&QChar::toCaseFolded>(s);
}

// Total length of the common runs of a[s1..e1) and b[s2..e2): the longest run
// (first by start in a, then in b, among equal lengths), then the same on the
// parts after and before it. Shared by the gestalt measures.
qsizetype commonRuns(
    const char16_t *a, qsizetype s1, qsizetype e1, const char16_t *b, qsizetype s2, qsizetype e2)
{
    // The ends are exclusive, so an empty part on either side stops the recursion.
    if (s1 >= e1 || s2 >= e2)
        return 0;
    qsizetype best = 0, i0 = 0, j0 = 0;
    // Both loops stop once the rest is too short to beat best, and the strict comparison below
    // keeps the first of several equally long runs.
    for (qsizetype i = s1; i < e1 && e1 - i > best; ++i) {
        for (qsizetype j = s2; j < e2 && e2 - j > best; ++j) {
            qsizetype k = 0;
            while (i + k < e1 && j + k < e2 && a[i + k] == b[j + k])
                ++k;
            if (k > best) {
                best = k;
                i0 = i;
                j0 = j;
            }
        }
    }
    if (best == 0)
        return 0;
    // abcde against abXde finds ab first, then de in the parts after it, nothing before it: 2 + 2
    // = 4. Both parts exclude the run just counted, so they shrink and no unit counts twice.
    return best + commonRuns(a, i0 + best, e1, b, j0 + best, e2) + commonRuns(a, s1, i0, b, s2, j0);
}

qsizetype commonRuns(const QString &a, const QString &b)
{
    // The pointers refer to the storage of a and b, which must stay unchanged and alive until the
    // call returns.
    return commonRuns(reinterpret_cast<const char16_t *>(a.utf16()), 0, a.size(),
        reinterpret_cast<const char16_t *>(b.utf16()), 0, b.size());
}

// Delimiters in a row or at either end yield no empty words, so a text made only of delimiters
// gives an empty list.
QStringList splitWords(const QString &text, const QString &delimiters)
{
    QStringList words;
    QString current;
    for (QChar c : text) {
        if (delimiters.contains(c)) {
            if (!current.isEmpty())
                words << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last word has no delimiter behind it to push it into the list.
    if (!current.isEmpty())
        words << current;
    return words;
}

// --- FuzzyMatch ---

qsizetype indexFrom(const QString &s, QChar c, qsizetype from)
{
    return from < s.size() ? s.indexOf(c, from) : -1;
}

// Whether v is among P[0..upto]; entries not yet written still hold 0, so
// position 0 counts as taken from the start.
bool pIsInArray(const std::vector<qsizetype> &P, qsizetype upto, qsizetype v)
{
    for (qsizetype k = 0; k <= upto; ++k) {
        if (P[static_cast<size_t>(k)] == v)
            return true;
    }
    return false;
}

// Adds up, for each unit of L, how near its partner in S lies, and divides by the last index n
// rather than the length. L must have at least two units, or n would be 0. For ABD against ABC the
// A finds position 0 taken and no other A, B scores 1 and D is missing, so the result is 1 / 2 =
// 0.5.
double pFuzzyMatch(const QString &L, const QString &S)
{
    const qsizetype n = L.size() - 1;
    std::vector<qsizetype> P(static_cast<size_t>(n) + 1, 0);
    const double step = 1.0 / static_cast<double>(n + 1);
    double sum = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        const QChar c = L.at(i);
        qsizetype p = S.indexOf(c);
        // A p of -1 is never stored in P, so a unit missing from S skips the second search.
        if (pIsInArray(P, i, p)) {
            qsizetype start = p + 1;
            while (start < n) {
                p = indexFrom(S, c, start);
                if (!pIsInArray(P, i, start) && p != -1)
                    break;
                ++start;
            }
        }
        if (p != -1) {
            P[static_cast<size_t>(i)] = p;
            // A partner at the same index adds a full 1; each place of shift costs one step, 0.25
            // for an L of four units.
            sum += 1.0 - static_cast<double>(std::llabs(p - i)) * step;
        }
    }
    return sum / static_cast<double>(n);
}

// --- FuzzyPercent ---

struct FuzzyCount
{
    // Both passes, and both directions where they run, add to the same two numbers, so the final
    // quotient weighs each attempt equally.
    int matches = 0;
    int possible = 0;
};

// Walks x and looks for each unit in y just behind the previous position. A hit up to three places
// further on is accepted and moves the position there. After a miss the position still advances by
// one, so a single odd unit does not put the rest out of step.
void FuzzyAlg1(const QString &x, const QString &y, FuzzyCount &count)
{
    count.possible += static_cast<int>(x.size());
    qsizetype pos = 0; // 1-based, 0 none
    for (QChar c : x) {
        const qsizetype expected = pos + 1;
        // expected is 1-based, hence the - 1 for the search and the + 1 on its result, which turns
        // "not found" into 0.
        pos = expected <= y.size() ? y.indexOf(c, expected - 1) + 1 : 0;
        if (pos == 0)
            pos = expected;
        else if (pos > expected + 3)
            pos = expected;
        else
            ++count.matches;
    }
}

// Cuts x into blocks of 2, 3 and so on up to its whole length and counts those found anywhere in
// y. A remainder shorter than the block is left out: seven units give two blocks of three, at 0
// and 3.
void FuzzyAlg2(const QString &x, const QString &y, FuzzyCount &count)
{
    const qsizetype len = x.size();
    for (qsizetype n = 2; n <= len; ++n) {
        count.possible += static_cast<int>(len / n);
        // Each block length starts from an unmarked copy, as hits of one length must not hide
        // those of the next.
        QString w = y;
        for (qsizetype start = 0; start <= len - n; start += n) {
            const qsizetype at = w.indexOf(QStringView(x).mid(start, n));
            if (at >= 0) {
                ++count.matches;
                // Blanking a hit stops an equal later block from claiming it again, and keeps the
                // units on both sides from joining into a run that y does not have.
                for (qsizetype k = 0; k < n; ++k)
                    w[at + k] = QChar(0);
            }
        }
    }
}

// --- MatchDiff ---

struct Range
{
    qsizetype s1, e1, s2, e2; // 0-based, ends inclusive
};

// Longest common run of A[s1..e1] and B[s2..e2]; a range of A with fewer than
// two positions is never scanned.
qsizetype pSeekMatchB(const QString &A, const QString &B, const Range &r, qsizetype &m1, qsizetype &m2)
{
    // m1 and m2 are written only when a run is found, so a caller may use them only if the result
    // is above 0.
    qsizetype L = 0;
    for (qsizetype j = r.s2; j <= r.e2; ++j) {
        qsizetype i = r.s1;
        while (i < r.e1) {
            while (i < r.e1 && A.at(i) != B.at(j))
                ++i;
            qsizetype k = j;
            // i and k are still inside their ranges on entry; the break leaves before either is
            // read past its end.
            while (B.at(k) == A.at(i)) {
                ++i;
                ++k;
                if (i > r.e1 || k > r.e2)
                    break;
            }
            if (k - j > L) {
                L = k - j;
                m2 = j;
                m1 = i - L;
            }
            // From i on, A holds e1 - i + 1 units, so the scan goes on only while a run longer
            // than L could still fit.
            if (!(L <= r.e1 - i))
                break;
        }
        // Later starts in B have at most e2 - j units left and cannot beat L.
        if (L + j > r.e2)
            break;
    }
    return L;
}

// Counts the units of A that have no partner: the longest run splits the range, and the parts
// before and behind it are counted the same way. Units left over in B are not counted. For aXb
// against aYb only X remains, giving 1.
qsizetype pFindDiffsB(const QString &A, const QString &B, const Range &r)
{
    qsizetype m1 = 0, m2 = 0;
    const qsizetype L = pSeekMatchB(A, B, r, m1, m2);
    if (L > 0) {
        return pFindDiffsB(A, B, { r.s1, m1 - 1, r.s2, m2 - 1 })
            + pFindDiffsB(A, B, { m1 + L, r.e1, m2 + L, r.e2 });
    }
    // Where prefix and suffix overlap (aba against abba) the range is
    // inverted; nothing of A is left over then.
    return std::max<qsizetype>(0, r.e1 - r.s1 + 1);
}

// Cuts off the common start, then the common end. An e1 of -1 marks A as used up, an e2 of -1
// marks B, and MatchDiff chooses its case by these marks.
Range pStripMatches(const QString &A, const QString &B)
{
    const qsizetype shorter = std::min(A.size(), B.size());
    qsizetype p = 0;
    while (p < shorter && A.at(p) == B.at(p))
        ++p;
    Range r { p, A.size() - 1, p, B.size() - 1 };
    if (p == A.size()) {
        r.e1 = -1;
    } else if (p == B.size()) {
        r.e2 = -1;
    } else {
        // The end is compared back to index 0, not just to p, so it may run into the common start;
        // aba against abba leaves s1 = 2 and e1 = 0.
        while (r.e1 >= 0 && r.e2 >= 0 && A.at(r.e1) == B.at(r.e2)) {
            --r.e1;
            --r.e2;
        }
    }
    return r;
}

} // namespace

QString DefaultWordDelimiters()
{
    return u" ,_.;-"_s;
}

QString WordDelimiters()
{
    return g_wordDelimiters;
}

void SetWordDelimiters(const QString &chars)
{
    g_wordDelimiters = chars;
}

double SmartMatch(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return 0;
    const QString a = upperChars(first), b = upperChars(second);
    // The search would also reach 1 for equal texts, so this only saves the work.
    if (a == b)
        return 1;
    const double c = static_cast<double>(commonRuns(a, b));
    // Dividing by the lengths as given is right because upperChars keeps them.
    return 2.0 * c / static_cast<double>(first.size() + second.size());
}

double WordMatch(const QString &first, const QString &second)
{
    // Outer blanks go before the split, since with delimiters that hold no space they would stay
    // part of a word.
    const QString a = VbTrim(lowerChars(first)), b = VbTrim(lowerChars(second));
    if (a.isEmpty() || b.isEmpty())
        return 0;
    const QStringList wa = splitWords(a, g_wordDelimiters);
    if (wa.isEmpty())
        return 0;
    const QStringList wb = splitWords(b, g_wordDelimiters);
    if (wb.isEmpty())
        return 0;
    // On equal counts the first text supplies the longer list, so swapping the texts can change
    // the score.
    const QStringList &longer = wa.size() >= wb.size() ? wa : wb;
    const QStringList &shorter = wa.size() >= wb.size() ? wb : wa;
    std::vector<bool> used(static_cast<size_t>(shorter.size()), false);
    qsizetype matches = 0;
    for (const QString &w : longer) {
        // The scan goes on after a hit, so one word takes all equal unused words of the shorter
        // list: "a b" against "a a" scores 2 / 2.
        for (qsizetype k = 0; k < shorter.size(); ++k) {
            if (!used[static_cast<size_t>(k)] && shorter.at(k) == w) {
                used[static_cast<size_t>(k)] = true;
                ++matches;
            }
        }
        if (matches == shorter.size())
            break;
    }
    return static_cast<double>(matches) / static_cast<double>(longer.size());
}

double FuzzyMatch(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return 0;
    // Two single units would make the divisor in pFuzzyMatch 0. They are compared here as written,
    // with regard to case.
    if (first.size() == 1 && second.size() == 1)
        return first == second ? 1 : 0;
    const bool firstLonger = first.size() > second.size();
    const QString L = upperChars(firstLonger ? first : second);
    const QString S = upperChars(firstLonger ? second : first);
    // Position 0 can be used twice, which lifts the sum above n: "aa" against itself gives (1 +
    // 0.5) / 1 = 1.5 and comes out as 0.5.
    double v = pFuzzyMatch(L, S);
    if (v > 1)
        v -= 1;
    return v;
}

float FuzzyPercent(const QString &first, const QString &second)
{
    const QString a = lowerChars(VbTrim(first)), b = lowerChars(VbTrim(second));
    if (a.isEmpty() || b.isEmpty())
        return 0;
    if (a == b)
        return 1;
    // Only the first text is tested for this, so the order of the arguments matters. With two
    // units or more, possible cannot stay 0.
    if (a.size() < 2)
        return 0;
    FuzzyCount count;
    FuzzyAlg1(a, b, count);
    // The way back runs only when the first text is the shorter one, so that the extra units of
    // the second count as attempts too.
    if (a.size() < b.size())
        FuzzyAlg1(b, a, count);
    FuzzyAlg2(a, b, count);
    if (a.size() < b.size())
        FuzzyAlg2(b, a, count);
    // The quotient is formed in double and rounded to single precision once, at the end.
    return static_cast<float>(static_cast<double>(count.matches) / static_cast<double>(count.possible));
}

float Levenshtein(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return 0;
    const QString A = lowerChars(first), B = lowerChars(second);
    const qsizetype n = A.size(), m = B.size();
    // Two rows of the table are enough for the distance.
    std::vector<qint32> prev(static_cast<size_t>(m) + 1), cur(static_cast<size_t>(m) + 1);
    // Turning an empty start of A into the first j units of B takes j insertions.
    for (qsizetype j = 0; j <= m; ++j)
        prev[static_cast<size_t>(j)] = static_cast<qint32>(j);
    for (qsizetype i = 1; i <= n; ++i) {
        cur[0] = static_cast<qint32>(i);
        for (qsizetype j = 1; j <= m; ++j) {
            const size_t jj = static_cast<size_t>(j);
            // Equal units cost nothing; otherwise the cheapest of deletion, insertion and
            // replacement is taken, in that order in the list, plus 1.
            if (A.at(i - 1) == B.at(j - 1))
                cur[jj] = prev[jj - 1];
            else
                cur[jj] = 1 + std::min({ prev[jj], cur[jj - 1], prev[jj - 1] });
        }
        // After the swap prev holds the row just finished, which is why the distance is read from
        // prev and not from cur.
        std::swap(prev, cur);
    }
    const double d = prev[static_cast<size_t>(m)];
    return static_cast<float>(1.0 - d / static_cast<double>(std::max(n, m)));
}

float Ratcliff(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return 0;
    // Only texts equal as written leave here; a difference in case alone still reaches 1 through
    // the runs.
    if (first == second)
        return 1;
    const double k = 2.0 * static_cast<double>(commonRuns(lowerChars(first), lowerChars(second)));
    return static_cast<float>(k / static_cast<double>(first.size() + second.size()));
}

// Compares with regard to case and scores the share of the first text that has a partner in the
// second, so it is not symmetric.
double MatchDiff(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return 0;
    const Range r = pStripMatches(first, second);
    qsizetype D = 0;
    if (r.e1 == -1 && r.e2 > 0)
        D = 0; // the first text lies wholly at the start or end of the second
    else if (r.e2 == -1 && r.e1 > 0)
        D = r.e1 - r.s1 + 1;
    else
        D = pFindDiffsB(first, second, r);
    const double n = static_cast<double>(first.size()), m = static_cast<double>(second.size());
    // Nothing of the first text is left over, so the lengths decide: abc against abcdef gives 3 /
    // 6 = 0.5.
    if (D == 0)
        return std::min(n, m) / std::max(n, m);
    return 1.0 - static_cast<double>(D) / n;
}

double Simil(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return 0;
    // Works as Ratcliff does, but on folded texts and without rounding to single precision.
    const double k = 2.0 * static_cast<double>(commonRuns(foldChars(first), foldChars(second)));
    return k / static_cast<double>(first.size() + second.size());
}

double CompareTexts(qint32 method, const QString &first, const QString &second)
{
    switch (static_cast<TextCompareMethod>(method)) {
    case TextCompareMethod::SmartMatch:
        return SmartMatch(first, second);
    case TextCompareMethod::FuzzyMatch:
        return FuzzyMatch(first, second);
    case TextCompareMethod::Levenshtein:
        // Widening to double keeps the single-precision value, so a threshold sees the rounded
        // number.
        return Levenshtein(first, second);
    case TextCompareMethod::Ratcliff:
        return Ratcliff(first, second);
    case TextCompareMethod::MatchDiff:
        return MatchDiff(first, second);
    case TextCompareMethod::WordMatch:
        return WordMatch(first, second);
    case TextCompareMethod::FuzzyPercent:
        return FuzzyPercent(first, second);
    case TextCompareMethod::Simil:
        return Simil(first, second);
    }
    // A number without an enumerator matches no case and ends here.
    return 0;
}

} // namespace velmor
