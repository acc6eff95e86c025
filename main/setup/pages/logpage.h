#pragma once

#include "main/setup/pages/settingspagecontext.h"
#include "main/setup/pages/settingspageshost.h"
#include "main/setup/setuppage.h"

#include <QList>

namespace velmor {

class LabelW;
class RichTextBox;

// Page 9: the log of the last search, the program log's commands (10, 16,
// 74) and the log box's menu (1101, 1102).
class LogPage final : public SetupPage
{
    Q_OBJECT

public:
    LogPage(QWidget *page, SettingsPageContext &context);

    void Log_Show_Last_Search(bool showEmpty);
    // Cuts the program log by the LogDel and LogDelDays options.
    void LogfileDEL();
    void LogAnzeigen();
    void LogLoeschen();
    // Copies the log box's selected text, the whole log when nothing is selected.
    void CopyLog();
    void ToggleLogWrap();
    bool LogWraps() const;

    void addCommands(MainCommandTable &table) override;
    // Menu 1100's entries in their current states.
    QList<SettingsMenuEntry> menuEntries() const;

    LabelW *Label2_0 = nullptr; // "Label2(0)", the page's caption
    RichTextBox *rtfLog = nullptr;

private:
    SettingsPageContext &m_context;
};

} // namespace velmor
