/*
 * Turns a caption's enum value into its control name, using the value as index into a table.
 */
#include "search/run/runlabel.h"

namespace velmor {

QString RunLabelName(RunLabel label)
{
    // Keep the order of RunLabel: an entry out of place gives captions each other's names.
    static const char *const names[RunLabelCount] = { "lblSuchmethode", "lblSourceNr", "lblStep",
        "lblAktuellerOrdner", "lblGesamt", "lblGesamtArchive", "lblArchive", "lblFilterFiles",
        "lblFilterFolder", "lblDauer", "lblFilesExtracted", "lblZipdatei", "lblZipProgress", "lblGruppen",
        "lblDups", "lblVergleiche", "lblChecksumCreated", "lblAktion", "lblAktionDatei", "lblAktionDatei2",
        "lblAktionFilesize", "lblAktionArchivFile", "lblAktionProgress" };
    const int i = int(label);
    return i >= 0 && i < RunLabelCount ? QString::fromLatin1(names[i]) : QString();
}

} // namespace velmor
