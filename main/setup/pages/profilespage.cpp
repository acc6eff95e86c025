/*
 * Lists the saved settings profiles with their comments and lets the user create, load, save,
 * rename and delete them. A row's first column is the profile's name, and ProfileStore turns that
 * name into a file path below the data folder, so the row text is the key for every file
 * operation. Commands on an existing profile run through OnSelectedRow, while a new one comes from
 * the button. Rows are changed one at a time after the file operation, without reading the folder
 * again; Init_ProfileList does the full read.
 */
#include "main/setup/pages/profilespage.h"

#include "main/setup/profilestore.h"
#include "main/setup/setupsettingsfile.h"
#include "main/setup/pages/storedlists.h"
#include "main/setup/setuppages.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/files/filequeries.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/commandbuttonw.h"
#include "ui/runtime/controls/controlnames.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/listview.h"
#include "ui/toolkit/widehelpers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace velmor {

using namespace Qt::StringLiterals;

// Installs its own layout, so page must come without one. The list exists and has its name before
// wireList runs.
ProfilesPage::ProfilesPage(QWidget *page, SettingsPageContext &context, StoredLists &shared)
    : StoredListPage(page, context, shared, 600)
{
    auto *l = new QVBoxLayout(page);
    lblProfiles = Named(new LabelW, u"lblProfiles"_s);
    lblProfiles->setCaption(TL(3986, u"Gespeicherte Programmeinstellungen"_s));
    l->addWidget(lblProfiles);
    lvwProfilList = Named(new ListView, u"lvwProfilList"_s);
    // The page is as tall as the tallest page: the buttons go above the list, where they are seen.
    auto *row = new QHBoxLayout;
    cmdProfileAdd = Named(new CommandButtonW(TL(5093, u"Neu"_s)), u"cmdProfileAdd"_s);
    chkProfileKeineQuellordner
        = Named(new CheckBoxW(TL(3996, u"Beim Laden eines Profils keine Quellordner importieren"_s)),
            u"chkProfileKeineQuellordner"_s);
    chkProfileKeineQuellordner->setValue(1);
    row->addWidget(cmdProfileAdd);
    row->addWidget(chkProfileKeineQuellordner, 1);
    l->addLayout(row);
    l->addWidget(lvwProfilList, 1);
    connect(cmdProfileAdd, &CommandButtonW::Click, this, &ProfilesPage::Profil_New);
    wireList();
}

// Put together anew at each call, so a changed g_DataPath takes effect with the next command; no
// store object is kept between commands.
QString ProfilesPage::ProfileFolder()
{
    return JoinPath(g_DataPath, u"profile"_s);
}

// The same text the constructor gives the list as its name; keep the two alike.
QString ProfilesPage::listName() const
{
    return u"lvwProfilList"_s;
}

QString ProfilesPage::emptyAreaTip() const
{
    return TL(5046,
        u"Klicken Sie mit der rechten Maustaste auf ein Profil%!um ein Menü mit weiteren "
        "Aktionen zu erhalten."_s);
}

// The handlers capture this, so the table's entries must not run after the page is gone.
// Profil_New is missing here because the button's click calls it.
void ProfilesPage::addCommands(MainCommandTable &table)
{
    const QString owner = u"ProfilesPage"_s;
    table.add(MainCommand::ProfileLoad, owner, [this](CommandBarControl *) { Profil_Load(); });
    table.add(MainCommand::ProfileSave, owner, [this](CommandBarControl *) { Profil_Save(); });
    table.add(MainCommand::ProfileRename, owner, [this](CommandBarControl *) { Profil_Rename(); });
    table.add(MainCommand::ProfileDelete, owner, [this](CommandBarControl *) { Profil_Delete(); });
}

QList<SettingsMenuEntry> ProfilesPage::menuEntries() const
{
    return {
        { 601, TL(3968, u"Profil laden"_s), 201, false },
        { 602, TL(3980, u"Profil speichern"_s), 34, false },
        { 603, TL(3982, u"Profil umbenennen"_s), 200, false },
        { 604, TL(3983, u"Profil löschen"_s), 211, true },
    };
}

// The comment column begins where the name column ends: a name column 180 wide gives 180. It is
// read from the header each time because the width changes with autosizing.
qint32 ProfilesPage::commentColumnStart() const
{
    return lvwProfilList->header()->sectionSize(0);
}

// row is the profile's name. If the store has no path for it, the comment is dropped without a
// message.
void ProfilesPage::storeComment(const QString &row, const QString &comment)
{
    const QString path = ProfileStore(ProfileFolder()).PathOf(row);
    if (!path.isEmpty())
        ProfileWriteItemWide(u"Profile"_s, u"Comment"_s, comment, path);
}

void ProfilesPage::Init_Grid_Profile()
{
    lvwProfilList->setUpdatesEnabled(false);
    // Cleared first so that a second call does not double the columns. The order matters: the
    // comment, added second, is what the rows fill as subitem 1.
    lvwProfilList->ColumnHeadersClear();
    lvwProfilList->ColumnHeaderAdd(QString(), TL(5142, u"Name"_s), 150);
    lvwProfilList->ColumnHeaderAdd(QString(), TL(5420, u"Kommentar"_s), 250);
    lvwProfilList->setHeaderHidden(false);
    if (g_LanguageId == 1)
        lvwProfilList->setLayoutDirection(Qt::RightToLeft);
    lvwProfilList->setUpdatesEnabled(true);
}

