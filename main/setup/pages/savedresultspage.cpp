/*
 * Shows the search results saved on disk as rows and carries out load, rename, delete, comment and
 * log commands on the selected one. A row holds no path: its first column is the name from which
 * the commands rebuild the file paths through a SavedResultList on the result folder. Name prompts
 * and the opening itself go to the host. The grid must exist before Init_SearchResults fills it,
 * and the comment column is addressed by the fixed index 4.
 */
#include "main/setup/pages/savedresultspage.h"

#include "main/setup/savedresultlist.h"
#include "main/setup/pages/storedlists.h"
#include "main/setup/setuppages.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/files/filequeries.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "platform/desktop/shellops.h"
#include "ui/runtime/controls/controlnames.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/listview.h"
#include "ui/toolkit/widehelpers.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

// A result is stored under one name with several endings: the body here and the header below,
// whose General section holds its settings and its comment.
const QString kBody = u".vsr4a"_s;
const QString kHeader = u".ini4a"_s;

} // namespace

// 500 is the id of this page's context menu, the one menuId() is matched against.
SavedResultsPage::SavedResultsPage(QWidget *page, SettingsPageContext &context, StoredLists &shared)
    : StoredListPage(page, context, shared, 500)
{
    m_pumpOnMouseUp = true;
    auto *l = new QVBoxLayout(page);
    lblResults = Named(new LabelW, u"lblSresults"_s);
    lblResults->setCaption(TL(3964, u"Gespeicherte Suchergebnisse"_s));
    l->addWidget(lblResults);
    lvwSresults = Named(new ListView, u"lvwSresults"_s);
    l->addWidget(lvwSresults, 1);
    // Runs after lvwSresults is set, because list() returns null until then.
    wireList();
}

// Reads g_DataPath at every call, so a changed data folder counts from the next command on.
QString SavedResultsPage::ResultFolder()
{
    return JoinPath(g_DataPath, u"data"_s);
}

QString SavedResultsPage::listName() const
{
    return u"lvwSresults"_s;
}

QString SavedResultsPage::emptyAreaTip() const
{
    // The %! in a text becomes a line break.
    return TL(5044,
        u"Klicken Sie mit der rechten Maustaste auf ein Suchergebnis%!um ein "
        "Menü mit weiteren Aktionen zu erhalten."_s);
}

// The handlers capture this, so the table must not run them once the page is gone. They ignore the
// control argument, which may therefore be null.
void SavedResultsPage::addCommands(MainCommandTable &table)
{
    const QString owner = u"SavedResultsPage"_s;
    table.add(MainCommand::SavedResultLoad, owner, [this](CommandBarControl *) { Searchresult_Load(); });
    table.add(MainCommand::SavedResultDelete, owner, [this](CommandBarControl *) { Searchresult_Delete(); });
    table.add(MainCommand::SavedResultRename, owner, [this](CommandBarControl *) { Searchresult_Rename(); });
    table.add(
        MainCommand::SavedResultOpenLog, owner, [this](CommandBarControl *) { Searchresult_open_log(); });
}

QList<SettingsMenuEntry> SavedResultsPage::menuEntries() const
{
    // The order here is the order in the menu. The last flag starts a group, which puts separators
    // before 504 and 502.
    return {
        { 501, TL(3543, u"Suchergebnis laden"_s), 201, false },
        { 503, TL(3966, u"Suchergebnis umbenennen"_s), 200, false },
        { 504, TL(3791, u"Protokolldatei öffnen"_s), 17, true },
        { 502, TL(3918, u"Suchergebnis löschen"_s), 211, true },
    };
}

// Measured in the viewport at each call, since column widths and horizontal scrolling move the
// column.
qint32 SavedResultsPage::commentColumnStart() const
{
    return lvwSresults->header()->sectionViewportPosition(4);
}

void SavedResultsPage::storeComment(const QString &row, const QString &comment)
{
    SavedResultList(ResultFolder()).SetComment(row, comment);
}

void SavedResultsPage::Init_Grid_Searchresult()
{
    lvwSresults->setUpdatesEnabled(false);
    // Dropping the old headers first lets the grid be built again without doubled columns. The
    // order of the adds fixes the sub-item numbers used by Init_SearchResults, from 0 for the name
    // to 4 for the comment.
    lvwSresults->ColumnHeadersClear();
    lvwSresults->ColumnHeaderAdd(QString(), TL(5142, u"Name"_s), 150);
    lvwSresults->ColumnHeaderAdd(QString(), TL(3834, u"Duplikate"_s), 80, 1);
    lvwSresults->ColumnHeaderAdd(QString(), TL(5006, u"Größe"_s), 80, 1);
    lvwSresults->ColumnHeaderAdd(QString(), TL(5141, u"Erstellt"_s), 120);
    lvwSresults->ColumnHeaderAdd(QString(), TL(5420, u"Kommentar"_s), 200);
    lvwSresults->setHeaderHidden(false);
    if (g_LanguageId == 1)
        lvwSresults->setLayoutDirection(Qt::RightToLeft);
    lvwSresults->setUpdatesEnabled(true);
}

