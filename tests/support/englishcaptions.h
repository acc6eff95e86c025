#pragma once

// Finds captions a window leaves German in another language. The test builds
// the window three times: in German, with every text id shown as a marker
// (a lookup returning IdMarker(id)), and in English; the runs are compared
// widget by widget in construction order.

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>

using namespace Qt::StringLiterals;

namespace velmor::test {

struct Caption
{
    QString where;
    QString text;
    bool shown = false;
};

inline QString IdMarker(qint32 id)
{
    return u"\u27E6%1\u27E7"_s.arg(id);
}

// The caption of one widget: its "Caption" property where it has one, else a
// button's or label's text or a group box's title; empty for other widgets.
inline QString CaptionText(const QWidget *w)
{
    if (w->metaObject()->indexOfProperty("Caption") >= 0)
        return w->property("Caption").toString();
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (const auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    return {};
}

// Every widget under root (root too), in construction order; shown when no
// widget between it and root is hidden.
inline QList<Caption> CaptionsOf(QWidget *root)
{
    QList<QWidget *> widgets { root };
    widgets += root->findChildren<QWidget *>();
    QList<Caption> out;
    for (QWidget *w : widgets) {
        Caption c;
        c.where = QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
        c.text = CaptionText(w);
        c.shown = true;
        for (const QWidget *p = w; p && p != root; p = p->parentWidget())
            c.shown = c.shown && !p->isHidden();
        out << c;
    }
    return out;
}

// A caption worth a look: it holds a letter, and it is no file path or command.
inline bool HasWords(const QString &text)
{
    static const QRegularExpression letters(u"\\p{L}{2,}"_s);
    return letters.match(text).hasMatch() && !text.startsWith(u'/');
}

// The shown English captions that equal their German ones although an id
// behind them has an English text of its own; with needsId, also the shown
// captions with words that come from no text id at all.
inline QStringList UntranslatedCaptions(const QList<Caption> &german, const QList<Caption> &ids,
    const QList<Caption> &english, const std::function<QString(qint32)> &englishText,
    const std::function<bool(const Caption &)> &needsId = {})
{
    QStringList problems;
    if (german.size() != ids.size() || german.size() != english.size()) {
        problems << u"the three runs built %1, %2 and %3 widgets"_s.arg(german.size())
                        .arg(ids.size())
                        .arg(english.size());
        return problems;
    }
    static const QRegularExpression marker(u"\u27E6(\\d+)\u27E7"_s);
    for (qsizetype i = 0; i < german.size(); ++i) {
        const Caption &g = german[i], &e = english[i];
        if (!e.shown || !HasWords(g.text) || g.text != e.text)
            continue;
        // What the caption would read with the English texts of its ids put in.
        QString expected = ids[i].text;
        bool anyId = false, complete = true;
        for (auto it = marker.globalMatch(ids[i].text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            anyId = true;
            const QString text = englishText(m.captured(1).toInt());
            complete = complete && !text.isEmpty();
            expected.replace(m.captured(0), text);
        }
        const bool translatable = anyId && complete && expected != g.text;
        if (translatable)
            problems << e.where + u": \""_s + e.text + u"\" stays German"_s;
        else if (!anyId && needsId && needsId(e))
            problems << e.where + u": \""_s + e.text + u"\" has no text id"_s;
    }
    return problems;
}

} // namespace velmor::test
