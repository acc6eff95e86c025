#include "main/window/maindispatcher.h"

#include "main/window/maincommandbars.h"
#include "main/window/mainpages.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/vbval.h"
#include "platform/filename.h"
#include "ui/runtime/commandbars/commandbars.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace velmor {

namespace {

QString U(const char *text)
{
    return QString::fromUtf8(text);
}

// Shows page N first when another is shown, so the action works on the visible list.
void pageFirst(qint32 page, MainWindowActions &w)
{
    if (w.optionsNr() != page) {
        w.setOptionsNr(page);
        w.ShowProperty();
    }
}

// A page button with a one-time hint: the hint runs while its page shows, or
// once more while its key still reads "1".
void hintedPage(CommandBarControl *control, const char *key, qint32 page, MainWindowActions &w)
{
    bool run = w.optionsNr() == page;
    if (!run) {
        const QString section = U("ShowMenuHelp");
        run = w.readSetting(section, U(key), U("1")) == U("1");
        if (run)
            w.writeSetting(section, U(key), U("0"));
    }
    if (run)
        w.showHint(control);
    w.setOptionsNr(page);
}

void specialFolders(CommandBarControl *control, CommandBars &bars, MainWindowActions &w)
{
    pageFirst(0, w);
    qint32 rowToShow = 0;
    const auto descriptionOf = [](const QString &caption) {
        const qsizetype at = caption.indexOf(U(" = "));
        return at < 0 ? caption : caption.left(at);
    };
    if (control->Id() == 100) {
        if (CommandBarControl *menu = bars.FindControl(0, 53, false, true); menu && menu->PopupBar()) {
            for (CommandBarControl *entry : menu->PopupBar()->controls()) {
                if (entry->Id() <= 100)
                    continue;
                const qint32 row
                    = w.addSpecialFolder(entry->TooltipText(), descriptionOf(entry->Caption()), false, false);
                if (row > 0)
                    rowToShow = row;
            }
        }
    } else {
        const qint32 row
            = w.addSpecialFolder(control->TooltipText(), descriptionOf(control->Caption()), true, true);
        if (row >= 1)
            rowToShow = row;
    }
    w.call(U("Folder_Sort_List"));
    w.call(U("ListView_AutosizeColumns"));
    if (rowToShow > 0)
        w.scrollSourceRowIntoView(rowToShow);
}

// False: the command ended the window; no tail.
bool runCommand(CommandBarControl *control, CommandBars &bars, MainWindowActions &w)
{
    const qint32 id = control->Id();
    const auto call = [&](const char *name, const QVariant &arg = {}) { w.call(U(name), arg); };
    const auto page = [&](qint32 n) { w.setOptionsNr(n); };
    // The special-folder split buttons (53, and 57 in menu 800) raise nothing:
    // 57 is also the Turkish entry, which must not switch the language from there.
    if ((id == 53 || id == 57) && control->Type() == controltype::SplitButtonPopup)
        return true;
    // The lists' commands: their page first, then the set-up pages' own action.
    const bool listCommand = (id >= 50 && id <= 58) || (id >= 100 && id <= 99999);
    if (listCommand && LanguageIdOfCommand(id) < 0) {
        const bool onSources = (id >= 50 && id <= 58 && id != 53 && id != 57) || (id >= 100 && id <= 200);
        if (onSources)
            pageFirst(0, w);
        else if (id >= 201 && id <= 203)
            pageFirst(3, w);
        else if (id == 301 || id == 302 || id == 307)
            pageFirst(4, w);
        const bool pages = (id >= 50 && id <= 58) || (id >= 100 && id <= 308) || (id >= 401 && id <= 405)
            || id == 451 || (id >= 1201 && id <= 1203);
        if (pages && w.runPageCommand(id))
            return true;
    }
    if (const qint32 language = LanguageIdOfCommand(id); language >= 0) {
        ChangeLanguage(language, w);
        return true;
    }
    switch (id) {
    case 5:
    case 70:
        hintedPage(control, "LW", 0, w);
        break;
    case 9:
        page(1);
        break;
    case 18:
        page(2);
        break;
    case 6:
        hintedPage(control, "FOF", 3, w);
        break;
    case 7:
        hintedPage(control, "FIF", 4, w);
        break;
    case 8:
        page(5);
        break;
    case 17:
        page(6);
        break;
    case 4:
    case 71:
        page(7);
        break;
    case 19:
        hintedPage(control, "P", 8, w);
        break;
    case 74:
        page(9);
        call("Log_Show_Last_Search", false);
        break;
    case 75:
        page(10);
        break;
    case 76:
        page(11);
        break;
    case 22:
        w.showHint(control);
        break;
    case 1:
        call("StartSearchForDups");
        break;
    case 10:
        call("LogAnzeigen");
        break;
    case 16:
        call("LogLöschen");
        break;
    case 13:
        call("ShowHelp");
        break;
    case 84: {
        const QString topic = PageHelpTopic(w.optionsNr());
        if (topic.isEmpty())
            call("ShowHelp");
        else
            call("ShowHelpTopic", topic);
        break;
    }
    case 14:
        call("frmInfo");
        break;
    case 15:
        call("InternetUpdateStarten");
        if (w.installMode() != 0) {
            w.unloadMainWindow();
            return false;
        }
        break;
    case 20:
        w.unloadMainWindow();
        return false;
    case 21:
        call("ShowDonatePage");
        break;
    case 2:
        call("StartTranslationPage");
        break;
    case 31:
        call("CreateTranslatorFile");
        break;
    case 32: {
        const bool on = !control->Checked();
        control->setChecked(on);
        w.writeSetting(U("Allgemein"), U("UseLangTxt"), on ? U("1") : U("0"));
        w.setAppRestart(true);
        break;
    }
    case 33:
        call("OpenLangFile", U("lang.txt"));
        break;
    case 62:
        call("OpenLangFile", U("installer.txt"));
        break;
    case 35:
        call("OpenLangFolder");
        break;
    case 34:
        w.setAppRestart(true);
        break;
    case 50:
    case 51:
    case 52:
    case 54:
    case 55:
    case 56: {
        static const char *const names[]
            = { "Folder_Add_by_Selection", "Folder_Add_Text", "Folder_Add_Clipboard", nullptr,
                  "Folder_Deselect_All", "Folder_Remove_All", "Folder_Remove_NonExist" };
        pageFirst(0, w);
        call(names[id - 50]);
        break;
    }
    case 58:
        pageFirst(0, w);
        call("Folder_Get_Drives", true);
        call("Folder_Sort_List");
        break;
    case 59: {
        pageFirst(0, w);
        const bool on = !control->Checked();
        control->setChecked(on);
        w.writeSetting(U("Allgemein"), U("SourceGridLines"), on ? U("1") : U("0"));
        call("SourceGridLines", on);
        break;
    }
    case 401:
        call("Folder_Replace", false);
        break;
    case 402:
        call("Folder_Replace", true);
        break;
    case 403:
    case 451:
        call("Folder_Remove");
        break;
    case 404:
        call("Folder_Open");
        break;
    case 405:
        call("Folder_Add_Filter");
        break;
    case 201:
        pageFirst(3, w);
        call("Filter_Add_File_by_Selection");
        break;
    case 202:
        pageFirst(3, w);
        call("Filter_Add_File_by_Input");
        break;
    case 203:
        pageFirst(3, w);
        call("Filter_Remove_All_Files");
        break;
    case 204:
        call("Filter_Edit_File");
        break;
    case 205:
        call("Filter_Remove_One_File");
        break;
    case 206:
    case 305:
        call("Filter_Escape_Wildcards");
        break;
    case 207:
    case 306:
        call("Filter_Unescape_Wildcards");
        break;
    case 208:
        call("Add_Standard_Filter_To_File_List");
        break;
    case 301:
        pageFirst(4, w);
        call("Filter_Add_Folder_by_Selection");
        break;
    case 302:
        pageFirst(4, w);
        call("Filter_Add_Folder_by_Input");
        break;
    case 307:
        pageFirst(4, w);
        call("Filter_Remove_All_Folder");
        break;
    case 303:
        call("Filter_Edit_Folder");
        break;
    case 304:
        call("Filter_Remove_One_Folder");
        break;
    case 308:
        call("Add_Standard_Filter_To_Folder_List");
        break;
    case 501:
        call("Searchresult_Load");
        break;
    case 502:
        call("Searchresult_Delete");
        break;
    case 503:
        call("Searchresult_Rename");
        break;
    case 504:
        call("Searchresult_open_log");
        break;
    case 601:
        call("Profil_Load");
        break;
    case 602:
        call("Profil_Save");
        break;
    case 603:
        call("Profil_Rename");
        break;
    case 604:
        call("Profil_Delete");
        break;
    case 701:
        call("Plugin_Add_Ext");
        break;
    case 702:
        call("Plugin_Remove_Ext");
        break;
    case 703:
        call("Plugin_Reset_Ext");
        break;
    case 704:
        call("Dateivorschau_Change_Selection_All", true);
        break;
    case 705:
        call("Dateivorschau_Change_Selection_All", false);
        break;
    case 1101:
        if (!w.logText().isEmpty())
            call("SetClipboardTextW", w.logText());
        break;
    case 1102:
        if (w.logScrollBars() == 2) {
            w.setLogScrollBars(3);
            control->setChecked(false);
        } else {
            w.setLogScrollBars(2);
            control->setChecked(true);
        }
        break;
    case 1201:
        call("SelectPicExtensions", true);
        break;
    case 1202:
        call("SelectPicExtensions", false);
        break;
    case 1203:
        call("SelectPicExtensionStandard");
        break;
    default:
        if (id > 99)
            specialFolders(control, bars, w);
        break;
    }
    return true;
}

} // namespace

