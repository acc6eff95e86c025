/*
 * Builds the service menu that starts searches on a clicked folder and keeps its file in step with
 * an option and a language. AddonMenuItems supplies the entries, AddonMenuText turns them into
 * desktop-entry text, and MakeFastExplorerIni writes that text out. ChangeFastExplorerIni runs a
 * whole renewal: it deletes the old file, copies the template and, unless the language keeps it,
 * has the copy written over. SetFolderMenu and RenewFolderMenu decide whether a renewal or a
 * removal takes place. The renewal reads g_AppPath and g_AppFullPath, so both must be set before
 * it.
 */
#include "app/base/addonmenu.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/files/filequeries.h"
#include "platform/files/folderentry.h"
#include "platform/files/fileprimitives.h"
#include "platform/globals.h"
#include "platform/files/pathhelpers.h"
#include "platform/encoding/filebytes.h"

#include <QDir>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kMenuName = u"velmor-search.desktop"_s;
const QString kTemplateName = u"velmor-searchENG.desktop"_s;
const QString kFolderArgument = u"\"%1\""_s;

// Plasma runs service menus from the user's folder only when they are executable.
void makeExecutable(const QString &path)
{
    ::chmod(FileNameToBytes(path).constData(), 0755);
}

// A desktop entry's string value: one line, backslashes escaped.
QString desktopValue(QString text)
{
    // Backslashes must be doubled first. A line feed becomes the two characters \n below; doubling
    // afterwards would turn that into \\n, which a reader shows as a backslash and an n.
    text.replace(QLatin1Char('\\'), u"\\\\"_s);
    text.replace(QLatin1Char('\r'), u"\\r"_s);
    text.replace(QLatin1Char('\n'), u"\\n"_s);
    return text;
}

// The folder entry's command, "<program folder>/velmor" quoted for the Exec key
// and " %f", with the switches put before the folder.
QString execLine(const QString &exeFile, const QString &parameters)
{
    // For /opt/x/velmor and -s1 "%1" the folder entry's command loses its trailing %f and the
    // result ends in -s1 %f. The quotes go together with %1, since a field code must not stand
    // inside a quoted argument of an Exec key.
    QString exec = FolderEntryExec(xGetPath(exeFile));
    const QString folderCode = u" %f"_s;
    if (exec.endsWith(folderCode))
        exec.chop(folderCode.size());
    QString arguments = parameters;
    arguments.replace(kFolderArgument, u"%f"_s);
    return exec + QLatin1Char(' ') + arguments;
}

} // namespace

// The order is part of the result: AddonMenuText numbers the actions by position and takes a level
// 2 entry's parent from the last level 1 entry before it. An entry inserted in the middle
// therefore shifts the action names of all that follow.
QList<AddonMenuItem> AddonMenuItems()
{
    const auto item = [](const QString &caption, const char *parameters, qint32 level) {
        return AddonMenuItem { caption, QString::fromLatin1(parameters), level, false };
    };
    const AddonMenuItem separator { u"-"_s, u"-"_s, 1, true };
    return {
        item(TL(3577, u"Dateiname"_s), "-s1 \"%1\"", 1),
        item(TL(3826, u"Dateiname mit Endung"_s), "-s12 \"%1\"", 1),
        item(TL(3576, u"Dateiendung"_s), "-s2 \"%1\"", 1),
        item(TL(3575, u"Dateigröße"_s), "-s3 \"%1\"", 1),
        item(TL(3574, u"Dateiinhalt"_s), "-s4 \"%1\"", 1),
        item(TL(3867, u"Byte für Byte"_s), "-s4 -c0 \"%1\"", 2),
        item(TL(5033, u"MD5 (128-Bit)"_s), "-s4 -c1 \"%1\"", 2),
        item(TL(5034, u"SHA-1 (160-Bit)"_s), "-s4 -c2 \"%1\"", 2),
        item(TL(5035, u"SHA-2 (256-Bit)"_s), "-s4 -c3 \"%1\"", 2),
        item(TL(5036, u"SHA-2 (384-Bit)"_s), "-s4 -c4 \"%1\"", 2),
        item(TL(5037, u"SHA-2 (512-Bit)"_s), "-s4 -c5 \"%1\"", 2),
        item(TL(3573, u"Änderungsdatum"_s), "-s5 \"%1\"", 1),
        item(TL(3572, u"Erstellungsdatum"_s), "-s6 \"%1\"", 1),
        item(TL(3838, u"Attribute"_s), "-s7 \"%1\"", 1),
        separator,
        item(TL(5497, u"Ähnliche Dateinamen"_s), "-sc \"%1\"", 1),
        item(u"SmartMatch"_s, "-sc -f0 \"%1\"", 2),
        item(u"FuzzyMatch"_s, "-sc -f1 \"%1\"", 2),
        item(u"Levenshtein"_s, "-sc -f2 \"%1\"", 2),
        item(u"Ratcliff"_s, "-sc -f3 \"%1\"", 2),
        item(u"MatchDiff"_s, "-sc -f4 \"%1\"", 2),
        item(u"WordMatch"_s, "-sc -f5 \"%1\"", 2),
        item(u"FuzzyPercent"_s, "-sc -f6 \"%1\"", 2),
        item(u"Simil"_s, "-sc -f7 \"%1\"", 2),
        item(TL(5373, u"Ähnliche Musik"_s), "-sa \"%1\"", 1),
        item(TL(5054, u"Ähnliche Bilder"_s), "-s9 \"%1\"", 1),
        item(u"aHash"_s, "-s9 -h0 \"%1\"", 2),
        item(u"dHash"_s, "-s9 -h1 \"%1\"", 2),
        item(u"pHash"_s, "-s9 -h2 \"%1\"", 2),
        item(TL(5494, u"Tonspur"_s), "-sb \"%1\"", 1),
        item(TL(4070, u"Hardlinks"_s), "-s8 \"%1\"", 1),
        separator,
        item(TL(5099, u"Aktuellen Einstellungen"_s), "\"%1\"", 1),
    };
}

