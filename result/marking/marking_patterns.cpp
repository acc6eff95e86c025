/*
 * Checks or unchecks files in the duplicate groups by comparing their size with a typed limit, or
 * their name or path with a typed wildcard pattern. Each rule asks in a loop until the input is
 * usable or the user gives up, then hands runFrame a Frame with the undo and wait texts and a
 * lambda. The lambda only notes in wanted which rows should change; the walk, the changes and the
 * undo step belong to runFrame. Accepted input stays in members and is offered again next time.
 */
#include "result/marking/marking.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "records/wildcardfilters.h"
#include "result/marking/markinghost.h"
#include "result/view/resultwindowhost.h"

#include <cmath>

namespace velmor {

using namespace Qt::StringLiterals;

// Turns typed text into a fixed-point number with four decimals, so 1234.56 gives 12345600. The
// given locale is tried first and decides ambiguous text: in German "1.234" is 1234, while
// "1234.56" fails there and is read by the C locale. On failure the result is empty and errNumber
// and errText are set.
std::optional<qint64> Marking::parseSize(
    const QString &text, const QLocale &locale, int &errNumber, QString &errText)
{
    bool ok = false;
    double v = locale.toDouble(text.trimmed(), &ok);
    if (!ok)
        v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok) {
        errNumber = 13;
        errText = u"Type mismatch"_s;
        return std::nullopt;
    }
    // The size type holds +-922,337,203,685,477.5807.
    if (!std::isfinite(v) || std::fabs(v) >= 922337203685477.0) {
        errNumber = 6;
        errText = u"Overflow"_s;
        return std::nullopt;
    }
    return qint64(std::llround(v * 10000.0));
}

void Marking::Select_DupBySize(int SizeRelation)
{
    if (m_Grid.rowCount() < 2)
        return;
    // The clamp keeps own - 244 a valid index into relations: SizeRelation 2 gives own 246, text
    // id 5480 and the last entry.
    const int own = 244 + std::clamp(SizeRelation, 0, 2);
    static const char16_t *const relations[] = { u"kleiner als", u"exakt gleich", u"größer als" };
    const QString title = caption(243, TL(5477, u"Dateien anhand der Größe auswählen"_s)) + u" -> "_s
        + caption(own, TL(5478 + own - 244, QString::fromUtf16(relations[own - 244])));
    const QString prompt = TL(5481, u"Dateigröße in Bytes:"_s);
    QString text = m_LastSizeText;
    qint64 limit = 0;
    for (;;) {
        const std::optional<QString> answer = m_MarkingHost.InputBoxWide(prompt, title, text);
        if (!answer || answer->trimmed().isEmpty())
            return;
        text = answer->trimmed();
        int number = 0;
        QString description;
        if (const std::optional<qint64> v = parseSize(text, QLocale(), number, description)) {
            limit = *v;
            break;
        }
        m_Host.MsgBoxW(QString::number(number) + u" - "_s + description, 48);
    }
    m_LastSizeText = text;
    Frame f { u"Select_DupBySize"_s, -1, title + u" -> "_s + prompt, text,
        TL(3746, u"Bitte warten, Dateien werden ausgewählt..."_s) };
    runFrame(f, false, [&](TreeListRowId, std::vector<TreeListRowId> &files, std::vector<int8_t> &wanted) {
        for (size_t k = 0; k < files.size(); ++k) {
            if (m_Grid.checkState(files[k]) != 0)
                continue;
            // The limit is scaled by 10000, so the size must be too: 1024 bytes become 10240000
            // and equal a typed 1024 exactly. The 128-bit product cannot overflow for huge sizes.
            __extension__ const __int128 s = static_cast<__int128>(fileSize(files[k])) * 10000;
            const bool hit = SizeRelation == 0 ? s < limit : SizeRelation == 1 ? s == limit : s > limit;
            if (hit)
                wanted[k] = 1;
        }
    });
}

void Marking::Select_DupByName(bool bSelect)
{
    selectByPattern(bSelect, false);
}

void Marking::Select_DupByPath(bool bSelect)
{
    selectByPattern(bSelect, true);
}

void Marking::selectByPattern(bool bSelect, bool byPath)
{
    if (m_Grid.rowCount() < 2)
        return;
    QString &remembered = byPath ? m_LastPathPattern : m_LastNamePattern;
    QString pattern = remembered;
    for (;;) {
        const std::optional<QString> answer = m_MarkingHost.InputBoxWide(
            TL(4103, u"Es können die Platzhalter *, ?, # und [...] verwendet werden."_s),
            TL(4102, u"Bitte ein Textmuster eingeben:"_s), pattern);
        if (!answer || answer->trimmed().isEmpty())
            return;
        pattern = *answer;
        try {
            // Matching the pattern against itself is a trial run: the result is ignored, and a
            // RuntimeError leads to the message and a new prompt holding the rejected text.
            LikeText(pattern, pattern);
            break;
        } catch (const RuntimeError &e) {
            m_Host.MsgBoxW(
                TL(5003, u"Das Textmuster '%1' ist ungültig und kann nicht verwendet werden.%!Fehler: %2"_s,
                    pattern, QString::number(e.err().Number) + u" - "_s + e.err().Description),
                48);
        }
    }
    remembered = pattern;
    const int command = byPath ? (bSelect ? 234 : 235) : (bSelect ? 229 : 231);
    static const struct
    {
        int id;
        const char16_t *text;
    } defaults[] = { { 5199, u"Dateien anhand des Pfades auswählen" },
        { 5200, u"Dateien anhand des Pfades abwählen" }, { 4101, u"Dateien anhand des Namen auswählen" },
        { 4124, u"Dateien anhand des Namen abwählen" } };
    // Path texts come first, then name texts, each with checking before unchecking: unchecking by
    // name gives 2 + 1 = 3, text id 4124.
    const auto &d = defaults[(byPath ? 0 : 2) + (bSelect ? 0 : 1)];
    Frame f { byPath ? u"Select_DupByPath"_s : u"Select_DupByName"_s, -1,
        caption(command, TL(d.id, QString::fromUtf16(d.text))) + u':', pattern,
        TL(3746, u"Bitte warten, Dateien werden ausgewählt..."_s) };
    const TreeListModel::KeyId key = byPath ? kPath : kName;
    // Rows already in the target state are not matched and keep the -1 that runFrame put into
    // wanted.
    runFrame(f, false, [&](TreeListRowId, std::vector<TreeListRowId> &files, std::vector<int8_t> &wanted) {
        for (size_t k = 0; k < files.size(); ++k)
            if (m_Grid.checkState(files[k]) == (bSelect ? 0 : 1)
                && LikeText(m_Grid.cellText(files[k], key), pattern))
                wanted[k] = bSelect ? 1 : 0;
    });
}

} // namespace velmor
