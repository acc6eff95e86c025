#pragma once

#include "main/settings/profilestore.h"
#include "main/settings/savedresultlist.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace velmor {

class CheckBoxW;
class CommandButtonW;
class CTooltip;
class LabelW;
class ListItem;
class ListView;
class RichTextBox;
class SettingsFile;
class SetupPages;
class TextBoxW;

// One entry of the context menus of pages 6, 8 and 9 (bars 500, 600, 1100).
struct SettingsMenuEntry
{
    qint32 id = 0;
    QString caption;
    qint32 iconId = -1;
    bool beginGroup = false;
    bool enabled = true;
    bool checked = false;
};

// What the pages need of the main window; it implements this. The defaults
// serve a window without command bars and without a result window.
class SettingsPagesHost
{
public:
    virtual ~SettingsPagesHost() = default;
    // m_bLADEN true, the main window hidden, a new result window shown
    // (modeless) that loads reportFileName ("<name>.vsr4a", no folder).
    virtual void OpenSavedResult(const QString & /*reportFileName*/) { }
    // A name typed into the input box (trimmed, with the file-name check); "" on cancel.
    virtual QString AskName(QWidget *owner, const QString &prompt, const QString &defaultText);
    // Opens context menu barId at a screen point; the chosen entry goes to
    // SettingsPages::Execute. By default a menu of the entries below.
    virtual void ShowContextMenu(qint32 barId, const QPoint &screenPoint);
    // True while a command-bar context menu is open.
    virtual bool ContextMenuVisible() const { return false; }
    // After a profile load: the caption g_AppCaption, " - " and the name.
    virtual void SetProfileCaption(const QString & /*profileName*/) { }

    class SettingsPages *pages = nullptr; // set by SettingsPages::SetHost
};

// Pages 6 (saved results), 8 (profiles) and 9 (log) of the set-up pages:
// their controls live in picOptionen(6/8/9), so the settings file finds
// chkProfileKeineQuellordner by name like every other control.
class SettingsPages final : public QObject
{
    Q_OBJECT

public:
    SettingsPages(SetupPages &pages, SettingsFile &settings);
    ~SettingsPages() override;

    void SetHost(SettingsPagesHost *host);

    // The folders, below the data folder.
    static QString ProfileFolder();
    static QString ResultFolder();

    // Profiles.
    void Init_Grid_Profile();
    void Init_ProfileList();
    void Profil_Load();
    void Profil_New();
    void Profil_Save();
    void Profil_Rename();
    void Profil_Delete();

    // Saved results.
    void Init_Grid_Searchresult();
    void Init_SearchResults();
    void Searchresult_Load();
    void Load_SearchResult(const QString &bodyFileName, const QString &headerPath);
    void Searchresult_Rename();
    void Searchresult_open_log();
    void Searchresult_Delete();

    // Comments.
    void Profil_Save_Comment();
    void Searchresult_Save_Comment();
    void StoredSearchListEnd();
    bool IsEditingComment() const { return m_editKind >= 0; }

    // Log page and log files.
    void Log_Show_Last_Search(bool showEmpty);
    // Cuts the program log by the LogDel and LogDelDays options.
    void LogfileDEL();
    void LogAnzeigen();
    void LogLoeschen();
    // Copies the log box's selected text (all of it with whole).
    void CopyLog(bool whole = false);
    void ToggleLogWrap();
    bool LogWraps() const;

    // The entries of context menu 500, 600 or 1100 in their current states.
    QList<SettingsMenuEntry> ContextMenuEntries(qint32 barId) const;
    // Runs a command of these pages; false for an id they do not own.
    bool Execute(qint32 commandId);
    // Runs a procedure of these pages by its name (the main window's
    // dispatcher calls them so); false for a name they do not own.
    bool Call(const QString &procedure, bool argument = false);

    // --- controls, by their names ---------------------------------------------------
    LabelW *lblResults = nullptr; // heading of page 6
    ListView *lvwSresults = nullptr;
    LabelW *lblProfiles = nullptr; // heading of page 8
    ListView *lvwProfilList = nullptr;
    CommandButtonW *cmdProfileAdd = nullptr;
    CheckBoxW *chkProfileKeineQuellordner = nullptr;
    LabelW *Label2_0 = nullptr; // "Label2(0)", the log page's caption
    RichTextBox *rtfLog = nullptr;
    TextBoxW *txtCommentEdit = nullptr;

    // The tool-tip state of both lists: -2 none, -1 the empty area, else the row.
    qint32 TipItemIndex() const { return m_TipItemIndex; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildResultPage();
    void BuildProfilePage();
    void BuildLogPage();
    void WireList(ListView *list, bool profiles);
    void List_MouseUp(ListView *list, bool profiles, qint32 button, const QPoint &point);
    void List_MouseMove(ListView *list, bool profiles, const QPoint &point);
    void List_KeyUp(ListView *list, bool profiles, qint32 keyCode, qint32 shift);
    qint32 CommentColumnStart(const ListView *list, bool profiles) const;
    void StartCommentEdit(ListView *list, bool profiles);
    void DestroyTip();
    QString SelectedName(const ListView *list) const;
    // Runs a procedure on the selected row under its error trap; nothing without one.
    void OnSelectedRow(ListView *list, const QString &procedure, const std::function<void(ListItem *)> &body);
    ListItem *RowNamed(const ListView *list, const QString &name) const;

    SetupPages &m_pages;
    SettingsFile &m_settings;
    SettingsPagesHost m_defaultHost;
    SettingsPagesHost *m_host = &m_defaultHost;
    std::unique_ptr<CTooltip> m_ListTooltip;
    qint32 m_TipItemIndex = -2;
    // The comment being edited: kind 0 profile, 1 saved result, -1 none.
    qint32 m_editKind = -1;
    QString m_editRow;
    QString m_editOld;
    bool m_ending = false;
};

} // namespace velmor
