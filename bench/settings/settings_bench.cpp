// settings_bench [--rows N]
// settings_bench --data DIR --apply FILE --save PROFILE
// settings_bench --data DIR --load FILE --dump OUT
//
// The first form fills N source rows, N file and N folder filters and every
// option, saves them, loads them into fresh pages and prints "name: value"
// lines. The check modes set the pages up as at start (Init_Controls, then
// DIR's config4.ini) and either apply "name<TAB>value" lines through each
// control's change handling and save a profile, or load a file and write
// every control in the same form. The five preview lists (lstTextansicht,
// lstBrowserAnsicht, lstPics, lstWMP, lstVLC) live in the preview's list
// store, as in the main window: "add:EXT|0|1" adds as the preview page does
// (ticked, and unticked in the other lists), "row:EXT|0|1" puts a row as a
// stored file holds it; the dump writes them as rows.
#include "bench/support/benchprint.h"
#include "main/setup/profilestore.h"
#include "main/settings/settingsfile.h"
#include "main/setup/pages/previewpage.h"
#include "main/setup/pages/settingspages.h"
#include "main/setup/setuppages.h"
#include "platform/compat/oledate.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "preview/extensionlists.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/dtpicker.h"
#include "ui/runtime/controls/framew.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/runtime/controls/listview.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/runtime/controls/textboxw.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

using namespace velmor;
using namespace velmor::bench;

namespace {

// Returns 2 for a wrong command line; a run that fails returns 1.
int usage()
{
    std::fprintf(stderr,
        "usage: settings_bench [--rows N]\n"
        "       settings_bench --data DIR --apply FILE --save PROFILE\n"
        "       settings_bench --data DIR --load FILE --dump OUT\n");
    return 2;
}

// Points the global paths at dir without creating anything in it. Both runs call it before they
// build Pages, so that the pages and the settings find this folder from the start.
void SetDataFolder(const QString &dir)
{
    g_DataPath = dir;
    g_IniFile = dir + u"/config4.ini"_s;
    // Until a profile is chosen, the profile file is the ini file itself.
    g_ProfileFile = g_IniFile;
    g_LogPath = dir + u"/log"_s;
    g_TempPath = dir + u"/temp"_s;
    SetDefaultIniFile(g_IniFile);
}

// The set-up pages with the settings' own pages, as the main window holds them.
struct Pages
{
    // The members are complete before this body runs: the preview page is built on its page widget
    // first, then the controls are initialised, and then the page joins the others.
    Pages()
    {
        pages.Init_Controls();
        pages.addPage(preview);
    }
    // The order of the members matters, as they are built from top to bottom: preview takes pages,
    // lists and previewHost, and own takes pages and settings.
    SetupPages pages;
    PreviewExtensionLists lists;
    PreviewPageHost previewHost;
    PreviewPage *preview = new PreviewPage(lists, previewHost, pages.pageWidget(SetupPageId::Preview));
    SettingsFile settings { pages };
    SettingsPages own { pages, settings };
};

// The text form of a switch in the dump, the same 0 and 1 that ApplyLine reads.
QString Flag(bool on)
{
    return on ? u"1"_s : u"0"_s;
}

// --- the timed run ---------------------------------------------------------------------

int RunRows(qint32 rows)
{
    // The timed run works in an empty folder of its own, which is deleted when the function
    // returns.
    QTemporaryDir dir;
    SetDataFolder(dir.path());
    Pages a;
    for (qint32 i = 0; i < rows; ++i) {
        QString description = u"row %1"_s.arg(i);
        // The switches change with periods 2, 3 and 5, so their mix repeats only after 30 rows.
        a.pages.sources().Sources().Add(
            u"/bench/source/%1"_s.arg(i), description, { i % 2 == 0, i % 3 != 0, false, i % 5 == 0, false });
        QString file = u"*.f%1"_s.arg(i);
        // Even rows are ticked here and odd ones among the folder filters below, so a load that
        // mixed up the two lists would differ in its ticks as well as its texts.
        a.pages.filters().FileFilterRows().Add(file, i % 2 == 0);
        QString folder = u"*/skip%1"_s.arg(i);
        a.pages.filters().FolderFilterRows().Add(folder, i % 2 != 0);
    }
    // The rows went straight into the lists, so the views are brought up to date once here instead
    // of after each row.
    a.pages.sources().RefreshSourceView();
    a.pages.filters().RefreshFilterViews();
    // Every option away from its start value.
    for (CheckBoxW *c : a.pages.findChildren<CheckBoxW *>())
        if (c->isEnabled())
            c->setValue(c->Value() == 1 ? 0 : 1);
    // Picks the last entry; a box with fewer than two entries has no other choice and is left
    // alone.
    for (ComboBoxW *c : a.pages.findChildren<ComboBoxW *>())
        if (c->isEnabled() && c->ListCount() > 1)
            c->setListIndex(c->ListCount() - 1);
    // Selects the entries at even positions and clears the others.
    for (ListBoxW *l : a.pages.findChildren<ListBoxW *>())
        for (qint32 i = 0; i < l->ListCount(); ++i)
            l->setSelected(i, i % 2 == 0);

    const QString file = dir.path() + u"/bench.pro4"_s;
    QElapsedTimer t;
    t.start();
    // Returns an error text; an empty one means the file was saved.
    const QString error = a.settings.EinstellungenSpeichern(file);
    const double saveMs = double(t.nsecsElapsed()) / 1e6;
    if (!error.isEmpty()) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
        return 1;
    }

