/*
 * Loads and saves the file manager's options and keeps the combinations valid that depend on one
 * another. LoadFileManagerSettings reads each key with a default and a range and passes the link
 * ticks and the action through TickLink and ChooseAction, the same rules the window applies on a
 * click. EnabledControls derives from the result which controls are usable, and BatchOptions turns
 * it into the options of a run. Nothing here keeps state between calls; all of it works on the
 * FileManagerSettings passed in.
 */
#include "filemanager/filemanageroptions.h"

#include "platform/compat/tl.h"
#include "platform/formats/inifile.h"

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

const QString kSection = QString::fromLatin1(kAktionenSection);

// The default is handed over as text, so a missing key takes the same way through the parser as a
// stored one. With the range 0 to 1, " 1 " is trimmed and gives 1, while "7" or "abc" gives the
// default.
int ReadInt(const QString &file, const QString &key, int def, int lo, int hi)
{
    bool ok = false;
    const int v = ProfileGetItemWide(kSection, key, QString::number(def), file).trimmed().toInt(&ok);
    // A damaged value takes its default; the keys after it are still read.
    return ok && v >= lo && v <= hi ? v : def;
}

int Box(const QString &file, const QString &key, int def)
{
    return ReadInt(file, key, def, 0, 1);
}

} // namespace

// The numbers are those of FileManagerAction and of the option buttons in the window. Delete,
// number 0, is also the answer for any number outside 1 to 4.
QString ActionCaption(int action)
{
    switch (action) {
    case 1:
        return TL(3859, u"Dateien in einen Ordner kopieren"_s);
    case 2:
        return TL(3860, u"Dateien in einen Ordner verschieben"_s);
    case 3:
        return TL(3956, u"Lokale Dateien in den Windows Papierkorb verschieben"_s);
    case 4:
        return TL(3955, u"Dateien umbenennen"_s);
    default:
        return TL(3858, u"Dateien löschen"_s);
    }
}

QString LinkCaption(int index)
{
    return index == 0 ? TL(3849, u"Verknüpfungen erstellen"_s) : TL(3850, u"Hardlinks erstellen"_s);
}

// The order of the steps matters: the link ticks come first, the empty-folder option after them,
// and the action last, since each later step may clear what an earlier one loaded.
FileManagerSettings LoadFileManagerSettings(const QString &file)
{
    FileManagerSettings s;
    s.LogNoActions = Box(file, u"LogNoActions"_s, 1);
    s.OptionShortcut = Box(file, u"OptionShortcut"_s, 0);
    TickLink(s, 0, s.OptionShortcut == 1);
    // Read after the shortcut tick, so when a file holds 1 for both, the hardlink wins and
    // TickLink clears the shortcut.
    s.OptionHardlink = Box(file, u"OptionHardlink"_s, 0);
    if (s.OptionHardlink == 1)
        TickLink(s, 1, true);
    s.Ordner = ProfileGetItemWide(kSection, u"Ordner"_s, QString(), file);
    s.Ordnerstruktur = Box(file, u"Ordnerstruktur"_s, 1);
    s.CreateSubfolder = Box(file, u"CreateSubfolder"_s, 1);
    // The default is the text the struct starts with, so it is kept in one place.
    s.CreateSubfolderText
        = ProfileGetItemWide(kSection, u"CreateSubfolderText"_s, s.CreateSubfolderText, file);
    s.DateienEntfernen = Box(file, u"DateienEntfernen"_s, 1);
    s.GruppenEntfernen = Box(file, u"GruppenEntfernen"_s, 0);
    s.SetFileSizeToZero = Box(file, u"SetFileSizeToZero"_s, 0);
    s.ReplaceFileWithSameName = Box(file, u"ReplaceFileWithSameName"_s, 0);
    s.Rename = ProfileGetItemWide(kSection, u"Rename"_s, TL(3953, u"DUPLIKAT %1%2"_s), file);
    s.DelEmptyFolders = Box(file, u"DelEmptyFolders"_s, 0);
    // TickLink has already cleared this option, but the line above has just read it from the file
    // again.
    if (s.OptionShortcut == 1 || s.OptionHardlink == 1)
        s.DelEmptyFolders = 0;
    s.SecureHint = Box(file, u"SecureHint"_s, 1);
    s.IfErrorDontAskToAbort = Box(file, u"IfErrorDontAskToAbort"_s, 0);
    s.CloseFileManager = Box(file, u"CloseFileManager"_s, 0);
    s.CloseFileManagerType = ReadInt(file, u"CloseFileManagerType"_s, 0, 0, 1);
    s.DeleteIfRecycleBinNotExist = Box(file, u"DeleteIfRecycleBinNotExist"_s, 0);
    s.SecureDelete = Box(file, u"SecureDelete"_s, 0);
    // Read at the first activation; the box of all-checked groups starts ticked at every opening.
    s.GroupAction = ReadInt(file, u"GroupAction"_s, 0, 0, 1);
    // Must follow the keys it overrules. A file with action 1 and hardlinks ticked ends with the
    // tick cleared; chosen earlier, the tick would come back with the later read.
    ChooseAction(s, ReadInt(file, u"Aktion"_s, 0, 0, 4));
    s.IgnoreGroupsAllFilesSelected = 1;
    return s;
}