bool AddonMenuKeepsTemplate(qint32 languageId)
{
    // The value -1 is not resolved here and would fall to the default; ChangeFastExplorerIni
    // replaces it with g_LanguageId before asking.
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
    // Raised before use, so the first entry is velmor2. Separators are counted before they are
    // skipped: the one at index 14 takes 16, and velmor15 is followed by velmor17.
    qint32 number = 1;
    for (const AddonMenuItem &item : AddonMenuItems()) {
        ++number;
        // An action list holds action names only: the file managers draw no separators here.
        if (item.separator)
            continue;
        QString caption = item.caption;
        // Only level 1 entries replace the parent caption, so neighbouring level 2 entries share
        // it: "Dateiinhalt" gives "Dateiinhalt: Byte für Byte", then "Dateiinhalt: MD5 (128-Bit)".
        if (item.level == 1)
            parentCaption = caption;
        else
            caption = parentCaption + u": "_s + caption;
        const QString id = u"velmor"_s + QString::number(number);
        actions += id + QLatin1Char(';');
        // The caption needs desktopValue, the command does not: FolderEntryExec already returns
        // text escaped for the Exec key, and a second pass would double its backslashes.
        groups += u"\n[Desktop Action "_s + id + u"]\nName="_s + desktopValue(caption)
            + u"\nIcon=velmor\nExec="_s + execLine(exeFile, item.parameters) + QLatin1Char('\n');
    }
    // An application entry that no menu lists: the file managers read its actions
    // for folders, and it passes the desktop-entry checks.
    const QString root = desktopValue(TL(5098, u"Velmor - Duplikate suchen anhand"_s));
    return u"[Desktop Entry]\n"
           "Type=Application\n"
           "Name="_s
        + root + u"\nIcon=velmor\nExec="_s + FolderEntryExec(xGetPath(exeFile))
        + u"\nNoDisplay=true\n"
          "MimeType=inode/directory;\n"
          "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
          "X-KDE-Submenu="_s
        + root + u"\nActions="_s + actions + QLatin1Char('\n') + groups;
}

void MakeFastExplorerIni(const QString &iniFile, const QString &exeFile)
{
    ErrorTrap trap(u"MakeFastExplorerIni"_s, u"mMain"_s, { debugRef(iniFile), debugRef(exeFile) });
    trap.run([&] {
        trap.at(10);
        // A desktop entry holds UTF-8 only: a program path that is not UTF-8
        // would start a program that is not there.
        if (FileNameToBytes(exeFile) != exeFile.toUtf8())
            return;
        const QString text = AddonMenuText(exeFile);
        trap.at(20);
        QDir().mkpath(xGetPath(iniFile));
        // An empty result means the content was written. After a failure the mode of whatever file
        // is there stays as it was.
        if (ReplaceFileContent(iniFile, text.toUtf8()).isEmpty())
            makeExecutable(iniFile);
    });
}

void ChangeFastExplorerIni(qint32 languageId, bool onlyIfExists, const QString &dataHome)
{
    const QString menu = AddonMenuFile(dataHome);
    const QString folder = xGetPath(menu);
    ErrorTrap trap(u"ChangeFastExplorerIni"_s, u"modMain"_s, { debugRef(folder) });
    trap.run([&] {
        if (languageId == -1)
            languageId = g_LanguageId;
        // Must come before the deletion below, which would otherwise make the answer no for a menu
        // that was there.
        if (onlyIfExists && !xExistFile_W(menu))
            return;
        QString error;
        xDeleteFile_W(menu, true, error);
        QDir().mkpath(folder);
        if (!xCopyFile_W(AddonMenuTemplate(), menu, false).isEmpty())
            return; // no template: the menu stays removed
        // Set on the copy itself because a language that keeps the template ends here, and because
        // MakeFastExplorerIni may return without writing, which leaves this copy as the menu.
        makeExecutable(menu);
        if (!AddonMenuKeepsTemplate(languageId))
            MakeFastExplorerIni(menu, g_AppFullPath);
    });
}

QString SetFolderMenu(bool ticked, qint32 languageId, const QString &dataHome)
{
    // An error here does not stop the second half: the menu of searches is still written or
    // removed, and only the folder entry's error reaches the caller.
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
    // Passing true for onlyIfExists means a menu file that is gone is not created again here;
    // SetFolderMenu passes false and does create it.
    if (ticked)
        ChangeFastExplorerIni(languageId, true, dataHome);
}

} // namespace velmor
