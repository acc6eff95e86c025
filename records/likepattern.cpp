/*
 * Compiles a wildcard pattern into a row of tokens and tests whole texts against it. The
 * constructor parses once and raises the error for a malformed pattern; matches then walks tokens
 * and text side by side, asking matchesOne about one character at a time. Literals and set bounds
 * are folded while compiling, text characters while matching. Both sides must go through the same
 * fold, or matching without case breaks.
 */
#include "records/likepattern.h"

#include "platform/compat/errortrap.h"

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

[[noreturn]] void invalidPattern()
{
    throw RuntimeError(93, u"Invalid pattern string"_s);
}

} // namespace

char16_t LikePattern::fold(char16_t c) const
{
    return m_CaseSensitive ? c : QChar(c).toCaseFolded().unicode();
}

LikePattern::LikePattern(const QString &pattern, bool caseSensitive)
    : m_CaseSensitive(caseSensitive)
{
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = pattern.at(i).unicode();
        switch (c) {
        case u'?':
            m_Tokens.push_back({ Token::AnyChar });
            break;
        case u'#':
            m_Tokens.push_back({ Token::Digit });
            break;
        case u'*':
            // A run of stars collapses into one token: "a**b" becomes a, star, b.
            if (m_Tokens.empty() || m_Tokens.back().kind != Token::Star)
                m_Tokens.push_back({ Token::Star });
            break;
        case u'[': {
            const qsizetype close = pattern.indexOf(u']', i + 1);
            if (close < 0)
                invalidPattern();
            Token t { Token::Set };
            // The ranges of a set lie in one unbroken stretch of m_Ranges, so a start and a count
            // are enough to find them.
            t.first = static_cast<qsizetype>(m_Ranges.size());
            qsizetype k = i + 1;
            if (k < close && pattern.at(k) == u'!') {
                t.negated = true;
                ++k;
            }
            for (; k < close; ++k) {
                const char16_t from = fold(pattern.at(k).unicode());
                // A hyphen makes a range only between two characters. In "[a-]" k is 1 and close
                // is 3, so "a" and "-" are stored as two single characters.
                if (k + 2 < close && pattern.at(k + 1) == u'-') {
                    const char16_t to = fold(pattern.at(k + 2).unicode());
                    if (to < from)
                        invalidPattern();
                    m_Ranges.push_back({ from, to });
                    k += 2;
                } else {
                    m_Ranges.push_back({ from, from });
                }
            }
            t.count = static_cast<qsizetype>(m_Ranges.size()) - t.first;
            // "[]" stands for no character at all; "[!]" for any one.
            if (t.count > 0 || t.negated)
                m_Tokens.push_back(t);
            i = close;
            break;
        }
        default: {
            Token t { Token::Literal };
            t.ch = fold(c);
            m_Tokens.push_back(t);
        }
        }
    }
}

bool LikePattern::matchesOne(const Token &t, char16_t c) const
{
    switch (t.kind) {
    case Token::Literal:
        return fold(c) == t.ch;
    case Token::AnyChar:
        return true;
    case Token::Digit:
        return c >= u'0' && c <= u'9';
    case Token::Set: {
        const char16_t f = fold(c);
        bool in = false;
        for (qsizetype r = t.first; r < t.first + t.count && !in; ++r)
            in = f >= m_Ranges[static_cast<size_t>(r)].from && f <= m_Ranges[static_cast<size_t>(r)].to;
        // For "[!]" the loop finds nothing, in stays false, and false != true accepts the
        // character.
        return in != t.negated;
    }
    case Token::Star:
        break;
    }
    return false;
}

bool LikePattern::matches(QStringView text) const
{
    // Every token but "*" takes exactly one character, so going back to the
    // last star is enough: no exponential backtracking.
    const size_t nt = m_Tokens.size();
    const qsizetype n = text.size();
    size_t ti = 0;
    qsizetype si = 0;
    size_t starToken = SIZE_MAX;
    qsizetype starText = 0;
    while (si < n) {
        if (ti < nt && m_Tokens[ti].kind == Token::Star) {
            starToken = ti++;
            starText = si;
        } else if (ti < nt && matchesOne(m_Tokens[ti], text[si].unicode())) {
            ++ti;
            ++si;
        } else if (starToken != SIZE_MAX) {
            // The star takes one more character and the tokens after it start over. With "a*bc" on
            // "abbc", c fails at index 2, so b is tried again there and c then matches at index 3.
            ti = starToken + 1;
            si = ++starText;
        } else {
            return false;
        }
    }
    // Stars left at the end may stand for nothing, so "a*" accepts "a".
    while (ti < nt && m_Tokens[ti].kind == Token::Star)
        ++ti;
    return ti == nt;
}

} // namespace velmor
