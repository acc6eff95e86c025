/*
 * Builds the checksum database page, shows figures about the database and runs the three tools
 * that clean, empty or recreate it. The figures go through openDatabase and then FillDBinfo,
 * either at once or, for a hidden page, when the list is first shown. Each tool refreshes them
 * through GetDBinfo before it reports its result. m_infoPending tells the event filter whether a
 * delayed fill is still due.
 */
#include "main/setup/pages/databasepage.h"

#include "main/setup/dbtools.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/eventpump.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/formats/formatting.h"
#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/checksumcache.h"
#include "search/checksumdb/checksumdatabase.h"
#include "search/checksumdb/crecordset.h"
#include "search/checksumdb/cselectcommand.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/commandbuttonw.h"
#include "ui/runtime/controls/controlnames.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/listview.h"
#include "ui/toolkit/keystate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include <climits>

namespace velmor {

using namespace Qt::StringLiterals;

DatabasePage::DatabasePage(QWidget *page)
    : SetupPage(page, page)
    , m_page(page)
{
    auto *l = new QVBoxLayout(page);
    auto *title = Named(new LabelW, Indexed("Label1", 101));
    title->setCaption(TL(5565, u"Prüfsummen in eine Datenbank speichern"_s));
    Label1[101] = title;
    l->addWidget(title);
    // Takes the member pointer by reference, so one call creates the box, stores it in its member
    // and appends it to the layout. The order of the calls is the order on the page; an indent of
    // 20 sets the three search kinds below chkUseDB.
    auto check = [&](CheckBoxW *&c, const char *name, qint32 id, const char *text, int indent) {
        c = Named(new CheckBoxW(TL(id, QString::fromUtf8(text))), QString::fromUtf8(name));
        c->setContentsMargins(indent, 0, 0, 0);
        l->addWidget(c);
    };
    check(chkUseDB, "chkUseDB", 5554, "Datenbank bei den folgenden Suchmethoden verwenden:", 0);
    check(chkUseDBfilecontent, "chkUseDBfilecontent", 5555, "Dateiinhalt", 20);
    check(chkUseDBpictures, "chkUseDBpictures", 5556, "ähnliche Bilder", 20);
    check(chkUseDBAudio, "chkUseDBAudio", 5557, "ähnliche Musik", 20);
    auto *opts = Named(new LabelW, Indexed("Label1", 102));
    opts->setCaption(TL(1850, u"Optionen"_s));
    Label1[102] = opts;
    l->addWidget(opts);
    check(chkDBcheckFileSize, "chkDBcheckFileSize", 5558,
        "Prüfsumme neu berechnen wenn sich die Größe der Datei geändert hat", 0);
    check(chkDBcheckDate, "chkDBcheckDate", 5559,
        "Prüfsumme neu berechnen wenn das Änderungsdatum der Datei geändert wurde", 0);
    auto *tools = Named(new LabelW, Indexed("Label1", 103));
    tools->setCaption(TL(5560, u"Datenbank-Werkzeuge"_s));
    Label1[103] = tools;
    l->addWidget(tools);
    auto *h = new QHBoxLayout;
    auto button = [&](CommandButtonW *&b, const char *name, qint32 id, const char *text, qint32 tipId,
                      const char *tip) {
        b = Named(new CommandButtonW(TL(id, QString::fromUtf8(text))), QString::fromUtf8(name));
        b->setToolTip(TL(tipId, QString::fromUtf8(tip)));
        h->addWidget(b);
    };
    button(cmdDBclean, "cmdDBclean", 5561, "Aufräumen", 5562,
        "Löscht alle Prüfsummen von Dateien welche nicht mehr vorhanden sind");
    button(cmdDBclear, "cmdDBclear", 5563, "Zurücksetzen", 5564, "Löscht alle Prüfsummen in der Datenbank");
    button(cmdDBnew, "cmdDBnew", 5575, "Neu", 5576,
        "Löscht die aktuelle Datenbankdatei und erstellt die Datenbank neu");
    h->addStretch(1);
    l->addLayout(h);
    pgbDB = Named(new QProgressBar, u"pgbDB"_s);
    // Stays hidden except while cmdDBclean_Click is at work.
    pgbDB->setVisible(false);
    pgbDB->setTextVisible(true);
    l->addWidget(pgbDB);
    auto *info = Named(new LabelW, Indexed("Label1", 104));
    info->setCaption(TL(5596, u"Datenbank-Info"_s));
    Label1[104] = info;
    l->addWidget(info);
    lvwDBinfo = Named(new ListView, u"lvwDBinfo"_s);
    lvwDBinfo->ColumnHeaderAdd(QString(), QString(), 150);
    lvwDBinfo->ColumnHeaderAdd(QString(), QString(), 150);
    lvwDBinfo->setHeaderHidden(true);
    lvwDBinfo->setCheckboxes(false);
    lvwDBinfo->setMaximumHeight(lvwDBinfo->fontMetrics().height() * 7);
    l->addWidget(lvwDBinfo);
    l->addStretch(1);
    connect(cmdDBclean, &CommandButtonW::Click, this, &DatabasePage::cmdDBclean_Click);
    connect(cmdDBclear, &CommandButtonW::Click, this, &DatabasePage::cmdDBclear_Click);
    connect(cmdDBnew, &CommandButtonW::Click, this, &DatabasePage::cmdDBnew_Click);
}

bool DatabasePage::openDatabase()
{
    // Any new attempt cancels a delayed fill: a caller that fills at once no longer needs it, and
    // a failed open leaves nothing to read. GetDBinfoWhenShown therefore sets the flag after this
    // call.
    m_infoPending = false;
    QString error;
    if (Init_Database_Checksum(error))
        return true;
    if (!error.isEmpty())
        MsgBoxW(error, MB_ICONEXCLAMATION);
    return false;
}

void DatabasePage::GetDBinfo()
{
    if (openDatabase())
        FillDBinfo();
}

void DatabasePage::GetDBinfoWhenShown()
{
    // A visible list is filled right away. For a hidden one the database is opened now, so a
    // failure is reported at once, but the counting queries wait until the list is shown.
    if (lvwDBinfo->isVisible()) {
        GetDBinfo();
        return;
    }
    if (!openDatabase())
        return;
    m_infoPending = true;
    // Qt keeps one entry per filter object, so calling this again before the list is shown does
    // not lead to two fills.
    lvwDBinfo->installEventFilter(this);
}

bool DatabasePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lvwDBinfo && event->type() == QEvent::Show && m_infoPending) {
        // The delayed fill happens once; later Show events of the list no longer come here.
        // GetDBinfo clears m_infoPending through openDatabase.
        lvwDBinfo->removeEventFilter(this);
        // The connection opened before is kept: only the figures are read here.
        GetDBinfo();
    }
    return QObject::eventFilter(watched, event);
}

