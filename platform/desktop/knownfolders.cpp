/*
 * Resolves Windows special-folder numbers and known-folder GUIDs to the paths QStandardPaths
 * reports, and fills a folder-choice table from them. A known GUID is first turned into a number
 * and then goes through the same switch, so both lookups give the same path; Downloads has no
 * number and is asked for directly. The table filler sends a fixed list of numbers through that
 * switch and keeps those whose folder exists. An empty string means "no such folder" throughout,
 * and no path is stored here between calls.
 */
#include "platform/desktop/knownfolders.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

QString writable(QStandardPaths::StandardLocation location)
{
    return QDir::cleanPath(QStandardPaths::writableLocation(location));
}

} // namespace

QString xGetSystemFolderPathSH(qint32 csidl)
{
    QString path;
    switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        break;
    case CSIDL_PERSONAL:
    case CSIDL_MYDOCUMENTS:
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    case CSIDL_MYMUSIC:
        path = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
        break;
    case CSIDL_MYVIDEO:
        path = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
        break;
    case CSIDL_MYPICTURES:
        path = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        break;
    // Both numbers give the bare XDG data folder. AppDataLocation would add the organisation and
    // application names to it.
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        break;
    case CSIDL_COMMON_APPDATA: {
        // The list starts with the user's own data folder, so index 1 is the first system one:
        // from ~/.local/share, /usr/local/share, /usr/share it takes /usr/local/share. A list with
        // one entry has no system folder and gives "".
        const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        path = all.size() > 1 ? all.at(1) : QString();
        break;
    }
    case CSIDL_PROFILE:
        path = QDir::homePath();
        break;
    case CSIDL_COMMON_DOCUMENTS:
        path = QStandardPaths::writableLocation(QStandardPaths::PublicShareLocation);
        break;
    // Common music (53), pictures (54) and video (55) have no case and end here with an empty
    // path, like an unknown number.
    default:
        break;
    }
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

QString GetKnownFolderPath(const QString &guidText)
{
    static const struct
    {
        const char *guid;
        qint32 csidl;
    } known[] = {
        { "{FDD39AD0-238F-46AF-ADB4-6C85480369C7}", CSIDL_PERSONAL }, // Documents
        { "{4BD8D571-6D19-48D3-BE97-422220080E43}", CSIDL_MYMUSIC }, // Music
        { "{18989B1D-99B5-455B-841C-AB7C74E4DDFC}", CSIDL_MYVIDEO }, // Videos
        { "{33E28130-4E1E-4676-835A-98395C3BC3BB}", CSIDL_MYPICTURES }, // Pictures
        { "{B4BFCC3A-DB2C-424C-B029-7FE99A87C641}", CSIDL_DESKTOP }, // Desktop
        { "{5E6C858F-0E22-4760-9AFE-EA3317B67173}", CSIDL_PROFILE }, // Profile
        { "{3EB685DB-65F9-4CF6-A03A-E3EF65729F3D}", CSIDL_APPDATA }, // RoamingAppData
        { "{F1B32785-6FBA-4FCF-9D55-7B8E7F157091}", CSIDL_LOCAL_APPDATA }, // LocalAppData
        { "{62AB5D82-FDC1-4DC3-A9DD-070D1D495D97}", CSIDL_COMMON_APPDATA }, // ProgramData
        { "{ED4824AF-DCE4-45A8-81E2-FC7965083634}", CSIDL_COMMON_DOCUMENTS }, // PublicDocuments
    };
    // The braces are part of the compared text, so a GUID without them matches no row.
    for (const auto &k : known)
        if (guidText.compare(QLatin1String(k.guid), Qt::CaseInsensitive) == 0)
            return xGetSystemFolderPathSH(k.csidl);
    // Csidl has no number for Downloads, so the table above cannot hold it.
    if (guidText.compare(QLatin1String("{374DE290-123F-4565-9164-39C4925E467B}"), Qt::CaseInsensitive) == 0)
        return writable(QStandardPaths::DownloadLocation); // Downloads
    return {};
}

// Linux has no libraries of folders (no "*.library-ms" descriptions), so this
// source of special folders stays empty here.
void GetWinBibs(FolderChoiceTable &table, qint32 &count)
{
    Q_UNUSED(table);
    Q_UNUSED(count);
}

void GetAllSpecialFolders(FolderChoiceTable &table, qint32 &count)
{
    ErrorTrap trap(u"GetAllSpecialFolders"_s, u"modMain"_s, { debugRef(count) });
    trap.run([&] {
        GetWinBibs(table, count);
        // The order here is the order of the rows in the table. The German text goes to TL
        // together with its text number.
        static const struct
        {
            qint32 csidl;
            qint32 textId;
            const char16_t *german;
        } specials[] = {
            { CSIDL_PERSONAL, 1102, u"Eigene Dateien" },
            { CSIDL_MYDOCUMENTS, 2985, u"Dokumente" },
            { CSIDL_MYMUSIC, 1105, u"Eigene Musik" },
            { CSIDL_MYVIDEO, 1106, u"Eigene Videos" },
            { CSIDL_MYPICTURES, 1113, u"Eigene Bilder" },
            { CSIDL_COMMON_DOCUMENTS, 2986, u"Gemeinsame Dokumente" },
            { CSIDL_COMMON_MUSIC, 2987, u"Gemeinsame Musik" },
            { CSIDL_COMMON_VIDEO, 2988, u"Gemeinsame Videos" },
            { CSIDL_COMMON_PICTURES, 2989, u"Gemeinsame Bilder" },
        };
        // Numbers 5 and 12 resolve to the same folder, so an existing documents folder gives two
        // rows with different labels. Numbers 53, 54 and 55 resolve to "" and are skipped, which
        // leaves at most six rows from these nine entries.
        for (const auto &s : specials) {
            const QString path = xGetSystemFolderPathSH(s.csidl);
            // A source folder that does not exist would only fail the search later.
            if (path.isEmpty() || !QFileInfo(path).isDir())
                continue;
            AppendFolderChoice(
                table, count, QString::number(s.csidl), TL(s.textId, QString::fromUtf16(s.german)), path);
        }
    });
}

} // namespace velmor
