#pragma once

#include "result/files/fileopshost.h"

#include <QString>
#include <QtGlobal>

class QWidget;

namespace velmor {

class CommandBars;
class PreviewExtensionLists;
class SearchSetupTexts;

// What the result window needs of the main window: the flags it sets before
// showing a result window, the set-up pages the search reads, the source
// list, the wizard bar, the shared command-bar look, and the procedures the
// close calls to hand back. The main window implements it; every member does
// nothing by default, so a result window runs without one (tests, bench).
class ResultWindowMain
{
public:
    virtual ~ResultWindowMain() = default;

    // --- public flags of the main window ------------------------------------------
    // True: the new result window loads the saved result named by its
    // ReportFileName; false: it runs a search.
    virtual bool m_bLADEN() const { return false; }
    // Command-line switch "-n": the close removes the ticked source rows.
    virtual bool KZ_RemoveAddedFolderFromList() const { return false; }
    // The options page on show; 9 is the log page.
    virtual qint32 m_OptionsNr() const { return 0; }

    // --- the set-up pages -----------------------------------------------------------------
    // The preview page's extension lists, which the preview's viewer-list
    // commands change; null: the result window keeps a default set.
    virtual PreviewExtensionLists *previewExtensionLists() { return nullptr; }

    // The pages' captions the result's title and saved header describe the search
    // with; none: the description is empty.
    virtual const SearchSetupTexts *searchSetupTexts() const { return nullptr; }

    // --- the source-folder list ------------------------------------------------------
    virtual qint32 sourceRowCount() const { return 0; }
    virtual bool sourceRowTicked(qint32 row) const
    {
        Q_UNUSED(row)
        return false;
    }
    virtual void removeSourceRow(qint32 row) { Q_UNUSED(row) }

    // --- the filter lists and the compare program of the set-up pages ---------------
    // Adds an entry, ticked, to list 0 (excluded folders) or 1 (excluded files).
    virtual void addToFilterList(qint32 list, const QString &entry)
    {
        Q_UNUSED(list)
        Q_UNUSED(entry)
    }
    // The compare program as the general page holds it, read at each call.
    virtual FileOpsHost::CompareProgram compareProgram() const { return {}; }

    // --- the wizard bar (the main window's third command bar) --------------------
    virtual bool wizardBarVisible() const { return false; }
    virtual void setWizardBarVisible(bool visible) { Q_UNUSED(visible) }

    // --- the command bars' shared look -------------------------------------------------
    // The size in points of cbrMenu's option font (toolbar-font-size choice + 8).
    virtual double optionFontSize() const { return 9.0; }
    // Applies the theme chosen on the options page to bars. May throw: the
    // caller's error trap reports it.
    virtual void Change_Theme(CommandBars &bars) { Q_UNUSED(bars) }

    // --- what the close hands back -------------------------------------------------------
    // Refills the list of saved results from the data folder's headers.
    virtual void Init_SearchResults() { }
    // Appends the finished search log to the general log and keeps it as lastsearch.txt.
    virtual void SaveTmpLog() { }
    // Loads the last search's log into the log page; ShowEmpty reports a missing file.
    virtual void Log_Show_Last_Search(bool ShowEmpty) { Q_UNUSED(ShowEmpty) }
    // Shows the checksum database's figures on the database page.
    virtual void GetDBinfo() { }
    // Shows the main window again, not modal.
    virtual void showMainWindow() { }
    // Unloads the main window, which ends the program through its own closing.
    virtual void unloadMainWindow() { }
    // The main window as a widget (message boxes' owner); none by default.
    virtual QWidget *widget() const { return nullptr; }
};

// The do-nothing main window.
ResultWindowMain &DefaultResultWindowMain();

} // namespace velmor
