/*
 * Shows the log of the last search in a read-only text box and offers the log commands: open,
 * delete, copy and wrap. addCommands ties each command to a method here, while menuEntries
 * describes the context menu that the host displays for the box. Two logs are involved:
 * Log_Show_Last_Search reads the last search's file, whereas LogAnzeigen and LogLoeschen work on
 * the program log.
 */
#include "main/setup/pages/logpage.h"

#include "app/base/logs.h"
#include "main/setup/logfiles.h"
#include "main/setup/setupsettingsfile.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/files/fileprimitives.h"
#include "platform/files/filequeries.h"
#include "platform/files/finddata.h"
#include "platform/desktop/shellops.h"
#include "ui/runtime/commandbars/commandbars.h"
#include "ui/runtime/controls/controlnames.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/richtextbox.h"
#include "ui/toolkit/richtextload.h"
#include "ui/toolkit/widehelpers.h"

#include <QVBoxLayout>

namespace velmor {

using namespace Qt::StringLiterals;

LogPage::LogPage(QWidget *page, SettingsPageContext &context)
    : SetupPage(page)
    , m_context(context)
{
    auto *l = new QVBoxLayout(page);
    Label2_0 = Named(new LabelW, u"Label2(0)"_s);
    Label2_0->setCaption(TL(3934, u"Protokoll"_s));
    l->addWidget(Label2_0);
    rtfLog = Named(new RichTextBox, u"rtfLog"_s);
    rtfLog->setReadOnly(true);
    rtfLog->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    rtfLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f(u"Arial Unicode MS"_s);
    f.setPointSizeF(9.75);
    rtfLog->setFont(f);
    // Makes Qt emit customContextMenuRequested instead of opening the text box's built-in menu.
    rtfLog->setContextMenuPolicy(Qt::CustomContextMenu);
    l->addWidget(rtfLog, 1);
    connect(rtfLog, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The point arrives in coordinates of the viewport, as for any scroll area, so it is
        // mapped from there and not from the box itself.
        m_context.host->ShowContextMenu(1100, rtfLog->viewport()->mapToGlobal(at));
    });
}

void LogPage::addCommands(MainCommandTable &table)
{
    const QString owner = u"LogPage"_s;
    table.add(MainCommand::ShowLog, owner, [this](CommandBarControl *) { LogAnzeigen(); });
    table.add(MainCommand::ClearLog, owner, [this](CommandBarControl *) { LogLoeschen(); });
    table.add(MainCommand::PageLog, owner, [this](CommandBarControl *) {
        m_context.host->ShowPage(PageNumber(SetupPageId::Log));
        Log_Show_Last_Search(false);
    });
    table.add(MainCommand::LogCopy, owner, [this](CommandBarControl *) { CopyLog(); });
    table.add(MainCommand::LogWrap, owner, [this](CommandBarControl *control) {
        ToggleLogWrap();
        // Read after the toggle so that the check mark shows the new state. The command can also
        // arrive without a control, hence the null test.
        if (control)
            control->setChecked(LogWraps());
    });
}

// Copy is enabled only while there is text, and the wrap entry carries the current mode, so the
// list has to be fetched anew each time the menu opens.
QList<SettingsMenuEntry> LogPage::menuEntries() const
{
    return {
        { 1101, TL(5135, u"Kopieren"_s), -1, false, !rtfLog->Text().isEmpty() },
        { 1102, TL(5311, u"Zeilenumbruch"_s), -1, true, true, LogWraps() },
    };
}

// Loads the last search's log, or empties the box if there is none; a directory of that name
// counts as none. With showEmpty set, the caption is then left alone instead of reporting the
// absence.
void LogPage::Log_Show_Last_Search(bool showEmpty)
{
    ErrorTrap trap(u"Log_Show_Last_Search"_s, u"frmMain"_s);
    trap.run([&] {
        const QString file = LastSearchLogFile();
        FindData fd;
        int errorCode = 0;
        if (FindDataOfPath(file, fd, errorCode) && !fd.isDirectory()) {
            Label2_0->setCaption(TL(5333, u"Protokoll der letzten Suche"_s));
            RTB_LoadText(*rtfLog, file, fd.size, RichTextBox::FormatUnicodeText, false, u"..."_s, false);
            return;
        }
        if (!showEmpty)
            Label2_0->setCaption(TL(3654, u"Es ist keine Protokolldatei vorhanden."_s));
        rtfLog->setText(QString());
    });
    // Stands outside the trapped block, so it also runs after the early return, which leaves only
    // the lambda.
    rtfLog->setUpdatesEnabled(true);
}

void LogPage::LogfileDEL()
{
    // The qualifier is needed: the plain name would find this member, which takes no arguments.
    // Only the stored text "1" turns deletion on.
    velmor::LogfileDEL(
        m_context.settings.Value(u"LogDel"_s) == u"1"_s, m_context.settings.Value(u"LogDelDays"_s));
}

void LogPage::LogAnzeigen()
{
    ErrorTrap trap(u"LogAnzeigen"_s, u"frmMain"_s);
    trap.run([&] {
        if (xExistFileByAttributes(ProgramLogFile()))
            xShellOpen(ProgramLogFile(), {}, false);
        else
            MsgBoxW(TL(3654, u"Es ist keine Protokolldatei vorhanden."_s), MB_OK | MB_ICONINFORMATION);
    });
}

void LogPage::LogLoeschen()
{
    ErrorTrap trap(u"LogLöschen"_s, u"frmMain"_s);
    trap.run([&] {
        const QString log = ProgramLogFile();
        // Without a log there is nothing to delete, so the command ends with no message.
        if (!xExistFile_W(log))
            return;
        QString error;
        if (!xDeleteFile_W(log, true, error))
            MsgBoxW(TL(3656, u"Beim Löschen der Protokolldatei ist ein Fehler aufgetreten: %1"_s, error),
                MB_OK | MB_ICONEXCLAMATION);
        else
            MsgBoxW(TL(3655, u"Das Protokoll wurde gelöscht."_s), MB_OK | MB_ICONINFORMATION);
    });
}

void LogPage::CopyLog()
{
    // The selection when there is one, else the whole log.
    QString text = rtfLog->SelText();
    if (text.isEmpty())
        text = rtfLog->Text();
    // An empty log leaves the clipboard's content as it is.
    if (!text.isEmpty())
        SetClipboardTextW(text, true);
}

bool LogPage::LogWraps() const
{
    return rtfLog->lineWrapMode() != QPlainTextEdit::NoWrap;
}

void LogPage::ToggleLogWrap()
{
    const bool wrap = !LogWraps();
    rtfLog->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Wrapped lines never exceed the width, so the horizontal bar is needed only without wrapping.
    rtfLog->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

} // namespace velmor
