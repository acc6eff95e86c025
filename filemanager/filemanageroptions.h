#pragma once

#include "filemanager/batchrun.h"

#include <QString>

namespace velmor {

using namespace Qt::StringLiterals;

// The file manager's options as the section "Aktionen" of the active settings file keeps them:
// check boxes 0 or 1, option groups and the list as their index, texts as they are.
struct FileManagerSettings
{
    int Aktion = 0; // FileManagerAction
    int GroupAction = 0;
    int IgnoreGroupsAllFilesSelected = 1; // written only: the box starts ticked at every opening
    int LogNoActions = 1;
    int OptionShortcut = 0;
    int OptionHardlink = 0;
    QString Ordner;
    int Ordnerstruktur = 1;
    int CreateSubfolder = 1;
    QString CreateSubfolderText = u"\"%USERNAME%\\\"YYYY-MM-DD HH-NN-SS"_s;
    int DateienEntfernen = 1;
    int GruppenEntfernen = 0;
    int SetFileSizeToZero = 0;
    int ReplaceFileWithSameName = 0;
    QString Rename; // empty: the translated "DUPLIKAT %1%2"
    int DelEmptyFolders = 0;
    int SecureHint = 1;
    int IfErrorDontAskToAbort = 0;
    int CloseFileManager = 0;
    int CloseFileManagerType = 0; // 0 close the file manager, 1 end the program
    int DeleteIfRecycleBinNotExist = 0;
    int SecureDelete = 0;
};

inline constexpr const char *kAktionenSection = "Aktionen";

// Reads the keys in the order the window loads them. A value that is no number, or out of its
// range, takes its default and the loading goes on. The dependent states hold afterwards.
FileManagerSettings LoadFileManagerSettings(const QString &file);
// Writes every key in the order the window closes with.
void SaveFileManagerSettings(const FileManagerSettings &s, const QString &file);
// The keys in write order.
QStringList FileManagerSettingsWriteOrder();

// Which controls the chosen options enable.
struct FileManagerEnabled
{
    bool links = true; // chkLinks(0), chkLinks(1)
    bool folderFrame = false; // krFrame(3)
    bool subfolder = false; // txtSubfolder, lblInfo(2)
    bool rename = false; // txtRename, chkSetFileSizeToZero, chkFileRenameReplace
    bool delEmptyFolders = true;
};
FileManagerEnabled EnabledControls(const FileManagerSettings &s);

// The dependent ticks of choosing an action, ticking a link box (0 shortcuts, 1 hardlinks).
void ChooseAction(FileManagerSettings &s, int action);
void TickLink(FileManagerSettings &s, int index, bool on);

// The batch run's options from the window's state.
FileManagerOptions BatchOptions(const FileManagerSettings &s);

// The caption of an action and of the link boxes.
QString ActionCaption(int action);
QString LinkCaption(int index);

} // namespace velmor