// Keys and values are matched by position alone, so a new key has to go to the same place here and
// in the value list of SaveFileManagerSettings.
QStringList FileManagerSettingsWriteOrder()
{
    return { u"GroupAction"_s, u"IgnoreGroupsAllFilesSelected"_s, u"Aktion"_s, u"OptionShortcut"_s,
        u"OptionHardlink"_s, u"DateienEntfernen"_s, u"GruppenEntfernen"_s, u"Ordner"_s, u"Ordnerstruktur"_s,
        u"CreateSubfolder"_s, u"CreateSubfolderText"_s, u"SetFileSizeToZero"_s, u"ReplaceFileWithSameName"_s,
        u"Rename"_s, u"DelEmptyFolders"_s, u"SecureHint"_s, u"LogNoActions"_s, u"IfErrorDontAskToAbort"_s,
        u"CloseFileManager"_s, u"CloseFileManagerType"_s, u"DeleteIfRecycleBinNotExist"_s,
        u"SecureDelete"_s };
}

void SaveFileManagerSettings(const FileManagerSettings &s, const QString &file)
{
    const auto n = [](int v) { return QString::number(v); };
    // Needs one entry per key in the write order, 22 at present. The loop below runs over the
    // keys, so a shorter list here would be read past its end.
    const QString values[] = { n(s.GroupAction), n(s.IgnoreGroupsAllFilesSelected), n(s.Aktion),
        n(s.OptionShortcut), n(s.OptionHardlink), n(s.DateienEntfernen), n(s.GruppenEntfernen), s.Ordner,
        n(s.Ordnerstruktur), n(s.CreateSubfolder), s.CreateSubfolderText, n(s.SetFileSizeToZero),
        n(s.ReplaceFileWithSameName), s.Rename, n(s.DelEmptyFolders), n(s.SecureHint), n(s.LogNoActions),
        n(s.IfErrorDontAskToAbort), n(s.CloseFileManager), n(s.CloseFileManagerType),
        n(s.DeleteIfRecycleBinNotExist), n(s.SecureDelete) };
    const QStringList keys = FileManagerSettingsWriteOrder();
    for (qsizetype i = 0; i < keys.size(); ++i)
        ProfileWriteItemWide(kSection, keys[i], values[i], file);
}