void ProfilesPage::Init_ProfileList()
{
    ErrorTrap trap(u"Init_ProfileList"_s, u"frmMain"_s);
    trap.run([&] {
        lvwProfilList->ListItemsClear();
        const ProfileStore store(ProfileFolder());
        for (const ProfileRow &r : store.List()) {
            ListItem *item = lvwProfilList->ListItemAdd(0, QString(), r.name);
            item->setSubItem(1, r.comment);
            // Each row is selected as it is added, so the last profile ends up selected; with no
            // profiles nothing is selected here.
            lvwProfilList->setSelectedItem(item);
        }
        // Comes after the loop because the widths depend on the texts of the rows.
        ListView_AutosizeColumns(lvwProfilList, true);
    });
}

void ProfilesPage::Profil_Load()
{
    OnSelectedRow(u"Profil_Load"_s, [&](ListItem *item) {
        const QString name = item->Text();
        // The caption changes only when the load reports success; otherwise it goes on naming the
        // profile shown before.
        if (LoadProfile(m_context.settings, m_context.pages, ProfileStore(ProfileFolder()), name))
            m_context.host->SetProfileCaption(name);
    });
}

// Asks until the name is free or the answer is empty. If "Test" exists, a message appears and the
// question returns with "Test" filled in; "Test2" then leaves the loop and is created.
void ProfilesPage::Profil_New()
{
    ErrorTrap trap(u"Profil_New"_s, u"frmMain"_s);
    trap.run([&] {
        const ProfileStore store(ProfileFolder());
        QString answer;
        for (;;) {
            answer = m_context.host->AskName(m_context.pages.window(), TL(3977, u"Profilname:"_s), answer)
                         .trimmed();
            if (answer.isEmpty())
                return;
            const QString path = store.PathOf(answer);
            // A name without a path also leaves the loop; the error text from New then decides
            // whether the profile is created.
            if (!path.isEmpty() && xExistFile_W(path)) {
                MsgBoxW(TL(3976, u"Ein Profil mit dem Namen '%1' ist schon vorhanden!"_s, answer),
                    MB_OK | MB_ICONEXCLAMATION);
                continue;
            }
            break;
        }
        // Filled by New and separate from the path inside the loop, which ends with it.
        QString path;
        const QString error = store.New(m_context.settings, answer, path);
        if (!error.isEmpty()) {
            MsgBoxW(error, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // Set only after New succeeded, so a cancel or an error leaves the former profile file in
        // place.
        g_ProfileFile = path;
        ListItem *item = lvwProfilList->ListItemAdd(0, QString(), answer);
        item->setSubItem(1, QString());
        // The new row becomes the selected one, so the next command applies to it.
        lvwProfilList->setSelectedItem(item);
    });
}

void ProfilesPage::Profil_Save()
{
    OnSelectedRow(u"Profil_Save"_s, [&](ListItem *item) {
        const QString name = item->Text();
        const QString path = ProfileStore(ProfileFolder()).PathOf(name);
        if (path.isEmpty())
            return;
        // Set before the write, so unlike in Profil_New it names this file even when saving
        // reports an error.
        g_ProfileFile = path;
        // An empty return means success; any other text is shown below the path.
        const QString error = m_context.settings.EinstellungenSpeichern(path);
        if (!error.isEmpty())
            MsgBoxW(path + u"\r\n\r\n"_s + error, MB_OK | MB_ICONEXCLAMATION);
        else
            MsgBoxW(TL(5014, u"Profil wurde gespeichert."_s), MB_OK | MB_ICONINFORMATION);
    });
}

// Offers the old name for editing; an empty answer changes nothing. The row takes the trimmed new
// name only if the store reports the rename as done, so list and folder keep the same names.
void ProfilesPage::Profil_Rename()
{
    OnSelectedRow(u"Profil_Rename"_s, [&](ListItem *item) {
        const QString oldName = item->Text();
        const QString answer = m_context.host
                                   ->AskName(m_context.pages.window(),
                                       TL(3978, u"Geben Sie bitte den neuen Namen ein:"_s), oldName)
                                   .trimmed();
        if (answer.isEmpty())
            return;
        if (ProfileStore(ProfileFolder()).Rename(oldName, answer))
            item->setText(answer);
    });
}

void ProfilesPage::Profil_Delete()
{
    OnSelectedRow(u"Profil_Delete"_s, [&](ListItem *item) {
        const QString name = item->Text();
        // Anything but OK, closing the box included, keeps the profile.
        if (MsgBoxW(TL(3972, u"Profil '%1' löschen?"_s, name), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
        const ProfileStore store(ProfileFolder());
        QString error;
        // The file goes first and the row after it, so a failed delete leaves the profile in the
        // list and shows the store's error with the path.
        if (!store.Delete(name, &error)) {
            MsgBoxW(TL(3704, u"Die Datei '%1' konnte nicht gelöscht werden: %2"_s, store.PathOf(name), error),
                MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        lvwProfilList->ListItemRemove(item->Index());
    });
}

// Only starts the editing, for which it hands this page to the shared lists; storeComment is the
// method here that writes a comment to the profile's file.
void ProfilesPage::Profil_Save_Comment()
{
    ErrorTrap trap(u"Profil_Save_Comment"_s, u"frmMain"_s);
    trap.run([&] { m_shared.StartCommentEdit(*this); });
}

} // namespace velmor