    // A copy has no parsed twin yet, as at start-up.
    const QString copy = dir.path() + u"/copy.pro4"_s;
    QFile::copy(file, copy);
    // Fresh pages, built before the clock restarts, so load_ms covers only the load and no value
    // can remain from the pages that saved.
    Pages b;
    // The counter runs on through the whole program, so the load's share is the difference between
    // two readings.
    const quint64 parses = IniFile::parseCount();
    t.restart();
    b.settings.EinstellungenLaden(copy, false, true, false);
    const double loadMs = double(t.nsecsElapsed()) / 1e6;
    const quint64 fileParses = IniFile::parseCount() - parses;
    SourceList &sources = b.pages.sources().Sources();
    FiltersPage &filters = b.pages.filters();
    // The timings are printed only if every row came back; a load that lost rows would otherwise
    // look fast.
    if (sources.Count() != rows || filters.FileFilterRows().Count() != rows
        || filters.FolderFilterRows().Count() != rows) {
        std::fprintf(stderr, "load gave %d sources, %d file and %d folder filters\n", sources.Count(),
            filters.FileFilterRows().Count(), filters.FolderFilterRows().Count());
        return 1;
    }
    printCount("rows", rows);
    print("save_ms", saveMs);
    print("load_ms", loadMs);
    printCount("file_parses", qint64(fileParses));
    print("rss_mb", rssMb());
    return 0;
}

// --- check modes -----------------------------------------------------------------------

QString IsoOf(double ole)
{
    // An OLE date counts days from 30 December 1899, with the time of day as the fraction: 2.5
    // gives 1900-01-01T12:00:00. The cast to qint64 cuts towards zero, so half a millisecond is
    // added, or taken away below zero, to round to the nearest one.
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0))
        .addMSecs(qint64(ole * 86400000.0 + (ole < 0 ? -0.5 : 0.5)))
        .toString(Qt::ISODate);
}

// The reverse of IsoOf: "1900-01-01T12:00:00" gives 2.5. ok is set in either case, and a text that
// is no date gives 0 with ok false, so the caller has to look at ok before it uses the result.
double OleOf(const QString &iso, bool &ok)
{
    const QDateTime t = QDateTime::fromString(iso, Qt::ISODate);
    ok = t.isValid();
    return ok ? double(QDateTime(QDate(1899, 12, 30), QTime(0, 0)).msecsTo(t)) / 86400000.0 : 0;
}

