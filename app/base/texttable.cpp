/*
 * Keeps the translated texts in a hash and answers TL from it once InstallTextLookup has run. Each
 * access folds the key's case first, so "T447" and "t447" are one entry.
 */
#include "app/base/texttable.h"

#include "platform/compat/tl.h"
#include "platform/globals.h"

using namespace Qt::StringLiterals;

namespace velmor {

TextTable g_TextTable;

qint32 TextTable::Add(const QString &text, const QString &key)
{
    const QString folded = key.toCaseFolded();
    // The first text wins; use SetItem to replace one.
    if (m_texts.contains(folded))
        return 0;
    m_texts.insert(folded, text);
    return 1;
}

void TextTable::SetItem(const QString &key, const QString &text)
{
    m_texts.insert(key.toCaseFolded(), text);
}

QString TextTable::Item(const QString &key) const
{
    // A missing key gives a null QString, which counts as empty.
    return m_texts.value(key.toCaseFolded());
}

qint32 TextTable::ExistKey(const QString &key) const
{
    return m_texts.contains(key.toCaseFolded()) ? 1 : 0;
}

qint32 TextTable::Count() const
{
    return qint32(m_texts.size());
}

void TextTable::Clear()
{
    m_texts.clear();
}

namespace {

constexpr qint32 kGerman = 7;

} // namespace

QString TextTableLookup(qint32 id)
{
    // An empty answer makes TL fall back to the German text its caller passed, so German needs no
    // table.
    if (g_LanguageId == kGerman || id <= 0 || g_TextTable.Count() == 0)
        return {};
    return g_TextTable.Item(u"T"_s + QString::number(id));
}

void InstallTextLookup()
{
    SetTextLookup(&TextTableLookup);
}

} // namespace velmor
