/*
 * Reads RTF bytes in one pass into plain text and, on request, into runs of equal look. The loop
 * in run cuts the input at braces, backslashes and line ends; braces save and restore a
 * GroupState, and control handles what follows a backslash. Text bytes wait in m_bytes until
 * flushBytes decodes them together. Whatever changes the look or the group, or adds a character
 * directly, has to flush first, or the waiting bytes would get the wrong look or place.
 */
#include "platform/encoding/rtfreader.h"

#include "platform/compat/cp1252.h"

#include <vector>

namespace velmor {

namespace {

// The formatting that decides where one run ends and the next begins. The defaults are also what
// \plain restores; 24 half points are 12 points.
struct Look
{
    bool bold = false, italic = false, underline = false, strike = false;
    qint32 halfPoints = 24;
    qint32 color = 0; // index into the colour table, 0 = default
    bool operator==(const Look &) const = default;
};

// What a closing brace restores. An inner group starts as a copy of the outer one, so the groups
// inside a skipped one are skipped as well; colorTable alone is not passed on.
struct GroupState
{
    Look look;
    qint32 uc = 1;
    bool skip = false;
    bool colorTable = false;
};

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Tells whether the word opens a group whose content is left out of the text. The comparison is
// exact, so variants such as headerl need entries of their own.
bool isDestination(QByteArrayView w)
{
    static const char *const kSkipped[] = { "fonttbl", "stylesheet", "info", "pict", "object", "header",
        "footer", "headerl", "headerr", "headerf", "footerl", "footerr", "footerf", "listtable",
        "listoverridetable", "rsidtbl", "generator", "themedata", "colorschememapping", "datastore",
        "latentstyles", "xmlnstbl", "fldinst", "filetbl", "revtbl", "footnote", "annotation", "bkmkstart",
        "bkmkend", "pn", "nonshppict", "mmathPr", "shppict", "objdata", "field" };
    for (const char *s : kSkipped) {
        if (w == QByteArrayView(s))
            return true;
    }
    return false;
}

class Reader
{
public:
    Reader(QByteArrayView in, bool withRuns)
        : m_in(in)
        , m_withRuns(withRuns)
    {
        m_doc.text.reserve(in.size() / 2);
        // Stands for index 0 as long as no colour table has been read; -1 means no colour.
        m_colors.push_back(-1);
        m_stack.push_back(GroupState {});
    }

    RtfDocument run()
    {
        const qsizetype n = m_in.size();
        const char *p = m_in.data();
        qsizetype i = 0;
        while (i < n) {
            const char c = p[i];
            if (c == '{') {
                flushBytes();
                m_stack.push_back(m_stack.back());
                m_stack.back().colorTable = false;
                m_pendingSkip = 0;
                ++i;
            } else if (c == '}') {
                flushBytes();
                // The base state stays on the stack even with surplus closing braces, since
                // state() needs an element.
                if (m_stack.size() > 1)
                    m_stack.pop_back();
                m_pendingSkip = 0;
                ++i;
            } else if (c == '\\') {
                i = control(i);
            } else if (c == '\r' || c == '\n') {
                // Raw line ends are layout of the RTF source: they give no text and do not count
                // as fallback characters.
                ++i;
            } else {
                // A run of plain bytes at once.
                qsizetype j = i;
                while (j < n && p[j] != '{' && p[j] != '}' && p[j] != '\\' && p[j] != '\r' && p[j] != '\n')
                    ++j;
                plainBytes(p + i, j - i);
                i = j;
            }
        }
        // Flushing may still open or extend a run, so it has to come before closeRun measures the
        // length.
        flushBytes();
        closeRun();
        // The result is moved out, so a Reader serves for one run.
        return std::move(m_doc);
    }

private:
    GroupState &state() { return m_stack.back(); }

    void plainBytes(const char *s, qsizetype len)
    {
        if (state().colorTable) {
            // ";" ends an entry of the colour table.
            for (qsizetype k = 0; k < len; ++k) {
                // An entry without any colour word is stored as -1. With ";\red255\green0\blue0;"
                // index 0 becomes -1 and index 1 becomes 0xFF0000.
                if (s[k] == ';') {
                    m_colors.push_back(m_colorDefined ? qint32(m_color) : -1);
                    m_color = 0;
                    m_colorDefined = false;
                }
            }
            return;
        }
        while (len > 0 && m_pendingSkip > 0) {
            ++s;
            --len;
            --m_pendingSkip;
        }
        if (len <= 0 || state().skip)
            return;
        m_bytes.append(s, len);
    }

    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        append(Cp1252ToString(m_bytes));
        m_bytes.clear();
    }

