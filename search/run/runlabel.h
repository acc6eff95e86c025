#pragma once

#include <QString>

namespace velmor {

// The captions of the search panel that the run writes. The panel widgets
// (search/run/panel/) have members of these names.
enum class RunLabel {
    lblSuchmethode,
    lblSourceNr,
    lblStep,
    lblAktuellerOrdner,
    lblGesamt,
    lblGesamtArchive,
    lblArchive,
    lblFilterFiles,
    lblFilterFolder,
    lblDauer,
    lblFilesExtracted,
    lblZipdatei,
    lblZipProgress,
    lblGruppen,
    lblDups,
    lblVergleiche,
    lblChecksumCreated,
    lblAktion,
    lblAktionDatei,
    lblAktionDatei2,
    lblAktionFilesize,
    lblAktionArchivFile,
    lblAktionProgress,
};
inline constexpr int RunLabelCount = int(RunLabel::lblAktionProgress) + 1;

// The control name ("lblZipdatei"), for the panel's object names and logs.
QString RunLabelName(RunLabel label);

} // namespace velmor
