/*
 * Decides whether a folder or file is caught by one of two process-wide pattern lists. Patterns
 * are appended first, then Init_All_Filters lower-cases, expands, compiles and compacts them, and
 * only then do the two check functions give proper answers, as they just read the prepared
 * entries. The lists are shared without a lock, so preparing must not overlap checking. The
 * remaining functions match a single pattern or escape the wildcard characters in a text.
 */
#include "records/wildcardfilters.h"

#include "platform/compat/errortrap.h"
#include "platform/files/filename.h"
#include "platform/files/pathhelpers.h"

#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kModule = u"modFilter"_s;

bool isWildcardChar(QChar c)
{
    return c == u'*' || c == u'?' || c == u'#' || c == u'[';
}

// Variable names are found without regard to case, as the patterns may have
// been lower-cased before.
bool lookupVariable(const QString &name, QString &value)
{
    // The name as written is tried first, so it wins over a variable that differs only in case. A
    // variable set to an empty value counts as found.
    const QByteArray exact = FileNameToBytes(name);
    if (qEnvironmentVariableIsSet(exact.constData())) {
        value = FileNameFromBytes(qgetenv(exact.constData()));
        return true;
    }
    for (char **e = environ; e && *e; ++e) {
        const char *eq = std::strchr(*e, '=');
        if (!eq)
            continue;
        // The name ends at the first "="; whatever follows, further "=" included, is the value.
        const QString key = FileNameFromBytes(QByteArrayView(*e, eq - *e));
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            value = FileNameFromBytes(QByteArrayView(eq + 1));
            return true;
        }
    }
    return false;
}

// %NAME% becomes the variable's value; unknown names stay as written.
QString expandVariables(const QString &text)
{
    if (!text.contains(u'%'))
        return text;
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'%', i);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'%', open + 1);
        // Without a second "%" there is no name, and the rest is copied as it stands.
        if (close < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        const QString name = text.mid(open + 1, close - open - 1);
        QString value;
        // "%%" holds an empty name and stays as two percent signs.
        if (!name.isEmpty() && lookupVariable(name, value))
            out += value;
        else
            out += QStringView(text).mid(open, close - open + 1);
        // The search goes on behind the closing "%" of the original text, so a "%" inside an
        // inserted value is not expanded again.
        i = close + 1;
    }
    return out;
}

// Prepares one list in place. The first loop rewrites and compiles the patterns, the second drops
// the entries that are switched off, including those whose compilation failed in the first.
void prepare(FilterList &list, bool folderList)
{
    // Compiled runs parallel to Patterns; an entry without a value is a plain pattern or one that
    // did not compile.
    list.Compiled.assign(static_cast<size_t>(list.Patterns.size()), std::nullopt);
    for (qsizetype i = 0; i < list.Count && i < list.Patterns.size(); ++i) {
        QString p = list.Patterns.at(i);
        // Lower-casing comes before the expansion, so variable values keep their case.
        if (list.CaseSensitive == 0)
            p = p.toLower();
        p = expandVariables(p);
        // The kind was fixed by append from the pattern as written; a "/" brought in by a variable
        // does not turn a name into a path.
        const qint32 kind = list.Kinds.value(i);
        // A folder pattern written with a trailing "/" would match neither the
        // folder nor anything below it.
        if (folderList && kind == FilterPlainPath)
            p = RemoveBackslash(p);
        list.Patterns[i] = p;
        if (kind == FilterWildcardName || kind == FilterWildcardPath) {
            try {
                list.Compiled[static_cast<size_t>(i)] = LikePattern(p, list.CaseSensitive != 0);
            } catch (...) {
                // The exception ends here, so one malformed pattern does not keep the others from
                // being prepared.
                ErrorTrap trap(u"Init_All_Filters"_s, kModule,
                    { [i] { return QVariant(qint32(i)); }, [p] { return QVariant(p); } });
                trap.at(20);
                trap.report(std::current_exception());
                list.Enabled[i] = false;
            }
        }
    }
    // After a removal i stays put, because the next entry has moved into its place: of three
    // entries with the second off, the third becomes number 1 and Count 2. The four lists must
    // shift together, and the blanks added at the end keep their lengths.
    for (qsizetype i = 0; i < list.Count;) {
        if (list.Enabled.value(i)) {
            ++i;
            continue;
        }
        list.Patterns.removeAt(i);
        list.Enabled.removeAt(i);
        list.Kinds.removeAt(i);
        list.Compiled.erase(list.Compiled.begin() + i);
        list.Patterns.append(QString());
        list.Enabled.append(false);
        list.Kinds.append(0);
        list.Compiled.emplace_back();
        --list.Count;
    }
}

bool equalText(const QString &a, const QString &b, bool caseSensitive)
{
    return caseSensitive ? a == b : a.compare(b, Qt::CaseInsensitive) == 0;
}