// Derived anew from the settings each time. Links need a file that leaves its place, so copy and
// rename rule them out; removing empty folders makes sense for delete, move and recycle, and only
// without links, because a link would stay in the folder.
FileManagerEnabled EnabledControls(const FileManagerSettings &s)
{
    FileManagerEnabled e;
    const int a = s.Aktion;
    e.links = a != 1 && a != 4;
    e.folderFrame = a == 1 || a == 2;
    // Needs both the folder frame and its own tick: with action 0 it is off even if the subfolder
    // box is ticked.
    e.subfolder = e.folderFrame && s.CreateSubfolder == 1;
    e.rename = a == 4;
    e.delEmptyFolders = (a == 0 || a == 2 || a == 3) && s.OptionShortcut == 0 && s.OptionHardlink == 0;
    return e;
}

// Sets the action and clears what does not go with it. Options that still fit stay as they are:
// going from delete to move keeps a hardlink tick, going on to copy drops it.
void ChooseAction(FileManagerSettings &s, int action)
{
    s.Aktion = action;
    if (action == 1 || action == 4) {
        s.OptionShortcut = 0;
        s.OptionHardlink = 0;
        s.DelEmptyFolders = 0;
    }
    if (action != 4)
        s.SetFileSizeToZero = 0;
    // Copying leaves the files where they are, so there the box may stay unticked. Any other
    // action ticks it again, which protects groups with all files selected.
    if (action != 1)
        s.IgnoreGroupsAllFilesSelected = 1;
}

// Ticking one link box clears the other and the empty-folder option. Unticking changes that one
// box and brings nothing back.
void TickLink(FileManagerSettings &s, int index, bool on)
{
    (index == 0 ? s.OptionShortcut : s.OptionHardlink) = on ? 1 : 0;
    if (on) {
        (index == 0 ? s.OptionHardlink : s.OptionShortcut) = 0;
        s.DelEmptyFolders = 0;
    }
}

// Takes the settings as already consistent and does not check them again; Aktion must be 0 to 4,
// as it is cast without a check.
FileManagerOptions BatchOptions(const FileManagerSettings &s)
{
    const FileManagerEnabled e = EnabledControls(s);
    FileManagerOptions o;
    o.groupChoice = s.GroupAction;
    o.ignoreAllChecked = s.IgnoreGroupsAllFilesSelected == 1;
    o.action = FileManagerAction(s.Aktion);
    o.actionCaption = ActionCaption(s.Aktion);
    o.linkMode = s.OptionShortcut == 1 ? LinkMode::Shortcut
        : s.OptionHardlink == 1        ? LinkMode::Hardlink
                                       : LinkMode::None;
    // Stays empty when no links are made.
    if (o.linkMode != LinkMode::None)
        o.linkCaption = LinkCaption(o.linkMode == LinkMode::Shortcut ? 0 : 1);
    o.removeFiles = s.DateienEntfernen == 1;
    o.removeSingleGroups = s.GruppenEntfernen == 1;
    // Trimmed for the run; the settings keep the text as it was typed.
    o.folder = s.Ordner.trimmed();
    // Tells the batch whether the folder applies at all, since the folder and subfolder values are
    // passed on for every action.
    o.folderBoxEnabled = e.folderFrame;
    o.createSubfolder = s.CreateSubfolder == 1;
    o.subfolderTemplate = s.CreateSubfolderText;
    o.renameTemplate = s.Rename;
    o.structure = s.Ordnerstruktur != 0;
    o.noPrompt = s.IfErrorDontAskToAbort != 0;
    o.zeroLength = s.SetFileSizeToZero == 1;
    o.overwrite = s.ReplaceFileWithSameName == 1;
    o.delEmptyFolders = s.DelEmptyFolders == 1;
    o.safetyNotice = s.SecureHint != 0;
    o.noActionLog = s.LogNoActions != 0;
    o.secureDelete = s.SecureDelete != 0;
    o.secureDeleteCaption = TL(5640, u"Sicheres Löschen"_s);
    o.deleteIfNoTrash = s.DeleteIfRecycleBinNotExist != 0;
    return o;
}

} // namespace velmor
