/*
 * Copies the translated short texts into globals, each TL call naming a text id and the German
 * text used when there is no translation. It reads g_LanguageId and the lookup at the time of the
 * call, so both must be set before.
 */
#include "app/base/snippets.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/formats/formatting.h"
#include "platform/globals.h"

using namespace Qt::StringLiterals;

namespace velmor {

void Init_Textbausteine()
{
    ErrorTrap trap(u"Init_Textbausteine"_s, u"mMain"_s);
    trap.run([&] {
        g_HomepageHost = g_LanguageId == 7 ? kHomepageHostGerman : kHomepageHostInternational;
        g_TextEscHint = TL(3840, u"(Drücke ESC zum Abbrechen)"_s);
        g_TextFileCount = TL(3762, u"Dateianzahl wird ermittelt. Dateien:"_s) + QLatin1Char(' ');
        g_TextUnpacking = TL(5168, u"Entpacke Datei..."_s);
        g_TextComparingContent = TL(5185, u"Vergleiche Dateiinhalt..."_s);
        // The position is the unit's index for the size formatters, so the order must stay.
        g_SizeUnitNames = { TL(3887, u"Bytes"_s), TL(3888, u"KB"_s), TL(3889, u"MB"_s), TL(3890, u"GB"_s),
            TL(4168, u"TB"_s), TL(1198, u"Automatisch"_s) };
        SetSizeUnitNames(g_SizeUnitNames);
    });
}

} // namespace velmor
