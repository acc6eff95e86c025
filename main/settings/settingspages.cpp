/*
 * Builds and drives three option pages: saved search results on page 6, profiles on page 8 and the
 * log text on page 9. Mouse, keyboard and menu input, command numbers through Execute and
 * procedure names through Call end in the same action methods, which mostly work on the selected
 * row of a list. Name prompts, context menus and the opening of a result go through a replaceable
 * host. The constructor creates the controls and columns, but the lists stay empty until
 * Init_ProfileList and Init_SearchResults read the folders. Both lists share one floating comment
 * box and one tooltip, so their state fields describe whichever list was used last.
 */
#include "main/settings/settingspages.h"

#include "ui/runtime/controls/controlnames.h"

#include "app/base/logs.h"
#include "main/settings/logfiles.h"
#include "main/settings/settingsfile.h"
#include "main/setup/setuppages.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/eventpump.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/fileprimitives.h"
#include "platform/filequeries.h"
#include "platform/finddata.h"
#include "platform/filename.h"
#include "platform/globals.h"
#include "platform/inifile.h"
#include "platform/shellops.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/commandbuttonw.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/listview.h"
#include "ui/runtime/controls/richtextbox.h"
#include "ui/runtime/controls/textboxw.h"
#include "ui/toolkit/inputbox.h"
#include "ui/toolkit/presskeys.h"
#include "ui/toolkit/richtextload.h"
#include "ui/toolkit/tooltip.h"
#include "ui/toolkit/widehelpers.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velmor {

namespace {

// The captions hold umlauts, so the literals are decoded as UTF-8 rather than by a local code
// page.
QString U(const char *text)
{
    return QString::fromUtf8(text);
}

// The endings of the two files a saved result is made of. The header is an ini-style file that
// Load_SearchResult reads; the body's file name is what the host is asked to open.
const QString kBody = QStringLiteral(".vsr4a");
const QString kHeader = QStringLiteral(".ini4a");

// Windows virtual-key codes, compared with the key number that the lists' KeyUp signal carries: F2
// and the context-menu key.
constexpr qint32 kVkF2 = 113;
constexpr qint32 kVkApps = 93;

// Gives both lists the same behaviour. Single selection matters most, because each row action
// works on the one selected item.
void StyleList(ListView *list)
{
    list->setFullRowSelect(true);
    list->setMultiSelect(false);
    list->setLabelEdit(1);
    list->setHideSelection(false);
    list->setCheckboxes(false);
    list->setSorted(false);
    list->header()->setSectionsClickable(false);
    // Without mouse tracking Qt reports moves only while a button is held, and the hover tips of
    // List_MouseMove would not appear.
    list->setMouseTracking(true);
}

} // namespace

// The callers trim the answer and take an empty one as a cancel, so a replacement host can return
// an empty string to call the action off.
QString SettingsPagesHost::AskName(QWidget *owner, const QString &prompt, const QString &defaultText)
{
    return InputBoxWide(owner, prompt, QString(), defaultText, true, true);
}

// Asks the pages for the entries at the moment of opening, so the enabled and ticked states are
// current, then blocks in exec until the user decides.
void SettingsPagesHost::ShowContextMenu(qint32 barId, const QPoint &screenPoint)
{
    if (!pages)
        return;
    QMenu menu;
    for (const SettingsMenuEntry &e : pages->ContextMenuEntries(barId)) {
        // The group line is left out at the top of the menu. In menu 500 the entries 504 and 502
        // start groups, so it shows 501 and 503, a line, 504, a line, 502.
        if (e.beginGroup && !menu.isEmpty())
            menu.addSeparator();
        QAction *a = menu.addAction(e.caption);
        a->setData(e.id);
        a->setEnabled(e.enabled);
        // An entry is checkable only while it is ticked. With wrapping off, entry 1102 therefore
        // appears as a plain line.
        a->setCheckable(e.checked);
        a->setChecked(e.checked);
    }
    // exec returns null when the menu is closed without a choice, and then no command runs.
    if (QAction *chosen = menu.exec(screenPoint))
        pages->Execute(chosen->data().toInt());
}

// The page set becomes the QObject parent and so deletes this object; both references must outlive
// it. The lists have to exist before the two Init_Grid calls at the end add columns to them.
SettingsPages::SettingsPages(SetupPages &pages, SettingsFile &settings)
    : QObject(&pages)
    , m_pages(pages)
    , m_settings(settings)
{
    m_defaultHost.pages = this;
    BuildResultPage();
    BuildProfilePage();
    BuildLogPage();
    // One comment box serves both lists. It starts on the profile page, and StartCommentEdit moves
    // it to the page where it is needed.
    txtCommentEdit = Named(new TextBoxW(m_pages.picOptionen[8]), QStringLiteral("txtCommentEdit"));
    txtCommentEdit->hide();
    // Focus and key events reach the inner editor and not the surrounding control, so the filter
    // goes there. It is installed after txtCommentEdit is set, because eventFilter reads that
    // pointer on each event.
    txtCommentEdit->editor()->installEventFilter(this);
    // The two list pages are watched for their Hide event, which drops the tooltip.
    m_pages.picOptionen[6]->installEventFilter(this);
    m_pages.picOptionen[8]->installEventFilter(this);
    Init_Grid_Profile();
    Init_Grid_Searchresult();
}

SettingsPages::~SettingsPages() = default;

