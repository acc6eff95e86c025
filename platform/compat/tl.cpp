/*
 * Fetches interface texts by id and fills in their parameters. TLList asks the installed lookup,
 * falls back to the default text when the id is not positive or the answer is empty, and passes
 * the result through ExpandPlaceholders. The lookup is shared by all threads and guarded by a
 * mutex.
 */
#include "platform/compat/tl.h"

#include <QMutex>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

QMutex g_lookupLock;
TextLookup g_lookup;

} // namespace

TextLookup SetTextLookup(TextLookup lookup)
{
    QMutexLocker lock(&g_lookupLock);
    TextLookup previous = std::move(g_lookup);
    g_lookup = std::move(lookup);
    return previous;
}

QString tlArg(double d)
{
    return QString::number(d, 'g', 15);
}

QString ExpandPlaceholders(const QString &text, const QStringList &params)
{
    QString out;
    out.reserve(text.size() + 16);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'%' || i + 1 >= n) {
            out += c;
            continue;
        }
        const QChar next = text.at(i + 1);
        if (next == u'!') {
            out += u"\r\n"_s;
            ++i;
            continue;
        }
        // The longest run of digits that names an existing parameter.
        qsizetype best = 0;
        qsizetype bestLen = 0;
        qsizetype value = 0;
        // With one parameter "%10" keeps best = 1 after the first digit, and 10 is too large to
        // replace it, so the 0 stays as text; with ten parameters it names the tenth. Nine digits
        // at most keep the value far from overflow.
        for (qsizetype j = i + 1; j < n && text.at(j) >= u'0' && text.at(j) <= u'9' && j - i <= 9; ++j) {
            value = value * 10 + (text.at(j).unicode() - u'0');
            if (value >= 1 && value <= params.size()) {
                best = value;
                bestLen = j - i;
            }
        }
        if (bestLen == 0) {
            out += c;
            continue;
        }
        out += params.at(best - 1);
        i += bestLen;
    }
    return out;
}

QString TLList(qint32 id, const QString &defaultText, const QStringList &params)
{
    QString text;
    if (id > 0) {
        // The lookup is copied under the lock and called after it is released, so a callback that
        // itself calls TL or SetTextLookup can't deadlock on this non-recursive mutex.
        TextLookup lookup;
        {
            QMutexLocker lock(&g_lookupLock);
            lookup = g_lookup;
        }
        if (lookup)
            text = lookup(id);
    }
    if (text.isEmpty())
        text = defaultText;
    return ExpandPlaceholders(text, params);
}

} // namespace velmor