    void append(const QString &s)
    {
        if (s.isEmpty())
            return;
        if (m_withRuns)
            noteLook();
        m_doc.text += s;
    }

    void append(QChar c)
    {
        if (m_withRuns)
            noteLook();
        m_doc.text += c;
    }

    // Must run before the text is appended, because the present text length becomes the start of
    // the new run. As looks are compared when text arrives, switching bold on and off again with
    // nothing in between does not split a run.
    void noteLook()
    {
        const Look &look = state().look;
        if (m_runOpen && look == m_runLook)
            return;
        closeRun();
        m_runLook = look;
        m_runStart = qint32(m_doc.text.size());
        m_runOpen = true;
    }

    void closeRun()
    {
        if (!m_runOpen)
            return;
        m_runOpen = false;
        const qint32 end = qint32(m_doc.text.size());
        if (end <= m_runStart)
            return;
        RtfRun r;
        r.start = m_runStart;
        r.length = end - m_runStart;
        r.bold = m_runLook.bold;
        r.italic = m_runLook.italic;
        r.underline = m_runLook.underline;
        r.strike = m_runLook.strike;
        r.halfPoints = m_runLook.halfPoints;
        // Index 0, an index beyond the table and an entry of -1 all leave the run without a colour
        // of its own.
        if (m_runLook.color > 0 && size_t(m_runLook.color) < m_colors.size()
            && m_colors[m_runLook.color] >= 0) {
            r.hasColor = true;
            r.rgb = quint32(m_colors[m_runLook.color]);
        }
        m_doc.runs.append(r);
    }

    void emitChar(QChar c)
    {
        if (state().skip || state().colorTable)
            return;
        flushBytes();
        append(c);
    }

    // Handles the control at the backslash at i and returns the position after it. Input that ends
    // within a \'XX escape or right after the backslash returns n, which ends the loop.
    qsizetype control(qsizetype i)
    {
        const qsizetype n = m_in.size();
        const char *p = m_in.data();
        if (i + 1 >= n)
            return n;
        const char d = p[i + 1];
        if (d == '\'') {
            if (i + 3 >= n)
                return n;
            bool ok = false;
            const int byte = QByteArray(p + i + 2, 2).toInt(&ok, 16);
            // The escaped byte counts as one fallback character. Otherwise it joins the plain
            // bytes and is decoded with them.
            if (m_pendingSkip > 0) {
                --m_pendingSkip;
            } else if (ok && !state().skip && !state().colorTable) {
                m_bytes.append(char(byte));
            }
            return i + 4;
        }
        if (!isLetter(d)) {
            if (d == '\\' || d == '{' || d == '}') {
                if (m_pendingSkip > 0)
                    --m_pendingSkip;
                else if (!state().skip && !state().colorTable)
                    m_bytes.append(d);
            } else if (d == '*') {
                // The mark skips the whole group, whichever word follows, until the closing brace
                // restores the outer state.
                state().skip = true;
            } else if (d == '~') {
                emitChar(QChar(0xA0));
            } else if (d == '_') {
                emitChar(QChar(0x2011));
            } else if (d == '\r' || d == '\n') {
                emitChar(QChar(u'\n')); // "\" before a line end is \par
            }
            // Other symbols, such as \-, are dropped together with their backslash.
            return i + 2;
        }
        qsizetype j = i + 1;
        // A word takes at most 33 letters; further ones are read as text.
        while (j < n && isLetter(p[j]) && j - i < 34)
            ++j;
        const QByteArrayView word(p + i + 1, j - i - 1);
        bool hasParam = false;
        qint64 param = 0;
        bool negative = false;
        if (j < n && p[j] == '-') {
            negative = true;
            ++j;
        }
        while (j < n && p[j] >= '0' && p[j] <= '9') {
            // Growth stops once the value reaches 100000000, so it stays below 10^9, while the
            // remaining digits are still consumed.
            if (param < 100000000)
                param = param * 10 + (p[j] - '0');
            hasParam = true;
            ++j;
        }
        if (negative)
            param = -param;
        // One blank belongs to the control word; a second one is text.
        if (j < n && p[j] == ' ')
            ++j;
        return word == "bin" ? skipBinary(j, hasParam ? param : 0) : handleWord(word, hasParam, param, j);
    }