void DatabasePage::FillDBinfo()
{
    // Dereferenced without a check, so this may run only after openDatabase has returned true.
    cConnection &db = *DBChecksum();
    lvwDBinfo->ListItemsClear();
    auto add = [this](qint32 id, const char *caption, const QString &value) {
        if (ListItem *item = lvwDBinfo->ListItemAdd(0, QString(), TL(id, QString::fromUtf8(caption))))
            item->setSubItem(1, value);
    };
    // The table name and condition are pasted into the SQL text, not bound, so callers must pass
    // fixed text and never user input.
    auto count = [&db](const char *table, const QString &where = QString()) -> qint64 {
        cRecordset rs = db.query(u"SELECT count(id) FROM %1%2"_s.arg(QLatin1String(table), where));
        return rs.atEnd() ? 0 : rs.int64Value(0);
    };
    // The first-block digests kept beside the checksums are no checksums.
    const QString checksumsOnly = u" WHERE ctype < %1"_s.arg(ChecksumCache::FirstBlockType);
    try {
        cSelectCommand &ver = db.selectCommand("SELECT ver FROM config WHERE id = ?");
        ver.setInt32(1, 1);
        cRecordset rs = ver.execute();
        // The version counts only if exactly one row comes back. After reading the value the code
        // steps on once: no row or a second row leaves the question mark.
        QString version = u"?"_s;
        if (!rs.atEnd()) {
            const QString v = rs.value(0).toString();
            rs.moveNext();
            if (rs.atEnd())
                version = v;
        }
        add(5592, "Version:", version);
        add(5593, "Größe:", FormatSizeInUnit(4, QFileInfo(DBChecksumFile()).size(), true));
        add(5594, "Dateien:", FormatSizeInUnit(0, count("files"), false));
        // The total adds up three tables, with hashc restricted by the condition above. With 10, 5
        // and 7 matching rows it shows 22.
        add(5595, "Prüfsummen:",
            FormatSizeInUnit(0, count("hasha") + count("hashp") + count("hashc", checksumsOnly), false));
    } catch (const RuntimeError &e) {
        // An error in a query ends the fill, but rows added before it stay in the list and the
        // columns are still sized below.
        MsgBoxW(e.err().Description, MB_ICONEXCLAMATION);
    }
    lvwDBinfo->resizeColumnToContents(0);
    lvwDBinfo->resizeColumnToContents(1);
}

