#pragma once

#include <QList>
#include <QString>

namespace velmor {

class SetupSettingsFile;

// The file of a typed name in folder: "" when the name is empty or fails the
// file-name check, so the path never leaves the folder.
QString TypedNamePath(const QString &folder, const QString &name, const QString &extension);

struct ProfileRow
{
    QString name; // the file name without ".pro4"
    QString comment; // [Profile] Comment
};

// The profile files of one folder (the data folder's "profile" sub-folder).
// A typed name must pass the file-name check, so every path stays inside the
// folder.
class ProfileStore
{
public:
    explicit ProfileStore(QString folder);

    const QString &Folder() const { return m_folder; }
    // The profile file of a name; empty when the name fails the check.
    QString PathOf(const QString &name) const;
    // Every "*.pro4" file (no folders), by name without regard to case.
    QList<ProfileRow> List() const;

    // Writes the current settings into a new profile. Returns "" or why not
    // (a rejected name, an existing profile, the write error); on success
    // path is the new profile's file.
    QString New(SetupSettingsFile &settings, const QString &name, QString &path) const;
    // Renames without ever replacing a file; false when the target exists,
    // the source is missing or the name is rejected.
    bool Rename(const QString &oldName, const QString &newName) const;
    // True when the file is gone (a missing file counts as deleted); else
    // error says why.
    bool Delete(const QString &name, QString *error = nullptr) const;

private:
    QString m_folder;
};

class SetupPages;

// Loads a profile into the pages and makes it the active settings file
// (g_ProfileFile). Unless ProfileKeineQuellordner is set, the folder rows of
// the source list go first (drive rows stay). False, with nothing changed,
// when the profile's file is missing or its name is rejected; false after a
// message naming the reason when it is no regular file or too large to read.
bool LoadProfile(
    SetupSettingsFile &settings, SetupPages &pages, const ProfileStore &store, const QString &name);

} // namespace velmor
