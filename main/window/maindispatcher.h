#pragma once

#include <QString>
#include <QVariant>

namespace velmor {

class CommandBarControl;
class CommandBars;

// What the main window's commands act on. frmMain implements it over its
// pages and settings; tests record the calls. Procedures of the set-up pages,
// settings, help and preview lists arrive through call() by their names.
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
    // Opens the entry's drop-down once as a hint, queued: after the handler
    // has returned and the page of the tail shows.
    virtual void showHint(CommandBarControl *control) = 0;
    // [ShowMenuHelp] and the other keys of config4.ini.
    virtual QString readSetting(const QString &section, const QString &key, const QString &defaultValue) = 0;
    virtual void writeSetting(const QString &section, const QString &key, const QString &value) = 0;
    // Folder_Add_to_List for a special folder: the row added, 0 when listed already.
    virtual qint32 addSpecialFolder(const QString &path, const QString &description, bool ticked, bool select)
        = 0;
    virtual void scrollSourceRowIntoView(qint32 row) = 0;
    // rtfLog's scroll-bar setting: 2 vertical only (lines wrap), 3 both.
    virtual qint32 logScrollBars() const = 0;
    virtual void setLogScrollBars(qint32 mode) = 0;
    virtual QString logText() const = 0;
    // A command of the set-up pages' lists and menus (RunCommand); false
    // when the pages do not own it, and the dispatcher's own form runs.
    virtual bool runPageCommand(qint32 id)
    {
        Q_UNUSED(id)
        return false;
    }
    // A named procedure with at most one argument.
    virtual void call(const QString &procedure, const QVariant &argument = {}) = 0;
};

// The execute handler of cbrMenu: the command's action, then the tail (a
// restart, or ShowProperty when the page changed). An error ends the
// command without the tail.
void cbrMenu_Execute(CommandBarControl *control, CommandBars &bars, MainWindowActions &w);

// The language switch: stores the language and asks for the restart.
void ChangeLanguage(qint32 languageId, MainWindowActions &w);

// Command 31: lang.txt in langFolder becomes a copy of lang_eng.txt, written
// beside it and renamed over it, so a failure keeps the old file. "" or the
// error text.
QString CreateTranslatorFile(const QString &langFolder);

} // namespace velmor