void DatabasePage::cmdDBclean_Click()
{
    QString error;
    if (!Init_Database_Checksum(error)) {
        MsgBoxW(error, MB_ICONEXCLAMATION);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The progress callback lets events through while the work is running. With the window
    // disabled, the user cannot start another tool or close the page's window by a click in the
    // middle of it.
    m_page->window()->setEnabled(false);
    pgbDB->setValue(0);
    pgbDB->setVisible(true);
    QElapsedTimer refresh;
    refresh.start();
    const DBCleanResult r = CleanChecksumDatabase(*DBChecksum(), [&](qint64 done, qint64 total) {
        // QProgressBar takes int, so larger counts are cut to INT_MAX: a total of 3000000000
        // becomes 2147483647. The text is built from the uncut numbers.
        pgbDB->setMaximum(int(std::min<qint64>(total, INT_MAX)));
        pgbDB->setValue(int(std::min<qint64>(done, INT_MAX)));
        pgbDB->setFormat(u"%1 / %2"_s.arg(done).arg(total));
        // The events are pumped at most about once a second, which keeps the window painted
        // without slowing each step.
        if (refresh.elapsed() >= 1000) {
            refresh.restart();
            EventPump::doEventsNow();
        }
        return !IsKeyPressed(121); // F10
    });
    pgbDB->setVisible(false);
    // Refreshed for a failed run too, before r.ok is looked at. The window and the cursor are
    // restored before either message, so no early return can leave the page locked.
    GetDBinfo();
    m_page->window()->setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!r.ok) {
        MsgBoxW(r.error, MB_ICONEXCLAMATION);
        return;
    }
    MsgBoxW(TL(5571, u"Es wurden %1 Dateien mit insgesamt %2 Prüfsummen aus der Datenbank entfernt."_s,
                r.filesRemoved, r.checksumsRemoved),
        MB_ICONINFORMATION);
}

void DatabasePage::cmdDBclear_Click()
{
    QString error;
    if (!Init_Database_Checksum(error)) {
        MsgBoxW(error, MB_ICONEXCLAMATION);
        return;
    }
    // Asked after the database has been opened, so nobody confirms a reset that cannot start.
    // Anything but OK leaves the data untouched.
    if (MsgBoxW(TL(5572, u"Sollen alle Prüfsummen in der Datenbank gelöscht werden?"_s),
            MB_OKCANCEL | MB_ICONQUESTION)
        != IDOK)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The result is kept until the figures are read again and the cursor is back, so the message
    // appears over an up-to-date list.
    const bool ok = ResetChecksumDatabase(*DBChecksum(), error);
    GetDBinfo();
    QApplication::restoreOverrideCursor();
    // Success is told only when every delete went through.
    if (ok)
        MsgBoxW(TL(5573, u"Die Datenbank wurde erfolgreich zurückgesetzt."_s), MB_ICONINFORMATION);
    else
        MsgBoxW(error, MB_ICONEXCLAMATION);
}

void DatabasePage::cmdDBnew_Click()
{
    // With no file there is nothing to lose and the question is skipped. Unlike the other two
    // tools, this one does not open the existing database first.
    if (QFileInfo::exists(DBChecksumFile())
        && MsgBoxW(
               TL(5637, u"Soll die vorhandene Datenbank gelöscht und eine neue Datenbank erstellt werden?"_s),
               MB_OKCANCEL | MB_ICONQUESTION)
            != IDOK)
        return;
    QString error;
    if (Create_Checksum_Database(error, true, false)) {
        // Reached on success alone; after a failure the list keeps its earlier figures.
        GetDBinfo();
        MsgBoxW(TL(5582, u"Die Datenbank wurde neu erstellt."_s), MB_ICONINFORMATION);
    } else {
        MsgBoxW(error, MB_ICONEXCLAMATION);
    }
}

} // namespace velmor
