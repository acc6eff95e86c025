#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace velmor {

class PreviewExtensionLists;
class SetupPages;
struct SettingsKey;

// Carries every option of the set-up pages between the pages and a settings
// file (config4.ini or a profile). The pages' controls are the one store of
// the options; a key whose control the pages do not have (yet) is kept here
// as it was read, so a save writes it back unchanged.
class SettingsFile
{
public:
    explicit SettingsFile(SetupPages &pages);

    // Writes every key into settingsFile as one atomic write, and [Start]
    // ShowWizard into the settings file. Returns an empty text or the first
    // write error.
    QString EinstellungenSpeichern(const QString &settingsFile);
    // Reads settingsFile once and applies each key on its own: an unreadable
    // value takes its default and one program-log line.
    void EinstellungenLaden(const QString &settingsFile, bool keepSources, bool loadMethod, bool showSplashProgress);

    // A key's value as the next save would write it (from its control, or as
    // read when the pages have no control for it yet).
    QString Value(const QString &key) const;

    // ProfileKeineQuellordner: a profile load leaves the source list alone.
    bool KeepSourcesOnProfileLoad() const;

    // The main window's third command bar; unset, a save writes ShowWizard
    // back as the settings file holds it.
    void SetShowWizard(std::function<bool()> visible) { m_showWizard = std::move(visible); }
    // Shows each stored source folder while a load with splash progress adds it.
    void SetSplashPath(std::function<void(const QString &path)> show) { m_splashPath = std::move(show); }
    // Called after the theme and colour keys are applied (the main window's).
    void SetThemeHook(std::function<void()> hook) { m_themeHook = std::move(hook); }
    // The preview's extension lists, the one store the loads and saves go
    // through; loaded runs after every load filled them. Without a store the
    // lists' rows are carried through as read.
    void SetPreviewLists(PreviewExtensionLists *lists, std::function<void()> loaded = {})
    {
        m_previewLists = lists;
        m_previewListsLoaded = std::move(loaded);
    }

private:
    using Rows = QList<QPair<QString, QString>>;

    QString Read(const SettingsKey &k) const;
    QString StoredValue(const SettingsKey &k) const;
    void Apply(const SettingsKey &k, bool loadMethod);
    void Write(const QString &section, const QString &key, const QString &value);
    void WriteKey(const SettingsKey &k);
    void WriteSpecial(const QString &marker);
    void ApplySpecial(const QString &marker);
    void BadValue(const QString &section, const QString &key, const QString &value);
    bool ReadInt(const QString &section, const QString &key, const QString &def, qint32 &value);
    void SaveLists();
    void LoadDateAndSize();
    void LoadSources();
    void LoadFilters();
    void LoadPreviewLists();
    QString HeldKey(const QString &section, const QString &key) const;

    SetupPages &m_pages;
    QString m_file;
    QString m_firstError;
    QHash<QString, QString> m_held; // "section\nkey" -> value read
    QHash<QString, Rows> m_heldRows; // preview sections whose list is absent
    std::function<bool()> m_showWizard;
    std::function<void()> m_themeHook;
    PreviewExtensionLists *m_previewLists = nullptr;
    std::function<void()> m_previewListsLoaded;
    std::function<void(const QString &)> m_splashPath;
    bool m_showSplashProgress = false;
};

// The portable edition's moves: a sound file that lay in the recorded sound
// folder (orig) moves into the program's current one; a temp folder equal to
// the recorded one becomes the current temp folder. Paths compare exactly.
QString RelocatedSoundFile(const QString &loaded, const QString &orig, const QString &appPath);
QString RelocatedTempFolder(const QString &loaded, const QString &orig, const QString &tempPath);

// The whole OLE day number of a date filter's picked day.
qint32 OleDayOf(double oleDate);

} // namespace velmor
