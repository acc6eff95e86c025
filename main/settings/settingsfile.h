#pragma once

#include "main/setup/setuppage.h"
#include "main/setup/setupsettingsfile.h"
#include "main/setup/setupstate.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace velmor {

class SetupPages;

// A settings file (config4.ini or a profile) read into a SetupState and
// written from one; no widget takes part. An unreadable value takes its
// default and one program-log line.
class SetupStateFile
{
public:
    explicit SetupStateFile(SetupState &state)
        : m_state(state)
    { }

    // Reads the file once. With loadMethod false the method's keys keep the
    // state's values, with keepSources the source rows do.
    void Read(const QString &file, bool keepSources, bool loadMethod);
    // Writes every key as one atomic write; empty or the first write error.
    QString Write(const QString &file);
    // The same inside the caller's IniFile::WriteBatch.
    QString WriteKeys(const QString &file);

private:
    QString Read(const SettingsKey &k) const;
    void ReadKey(const SettingsKey &k, bool loadMethod);
    void ReadMarker(const QString &marker);
    void BadValue(const QString &section, const QString &key, const QString &value);
    bool ReadInt(const QString &section, const QString &key, const QString &def, qint32 &value);
    void Write(const QString &section, const QString &key, const QString &value);
    void WriteKey(const SettingsKey &k);
    void WriteMarker(const QString &marker);
    void WriteFilter(const SettingsKey &use, bool folderList, const QList<FilterListRow> &rows);

    SetupState &m_state;
    QString m_file;
    QString m_firstError;
};

// Carries every option of the set-up pages between the pages and a settings
// file (config4.ini or a profile) through a SetupState: a load reads the file
// into the state and the pages load from it; a save stores the pages into the
// state and writes it. A key whose control the pages do not have (yet) stays
// in the state as it was read, so a save writes it back unchanged.
class SettingsFile final : public SetupSettingsFile
{
public:
    explicit SettingsFile(SetupPages &pages);

    // Writes every key into settingsFile as one atomic write, and [Start]
    // ShowWizard into the settings file. Returns an empty text or the first
    // write error.
    QString EinstellungenSpeichern(const QString &settingsFile) override;
    // Reads settingsFile once and applies each key on its own: an unreadable
    // value takes its default and one program-log line.
    void EinstellungenLaden(
        const QString &settingsFile, bool keepSources, bool loadMethod, bool showSplashProgress) override;

    // A key's value as the next save would write it (from its control, or as
    // read when the pages have no control for it yet).
    QString Value(const QString &key) const override;

    // ProfileKeineQuellordner: a profile load leaves the source list alone.
    bool KeepSourcesOnProfileLoad() const override;

    // The pages' options as the last load read them or the last save wrote them.
    const SetupState &State() const { return m_state; }
    // Loads a state into the pages as a load of its file would.
    void LoadState(const SetupState &state, bool keepSources, bool loadMethod, bool showSplashProgress);
    // Stores the pages into the state.
    const SetupState &StoreState();

    // The main window's third command bar; unset, a save writes ShowWizard
    // back as the settings file holds it.
    void SetShowWizard(std::function<bool()> visible) { m_showWizard = std::move(visible); }
    // Shows each stored source folder while a load with splash progress adds it.
    void SetSplashPath(std::function<void(const QString &path)> show) { m_splashPath = std::move(show); }
    // Called after the theme and colour keys are applied (the main window's).
    void SetThemeHook(std::function<void()> hook) { m_themeHook = std::move(hook); }

private:
    void Apply(const SettingsKey &k, const SetupPage::Load &how);
    void ApplyKey(const SettingsKey &k, bool loadMethod);
    void ApplyState(bool keepSources, bool loadMethod, bool showSplashProgress);
    void StoreAll();

    SetupPages &m_pages;
    SetupState m_state;
    std::function<bool()> m_showWizard;
    std::function<void()> m_themeHook;
    std::function<void(const QString &)> m_splashPath;
};

// The portable edition's moves: a sound file that lay in the recorded sound
// folder (orig) moves into the program's current one; a temp folder equal to
// the recorded one becomes the current temp folder. Paths compare exactly.
QString RelocatedSoundFile(const QString &loaded, const QString &orig, const QString &appPath);
QString RelocatedTempFolder(const QString &loaded, const QString &orig, const QString &tempPath);

} // namespace velmor