// Null brings back the built-in host. The host is not deleted here, so the caller must keep it
// alive for as long as it is set. The back pointer is needed because the host's menu asks the
// pages for entries and passes the choice back to them.
void SettingsPages::SetHost(SettingsPagesHost *host)
{
    m_host = host ? host : &m_defaultHost;
    m_host->pages = this;
}

// Worked out anew on each call, so a later change of g_DataPath takes effect with the next action.
QString SettingsPages::ProfileFolder()
{
    return JoinPath(g_DataPath, QStringLiteral("profile"));
}

QString SettingsPages::ResultFolder()
{
    return JoinPath(g_DataPath, QStringLiteral("data"));
}

void SettingsPages::BuildResultPage()
{
    // Passing the page to the layout's constructor installs the layout, and the page then becomes
    // the parent of each widget added. That is why the controls are created without a parent.
    auto *l = new QVBoxLayout(m_pages.picOptionen[6]);
    lblResults = Named(new LabelW, QStringLiteral("lblSresults"));
    lblResults->setCaption(TL(3964, U("Gespeicherte Suchergebnisse")));
    l->addWidget(lblResults);
    lvwSresults = Named(new ListView, QStringLiteral("lvwSresults"));
    StyleList(lvwSresults);
    l->addWidget(lvwSresults, 1);
    // The flag tells the shared handlers which list they serve: false for results, true for
    // profiles.
    WireList(lvwSresults, false);
}

void SettingsPages::BuildProfilePage()
{
    auto *l = new QVBoxLayout(m_pages.picOptionen[8]);
    lblProfiles = Named(new LabelW, QStringLiteral("lblProfiles"));
    lblProfiles->setCaption(TL(3986, U("Gespeicherte Programmeinstellungen")));
    l->addWidget(lblProfiles);
    lvwProfilList = Named(new ListView, QStringLiteral("lvwProfilList"));
    StyleList(lvwProfilList);
    // The page is as tall as the tallest page: the buttons go above the list, where they are seen.
    auto *row = new QHBoxLayout;
    cmdProfileAdd = Named(new CommandButtonW(TL(5093, U("Neu"))), QStringLiteral("cmdProfileAdd"));
    chkProfileKeineQuellordner
        = Named(new CheckBoxW(TL(3996, U("Beim Laden eines Profils keine Quellordner importieren"))),
            QStringLiteral("chkProfileKeineQuellordner"));
    // Starts ticked, which by its caption means that loading a profile leaves the source folders
    // out.
    chkProfileKeineQuellordner->setValue(1);
    row->addWidget(cmdProfileAdd);
    row->addWidget(chkProfileKeineQuellordner, 1);
    l->addLayout(row);
    l->addWidget(lvwProfilList, 1);
    connect(cmdProfileAdd, &CommandButtonW::Click, this, &SettingsPages::Profil_New);
    WireList(lvwProfilList, true);
}

void SettingsPages::BuildLogPage()
{
    auto *l = new QVBoxLayout(m_pages.picOptionen[9]);
    Label2_0 = Named(new LabelW, QStringLiteral("Label2(0)"));
    Label2_0->setCaption(TL(3934, U("Protokoll")));
    l->addWidget(Label2_0);
    rtfLog = Named(new RichTextBox, QStringLiteral("rtfLog"));
    rtfLog->setReadOnly(true);
    rtfLog->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    rtfLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f(QStringLiteral("Arial Unicode MS"));
    f.setPointSizeF(9.75);
    rtfLog->setFont(f);
    // Replaces the text box's own context menu by menu 1100, whose entries come from
    // ContextMenuEntries.
    rtfLog->setContextMenuPolicy(Qt::CustomContextMenu);
    l->addWidget(rtfLog, 1);
    // m_host is read when the menu is requested and not when the signal is connected, so a host
    // set later through SetHost is used. The position arrives in the coordinates of the box and is
    // mapped to the screen for the menu.
    connect(rtfLog, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { m_host->ShowContextMenu(1100, rtfLog->viewport()->mapToGlobal(at)); });
}

// Connects one list to the handlers that both lists share. The captured flag picks the profile or
// the result variant, so a change to List_KeyUp, List_MouseUp or List_MouseMove affects both
// pages.
void SettingsPages::WireList(ListView *list, bool profiles)
{
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this, profiles](QTreeWidgetItem *item) {
        // A double click loads the row. The load methods read the selection again and do not get
        // the clicked item passed to them.
        if (!item)
            return;
        if (profiles)
            Profil_Load();
        else
            Searchresult_Load();
    });
    connect(list, &ListView::KeyUp, this,
        [this, list, profiles](qint32 key, qint32 shift) { List_KeyUp(list, profiles, key, shift); });
    connect(list, &ListView::MouseUp, this, [this, list, profiles](qint32 button, qint32, const QPoint &p) {
        List_MouseUp(list, profiles, button, p);
    });
    connect(list, &ListView::MouseMove, this,
        [this, list, profiles](qint32, qint32, const QPoint &p) { List_MouseMove(list, profiles, p); });
}

// Common frame of the row actions: without a selection nothing happens, otherwise the body runs
// inside an error trap that carries the procedure's name. The body therefore gets an item that is
// not null.
void SettingsPages::OnSelectedRow(
    ListView *list, const QString &procedure, const std::function<void(ListItem *)> &body)
{
    ListItem *item = list->SelectedItem();
    if (!item)
        return;
    ErrorTrap trap(procedure, QStringLiteral("frmMain"));
    trap.run([&] { body(item); });
}

// An empty string means that no row is selected.
QString SettingsPages::SelectedName(const ListView *list) const
{
    const ListItem *item = list->SelectedItem();
    return item ? item->Text() : QString();
}