// The folder lies below the pattern's folder.
bool below(const QString &path, const QString &pattern, bool caseSensitive)
{
    // The closing "/" keeps /data/temp from covering /data/temporary, and the length test leaves
    // out the folder itself.
    const QString prefix = pattern.endsWith(u'/') ? pattern : pattern + u'/';
    return path.size() > prefix.size()
        && path.startsWith(prefix, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// The pointer refers into the list and holds only until Compiled changes.
const LikePattern *compiledAt(const FilterList &list, qsizetype i)
{
    const size_t k = static_cast<size_t>(i);
    return k < list.Compiled.size() && list.Compiled[k] ? &*list.Compiled[k] : nullptr;
}

} // namespace

// WildcardsAsText must be set before this call, since the kind is stored here. New entries go
// behind any blanks left by an earlier preparation, so a list is cleared before it is collected
// anew.
void FilterList::append(const QString &pattern)
{
    Patterns.append(pattern);
    Enabled.append(true);
    Kinds.append(FilterTyp_Festlegen(pattern, WildcardsAsText));
    ++Count;
    // Preparing lowers Count but not Collected, which goes on telling how many patterns were put
    // in.
    ++Collected;
}

// Empties the entries only; the case, subfolder and wildcard settings stay as they are.
void FilterList::clear()
{
    Patterns.clear();
    Enabled.clear();
    Kinds.clear();
    Compiled.clear();
    Count = 0;
    Collected = 0;
}

// The list is created on the first call, and each caller gets a reference to the same object.
FilterList &FileFilters()
{
    static FilterList list;
    return list;
}

FilterList &FolderFilters()
{
    static FilterList list;
    return list;
}

qint32 FilterTyp_Festlegen(const QString &pattern, quint8 wildcardsAsText)
{
    // "[" alone does not make a wildcard pattern: [abc] is a plain name.
    const bool wildcard = wildcardsAsText == 0
        && (pattern.contains(u'*') || pattern.contains(u'?') || pattern.contains(u'#'));
    const bool path = pattern.contains(u'/');
    if (wildcard)
        return path ? FilterWildcardPath : FilterWildcardName;
    return path ? FilterPlainPath : FilterPlainName;
}

void Init_All_Filters()
{
    prepare(FileFilters(), false);
    prepare(FolderFilters(), true);
}

qint32 Check_Filter_Ordner(const QString &name, const QString &path)
{
    const FilterList &list = FolderFilters();
    const bool cs = list.CaseSensitive != 0;
    const QString n = cs ? name : name.toLower();
    // The trailing "/" goes from the path just as it went from the plain path patterns, so both
    // spellings of a folder meet.
    const QString p = RemoveBackslash(cs ? path : path.toLower());
    for (qsizetype i = 0; i < list.Count; ++i) {
        const QString &pattern = list.Patterns.at(i);
        const LikePattern *compiled = compiledAt(list, i);
        switch (list.Kinds.at(i)) {
        case FilterPlainName:
            if (equalText(n, pattern, cs))
                return -1;
            break;
        case FilterPlainPath:
            // Subfolders are covered for plain paths only; a wildcard path must match the folder's
            // own path.
            if (equalText(p, pattern, cs) || (list.IncludeSubfolders == 1 && below(p, pattern, cs)))
                return -1;
            break;
        case FilterWildcardName:
            if (compiled && compiled->matches(n))
                return -1;
            break;
        case FilterWildcardPath:
            if (compiled && compiled->matches(p))
                return -1;
            break;
        }
    }
    return 0;
}

qint32 Check_Filter_Dateien(const QString &name, const QString &path)
{
    const FilterList &list = FileFilters();
    if (list.Collected == 0)
        return 0;
    const bool cs = list.CaseSensitive != 0;
    const QString n = cs ? name : name.toLower();
    const QString p = cs ? path : path.toLower();
    for (qsizetype i = 0; i < list.Count; ++i) {
        const QString &pattern = list.Patterns.at(i);
        const qint32 kind = list.Kinds.at(i);
        // Name patterns see only the name and path patterns the full path, so a pattern without
        // "/" works in any folder.
        const QString &subject = kind == FilterPlainName || kind == FilterWildcardName ? n : p;
        if (kind == FilterPlainName || kind == FilterPlainPath) {
            if (equalText(subject, pattern, cs))
                return -1;
        } else if (const LikePattern *compiled = compiledAt(list, i);
                   compiled && compiled->matches(subject)) {
            return -1;
        }
    }
    return 0;
}

// The pattern is compiled anew on each call, whereas the lists keep theirs in Compiled.
bool LikeText(const QString &text, const QString &pattern)
{
    return LikePattern(pattern, false).matches(text);
}

bool LikeBinary(const QString &text, const QString &pattern)
{
    return LikePattern(pattern, true).matches(text);
}

bool EqualsBinary(const QString &text, const QString &other)
{
    return text == other;
}

// Puts each wildcard character in a class of its own, which matches just that character: f#1
// becomes f[#]1. A "]" needs no escape, as it has a meaning only after "[".
QString EscapeWildcards(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (isWildcardChar(c)) {
            out += u'[';
            out += c;
            out += u']';
        } else {
            out += c;
        }
    }
    return out;
}

QString UnescapeWildcards(const QString &text)
{
    if (text.size() < 3)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // Only a bracket pair around exactly one wildcard character is undone; [a] and [ab] stay.
        // The length test must come first, as two units ahead are read.
        if (i + 2 < text.size() && text.at(i) == u'[' && isWildcardChar(text.at(i + 1))
            && text.at(i + 2) == u']') {
            out += text.at(i + 1);
            i += 3;
        } else {
            out += text.at(i);
            ++i;
        }
    }
    return out;
}

} // namespace velmor
