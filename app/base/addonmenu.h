#pragma once

#include <QList>
#include <QString>

namespace velmor {

// The file managers' folder menu of searches: a KDE service menu
// "velmor-search.desktop" in $XDG_DATA_HOME/kio/servicemenus whose actions start
// the program on the clicked folder with the switches of one search method and
// criterion. It is renewed from an English template that ships beside the
// program ("velmor-searchENG.desktop"); for most interface languages a menu
// with translated captions is then written over the copy.

// One entry below the root submenu; a separator has only its flag.
struct AddonMenuItem
{
    QString caption;
    QString parameters; // the command-line switches; "%1" stands for the folder
    qint32 level = 1; // 2: belongs to the closest level 1 entry above it
    bool separator = false;
};

// Entries 2 to 34 in menu order, captions in the interface language.
QList<AddonMenuItem> AddonMenuItems();

// True for the languages whose menu stays the copied English template.
bool AddonMenuKeepsTemplate(qint32 languageId);

// Where the menu and its template are. dataHome empty: $XDG_DATA_HOME, else
// ~/.local/share.
QString AddonMenuFile(const QString &dataHome = {});
QString AddonMenuTemplate();

// The service menu whose actions start "velmor" in exeFile's folder, as the
// folder entry does: the root caption as submenu, one action per entry, level 2
// entries captioned with their parent's caption in front (service menus nest
// no deeper).
QString AddonMenuText(const QString &exeFile);

// Replaces iniFile with the menu in the interface language; failures leave no message.
void MakeFastExplorerIni(const QString &iniFile, const QString &exeFile);

// Renews the menu file from the template (languageId -1: the interface
// language). With onlyIfExists nothing happens unless the menu file exists.
void ChangeFastExplorerIni(qint32 languageId, bool onlyIfExists, const QString &dataHome = {});

// The option "in the file manager's folder menu": ticked writes the whole
// menu, the folder entry (desktop entry and service menu) and the menu of
// searches in the language (-1: the interface language); unticked removes all
// three. Empty result on success, else the folder entry's error text.
QString SetFolderMenu(bool ticked, qint32 languageId, const QString &dataHome = {});

// At a start: renews the menu of searches, when it exists, only while the
// option is ticked; an unticked option leaves the files alone.
void RenewFolderMenu(bool ticked, qint32 languageId, const QString &dataHome = {});

} // namespace velmor