    qsizetype skipBinary(qsizetype j, qint64 count)
    {
        // The data is bytes, not text: skipped whatever it holds.
        flushBytes();
        // j is already past the blank, so "\bin5 " skips exactly the five bytes after it. A
        // negative count skips nothing, and one past the end stops there.
        return qMin<qint64>(m_in.size(), j + qMax<qint64>(0, count));
    }

    qsizetype handleWord(QByteArrayView w, bool hasParam, qint64 param, qsizetype next)
    {
        // The references point into m_stack and stay valid because nothing called from here pushes
        // or pops a group.
        GroupState &st = state();
        Look &look = st.look;
        // \b and \b1 switch on, \b0 switches off.
        const bool on = !hasParam || param != 0;
        if (st.colorTable) {
            if (w == "red") {
                // Each mask clears just its own byte, so the three parts may come in any order.
                // Other words inside the table are ignored.
                m_color = (m_color & 0x00FFFF) | (quint32(param & 0xFF) << 16);
                m_colorDefined = true;
            } else if (w == "green") {
                m_color = (m_color & 0xFF00FF) | (quint32(param & 0xFF) << 8);
                m_colorDefined = true;
            } else if (w == "blue") {
                m_color = (m_color & 0xFFFF00) | quint32(param & 0xFF);
                m_colorDefined = true;
            }
            return next;
        }
        if (w == "colortbl") {
            flushBytes();
            st.colorTable = true;
            // The table brings its own entry 0, so the initial one has to go or every index would
            // be off by one.
            m_colors.clear();
            return next;
        }
        if (isDestination(w)) {
            flushBytes();
            st.skip = true;
            return next;
        }
        if (w == "par" || w == "line" || w == "sect" || w == "page" || w == "row") {
            emitChar(QChar(u'\n'));
        } else if (w == "tab" || w == "cell") {
            emitChar(QChar(u'\t'));
        } else if (w == "u" && hasParam) {
            emitChar(QChar(char16_t(param < 0 ? param + 65536 : param)));
            m_pendingSkip = st.uc;
            return next;
        } else if (w == "uc" && hasParam) {
            st.uc = qint32(qBound(qint64(0), param, qint64(16)));
        } else if (w == "b" || w == "i" || w == "ul" || w == "strike" || w == "ulnone" || w == "plain"
            || w == "fs" || w == "cf") {
            // The waiting bytes were written under the old look, so they go out before it changes.
            flushBytes();
            if (w == "b")
                look.bold = on;
            else if (w == "i")
                look.italic = on;
            else if (w == "ul")
                look.underline = on;
            else if (w == "ulnone")
                look.underline = false;
            else if (w == "strike")
                look.strike = on;
            else if (w == "fs")
                look.halfPoints = hasParam && param > 0 ? qint32(qMin<qint64>(param, 3200)) : 24;
            else if (w == "cf")
                look.color = qint32(qBound(qint64(0), param, qint64(1 << 20)));
            else
                look = Look {};
        } else if (w == "emdash") {
            emitChar(QChar(0x2014));
        } else if (w == "endash") {
            emitChar(QChar(0x2013));
        } else if (w == "lquote") {
            emitChar(QChar(0x2018));
        } else if (w == "rquote") {
            emitChar(QChar(0x2019));
        } else if (w == "ldblquote") {
            emitChar(QChar(0x201C));
        } else if (w == "rdblquote") {
            emitChar(QChar(0x201D));
        } else if (w == "bullet") {
            emitChar(QChar(0x2022));
        }
        // A control word counts as one fallback character after \uN.
        if (m_pendingSkip > 0)
            --m_pendingSkip;
        return next;
    }

    // A view, not a copy: the caller's bytes must stay alive while the Reader works.
    QByteArrayView m_in;
    bool m_withRuns;
    RtfDocument m_doc;
    std::vector<GroupState> m_stack;
    // Colours as 0xRRGGBB, or -1 for an entry without one, hence the signed type.
    std::vector<qint64> m_colors;
    quint32 m_color = 0;
    bool m_colorDefined = false;
    // Bytes not yet decoded; they belong directly after the end of m_doc.text.
    QByteArray m_bytes;
    qint32 m_pendingSkip = 0;
    bool m_runOpen = false;
    Look m_runLook;
    qint32 m_runStart = 0;
};

} // namespace

// Without withRuns no run is ever opened, so the list of runs stays as it was constructed and the
// text is the same.
RtfDocument ReadRtf(QByteArrayView rtf, bool withRuns)
{
    return Reader(rtf, withRuns).run();
}

} // namespace velmor
