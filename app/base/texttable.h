#pragma once

#include <QHash>
#include <QString>

namespace velmor {

// The translation table: each text of the language file under the key "T" and
// its id ("T447"). Empty while German is used. Filled once at start-up, read
// only afterwards.
class TextTable
{
public:
    // Adds the text under key (keys compare without regard to case); a key
    // already there keeps its text, and the result is 0 instead of 1.
    qint32 Add(const QString &text, const QString &key);
    // Puts the text under key, replacing what was there.
    void SetItem(const QString &key, const QString &text);
    // The text under key, "" when there is none.
    QString Item(const QString &key) const;
    qint32 ExistKey(const QString &key) const; // 1 or 0
    qint32 Count() const;
    void Clear();

private:
    QHash<QString, QString> m_texts; // by case-folded key
};
extern TextTable g_TextTable;

// The translated text of an id, or "" for none: the built-in German (language
// 7), ids 0 and below, an empty table and a missing key all give "".
QString TextTableLookup(qint32 id);
// Makes TL answer from g_TextTable. The start-up calls it once.
void InstallTextLookup();

} // namespace velmor
