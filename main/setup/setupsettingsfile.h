#pragma once

#include <QString>

namespace velmor {

// The settings file as the pages that load and save it reach it (profiles,
// the log's clean-up): the file's reader and writer sit a layer above the
// pages and implement this.
class SetupSettingsFile
{
public:
    virtual ~SetupSettingsFile() = default;

    // Writes every key of the pages into settingsFile; "" or the first write error.
    virtual QString EinstellungenSpeichern(const QString &settingsFile) = 0;
    // Reads settingsFile into the pages.
    virtual void EinstellungenLaden(
        const QString &settingsFile, bool keepSources, bool loadMethod, bool showSplashProgress)
        = 0;
    // A key's value as the next save would write it.
    virtual QString Value(const QString &key) const = 0;
    // ProfileKeineQuellordner: a profile load leaves the source list alone.
    virtual bool KeepSourcesOnProfileLoad() const = 0;
};

} // namespace velmor
