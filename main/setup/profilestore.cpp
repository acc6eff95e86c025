/*
 * Turns typed profile names into paths inside one folder and lists, saves, renames and deletes the
 * ".pro4" files there. The store holds nothing but the folder, so each call looks at the disk
 * anew. LoadProfile finds its file through the same PathOf: it turns down a missing or unreadable
 * profile before it touches the pages, and after that clears the folder rows if the option asks
 * for it, sets g_ProfileFile and reads the settings, in that order.
 */
#include "main/setup/profilestore.h"

#include "main/setup/setupsettingsfile.h"
#include "main/setup/setuppages.h"
#include "platform/files/fileprimitives.h"
#include "platform/files/filequeries.h"
#include "platform/files/finddata.h"
#include "platform/globals.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/formats/inifile.h"
#include "ui/toolkit/inputbox.h"

#include <QCollator>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kExt = u".pro4"_s;

} // namespace

ProfileStore::ProfileStore(QString folder)
    : m_folder(std::move(folder))
{ }

// Trimming comes first, so " work " gives "work.pro4". The slash and the NUL are tested besides
// the file-name check: a slash would lead into another folder, and a NUL would cut the path short
// in a system call.
QString TypedNamePath(const QString &folder, const QString &name, const QString &extension)
{
    const QString n = name.trimmed();
    if (n.isEmpty() || !FileNameCheckMessage(n).isEmpty() || n.contains(u'/') || n.contains(QChar(0)))
        return QString();
    return folder + u'/' + n + extension;
}

QString ProfileStore::PathOf(const QString &name) const
{
    return TypedNamePath(m_folder, name, kExt);
}

QList<ProfileRow> ProfileStore::List() const
{
    QList<ProfileRow> rows;
    int errorCode = 0;
    // Listed through the platform layer, so a name that is not UTF-8 keeps its bytes.
    ListDirectory(
        m_folder,
        [&](const FindData &fd) {
            // A file named just ".pro4" would give an empty row name, which PathOf turns down.
            if (!fd.isDirectory() && fd.name.endsWith(kExt) && fd.name.size() > kExt.size())
                rows.append({ fd.name.chopped(kExt.size()),
                    ProfileGetItemWide(u"Profile"_s, u"Comment"_s, QString(), m_folder + u'/' + fd.name) });
            return true;
        },
        errorCode);
    std::stable_sort(rows.begin(), rows.end(), [](const ProfileRow &x, const ProfileRow &y) {
        return x.name.compare(y.name, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

QString ProfileStore::New(SetupSettingsFile &settings, const QString &name, QString &path) const
{
    const QString p = PathOf(name);
    if (p.isEmpty()) {
        // If the check has no message for the refused name, the general text stands in, as an
        // empty return would mean success.
        const QString why = FileNameCheckMessage(name.trimmed());
        return why.isEmpty() ? TL(5219,
                   QString::fromUtf8(
                       "Der Name '%1' ist vom Windows-System reserviert und kann nicht verwendet werden!"))
                                   .arg(name.trimmed())
                             : why;
    }
    // Has to come before the save: the cleanup after a failed save deletes p, which must not be an
    // older profile.
    if (xExistFile_W(p))
        return TL(3976, QString::fromUtf8("Ein Profil mit dem Namen '%1' ist schon vorhanden!"))
            .arg(name.trimmed());
    QString ignored;
    // A folder that cannot be made is not reported here; the save that follows then gives the
    // error.
    xCreatePath_W(m_folder, ignored);
    const QString error = settings.EinstellungenSpeichern(p);
    if (!error.isEmpty()) {
        xDeleteFile_W(p, true, ignored);
        return error;
    }
    path = p;
    return QString();
}

bool ProfileStore::Rename(const QString &oldName, const QString &newName) const
{
    const QString from = PathOf(oldName), to = PathOf(newName);
    if (from.isEmpty() || to.isEmpty())
        return false;
    return RenameNoReplace(from, to) == 0;
}

bool ProfileStore::Delete(const QString &name, QString *error) const
{
    const QString p = PathOf(name);
    QString why;
    const bool gone = !p.isEmpty() && xDeleteFile_W(p, true, why);
    if (error)
        *error = gone ? QString() : why;
    return gone;
}

bool LoadProfile(
    SetupSettingsFile &settings, SetupPages &pages, const ProfileStore &store, const QString &name)
{
    const QString path = store.PathOf(name);
    if (path.isEmpty() || !xExistFileByAttributes(path))
        return false;
    // A link to a device, a FIFO or a huge file in the profile's place would load every
    // setting as its default: refuse it before anything changes.
    const QString unreadable = IniFile::readError(path);
    if (!unreadable.isEmpty()) {
        MsgBoxW(TL(9284, QString::fromUtf8("Das Profil '%1' kann nicht geladen werden: %2"), name.trimmed(),
                    unreadable),
            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Taken before the load, which may change the option: the settings in force decide, not the
    // profile's own value.
    const bool keep = settings.KeepSourcesOnProfileLoad();
    if (!keep) {
        pages.sources().Sources().RemoveAllFolders();
        pages.sources().RefreshSourceView();
    }
    g_ProfileFile = path;
    settings.EinstellungenLaden(path, keep, true, false);
    return true;
}

} // namespace velmor
