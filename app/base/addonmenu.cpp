#include "app/base/addonmenu.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/filename.h"
#include "platform/filequeries.h"
#include "platform/folderentry.h"
#include "platform/fileprimitives.h"
#include "platform/globals.h"
#include "platform/pathhelpers.h"
#include "platform/encoding/filebytes.h"

#include <QDir>

#include <sys/stat.h>

namespace velmor {

namespace {

const QString kMenuName = QStringLiteral("velmor-search.desktop");
const QString kTemplateName = QStringLiteral("velmor-searchENG.desktop");
const QString kFolderArgument = QStringLiteral("\"%1\"");

// Plasma runs service menus from the user's folder only when they are executable.
void makeExecutable(const QString &path)
{
    ::chmod(FileNameToBytes(path).constData(), 0755);
}

// A desktop entry's string value: one line, backslashes escaped.
QString desktopValue(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return text;
}

// The folder entry's command, "<program folder>/velmor" quoted for the Exec key
// and " %f", with the switches put before the folder.
QString execLine(const QString &exeFile, const QString &parameters)
{
    QString exec = FolderEntryExec(xGetPath(exeFile));
    const QString folderCode = QStringLiteral(" %f");
    if (exec.endsWith(folderCode))
        exec.chop(folderCode.size());
    QString arguments = parameters;
    arguments.replace(kFolderArgument, QStringLiteral("%f"));
    return exec + QLatin1Char(' ') + arguments;
}

} // namespace

QList<AddonMenuItem> AddonMenuItems()
{
    const auto item = [](const QString &caption, const char *parameters, qint32 level) {
        return AddonMenuItem { caption, QString::fromLatin1(parameters), level, false };
    };
    const AddonMenuItem separator { QStringLiteral("-"), QStringLiteral("-"), 1, true };
    return {
        item(TL(3577, QStringLiteral("Dateiname")), "-s1 \"%1\"", 1),
        item(TL(3826, QStringLiteral("Dateiname mit Endung")), "-s12 \"%1\"", 1),
        item(TL(3576, QStringLiteral("Dateiendung")), "-s2 \"%1\"", 1),
        item(TL(3575, QStringLiteral(u"Dateigröße")), "-s3 \"%1\"", 1),
        item(TL(3574, QStringLiteral("Dateiinhalt")), "-s4 \"%1\"", 1),
        item(TL(3867, QStringLiteral(u"Byte für Byte")), "-s4 -c0 \"%1\"", 2),
        item(TL(5033, QStringLiteral("MD5 (128-Bit)")), "-s4 -c1 \"%1\"", 2),
        item(TL(5034, QStringLiteral("SHA-1 (160-Bit)")), "-s4 -c2 \"%1\"", 2),
        item(TL(5035, QStringLiteral("SHA-2 (256-Bit)")), "-s4 -c3 \"%1\"", 2),
        item(TL(5036, QStringLiteral("SHA-2 (384-Bit)")), "-s4 -c4 \"%1\"", 2),
        item(TL(5037, QStringLiteral("SHA-2 (512-Bit)")), "-s4 -c5 \"%1\"", 2),
        item(TL(3573, QStringLiteral(u"Änderungsdatum")), "-s5 \"%1\"", 1),
        item(TL(3572, QStringLiteral("Erstellungsdatum")), "-s6 \"%1\"", 1),
        item(TL(3838, QStringLiteral("Attribute")), "-s7 \"%1\"", 1),
        separator,
        item(TL(5497, QStringLiteral(u"Ähnliche Dateinamen")), "-sc \"%1\"", 1),
        item(QStringLiteral("SmartMatch"), "-sc -f0 \"%1\"", 2),
        item(QStringLiteral("FuzzyMatch"), "-sc -f1 \"%1\"", 2),
        item(QStringLiteral("Levenshtein"), "-sc -f2 \"%1\"", 2),
        item(QStringLiteral("Ratcliff"), "-sc -f3 \"%1\"", 2),
        item(QStringLiteral("MatchDiff"), "-sc -f4 \"%1\"", 2),
        item(QStringLiteral("WordMatch"), "-sc -f5 \"%1\"", 2),
        item(QStringLiteral("FuzzyPercent"), "-sc -f6 \"%1\"", 2),
        item(QStringLiteral("Simil"), "-sc -f7 \"%1\"", 2),
        item(TL(5373, QStringLiteral(u"Ähnliche Musik")), "-sa \"%1\"", 1),
        item(TL(5054, QStringLiteral(u"Ähnliche Bilder")), "-s9 \"%1\"", 1),
        item(QStringLiteral("aHash"), "-s9 -h0 \"%1\"", 2),
        item(QStringLiteral("dHash"), "-s9 -h1 \"%1\"", 2),
        item(QStringLiteral("pHash"), "-s9 -h2 \"%1\"", 2),
        item(TL(5494, QStringLiteral("Tonspur")), "-sb \"%1\"", 1),
        item(TL(4070, QStringLiteral("Hardlinks")), "-s8 \"%1\"", 1),
        separator,
        item(TL(5099, QStringLiteral("Aktuellen Einstellungen")), "\"%1\"", 1),
    };
}

bool AddonMenuKeepsTemplate(qint32 languageId)
{
    switch (languageId) {
    case 1:
    case 4:
    case 5:
    case 6:
    case 8:
    case 11:
    case 14:
    case 25:
    case 30:
    case 31:
    case 34:
    case 888888:
        return true;
    default:
        return false;
    }
}

QString AddonMenuFile(const QString &dataHome)
{
    // Beside the folder entry's own service menu.
    return JoinPath(xGetPath(FolderEntryFilesIn(dataHome).serviceMenu), kMenuName);
}

QString AddonMenuTemplate()
{
    return JoinPath(g_AppPath, kTemplateName);
}

QString AddonMenuText(const QString &exeFile)
{
    QString actions;
    QString groups;
    QString parentCaption;
    qint32 number = 1;
    for (const AddonMenuItem &item : AddonMenuItems()) {
        ++number;
        // An action list holds action names only: the file managers draw no separators here.
        if (item.separator)
            continue;
        QString caption = item.caption;
        if (item.level == 1)
            parentCaption = caption;
        else
            caption = parentCaption + QStringLiteral(": ") + caption;
        const QString id = QStringLiteral("velmor") + QString::number(number);
        actions += id + QLatin1Char(';');
        groups += QStringLiteral("\n[Desktop Action ") + id + QStringLiteral("]\nName=")
            + desktopValue(caption) + QStringLiteral("\nIcon=velmor\nExec=")
            + execLine(exeFile, item.parameters) + QLatin1Char('\n');
    }
    // An application entry that no menu lists: the file managers read its actions
    // for folders, and it passes the desktop-entry checks.
    const QString root = desktopValue(TL(5098, QStringLiteral("Velmor - Duplikate suchen anhand")));
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=")
        + root + QStringLiteral("\nIcon=velmor\nExec=") + FolderEntryExec(xGetPath(exeFile))
        + QStringLiteral("\nNoDisplay=true\n"
                         "MimeType=inode/directory;\n"
                         "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                         "X-KDE-Submenu=")
        + root + QStringLiteral("\nActions=") + actions + QLatin1Char('\n') + groups;
}

void MakeFastExplorerIni(const QString &iniFile, const QString &exeFile)
{
    ErrorTrap trap(QStringLiteral("MakeFastExplorerIni"), QStringLiteral("mMain"),
        { debugRef(iniFile), debugRef(exeFile) });
    trap.run([&] {
        trap.at(10);
        // A desktop entry holds UTF-8 only: a program path that is not UTF-8
        // would start a program that is not there.
        if (FileNameToBytes(exeFile) != exeFile.toUtf8())
            return;
        const QString text = AddonMenuText(exeFile);
        trap.at(20);
        QDir().mkpath(xGetPath(iniFile));
        if (ReplaceFileContent(iniFile, text.toUtf8()).isEmpty())
            makeExecutable(iniFile);
    });
}

void ChangeFastExplorerIni(qint32 languageId, bool onlyIfExists, const QString &dataHome)
{
    const QString menu = AddonMenuFile(dataHome);
    const QString folder = xGetPath(menu);
    ErrorTrap trap(QStringLiteral("ChangeFastExplorerIni"), QStringLiteral("modMain"), { debugRef(folder) });
    trap.run([&] {
        if (languageId == -1)
            languageId = g_LanguageId;
        if (onlyIfExists && !xExistFile_W(menu))
            return;
        QString error;
        xDeleteFile_W(menu, true, error);
        QDir().mkpath(folder);
        if (!xCopyFile_W(AddonMenuTemplate(), menu, false).isEmpty())
            return; // no template: the menu stays removed
        makeExecutable(menu);
        if (!AddonMenuKeepsTemplate(languageId))
            MakeFastExplorerIni(menu, g_AppFullPath);
    });
}

QString SetFolderMenu(bool ticked, qint32 languageId, const QString &dataHome)
{
    const QString error = SetFolderContextMenuEntry(ticked, g_AppPath, dataHome);
    if (ticked) {
        ChangeFastExplorerIni(languageId, false, dataHome);
    } else {
        QString ignored;
        xDeleteFile_W(AddonMenuFile(dataHome), true, ignored);
    }
    return error;
}

void RenewFolderMenu(bool ticked, qint32 languageId, const QString &dataHome)
{
    if (ticked)
        ChangeFastExplorerIni(languageId, true, dataHome);
}

} // namespace velmor
