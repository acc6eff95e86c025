#pragma once

#include "ui/runtime/treelist/treelistmodel.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmor {

using namespace Qt::StringLiterals;

// What the result window knows of each source folder of its result, by
// source number (the qnr cell of file rows).
struct SourceFolderContext
{
    std::vector<QString> paths; // without a trailing "/"
    std::vector<quint8> protectedFlags; // 1 = protected
    std::vector<qint32> serials; // 0 when none was read
    bool QuellSerialsAllSame = false;

    int count() const { return int(paths.size()); }
    void clear() { *this = SourceFolderContext(); }
    // A source number outside the folders counts as protected (a saved
    // result may be forged).
    bool isProtected(int qnr) const { return qnr < 0 || qnr >= count() || protectedFlags[size_t(qnr)] != 0; }
};

// What the file operations and saved results need of the windows around
// the result grid beyond the result view's host: the source folders and
// their command-bar entries, the input box and the folder picker, the main
// window's filter lists, the file manager, the load panel and the search
// log. The result window implements it; tests pass a fake.
class FileOpsHost
{
public:
    virtual ~FileOpsHost() = default;

    // --- result state ---------------------------------------------------------------
    virtual SourceFolderContext &sourceFolders() = 0;
    // The eight per-source-folder popups get the folder's entries.
    virtual void Init_CreateSourceFolderMenu(int source, const QString &path) = 0;
    // Adds the root row of an empty grid ("Suchergebnis", anz 0, size 0).
    virtual TreeListRowId Report_Create_Root_Node() = 0;
    // The window's saved-or-loaded flag: the main window refreshes its list.
    virtual void setSavedOrLoaded() = 0;
    // This run's search log file; the loaded-result log path of the preview.
    virtual QString searchLogFile() const = 0;
    virtual void setLoadedResultLog(const QString &path) = 0;
    // The checked-files back colour, the compressed-files and hardlink text colours.
    virtual TreeListColour checkedBackColour() const { return 0xc0ffc0; }
    virtual TreeListColour compressedTextColour() const { return 0x800000; }
    virtual TreeListColour hardlinkTextColour() const { return 0x008000; }

    // --- dialogs ---------------------------------------------------------------------
    // InputBoxWide (trim on); nothing when the user cancelled.
    virtual std::optional<QString> InputBoxWide(
        const QString &prompt, const QString &title, const QString &defaultText, bool fileNameCheck)
        = 0;
    // SelectSingleFolder; empty when cancelled.
    virtual QString SelectSingleFolder(const QString &title, const QString &startFolder) = 0;

    // --- load panel (fraLoadSearch) ---------------------------------------------------
    virtual void showLoadPanel(bool visible) = 0;
    // Label1 items: 20 name, 33 action, 21 progress, 29 elapsed, 31 remaining.
    virtual void setLoadPanelText(int item, const QString &text) = 0;

    // --- other windows -----------------------------------------------------------------
    // The main window's filter lists (0 excluded folders, 1 excluded files).
    virtual void addToFilterList(int list, const QString &entry) = 0;
    // Hides the result window (and the preview) and opens the file manager on
    // the checked rows with the source volumes' serial list ("1,-2").
    virtual void showFileManager(const QString &serialList) = 0;
    // The compare settings of the main window's set-up page, read each time.
    struct CompareProgram
    {
        bool useWordProcessor = true;
        QString wordProcessorTypes = u"doc,docx,rtf,txt"_s;
        QString compareTemplate;
    };
    virtual CompareProgram compareProgram() const { return {}; }
};

} // namespace velmor