// Finds a row by its exact text, counting from 1. With equal names the first one wins, and null
// means that the row has been renamed or removed meanwhile.
ListItem *SettingsPages::RowNamed(const ListView *list, const QString &name) const
{
    for (qint32 i = 1; i <= list->ListCount(); ++i)
        if (ListItem *item = list->ListItemAt(i); item->Text() == name)
            return item;
    return nullptr;
}

// --- profiles ---------------------------------------------------------------------------

void SettingsPages::Init_Grid_Profile()
{
    // Runs from the constructor and can be repeated through Call, so the old headers are cleared
    // first; otherwise each run would add the columns again. The comment must stay column 1, since
    // the filling and the comment editing use that number.
    lvwProfilList->setUpdatesEnabled(false);
    lvwProfilList->ColumnHeadersClear();
    lvwProfilList->ColumnHeaderAdd(QString(), TL(5142, U("Name")), 150);
    lvwProfilList->ColumnHeaderAdd(QString(), TL(5420, U("Kommentar")), 250);
    lvwProfilList->setHeaderHidden(false);
    // Language number 1 is laid out from right to left.
    if (g_LanguageId == 1)
        lvwProfilList->setLayoutDirection(Qt::RightToLeft);
    lvwProfilList->setUpdatesEnabled(true);
}

// Reads the profile folder again and replaces all rows, so the former selection is lost.
void SettingsPages::Init_ProfileList()
{
    ErrorTrap trap(QStringLiteral("Init_ProfileList"), QStringLiteral("frmMain"));
    trap.run([&] {
        lvwProfilList->ListItemsClear();
        const ProfileStore store(ProfileFolder());
        for (const ProfileRow &r : store.List()) {
            ListItem *item = lvwProfilList->ListItemAdd(0, QString(), r.name);
            item->setSubItem(1, r.comment);
            // Selecting each row as it is added leaves the last one selected at the end.
            lvwProfilList->setSelectedItem(item);
        }
        ListView_AutosizeColumns(lvwProfilList, true);
    });
}

void SettingsPages::Profil_Load()
{
    OnSelectedRow(lvwProfilList, QStringLiteral("Profil_Load"), [&](ListItem *item) {
        const QString name = item->Text();
        // The caption changes only when the load reports success, so after a failure it still
        // names the former profile.
        if (LoadProfile(m_settings, m_pages, ProfileStore(ProfileFolder()), name))
            m_host->SetProfileCaption(name);
    });
}

