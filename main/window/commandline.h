#pragma once

#include <QString>
#include <QStringList>

namespace velmor {

// What the command line sets on the set-up pages: the controls by list
// position, ticks and texts. The main window implements it over SetupPages;
// setting a list's position runs its change handler, so a later switch sees
// what an earlier one did.
class CommandLineTarget
{
public:
    virtual ~CommandLineTarget() = default;
    virtual qint32 method() const = 0; // cboCompareMethod list index
    virtual void setMethod(qint32 method) = 0;
    virtual bool criterion(qint32 index) const = 0; // chkSuchKriterien(index)
    virtual void setCriterion(qint32 index, bool on) = 0;
    virtual void setContentCompare(qint32 position) = 0;
    virtual void setPartialFilenameCompareMethod(qint32 position) = 0;
    virtual void setPictureAlgo(qint32 position) = 0; // cboSimiliarImagesAlgo
    virtual qint32 pictureAlgoItemData() const = 0;
    virtual void setPictureCompareSize(qint32 position) = 0; // cboSimilarImagesCompareSize
    virtual void setSimilarPicsMatchPercent(const QString &text) = 0;
    virtual void setSimilarAudioMatch(const QString &text) = 0;
    virtual void setSimilarAudioSeconds(const QString &text) = 0;
    virtual void setSimilarAudioAlgo(qint32 position) = 0;
    virtual void setRemoveAddedFolders() = 0; // KZ_RemoveAddedFolderFromList
    virtual void untickAllSources() = 0;
    // "" when the path is a folder to add; else why it is left out.
    virtual QString folderProblem(const QString &path) const = 0;
    // Tells the user of a folder left out (one line; no box: the start check reports what is missing).
    virtual void leftOut(const QString &problem) = 0;
    // Folder_Add_to_List ticked, with sub-folders, no protection, no description.
    virtual void addFolder(const QString &path) = 0;
    virtual void sortAndSizeSources() = 0;
    virtual bool profileExists(const QString &path) const = 0;
    // EinstellungenLaden(profile, keepSources true, loadMethod, no splash).
    virtual void loadProfile(const QString &path, bool loadMethod) = 0;
    virtual void setProfileCaption(const QString &profileName) = 0;
    // StartSearchForDups; a start check that fails shows its own box, or,
    // where no box can be seen, says why on stderr and ends the program with 2.
    virtual void startSearch() = 0;
};

// True when the arguments are no command line: none, or exactly "-TL" or "-RESTART".
bool IsNoCommandLine(const QStringList &arguments);

// The profile name of a "-p:" argument (with or without enclosing double
// quotes), or "" when the switch names nothing usable: empty, holding "/",
// "." or "..".
QString CommandLineProfileName(const QString &argument);
// The folder an argument names, or "": an absolute path, or a double-quoted
// one whose inner text is absolute.
QString CommandLineFolder(const QString &argument);

// True when an argument asks for the help text: "--help" or "-h" (the picture
// switch always has a digit after it).
bool CommandLineAsksHelp(const QStringList &arguments);
// The switches and the folder form, as --help prints them.
QString CommandLineHelpText();
// False on the platforms whose windows no one sees (offscreen, minimal): a
// message box there would wait for ever.
bool PlatformShowsBoxes(const QString &platformName);
// The arguments the command line ignores: switches no rule knows and words
// that are no folder given from "/"; one line per argument for stderr, empty
// when every argument is one the command line reads.
QStringList CommandLineProblems(const QStringList &arguments);

// Applies the command line (argv after the program, one entry per argument)
// and starts the search; true when it started one. dataPath holds "profile".
bool Init_Kommandozeile(const QStringList &arguments, CommandLineTarget &target, const QString &dataPath);

} // namespace velmor
