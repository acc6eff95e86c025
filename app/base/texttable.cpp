#include "app/base/texttable.h"

#include "platform/compat/tl.h"
#include "platform/globals.h"

using namespace Qt::StringLiterals;

namespace velmor {

CStringCollection g_TextTable;

namespace {

constexpr qint32 kGerman = 7;

} // namespace

QString TextTableLookup(qint32 id)
{
    if (g_LanguageId == kGerman || id <= 0 || g_TextTable.Count() == 0)
        return {};
    try {
        return g_TextTable.Item(QString(u"T"_s + QString::number(id)));
    } catch (...) {
        return {};
    }
}

void InstallTextLookup()
{
    SetTextLookup(&TextTableLookup);
}

} // namespace velmor