// The preview list of a list box name, if it is one.
std::optional<PreviewList> PreviewListNamed(const QString &name)
{
    // Names must match exactly, including case. With no match the caller goes on to look for an
    // ordinary control of that name.
    for (int l = 0; l < PreviewListCount; ++l) {
        if (name == QLatin1String(previewListSpec(PreviewList(l)).listBoxName))
            return PreviewList(l);
    }
    return std::nullopt;
}

// Applies "add:" or "row:" to one preview list. "row:" changes this list alone, while "add:" goes
// through the store's own adding, which also affects the other lists. Whenever the result is
// false, why holds the reason.
bool ApplyPreviewLine(
    PreviewExtensionLists &lists, PreviewList list, const QString &name, const QString &value, QString &why)
{
    const bool add = value.startsWith(u"add:"_s);
    if (!add && !value.startsWith(u"row:"_s)) {
        why = u"%1: expected add: or row:"_s.arg(name);
        return false;
    }
    // Both prefixes are four characters long. A missing tick counts as 1, so "add:txt" means the
    // same as "add:txt|1".
    const QStringList p = value.mid(4).split(u'|');
    QString ext = p.value(0).trimmed();
    const QString tick = p.value(1, u"1"_s);
    // Checked before any list is touched, so a bad line changes nothing.
    if (ext.isEmpty() || (tick != u"0"_s && tick != u"1"_s)) {
        why = u"%1: bad value %2"_s.arg(name, value);
        return false;
    }
    ExtensionListBox &box = lists.box(list);
    if (!add) {
        // addItem returns the position of the new row, which then gets its tick. The first row
        // added to a list without a current entry makes entry 0 the current one.
        box.setTicked(box.addItem(ext), tick == u"1"_s);
        if (box.listIndex < 0)
            box.listIndex = 0;
        return true;
    }
    // A closed list refuses additions, but "row:" lines have returned above and still reach it, as
    // a stored file may hold such rows.
    if (previewListSpec(list).closed) {
        why = u"%1 takes no additions"_s.arg(name);
        return false;
    }
    // Always adds the extension ticked. A wanted 0 is therefore set afterwards, in this list only,
    // and the ticks removed from the other lists stay removed.
    lists.TextendungHinzufuegen(ext, list, true);
    if (tick == u"0"_s) {
        for (int i = 0; i < box.count(); ++i) {
            // Ignores case, because the list may hold the extension in another spelling than the
            // line.
            if (box.itemText(i).compare(ext, Qt::CaseInsensitive) == 0)
                box.setTicked(i, false);
        }
    }
    return true;
}