// Asks for a name until it is free or the user gives up, stores the current settings under it and
// appends a selected row. The list is not read again.
void SettingsPages::Profil_New()
{
    ErrorTrap trap(QStringLiteral("Profil_New"), QStringLiteral("frmMain"));
    trap.run([&] {
        const ProfileStore store(ProfileFolder());
        QString answer;
        for (;;) {
            // The last answer is offered as the default, so after the message about a taken name
            // the user can edit it instead of typing it again.
            answer = m_host->AskName(m_pages.window(), TL(3977, U("Profilname:")), answer).trimmed();
            if (answer.isEmpty())
                return;
            const QString path = store.PathOf(answer);
            // An empty path is not treated as a taken name. The loop ends and store.New gets the
            // name, whose error text is shown below.
            if (!path.isEmpty() && xExistFile_W(path)) {
                MsgBoxW(TL(3976, U("Ein Profil mit dem Namen '%1' ist schon vorhanden!"), answer),
                    MB_OK | MB_ICONEXCLAMATION);
                continue;
            }
            break;
        }
        QString path;
        const QString error = store.New(m_settings, answer, path);
        if (!error.isEmpty()) {
            MsgBoxW(error, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // Set only after the file was created without an error. New hands back the path through
        // its last argument.
        g_ProfileFile = path;
        ListItem *item = lvwProfilList->ListItemAdd(0, QString(), answer);
        item->setSubItem(1, QString());
        lvwProfilList->setSelectedItem(item);
    });
}

// Writes the current settings over the selected profile and makes it the current profile file.
// Unlike Profil_New it asks nothing before writing.
void SettingsPages::Profil_Save()
{
    OnSelectedRow(lvwProfilList, QStringLiteral("Profil_Save"), [&](ListItem *item) {
        const QString name = item->Text();
        const QString path = ProfileStore(ProfileFolder()).PathOf(name);
        if (path.isEmpty())
            return;
        g_ProfileFile = path;
        const QString error = m_settings.EinstellungenSpeichern(path);
        if (!error.isEmpty())
            MsgBoxW(path + QStringLiteral("\r\n\r\n") + error, MB_OK | MB_ICONEXCLAMATION);
        else
            MsgBoxW(TL(5014, U("Profil wurde gespeichert.")), MB_OK | MB_ICONINFORMATION);
    });
}

// The row's text follows only when the store reports a successful rename, so list and folder keep
// the same name. A cancelled or blank answer changes nothing.
void SettingsPages::Profil_Rename()
{
    OnSelectedRow(lvwProfilList, QStringLiteral("Profil_Rename"), [&](ListItem *item) {
        const QString oldName = item->Text();
        const QString answer
            = m_host->AskName(m_pages.window(), TL(3978, U("Geben Sie bitte den neuen Namen ein:")), oldName)
                  .trimmed();
        if (answer.isEmpty())
            return;
        if (ProfileStore(ProfileFolder()).Rename(oldName, answer))
            item->setText(answer);
    });
}

// Removes the row only after the store has deleted the profile. On an error the row stays, and the
// message gives the path and the reason.
void SettingsPages::Profil_Delete()
{
    OnSelectedRow(lvwProfilList, QStringLiteral("Profil_Delete"), [&](ListItem *item) {
        const QString name = item->Text();
        if (MsgBoxW(TL(3972, U("Profil '%1' löschen?"), name), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
        const ProfileStore store(ProfileFolder());
        QString error;
        if (!store.Delete(name, &error)) {
            MsgBoxW(TL(3704, U("Die Datei '%1' konnte nicht gelöscht werden: %2"), store.PathOf(name), error),
                MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        lvwProfilList->ListItemRemove(item->Index());
    });
}

// --- saved results ----------------------------------------------------------------------

void SettingsPages::Init_Grid_Searchresult()
{
    // The order of the columns is a contract: Init_SearchResults fills sub-items 1 to 4 in this
    // order, and the comment code relies on the comment being column 4.
    lvwSresults->setUpdatesEnabled(false);
    lvwSresults->ColumnHeadersClear();
    lvwSresults->ColumnHeaderAdd(QString(), TL(5142, U("Name")), 150);
    lvwSresults->ColumnHeaderAdd(QString(), TL(3834, U("Duplikate")), 80, 1);
    lvwSresults->ColumnHeaderAdd(QString(), TL(5006, U("Größe")), 80, 1);
    lvwSresults->ColumnHeaderAdd(QString(), TL(5141, U("Erstellt")), 120);
    lvwSresults->ColumnHeaderAdd(QString(), TL(5420, U("Kommentar")), 200);
    lvwSresults->setHeaderHidden(false);
    if (g_LanguageId == 1)
        lvwSresults->setLayoutDirection(Qt::RightToLeft);
    lvwSresults->setUpdatesEnabled(true);
}

// Rebuilds the rows from the result folder. Count, size and date are stored as finished text, so a
// row holds no raw numbers to calculate with.
void SettingsPages::Init_SearchResults()
{
    ErrorTrap trap(QStringLiteral("Init_SearchResults"), QStringLiteral("frmMain"));
    lvwSresults->setUpdatesEnabled(false);
    trap.run([&] {
        lvwSresults->ListItemsClear();
        for (const SavedResultRow &r : SavedResultList(ResultFolder()).List()) {
            ListItem *item = lvwSresults->ListItemAdd(0, QString(), r.name);
            item->setSubItem(1, DupCountText(r.dupCount));
            item->setSubItem(2, ResultSizeText(r.size));
            item->setSubItem(3, CreatedText(r.created));
            item->setSubItem(4, r.comment);
            lvwSresults->setSelectedItem(item);
        }
        ListView_AutosizeColumns(lvwSresults, false);
    });
    // Stands after the trap and not inside the lambda, so painting is switched on again even when
    // an error the trap catches cuts the filling short.
    lvwSresults->setUpdatesEnabled(true);
}

// Checks the result first and hands it on only when LoadCheck returns no reason against it.
void SettingsPages::Searchresult_Load()
{
    OnSelectedRow(lvwSresults, QStringLiteral("Searchresult_Load"), [&](ListItem *item) {
        const QString name = item->Text();
        const SavedResultList results(ResultFolder());
        bool unicode = false;
        const QString reason = results.LoadCheck(name, unicode);
        if (!reason.isEmpty()) {
            MsgBoxW(TL(3938, U("Das Suchergebnis kann nicht geladen werden:%!%!%1"), reason),
                MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // The two arguments differ in kind: the body goes as a bare file name, the header as a
        // full path. A row named Test gives Test.vsr4a for the body.
        Load_SearchResult(name.trimmed() + kBody, results.PathOf(name, kHeader));
    });
}

void SettingsPages::Load_SearchResult(const QString &bodyFileName, const QString &headerPath)
{
    ErrorTrap trap(QStringLiteral("Load_SearchResult"), QStringLiteral("frmMain"));
    trap.run([&] {
        // Only a stored 1 has an effect: it ticks the Unicode box if the box exists and is not
        // ticked yet. Nothing here clears the box. This happens before the host opens the result,
        // so the option is already set by then.
        if (ProfileGetItemWide(
                QStringLiteral("General"), QStringLiteral("Unicode"), QStringLiteral("-1"), headerPath)
            == QStringLiteral("1"))
            if (auto *c = m_pages.findChild<CheckBoxW *>(QStringLiteral("chkUnicodeSupport"));
                c && c->Value() != 1)
                c->setValue(1);
        m_host->OpenSavedResult(bodyFileName);
    });
}

// Here Rename returns an error text, and empty means success, whereas the profile store's Rename
// returns true. The row keeps its old name when a text comes back.
void SettingsPages::Searchresult_Rename()
{
    OnSelectedRow(lvwSresults, QStringLiteral("Searchresult_Rename"), [&](ListItem *item) {
        const QString oldName = item->Text();
        const QString answer
            = m_host->AskName(m_pages.window(), TL(3978, U("Geben Sie bitte den neuen Namen ein:")), oldName)
                  .trimmed();
        if (answer.isEmpty())
            return;
        if (SavedResultList(ResultFolder()).Rename(oldName, answer).isEmpty())
            item->setText(answer);
        ListView_AutosizeColumns(lvwSresults, false);
    });
}

// The log of a result has the result's name with the ending .txt. When there is none, the command
// does nothing and shows no message.
void SettingsPages::Searchresult_open_log()
{
    OnSelectedRow(lvwSresults, QStringLiteral("Searchresult_open_log"), [&](ListItem *item) {
        const QString name = item->Text();
        const QString log = SavedResultList(ResultFolder()).PathOf(name, QStringLiteral(".txt"));
        if (!log.isEmpty() && xExistFileByAttributes(log))
            xShellOpen(log, {}, false);
    });
}

void SettingsPages::Searchresult_Delete()
{
    OnSelectedRow(lvwSresults, QStringLiteral("Searchresult_Delete"), [&](ListItem *item) {
        const QString name = item->Text();
        if (MsgBoxW(TL(3971, U("Suchergebnis '%1' löschen?"), name), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
        const SavedResultList results(ResultFolder());
        QString failed;
        const QString error = results.Delete(name, failed);
        // The row goes as soon as one of the two files is missing, even when Delete reported an
        // error. If the body was deleted but the header could not be, the row disappears and the
        // message still names the file that failed.
        const bool gone
            = !xExistFile_W(results.PathOf(name, kBody)) || !xExistFile_W(results.PathOf(name, kHeader));
        if (gone)
            lvwSresults->ListItemRemove(item->Index());
        if (!error.isEmpty())
            MsgBoxW(TL(3704, U("Die Datei '%1' konnte nicht gelöscht werden: %2"), failed, error),
                MB_OK | MB_ICONEXCLAMATION);
    });
}

// --- list interaction -------------------------------------------------------------------

void SettingsPages::List_KeyUp(ListView *list, bool profiles, qint32 keyCode, qint32 shift)
{
    // The procedure name given to the trap depends on the list, so the shared handler reports
    // under the name of the list concerned.
    ErrorTrap trap(profiles ? QStringLiteral("lvwProfilList_KeyUp") : QStringLiteral("lvwSresults_KeyUp"),
        QStringLiteral("frmMain"));
    trap.run([&] {
        // F2 counts only without Shift, Ctrl or Alt; the context-menu key is taken with any of
        // them but needs a selected row, because the menu's commands work on it.
        if (keyCode == kVkF2 && shift == 0) {
            if (profiles)
                Profil_Rename();
            else
                Searchresult_Rename();
        } else if (keyCode == kVkApps && list->SelectedItem()) {
            const QRect r(list->mapToGlobal(QPoint(0, 0)), list->size());
            // A key press has no mouse position, so the menu opens a third of the way into the
            // list. For a list at 100, 200 that is 300 wide and 150 high, this is the point 200,
            // 250.
            m_host->ShowContextMenu(
                profiles ? 600 : 500, QPoint(r.left() + r.width() / 3, r.top() + r.height() / 3));
        }
    });
}

// A right click on a row opens the list's menu, and a left click in the comment column starts the
// editing. Clicks on the empty area below the rows are ignored.
void SettingsPages::List_MouseUp(ListView *list, bool profiles, qint32 button, const QPoint &point)
{
    ErrorTrap trap(profiles ? QStringLiteral("lvwProfilList_MouseUp") : QStringLiteral("lvwSresults_MouseUp"),
        QStringLiteral("frmMain"));
    trap.run([&] {
        // For the result list, waiting events are handled first, without user input, so no further
        // click or key can cut in before this one is dealt with.
        if (!profiles)
            EventPump::doEventsNow(QEventLoop::ExcludeUserInputEvents);
        ListItem *item = list->HitTest(point);
        if (!item)
            return;
        if (button == 2) {
            // The point is relative to the viewport, not to the list with its header, so the
            // viewport has to do the mapping.
            m_host->ShowContextMenu(profiles ? 600 : 500, list->viewport()->mapToGlobal(point));
        } else if (button == 1 && point.x() >= CommentColumnStart(list, profiles)) {
            if (profiles)
                Profil_Save_Comment();
            else
                Searchresult_Save_Comment();
        }
    });
}

// m_TipItemIndex remembers what the pointer was last over: a row's index, -1 for the empty area,
// or -2 after a page was hidden. The tip is built only when this changes; rebuilding it on each
// move would restart its delay. As -2 matches neither a row nor the empty area, the first move
// after a page switch counts as a change.
void SettingsPages::List_MouseMove(ListView *list, bool profiles, const QPoint &point)
{
    ErrorTrap trap(
        profiles ? QStringLiteral("lvwProfilList_MouseMove") : QStringLiteral("lvwSresults_MouseMove"),
        QStringLiteral("frmMain"));
    trap.run([&] {
        // A tip would lie over the open menu, so it is removed and the move is ignored.
        if (m_host->ContextMenuVisible()) {
            DestroyTip();
            return;
        }
        auto setUp = [&](const QString &text) {
            // The tooltip object is kept and refilled while the pointer moves about. It is created
            // again only after DestroyTip has released it.
            if (!m_ListTooltip)
                m_ListTooltip = std::make_unique<CTooltip>();
            m_ListTooltip->DelayTime = 500;
            m_ListTooltip->Icon = 0;
            m_ListTooltip->Style = 0;
            m_ListTooltip->Title.clear();
            m_ListTooltip->TipText = text;
            m_ListTooltip->Create(list);
        };
        const ListItem *item = list->HitTest(point);
        if (!item) {
            // The general hint appears on entering the empty area, and only if the list has rows
            // to click on.
            if (m_TipItemIndex != -1 && list->ListCount() > 0)
                setUp(profiles ? TL(5046,
                          U("Klicken Sie mit der rechten Maustaste auf ein Profil%!um ein Menü mit weiteren "
                            "Aktionen zu erhalten."))
                               : TL(5044,
                                   U("Klicken Sie mit der rechten Maustaste auf ein Suchergebnis%!um ein "
                                     "Menü mit weiteren Aktionen zu erhalten.")));
            m_TipItemIndex = -1;
            return;
        }
        // Going from row 3 to row 4 sets the tip up again, while moving within row 4 leaves it
        // alone.
        if (m_TipItemIndex != item->Index())
            setUp(TL(
                5051, U("Klicken Sie die rechte Maustaste um ein Menü mit weiteren Aktionen zu erhalten.")));
        m_TipItemIndex = item->Index();
    });
}

// May be called without a tip. The object is released too, so the next setUp starts with a new
// one.
void SettingsPages::DestroyTip()
{
    if (m_ListTooltip)
        m_ListTooltip->Destroy();
    m_ListTooltip.reset();
}

bool SettingsPages::eventFilter(QObject *watched, QEvent *event)
{
    // Losing the focus is what saves a comment. The check of m_editKind skips focus changes while
    // no editing is under way, including the one caused by hiding the box.
    if (watched == txtCommentEdit->editor() && event->type() == QEvent::FocusOut && m_editKind >= 0) {
        StoredSearchListEnd();
    } else if (watched == txtCommentEdit->editor() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves the focus on, which ends the editing.
            ErrorTrap trap(QStringLiteral("txtCommentEdit_KeyPress"), QStringLiteral("frmMain"));
            // The Tab key sent here moves the focus away, and the resulting FocusOut saves the
            // comment. Returning true then keeps Enter from reaching the editor.
            trap.run([] { PressKeys(QStringLiteral("{TAB}"), false); });
            return true;
        }
    } else if ((watched == m_pages.picOptionen[6] || watched == m_pages.picOptionen[8])
        && event->type() == QEvent::Hide) {
        // A page switch forgets the list tip.
        m_TipItemIndex = -2;
        DestroyTip();
    }
    return QObject::eventFilter(watched, event);
}

// --- comments ---------------------------------------------------------------------------

qint32 SettingsPages::CommentColumnStart(const ListView *list, bool profiles) const
{
    // The x position where the comment begins, used both to judge a click and to place the edit
    // box. Profiles have it in column 1, which begins where column 0 ends: at 150 with the
    // starting width. Results have it in column 4, at 430 with the starting widths 150, 80, 80 and
    // 120.
    return profiles ? list->header()->sectionSize(0) : list->header()->sectionViewportPosition(4);
}

void SettingsPages::Profil_Save_Comment()
{
    ErrorTrap trap(QStringLiteral("Profil_Save_Comment"), QStringLiteral("frmMain"));
    trap.run([&] { StartCommentEdit(lvwProfilList, true); });
}

void SettingsPages::Searchresult_Save_Comment()
{
    ErrorTrap trap(QStringLiteral("Searchresult_Save_Comment"), QStringLiteral("frmMain"));
    trap.run([&] { StartCommentEdit(lvwSresults, false); });
}

// Lays the comment box over the comment cell of the selected row and gives it the focus. It only
// starts the editing; StoredSearchListEnd does the saving.
void SettingsPages::StartCommentEdit(ListView *list, bool profiles)
{
    ListItem *item = list->SelectedItem();
    if (!item)
        return;
    // An edit still open is saved first, because the lines below overwrite the row and old text
    // that it needs.
    if (m_editKind >= 0)
        StoredSearchListEnd();
    const qint32 column = profiles ? 1 : 4;
    const QString comment = item->SubItem(column);
    QWidget *page = m_pages.picOptionen[profiles ? 8 : 6];
    const QScrollBar *bar = list->verticalScrollBar();
    // A visible scroll bar takes its width from the comment column, so the box must end before it.
    const qint32 v = bar && bar->isVisible() ? bar->width() : 0;
    const qint32 x = CommentColumnStart(list, profiles);
    const QRect row = list->visualItemRect(item);
    const QPoint origin = list->viewport()->mapTo(page, QPoint(0, row.top()));
    const QPoint listOrigin = list->mapTo(page, QPoint(0, 0));
    // The viewport's inset from the list's left edge. With a list 500 wide, an inset of 1, a
    // column start of 150 and a scroll bar of 17, the box is 500 - 1 - 150 - 17 - 4 = 328 wide.
    const qint32 frame = origin.x() - listOrigin.x();
    // A change of parent hides a Qt widget and resets its position, so the geometry and the call
    // of show have to come after this line.
    txtCommentEdit->setParent(page);
    txtCommentEdit->setGeometry(listOrigin.x() + frame + x + 2, origin.y() + 2,
        list->width() - frame - x - v - 4, std::max(row.height(), txtCommentEdit->sizeHint().height()));
    // 0 stands for a profile, 1 for a result and -1 for no editing. The row is remembered by name
    // and not by pointer, since the item may be gone by the time the comment is saved.
    m_editKind = profiles ? 0 : 1;
    m_editRow = item->Text();
    m_editOld = comment;
    txtCommentEdit->setText(comment);
    txtCommentEdit->setSelStart(0);
    // The whole text is selected, so typing replaces the old comment.
    txtCommentEdit->setSelLength(qint32(comment.size()));
    txtCommentEdit->show();
    // The box and the list are siblings on the page, and without this the list could cover the
    // box.
    txtCommentEdit->raise();
    // Comes last: from here on a loss of focus ends the editing, and by now all the fields are
    // filled.
    txtCommentEdit->editor()->setFocus(Qt::OtherFocusReason);
}

// Saves the comment if it changed and puts the box away. It is called when the focus is lost and
// when another edit starts; m_ending stops a nested call that events during the saving may
// trigger.
void SettingsPages::StoredSearchListEnd()
{
    if (m_ending || m_editKind < 0)
        return;
    m_ending = true;
    ErrorTrap trap(QStringLiteral("StoredSearchListEnd"), QStringLiteral("frmMain"));
    trap.run([&] {
        const QString now = txtCommentEdit->Text().trimmed();
        // The comment belongs to the row it was opened on, whatever is selected now.
        if (now != m_editOld) {
            if (m_editKind == 0) {
                // When the row no longer bears the remembered name, nothing is written, so no file
                // is touched under an outdated name.
                if (ListItem *item = RowNamed(lvwProfilList, m_editRow)) {
                    item->setSubItem(1, now);
                    const QString path = ProfileStore(ProfileFolder()).PathOf(m_editRow);
                    if (!path.isEmpty())
                        ProfileWriteItemWide(QStringLiteral("Profile"), QStringLiteral("Comment"), now, path);
                    ListView_AutosizeColumns(lvwProfilList, false);
                }
            } else if (m_editKind == 1) {
                if (ListItem *item = RowNamed(lvwSresults, m_editRow)) {
                    // The list shows the new comment before it is stored, and the result of
                    // SetComment is not looked at here.
                    item->setSubItem(4, now);
                    SavedResultList(ResultFolder()).SetComment(m_editRow, now);
                    ListView_AutosizeColumns(lvwSresults, false);
                }
            }
        }
    });
    // Runs after the trap, so the editing also ends when the saving failed. The kind is reset
    // before hide, because hiding a focused box sends FocusOut, and eventFilter must then see that
    // no editing is active.
    m_editKind = -1;
    m_editRow.clear();
    m_editOld.clear();
    txtCommentEdit->setText(QString());
    txtCommentEdit->hide();
    m_ending = false;
}

// --- log page ---------------------------------------------------------------------------

void SettingsPages::Log_Show_Last_Search(bool showEmpty)
{
    // Loads the log of the last search into the text box. Without such a file the text is emptied,
    // and showEmpty decides about the caption: true leaves it as it is, false makes it say that
    // there is no log.
    ErrorTrap trap(QStringLiteral("Log_Show_Last_Search"), QStringLiteral("frmMain"));
    trap.run([&] {
        const QString file = LastSearchLogFile();
        FindData fd;
        int errorCode = 0;
        // A directory of that name counts as no log. The same query yields the size that
        // RTB_LoadText is given.
        if (FindDataOfPath(file, fd, errorCode) && !fd.isDirectory()) {
            Label2_0->setCaption(TL(5333, U("Protokoll der letzten Suche")));
            RTB_LoadText(
                *rtfLog, file, fd.size, RichTextBox::FormatUnicodeText, false, QStringLiteral("..."), false);
            return;
        }
        if (!showEmpty)
            Label2_0->setCaption(TL(3654, U("Es ist keine Protokolldatei vorhanden.")));
        rtfLog->setText(QString());
    });
    // Stands outside the lambda, so the early return after a successful load reaches it too.
    rtfLog->setUpdatesEnabled(true);
}

void SettingsPages::LogfileDEL()
{
    // The qualifier selects the free function; inside the class the plain name would find this
    // method. Deleting counts as switched on only for the exact text 1, and the number of days is
    // passed on as stored text.
    velmor::LogfileDEL(m_settings.Value(QStringLiteral("LogDel")) == QStringLiteral("1"),
        m_settings.Value(QStringLiteral("LogDelDays")));
}

// Opens the program's own log through the shell. This is a different file from the last-search log
// shown on page 9.
void SettingsPages::LogAnzeigen()
{
    ErrorTrap trap(QStringLiteral("LogAnzeigen"), QStringLiteral("frmMain"));
    trap.run([&] {
        if (xExistFileByAttributes(ProgramLogFile()))
            xShellOpen(ProgramLogFile(), {}, false);
        else
            MsgBoxW(TL(3654, U("Es ist keine Protokolldatei vorhanden.")), MB_OK | MB_ICONINFORMATION);
    });
}

// A missing log ends the command without a message. Otherwise the user is told about either the
// success or the reason for the failure.
void SettingsPages::LogLoeschen()
{
    ErrorTrap trap(QString::fromUtf8("LogLöschen"), QStringLiteral("frmMain"));
    trap.run([&] {
        const QString log = ProgramLogFile();
        if (!xExistFile_W(log))
            return;
        QString error;
        if (!xDeleteFile_W(log, true, error))
            MsgBoxW(TL(3656, U("Beim Löschen der Protokolldatei ist ein Fehler aufgetreten: %1"), error),
                MB_OK | MB_ICONEXCLAMATION);
        else
            MsgBoxW(TL(3655, U("Das Protokoll wurde gelöscht.")), MB_OK | MB_ICONINFORMATION);
    });
}

// With nothing to copy the clipboard keeps its contents.
void SettingsPages::CopyLog(bool whole)
{
    const QString text = whole ? rtfLog->Text() : rtfLog->SelText();
    if (!text.isEmpty())
        SetClipboardTextW(text, true);
}

// The text box itself holds the wrap state, so the menu tick and the switch cannot drift apart.
bool SettingsPages::LogWraps() const
{
    return rtfLog->lineWrapMode() != QPlainTextEdit::NoWrap;
}

void SettingsPages::ToggleLogWrap()
{
    const bool wrap = !LogWraps();
    rtfLog->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Wrapped lines fit the width and need no horizontal bar; unwrapped ones get it when they are
    // too long.
    rtfLog->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

// --- commands ---------------------------------------------------------------------------

QList<SettingsMenuEntry> SettingsPages::ContextMenuEntries(qint32 barId) const
{
    // The numbers in the entries are the command ids that Execute understands, so a new entry
    // needs a case there as well. An unknown bar gives an empty list.
    switch (barId) {
    case 500:
        return {
            { 501, TL(3543, U("Suchergebnis laden")), 201, false },
            { 503, TL(3966, U("Suchergebnis umbenennen")), 200, false },
            { 504, TL(3791, U("Protokolldatei öffnen")), 17, true },
            { 502, TL(3918, U("Suchergebnis löschen")), 211, true },
        };
    case 600:
        return {
            { 601, TL(3968, U("Profil laden")), 201, false },
            { 602, TL(3980, U("Profil speichern")), 34, false },
            { 603, TL(3982, U("Profil umbenennen")), 200, false },
            { 604, TL(3983, U("Profil löschen")), 211, true },
        };
    case 1100:
        // Copy is enabled only with selected text, and the wrap entry carries the current state as
        // its tick. Both are read at each call, so the list should not be kept for later.
        return {
            { 1101, TL(5135, U("Kopieren")), -1, false, !rtfLog->SelText().isEmpty() },
            { 1102, TL(5311, U("Zeilenumbruch")), -1, true, true, LogWraps() },
        };
    default:
        return {};
    }
}

// The result says whether the number belongs to these pages, not whether the action succeeded: a
// cancelled delete also returns true. False lets a caller offer the number elsewhere.
bool SettingsPages::Execute(qint32 commandId)
{
    switch (commandId) {
    case 501:
        Searchresult_Load();
        return true;
    case 502:
        Searchresult_Delete();
        return true;
    case 503:
        Searchresult_Rename();
        return true;
    case 504:
        Searchresult_open_log();
        return true;
    case 601:
        Profil_Load();
        return true;
    case 602:
        Profil_Save();
        return true;
    case 603:
        Profil_Rename();
        return true;
    case 604:
        Profil_Delete();
        return true;
    case 83:
        // The profile page is brought up before the prompt, so the new row appears in a visible
        // list.
        if (m_pages.OptionsNr() != 8)
            m_pages.ShowProperty(8);
        Profil_New();
        return true;
    case 10:
        LogAnzeigen();
        return true;
    case 16:
        LogLoeschen();
        return true;
    case 17:
        m_pages.ShowProperty(6);
        return true;
    case 19:
        m_pages.ShowProperty(8);
        return true;
    case 72:
    case 74:
        // The log is loaded first, so the page already has its new contents when it appears.
        Log_Show_Last_Search(false);
        m_pages.ShowProperty(9);
        return true;
    case 1101:
        // The menu copies the selection only; passing true would take the whole text.
        CopyLog(false);
        return true;
    case 1102:
        ToggleLogWrap();
        return true;
    default:
        return false;
    }
}

// Runs a procedure by its name and returns false for an unknown one. Like Execute, it reports that
// the name was found and not how the procedure ended.
bool SettingsPages::Call(const QString &procedure, bool argument)
{
    using Procedure = void (SettingsPages::*)();
    // Built once, at the first call. It takes only methods without arguments, and the names must
    // match the caller's spelling exactly, including the umlaut in the last one.
    static const QHash<QString, Procedure> procedures {
        { QStringLiteral("Init_Grid_Profile"), &SettingsPages::Init_Grid_Profile },
        { QStringLiteral("Init_ProfileList"), &SettingsPages::Init_ProfileList },
        { QStringLiteral("Profil_Load"), &SettingsPages::Profil_Load },
        { QStringLiteral("Profil_New"), &SettingsPages::Profil_New },
        { QStringLiteral("Profil_Save"), &SettingsPages::Profil_Save },
        { QStringLiteral("Profil_Rename"), &SettingsPages::Profil_Rename },
        { QStringLiteral("Profil_Delete"), &SettingsPages::Profil_Delete },
        { QStringLiteral("Init_Grid_Searchresult"), &SettingsPages::Init_Grid_Searchresult },
        { QStringLiteral("Init_SearchResults"), &SettingsPages::Init_SearchResults },
        { QStringLiteral("Searchresult_Load"), &SettingsPages::Searchresult_Load },
        { QStringLiteral("Searchresult_Rename"), &SettingsPages::Searchresult_Rename },
        { QStringLiteral("Searchresult_open_log"), &SettingsPages::Searchresult_open_log },
        { QStringLiteral("Searchresult_Delete"), &SettingsPages::Searchresult_Delete },
        { QStringLiteral("LogfileDEL"), &SettingsPages::LogfileDEL },
        { QStringLiteral("LogAnzeigen"), &SettingsPages::LogAnzeigen },
        { QString::fromUtf8("LogLöschen"), &SettingsPages::LogLoeschen },
    };
    // Handled apart from the table because it is the one procedure here that uses the argument.
    if (procedure == QStringLiteral("Log_Show_Last_Search")) {
        Log_Show_Last_Search(argument);
        return true;
    }
    // This one is a free function, so it does not fit the table of member pointers.
    if (procedure == QStringLiteral("SaveTmpLog")) {
        velmor::SaveTmpLog();
        return true;
    }
    const auto it = procedures.constFind(procedure);
    if (it == procedures.constEnd())
        return false;
    (this->*it.value())();
    return true;
}

} // namespace velmor
