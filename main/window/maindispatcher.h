#pragma once

#include "main/setup/maincommandids.h"

#include <QString>

namespace velmor {

class CommandBarControl;

// What the main window's own commands act on. frmMain implements it over its
// pages and settings; tests record the calls. The commands of the set-up,
// settings and preview pages are added to the table by those pages.
class MainWindowActions
{
public:
    virtual ~MainWindowActions() = default;
    virtual qint32 optionsNr() const = 0; // m_OptionsNr
    virtual void setOptionsNr(qint32 page) = 0;
    virtual void ShowProperty() = 0;
    virtual bool appRestart() const = 0; // m_bAppNeuStarten
    virtual void setAppRestart(bool on) = 0;
    virtual quint8 installMode() const = 0; // g_InstallMode
    virtual void unloadMainWindow() = 0;
    // True once unloadMainWindow ran: the command ends without the tail.
    virtual bool mainWindowUnloaded() const = 0;
    // Opens the entry's drop-down once as a hint, queued: after the handler
    // has returned and the page of the tail shows.
    virtual void showHint(CommandBarControl *control) = 0;
    // [ShowMenuHelp] and the other keys of config4.ini.
    virtual QString readSetting(const QString &section, const QString &key, const QString &defaultValue) = 0;
    virtual void writeSetting(const QString &section, const QString &key, const QString &value) = 0;

    // The window's own actions.
    virtual void StartSearchForDups() = 0;
    virtual void ShowHelp() = 0;
    virtual void ShowHelpTopic(const QString &topic) = 0;
    virtual void ShowInfo() = 0; // frmInfo
    virtual void InternetUpdateStarten() = 0;
    virtual void ShowDonatePage() = 0;
    virtual void StartTranslationPage() = 0;
    // Command 31 after asking whether an existing lang.txt goes.
    virtual void WriteTranslatorFile() = 0;
    // A file of the language folder ("lang.txt", "installer.txt").
    virtual void OpenLangFile(const QString &fileName) = 0;
    virtual void OpenLangFolder() = 0;
    // The file manager's context entry follows the language, when it is on.
    virtual void ChangeExplorerMenuLanguage(qint32 languageId) = 0;
    virtual void UnicodeSupportOn() = 0;
};

// The window's own commands: the page buttons, help, the language files, the
// program's start, update and end.
void AddWindowCommands(MainCommandTable &table, MainWindowActions &w);

// The execute handler of cbrMenu: the command's handler from the table, then
// the tail (a restart, or ShowProperty when the page changed). The language
// entries and the special-folder split buttons are decoded first; an id
// without a handler is logged. An error ends the command without the tail.
void cbrMenu_Execute(CommandBarControl *control, const MainCommandTable &table, MainWindowActions &w);

// The language switch: stores the language and asks for the restart.
void ChangeLanguage(qint32 languageId, MainWindowActions &w);

// Command 31: lang.txt in targetFolder (made when missing) becomes a copy of
// langFolder's lang_eng.txt, written beside it and renamed over it, so a failure
// keeps the old file. "" or the error text.
QString CreateTranslatorFile(const QString &langFolder, const QString &targetFolder);
inline QString CreateTranslatorFile(const QString &langFolder)
{
    return CreateTranslatorFile(langFolder, langFolder);
}

} // namespace velmor