// Applies one line; false (with why) when the name or the value does not fit.
bool ApplyLine(
    SetupPages &pages, PreviewExtensionLists &lists, const QString &name, const QString &value, QString &why)
{
    // The preview names come first, since their entries live in the list store and not in a
    // control of the pages.
    if (const auto list = PreviewListNamed(name))
        return ApplyPreviewLine(lists, *list, name, value, why);
    QWidget *w = pages.findChild<QWidget *>(name);
    if (!w) {
        why = u"no control named %1"_s.arg(name);
        return false;
    }
    // Stays true for the branches that take any text; those that convert the value clear it when
    // the conversion fails.
    bool ok = true;
    if (auto *c = qobject_cast<CheckBoxW *>(w)) {
        c->setValue(value.toInt(&ok));
    } else if (auto *o = qobject_cast<OptionButtonW *>(w)) {
        // Any number other than 0 switches the button on; a value that is no number leaves it
        // alone.
        const int v = value.toInt(&ok);
        if (ok)
            o->setValue(v != 0);
    } else if (auto *f = qobject_cast<FrameW *>(w)) {
        f->setChecked(value.toInt(&ok) != 0);
    } else if (auto *c = qobject_cast<ComboBoxW *>(w)) {
        // cboDate is set by its text, every other combo box by the position of the entry. Dump
        // makes the same distinction, so the two have to change together.
        if (name == u"cboDate"_s)
            c->setText(value);
        else
            c->setListIndex(value.toInt(&ok));
    } else if (auto *t = qobject_cast<TextBoxW *>(w); t && name.startsWith(u"txtColorMode("_s)) {
        // The colour boxes store their colours, not a text.
        const qint64 colour = value.mid(5).toLongLong(&ok);
        // Both prefixes are five characters long, which is what mid(5) above cuts off: "back=255"
        // sets the background to 255. This branch must stand before the one for plain text boxes,
        // which would otherwise take the value as text.
        if (value.startsWith(u"back="_s) && ok)
            t->setBackColor(colour);
        else if (value.startsWith(u"fore="_s) && ok)
            t->setForeColor(colour);
        else
            ok = false;
    } else if (auto *t = qobject_cast<TextBoxW *>(w)) {
        t->setText(value);
    } else if (auto *d = qobject_cast<DTPicker *>(w)) {
        // The picker changes only if the date could be read.
        const double ole = OleOf(value, ok);
        if (ok)
            d->setValue(ole);
    } else if (auto *l = qobject_cast<ListBoxW *>(w)) {
        // "add:NAME|1" appends an entry and selects it; without the "|1" it is appended
        // unselected.
        if (value.startsWith(u"add:"_s)) {
            const QStringList parts = value.mid(4).split(u'|');
            l->AddItem(parts.value(0));
            l->setSelected(l->NewIndex(), parts.value(1) == u"1"_s);
            return true;
        }
        // Looks for the last equals sign, so an entry may contain one itself: "a=b=1" selects the
        // entry "a=b".
        const qsizetype eq = value.lastIndexOf(u'=');
        if (eq < 0) {
            why = u"%1: expected <entry>=0|1"_s.arg(name);
            return false;
        }
        const QString entry = value.left(eq);
        qint32 pos = -1;
        // "#2=1" means the entry at position 2, counted from 0. Everything else is compared with
        // the entries' texts, so an entry that itself begins with "#" can be reached by its
        // position only.
        if (entry.startsWith(u'#')) {
            pos = entry.mid(1).toInt(&ok);
        } else {
            // The loop runs to the end, so the last of several entries with the same text is
            // taken.
            for (qint32 i = 0; i < l->ListCount(); ++i)
                if (l->List(i).compare(entry, Qt::CaseInsensitive) == 0)
                    pos = i;
        }
        // Covers an unreadable number after "#", a text that was not found (pos is still -1) and a
        // position outside the list, all before setSelected is called.
        if (!ok || pos < 0 || pos >= l->ListCount()) {
            why = u"%1: no entry %2"_s.arg(name, entry);
            return false;
        }
        l->setSelected(pos, value.mid(eq + 1) == u"1"_s);
    } else if (auto *v = qobject_cast<ListView *>(w)) {
        if (!value.startsWith(u"add:"_s)) {
            why = u"%1: expected add:"_s.arg(name);
            return false;
        }
        const QStringList p = value.mid(4).split(u'|');
        SourcesPage &sources = pages.sources();
        FiltersPage &filters = pages.filters();
        // The fields are path, tick, subfolders, protection and description, in the order in which
        // Dump writes them. A missing subfolders field counts as 1, the other missing switches as
        // 0, so "add:/a|1" is a ticked source with its subfolders.
        if (v == sources.lvwSource) {
            QString description = p.value(4);
            sources.Folder_Add_to_List(p.value(0), description, p.value(1) == u"1"_s,
                p.value(2, u"1"_s) == u"1"_s, false, p.value(3) == u"1"_s, false);
        } else if (v == filters.lvwFiF || v == filters.lvwFoF) {
            // A filter is its text and a tick; without the tick field it is added unticked.
            QString text = p.value(0);
            if (v == filters.lvwFiF)
                filters.Filter_Add_File_to_List(text, p.value(1) == u"1"_s);
            else
                filters.Filter_Add_Folder_to_List(text, p.value(1) == u"1"_s);
        } else {
            why = u"%1 takes no rows"_s.arg(name);
            return false;
        }
    } else {
        why = u"%1 cannot be set"_s.arg(name);
        return false;
    }
    // Only failed conversions get here with ok false; the other errors have returned above with a
    // text of their own.
    if (!ok)
        why = u"%1: bad value %2"_s.arg(name, value);
    return ok;
}

