#pragma once

#include <QString>

#include <vector>

namespace velmor {

// A wildcard pattern compiled once: "?" one character, "*" any run, "#" one
// digit, "[list]" / "[!list]" one character of (not of) the list with "a-z"
// ranges; inside brackets "*", "?", "#" and "[" stand for themselves. The
// whole text must match. A malformed pattern (an unclosed "[" or a falling
// range) throws RuntimeError 93 when compiled.
class LikePattern
{
public:
    LikePattern() = default;
    LikePattern(const QString &pattern, bool caseSensitive);

    bool matches(QStringView text) const;

private:
    struct Range
    {
        char16_t from, to;
    };
    struct Token
    {
        enum Kind { Literal, AnyChar, Digit, Star, Set } kind;
        char16_t ch = 0;
        bool negated = false;
        qsizetype first = 0, count = 0; // into m_Ranges
    };
    bool matchesOne(const Token &t, char16_t c) const;
    char16_t fold(char16_t c) const;

    std::vector<Token> m_Tokens;
    std::vector<Range> m_Ranges;
    bool m_CaseSensitive = true;
};

} // namespace velmor
