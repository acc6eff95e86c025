/*
 * Binds a list of profile files to the shared list base: the base's gestures come in through the
 * protected overrides and run the same Profil_ methods that can also be called directly. The grid
 * has to be set up by Init_Grid_Profile before Init_ProfileList fills it. The column numbers given
 * here tie the shared comment editor to that grid.
 */
#pragma once

#include "main/setup/pages/storedlistpage.h"

namespace velmor {

class CheckBoxW;
class CommandButtonW;
class LabelW;

// Page 8: the stored profiles, their comments and commands 601 to 604.
class ProfilesPage final : public StoredListPage
{
    Q_OBJECT

public:
    ProfilesPage(QWidget *page, SettingsPageContext &context, StoredLists &shared);

    // The folder of the profiles, below the data folder.
    static QString ProfileFolder();

    void Init_Grid_Profile();
    void Init_ProfileList();
    void Profil_Load();
    void Profil_New();
    void Profil_Save();
    void Profil_Rename();
    void Profil_Delete();
    void Profil_Save_Comment();

    void addCommands(MainCommandTable &table) override;
    ListView *list() const override { return lvwProfilList; }
    QList<SettingsMenuEntry> menuEntries() const override;
    // Counts from 0, so 1 is the column beside the name; it must match the grid's column order.
    qint32 commentColumn() const override { return 1; }
    qint32 commentColumnStart() const override;
    void storeComment(const QString &row, const QString &comment) override;

    LabelW *lblProfiles = nullptr;
    ListView *lvwProfilList = nullptr;
    CommandButtonW *cmdProfileAdd = nullptr;
    CheckBoxW *chkProfileKeineQuellordner = nullptr;

protected:
    void openSelected() override { Profil_Load(); }
    void renameSelected() override { Profil_Rename(); }
    void editComment() override { Profil_Save_Comment(); }
    QString emptyAreaTip() const override;
    QString listName() const override;
};

} // namespace velmor