void SavedResultsPage::Init_SearchResults()
{
    ErrorTrap trap(u"Init_SearchResults"_s, u"frmMain"_s);
    lvwSresults->setUpdatesEnabled(false);
    trap.run([&] {
        lvwSresults->ListItemsClear();
        for (const SavedResultRow &r : SavedResultList(ResultFolder()).List()) {
            ListItem *item = lvwSresults->ListItemAdd(0, QString(), r.name);
            item->setSubItem(1, DupCountText(r.dupCount));
            item->setSubItem(2, ResultSizeText(r.size));
            item->setSubItem(3, CreatedText(r.created));
            item->setSubItem(4, r.comment);
            // Each new row takes the selection, so the last one added ends up selected.
            lvwSresults->setSelectedItem(item);
        }
        ListView_AutosizeColumns(lvwSresults, false);
    });
    // Stands outside the trapped block, so a fill that breaks off inside the trap does not leave
    // the list without repainting.
    lvwSresults->setUpdatesEnabled(true);
}

void SavedResultsPage::Searchresult_Load()
{
    // The row is used unchecked, so this relies on OnSelectedRow to pass a real one.
    OnSelectedRow(u"Searchresult_Load"_s, [&](ListItem *item) {
        const QString name = item->Text();
        const SavedResultList results(ResultFolder());
        bool unicode = false;
        const QString reason = results.LoadCheck(name, unicode);
        if (!reason.isEmpty()) {
            MsgBoxW(TL(3938, u"Das Suchergebnis kann nicht geladen werden:%!%!%1"_s, reason),
                MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // For the row uni this passes the bare name uni.vsr4a, while the header goes by its full
        // path.
        Load_SearchResult(name.trimmed() + kBody, results.PathOf(name, kHeader));
    });
}

void SavedResultsPage::Load_SearchResult(const QString &bodyFileName, const QString &headerPath)
{
    ErrorTrap trap(u"Load_SearchResult"_s, u"frmMain"_s);
    trap.run([&] {
        // A header without the entry yields -1, which like 0 leaves the option alone. The tick
        // comes first so that it is already set when the host opens the result.
        if (ProfileGetItemWide(u"General"_s, u"Unicode"_s, u"-1"_s, headerPath) == u"1"_s)
            m_context.host->TickUnicodeSupport();
        m_context.host->OpenSavedResult(bodyFileName);
    });
}

void SavedResultsPage::Searchresult_Rename()
{
    OnSelectedRow(u"Searchresult_Rename"_s, [&](ListItem *item) {
        const QString oldName = item->Text();
        const QString answer = m_context.host
                                   ->AskName(m_context.pages.window(),
                                       TL(3978, u"Geben Sie bitte den neuen Namen ein:"_s), oldName)
                                   .trimmed();
        // Blanks and an empty answer both end here, before a file is touched.
        if (answer.isEmpty())
            return;
        // An empty return means success. The row changes just then, because its text is the key to
        // the files and must go on naming the ones on disk.
        if (SavedResultList(ResultFolder()).Rename(oldName, answer).isEmpty())
            item->setText(answer);
        ListView_AutosizeColumns(lvwSresults, false);
    });
}

void SavedResultsPage::Searchresult_open_log()
{
    OnSelectedRow(u"Searchresult_open_log"_s, [&](ListItem *item) {
        const QString name = item->Text();
        const QString log = SavedResultList(ResultFolder()).PathOf(name, u".txt"_s);
        // A result without a log file does nothing and shows no message.
        if (!log.isEmpty() && xExistFileByAttributes(log))
            xShellOpen(log, {}, false);
    });
}

void SavedResultsPage::Searchresult_Delete()
{
    OnSelectedRow(u"Searchresult_Delete"_s, [&](ListItem *item) {
        const QString name = item->Text();
        if (MsgBoxW(TL(3971, u"Suchergebnis '%1' löschen?"_s, name), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
        const SavedResultList results(ResultFolder());
        QString failed;
        const QString error = results.Delete(name, failed);
        // A delete can stop halfway. Losing either the body or the header is enough to drop the
        // row, so the row can go and an error still be shown for a file that stayed.
        const bool gone
            = !xExistFile_W(results.PathOf(name, kBody)) || !xExistFile_W(results.PathOf(name, kHeader));
        if (gone)
            lvwSresults->ListItemRemove(item->Index());
        if (!error.isEmpty())
            MsgBoxW(TL(3704, u"Die Datei '%1' konnte nicht gelöscht werden: %2"_s, failed, error),
                MB_OK | MB_ICONEXCLAMATION);
    });
}

void SavedResultsPage::Searchresult_Save_Comment()
{
    ErrorTrap trap(u"Searchresult_Save_Comment"_s, u"frmMain"_s);
    // This just starts the editing; the text is written later through storeComment, when the
    // editing ends.
    trap.run([&] { m_shared.StartCommentEdit(*this); });
}

} // namespace velmor
