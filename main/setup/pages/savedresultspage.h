/*
 * Plugs saved search results into the shared list page. The base reaches the list, the menu, the
 * comment column and the stored comments through the overrides, and its open, rename and comment
 * gestures run the same methods as direct calls do. Init_Grid_Searchresult has to run before
 * Init_SearchResults.
 */
#pragma once

#include "main/setup/pages/storedlistpage.h"

namespace velmor {

class LabelW;

// Page 6: the saved search results, their comments and commands 501 to 504.
class SavedResultsPage final : public StoredListPage
{
    Q_OBJECT

public:
    SavedResultsPage(QWidget *page, SettingsPageContext &context, StoredLists &shared);

    // The folder of the saved results, below the data folder.
    static QString ResultFolder();

    void Init_Grid_Searchresult();
    void Init_SearchResults();
    void Searchresult_Load();
    // Takes the body as a bare file name but the header as a full path.
    void Load_SearchResult(const QString &bodyFileName, const QString &headerPath);
    void Searchresult_Rename();
    void Searchresult_open_log();
    void Searchresult_Delete();
    void Searchresult_Save_Comment();

    void addCommands(MainCommandTable &table) override;
    ListView *list() const override { return lvwSresults; }
    QList<SettingsMenuEntry> menuEntries() const override;
    // Counts from 0; commentColumnStart and the grid set-up rely on the same 4.
    qint32 commentColumn() const override { return 4; }
    qint32 commentColumnStart() const override;
    void storeComment(const QString &row, const QString &comment) override;

    LabelW *lblResults = nullptr;
    ListView *lvwSresults = nullptr;

protected:
    void openSelected() override { Searchresult_Load(); }
    void renameSelected() override { Searchresult_Rename(); }
    void editComment() override { Searchresult_Save_Comment(); }
    QString emptyAreaTip() const override;
    QString listName() const override;
};

} // namespace velmor