void cbrMenu_Execute(CommandBarControl *control, CommandBars &bars, MainWindowActions &w)
{
    if (!control)
        return;
    const qint32 entryPage = w.optionsNr();
    const qint32 id = control->Id();
    ErrorTrap trap(U("cbrMenu_Execute"), U("frmMain"),
        { [&] { return QVariant(w.optionsNr()); }, [&] { return QVariant(entryPage); },
            [&] { return QVariant(id); } });
    const bool tail = trap.run([&] { return runCommand(control, bars, w); }, false);
    if (!tail)
        return;
    if (w.appRestart())
        w.unloadMainWindow();
    else if (w.optionsNr() != entryPage)
        w.ShowProperty();
}

void ChangeLanguage(qint32 languageId, MainWindowActions &w)
{
    ErrorTrap trap(U("ChangeLanguage"), U("frmMain"));
    trap.run([&] {
        w.writeSetting(U("Allgemein"), U("Lang"), QString::number(languageId));
        w.call(U("ChangeFastExplorerIni"), languageId);
        w.writeSetting(U("Allgemein"), U("UseLangTxt"), U("0"));
        if (LanguageTurnsUnicodeOn(languageId))
            w.call(U("UnicodeSupportOn"));
        w.setAppRestart(true);
    });
}

QString CreateTranslatorFile(const QString &langFolder)
{
    const QString source = langFolder + U("/lang_eng.txt");
    const QString target = langFolder + U("/lang.txt");
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return source + U(": ") + in.errorString();
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return source + U(": ") + in.errorString();
    QSaveFile out(target);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return target + U(": ") + out.errorString();
    return {};
}

} // namespace velmor