// Every control in the apply form, in the order the pages hold them, then
// the preview lists.
void Dump(SetupPages &pages, const PreviewExtensionLists &lists, QTextStream &out)
{
    SourcesPage &sources = pages.sources();
    FiltersPage &filters = pages.filters();
    for (QWidget *w : pages.findChildren<QWidget *>()) {
        const QString name = w->objectName();
        // A control without a name could not be addressed by a line, so it is left out.
        if (name.isEmpty() || name == u"txtCommentEdit"_s)
            continue;
        // Prefixes each value with the control's name and a tab, the split that RunCheck looks for
        // when it reads lines.
        auto line = [&](const QString &value) { out << name << '\t' << value << '\n'; };
        if (auto *c = qobject_cast<CheckBoxW *>(w)) {
            line(QString::number(c->Value()));
        } else if (auto *o = qobject_cast<OptionButtonW *>(w)) {
            line(Flag(o->Value()));
        } else if (auto *f = qobject_cast<FrameW *>(w)) {
            // A frame without a check box has no state to write.
            if (f->isCheckable())
                line(Flag(f->isChecked()));
        } else if (auto *c = qobject_cast<ComboBoxW *>(w)) {
            line(name == u"cboDate"_s ? c->Text() : QString::number(c->ListIndex()));
        } else if (auto *t = qobject_cast<TextBoxW *>(w); t && name.startsWith(u"txtColorMode("_s)) {
            // A colour box gives two lines, one for each colour, as ApplyLine sets one colour per
            // line.
            line(u"back=%1"_s.arg(t->BackColor()));
            line(u"fore=%1"_s.arg(t->ForeColor()));
        } else if (auto *t = qobject_cast<TextBoxW *>(w)) {
            line(t->Text());
        } else if (auto *d = qobject_cast<DTPicker *>(w)) {
            line(IsoOf(d->Value()));
        } else if (auto *l = qobject_cast<ListBoxW *>(w)) {
            // Writes position and text, as in "0:Name=1", so entries with the same text can still
            // be told apart.
            for (qint32 i = 0; i < l->ListCount(); ++i)
                line(u"%1:%2=%3"_s.arg(i).arg(l->List(i), Flag(l->Selected(i))));
        } else if (w == sources.lvwSource) {
            // Takes the rows from the page's list rather than from the texts shown in the view.
            for (const SourceListRow &r : sources.Sources().Rows())
                line(u"row:%1|%2|%3|%4|%5"_s.arg(
                    r.path, Flag(r.ticked), Flag(r.subfolders), Flag(r.protection), r.description));
        } else if (w == filters.lvwFiF || w == filters.lvwFoF) {
            // Both filter views share this branch; the condition picks the list that belongs to
            // the view at hand.
            for (const FilterListRow &r :
                (w == filters.lvwFiF ? filters.FileFilterRows() : filters.FolderFilterRows()).Rows())
                line(u"row:%1|%2"_s.arg(r.text, Flag(r.ticked)));
        }
    }
    // The preview lists are not among the controls walked above, so they follow here. The "row:"
    // form puts a row back without touching the ticks in the other lists.
    for (int l = 0; l < PreviewListCount; ++l) {
        const ExtensionListBox &box = lists.box(PreviewList(l));
        for (int i = 0; i < box.count(); ++i)
            out << previewListSpec(PreviewList(l)).listBoxName << '\t'
                << u"row:%1|%2"_s.arg(box.itemText(i), Flag(box.ticked(i))) << '\n';
    }
}

