#include "app/base/snippets.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/formatting.h"
#include "platform/globals.h"

namespace velmor {

void Init_Textbausteine()
{
    ErrorTrap trap(QStringLiteral("Init_Textbausteine"), QStringLiteral("mMain"));
    trap.run([&] {
        g_HomepageHost = g_LanguageId == 7 ? kHomepageHostGerman : kHomepageHostInternational;
        g_TextEscHint = TL(3840, QStringLiteral(u"(Drücke ESC zum Abbrechen)"));
        g_TextFileCount = TL(3762, QStringLiteral("Dateianzahl wird ermittelt. Dateien:")) + QLatin1Char(' ');
        g_TextUnpacking = TL(5168, QStringLiteral("Entpacke Datei..."));
        g_TextComparingContent = TL(5185, QStringLiteral("Vergleiche Dateiinhalt..."));
        g_SizeUnitNames = { TL(3887, QStringLiteral("Bytes")), TL(3888, QStringLiteral("KB")),
            TL(3889, QStringLiteral("MB")), TL(3890, QStringLiteral("GB")), TL(4168, QStringLiteral("TB")),
            TL(1198, QStringLiteral("Automatisch")) };
        SetSizeUnitNames(g_SizeUnitNames);
    });
}

} // namespace velmor