// A given apply file chooses the apply and save mode, otherwise load and dump are used; main
// passes just one of these pairs.
int RunCheck(
    const QString &data, const QString &apply, const QString &save, const QString &load, const QString &dump)
{
    SetDataFolder(data);
    Pages p;
    // Both modes begin with the folder's own settings, so a saved profile holds those values plus
    // the applied lines, and a file to load comes on top of them.
    p.settings.EinstellungenLaden(g_IniFile, false, true, false);
    if (!apply.isEmpty()) {
        QFile in(apply);
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(apply));
            return 1;
        }
        QTextStream text(&in);
        text.setEncoding(QStringConverter::Utf8);
        int bad = 0;
        // n also counts blank and comment lines, so a message names the line as an editor shows
        // it.
        for (qint32 n = 1; !text.atEnd(); ++n) {
            const QString l = text.readLine();
            if (l.trimmed().isEmpty() || l.startsWith(u'#'))
                continue;
            // Splits at the first tab; further tabs belong to the value.
            const qsizetype tab = l.indexOf(u'\t');
            QString why;
            // A bad line is reported and counted, and the lines after it are still applied.
            // Without a tab the test stops before ApplyLine, so left(-1) is never asked for.
            if (tab < 0 || !ApplyLine(p.pages, p.lists, l.left(tab), l.mid(tab + 1), why)) {
                std::fprintf(stderr, "line %d: %s\n", n, qPrintable(tab < 0 ? u"no tab"_s : why));
                ++bad;
            }
        }
        // As before a start: the numeric boxes pass their checks.
        p.pages.ValidateAllNumericBoxes();
        // A name with a slash is used as a path as it stands. Any other is a profile name, which
        // ProfileStore turns into a path in the profile folder; that folder is created here in
        // case it is missing.
        QString path = save;
        if (!save.contains(u'/')) {
            path = ProfileStore(SettingsPages::ProfileFolder()).PathOf(save);
            QDir().mkpath(SettingsPages::ProfileFolder());
        }
        // An empty path means that the profile name was refused, so it is tested before anything
        // is saved.
        if (path.isEmpty()) {
            std::fprintf(stderr, "rejected profile name %s\n", qPrintable(save));
            return 1;
        }
        const QString error = p.settings.EinstellungenSpeichern(path);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
            return 1;
        }
        printText("saved", path);
        // The profile is saved even if some lines were bad; the exit code 1 tells the caller so.
        return bad == 0 ? 0 : 1;
    }
    p.settings.EinstellungenLaden(load, false, true, false);
    QFile out(dump);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(dump));
        return 1;
    }
    // Declared after the file, so it is destroyed first and writes out its buffer while the file
    // is still open.
    QTextStream text(&out);
    text.setEncoding(QStringConverter::Utf8);
    Dump(p.pages, p.lists, text);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before the QApplication is made, when Qt chooses its platform plugin. The pages are real
    // widgets, and offscreen lets them exist without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    qint32 rows = 2000;
    QString data, apply, save, load, dump;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Every option takes a value, so an argument that stands last without one is wrong
        // whatever its name.
        if (i + 1 >= args.size())
            return usage();
        const QString v = args[++i];
        if (a == u"--rows"_s) {
            bool ok = false;
            rows = v.toInt(&ok);
            // 0 rows are allowed and measure the options alone.
            if (!ok || rows < 0)
                return usage();
        } else if (a == u"--data"_s) {
            data = v;
        } else if (a == u"--apply"_s) {
            apply = v;
        } else if (a == u"--save"_s) {
            save = v;
        } else if (a == u"--load"_s) {
            load = v;
        } else if (a == u"--dump"_s) {
            dump = v;
        } else {
            return usage();
        }
    }
    // Without a data folder only the timed run is possible; it works in its own temporary folder.
    if (data.isEmpty())
        return apply.isEmpty() && load.isEmpty() ? RunRows(rows) : usage();
    // Each check mode needs both of its options and refuses the input option of the other: --apply
    // with --load ends in the usage, as does --apply without --save.
    if (!apply.isEmpty() && !save.isEmpty() && load.isEmpty())
        return RunCheck(data, apply, save, {}, {});
    if (!load.isEmpty() && !dump.isEmpty() && apply.isEmpty())
        return RunCheck(data, {}, {}, load, dump);
    return usage();
}
