/*
 * Builds the main window's menu bar, page bar, context menus and quick-start bar from tables of
 * entries. ReadMainBarsSettings gathers the switches, the locale and the language folder into one
 * struct, which Init_Toolbar_Drives hands to the functions that fill the bars. Nearly all entries
 * pass through add, which translates their texts and calls AddControl; the languages, the search
 * command and one fixed text call it directly. The command id ties the parts together: the same id
 * in several menus means the same command, and LanguageIdOfCommand turns a language entry's id
 * back into a language number.
 */
#include "main/window/maincommandbars.h"

#include "app/base/language.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbval.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "ui/runtime/commandbars/commandbars.h"
#include "ui/toolkit/addcontrol.h"

#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

constexpr qint32 kButton = controltype::Button;
constexpr qint32 kDropDown = controltype::ButtonPopup;
constexpr qint32 kSplit = controltype::SplitButtonPopup;
constexpr qint32 kTextOnly = 9999;

// One entry: kind, id, caption (text id and German text), tool tip (0: the
// caption), picture, group start.
struct Entry
{
    qint32 kind;
    qint32 id;
    qint32 captionId;
    const char *caption;
    // With 0 here tip is not read, so it may be nullptr, and AddControl receives an empty tool
    // tip.
    qint32 tipId;
    const char *tip;
    qint32 picture;
    bool group;
};

// Hands back what AddControl returns, so that a caller can fill the popup or set the check mark;
// those callers test it for null first.
CommandBarControl *add(CommandBar *bar, const Entry &e)
{
    const QString caption = TL(e.captionId, QString::fromUtf8(e.caption));
    const QString tip = e.tipId ? TL(e.tipId, QString::fromUtf8(e.tip)) : QString();
    return AddControl(bar, e.kind, e.id, caption, e.picture, e.group, tip);
}

// Entries appear in list order, and the returned controls are dropped. An entry that needs more
// work after it is added, such as a check mark, therefore has to go through add by itself.
void addAll(CommandBar *bar, std::initializer_list<Entry> entries)
{
    for (const Entry &e : entries)
        add(bar, e);
}

// One language of the menu. id is the command id and languageId the program's language number, and
// the two must not be mixed up: Deutsch is command 23 but language 7, while command 7 is the
// folder filter on the page bar.
struct Language
{
    qint32 id;
    const char *caption;
    const char *description; // nullptr: the caption
    qint32 picture;
    qint32 languageId;
    bool group;
};

// The order here is the order in the menu: German and English first, then a new group sorted by
// English name. Both numbers must stay unique, because LanguageIdOfCommand takes the first
// matching id and two rows with the same languageId would both be checked.
const Language kLanguages[] = {
    { 23, "Deutsch", "German", 120, 7, false },
    { 24, "English", nullptr, 121, 9, false },
    { 44, "عربى", "Arabic", 134, 1, true },
    { 27, "简体中文", "Chinese Simplified", 125, 4, false },
    { 39, "繁體中文", "Chinese Traditional", 129, 888888, false },
    { 49, "česky", "Czech", 143, 5, false },
    { 61, "Dansk", "Danish", 146, 6, false },
    { 25, "Nederlands", "Dutch", 123, 19, false },
    { 47, "Suomi", "Finnish", 141, 11, false },
    { 37, "Français", "French", 128, 12, false },
    { 48, "Ελληνικά", "Greek", 142, 8, false },
    { 40, "Magyar", "Hungarian", 130, 14, false },
    { 42, "Italiano", "Italian", 132, 16, false },
    { 60, "한국어", "Korean", 145, 18, false },
    { 41, "Polski", "Polish", 131, 21, false },
    { 45, "Portuguese", "Portuguese", 139, 22, false },
    { 30, "Русский", "Russian", 122, 25, false },
    { 46, "Slovenian", "Slovenian", 140, 36, false },
    { 28, "Español", "Spanish", 126, 10, false },
    { 43, "Svenska", "Swedish", 133, 29, false },
    { 36, "ภาษาไทย", "Thai", 127, 30, false },
    { 57, "Türkçe", "Turkish", 144, 31, false },
    { 26, "Українська", "Ukrainian", 124, 34, false },
};

// Chooses the picture of the English entry from the numbers LocaleIdOfLang returns. A LANG of
// en_GB yields 0 and so gets 121, the same picture the table gives.
qint32 englishPicture(qint32 locale)
{
    switch (locale) {
    case 3081:
        return 136;
    case 1033:
        return 135;
    case 4105:
        return 137;
    case 6153:
        return 138;
    default:
        return 121;
    }
}

void fillLanguages(CommandBar *bar, const MainBarsSettings &s)
{
    for (const Language &l : kLanguages) {
        // Language names bypass TL, so an entry reads the same whichever language the program is
        // running in.
        const QString caption = QString::fromUtf8(l.caption);
        const qint32 picture = l.id == 24 ? englishPicture(s.localeId) : l.picture;
        const QString description = l.description ? QString::fromUtf8(l.description) : QString();
        // A language whose file does not ship would run in English: it is not offered.
        const bool ships = s.langFolder.isEmpty() || LanguageShips(l.languageId, s.langFolder);
        // ships is the enabled state and the comparison of language numbers the check mark. The
        // two are independent: the current language stays checked even when its file is absent,
        // and a number outside the table leaves every language unchecked.
        AddControl(bar, kButton, l.id, caption, picture, l.group, {}, 0, u"Controls"_s, true, 0, nullptr,
            ships, true, s.languageId == l.languageId, true, description);
    }
    addAll(bar,
        {
            { kButton, 2, 5009, "Velmor übersetzen", 0, nullptr, 4, true },
            { kButton, 31, 5089, "Sprachdatei 'lang.txt' erstellen", 0, nullptr, kTextOnly, true },
        });
    // Added apart from its neighbours because its check mark depends on the settings. The call has
    // to stay between the two lists to keep the entry's place in the menu.
    if (CommandBarControl *c
        = add(bar, { kButton, 32, 5090, "Sprachdatei 'lang.txt' verwenden", 0, nullptr, kTextOnly, false }))
        c->setChecked(s.useLangTxt);
    addAll(bar,
        {
            { kButton, 33, 5091, "Sprachdatei 'lang.txt' öffnen", 0, nullptr, kTextOnly, true },
            { kButton, 62, 5661, "Sprachdatei 'installer.txt' öffnen", 0, nullptr, kTextOnly, false },
            { kButton, 35, 5587, "Ordner 'lang' öffnen", 0, nullptr, kTextOnly, false },
            { kButton, 34, 5092, "Velmor neu starten", 0, nullptr, kTextOnly, true },
        });
}

void fillMenuBar(CommandBar *bar, const MainBarsSettings &s)
{
    // AddControl takes the shortcut by address, so it needs a named variable that lives through
    // the call.
    QString f4 = u"F4"_s;
    AddControl(bar, kButton, 1, TL(3929, u"Suche starten"_s), 26, true,
        TL(5118,
            u"Ausgewählte Quellordner anhand der festgelegten Suchmethode nach Duplikaten durchsuchen"_s),
        0, u"Controls"_s, true, 0, &f4);
    addAll(bar,
        {
            { kButton, 17, 3995, "Suchergebnisse", 5117, "Gespeicherte Suchergebnisse laden", 38, true },
            { kButton, 19, 3985, "Profile", 5119, "Programmeinstellungen laden oder speichern", 41, true },
            { kButton, 9, 3933, "Optionen", 0, nullptr, 29, true },
        });
    // The button and its popup have separate ids: 74 is the button itself, 10 and 16 are the
    // commands below it. The popup is reached through the control just added, so it can only be
    // filled afterwards.
    if (CommandBarControl *log = add(bar,
            { kSplit, 74, 3934, "Protokoll", 5336, "Protokoll der zuletzt durchgeführten Suche anzeigen", 16,
                true }))
        addAll(log->PopupBar(),
            {
                { kButton, 10, 5120, "Allgemeine Protokolldatei öffnen", 0, nullptr, kTextOnly, true },
                { kButton, 16, 3935, "Allgemeine Protokolldatei löschen", 0, nullptr, 211, true },
            });
    if (CommandBarControl *lang = add(bar, { kDropDown, 22, 3127, "Sprache", 0, nullptr, 80, true }))
        fillLanguages(lang->PopupBar(), s);
    // Button 84 and popup entry 13 share text id 3651 but are two commands, so each id needs its
    // own handling.
    if (CommandBarControl *help = add(bar, { kSplit, 84, 3651, "Hilfe", 0, nullptr, 4, true }))
        addAll(help->PopupBar(),
            {
                { kButton, 13, 3651, "Hilfe", 0, nullptr, 4, true },
                { kButton, 15, 3653, "Update", 0, nullptr, 35, true },
                { kButton, 14, 5207, "Info zu Velmor", 0, nullptr, 30, true },
            });
    // Entry 21 is added whatever the settings say; Init_Toolbar_Drives hides it afterwards if
    // asked to.
    addAll(bar,
        {
            { kButton, 20, 5008, "Beenden", 0, nullptr, 3, true },
            { kButton, 21, 4120, "Spende", 4121,
                "Unterstützen Sie mit einer Spende die weitere Entwicklung von Velmor", 53, true },
        });
}

void fillPageBar(CommandBar *bar, const MainBarsSettings &s)
{
    if (CommandBarControl *src = add(bar,
            { kSplit, 5, 3931, "Quellordner", 5121,
                "Hier wählen Sie die Ordner aus, welche nach Duplikaten durchsucht werden sollen", 19,
                true })) {
        // Kept in a variable because the grid line entry is added to the same popup after the
        // list, for the sake of its check mark.
        CommandBar *p = src->PopupBar();
        addAll(p,
            {
                { kButton, 50, 3605, "Neuen Ordner hinzufügen", 0, nullptr, 214, false },
                { kButton, 51, 3606, "Neuen Ordner per Texteingabe hinzufügen", 0, nullptr, 219, false },
                { kButton, 52, 4063, "Ordner aus der Zwischenablage hinzufügen", 0, nullptr, 203, false },
                { kButton, 58, 5228, "Nicht vorhandene Laufwerke hinzufügen", 0, nullptr, 212, true },
                { kSplit, 53, 4128, "Spezialordner hinzufügen", 0, nullptr, 220, false },
                { kButton, 54, 4061, "Alle Ordner abwählen", 0, nullptr, 92, true },
                { kButton, 55, 4054, "Alle Ordner entfernen", 0, nullptr, 211, true },
                { kButton, 56, 3911, "Alle nicht vorhandenen Ordner entfernen", 0, nullptr, kTextOnly,
                    false },
            });
        if (CommandBarControl *grid
            = add(p, { kButton, 59, 5589, "Gitternetzlinien anzeigen", 0, nullptr, kTextOnly, true }))
            grid->setChecked(s.gridLines);
    }
    addAll(bar,
        {
            { kButton, 4, 3932, "Suchmethode", 5122,
                "Hier legen Sie die Suchkriterien fest, nach welchen Duplikaten gesucht werden soll", 18,
                false },
            { kButton, 18, 3967, "Suchoptionen", 0, nullptr, 40, false },
            { kButton, 75, 4036, "Archivdateien", 0, nullptr, 248, false },
            { kButton, 76, 5574, "Datenbank", 0, nullptr, 250, false },
        });
    // These ids return in context menus 200 and 900, so a command behaves alike from either place.
    // Text 4049 is shared with the folder filter popup below, but the commands differ: 203 here,
    // 307 there.
    if (CommandBarControl *ff = add(bar, { kSplit, 6, 3646, "Dateifilter", 0, nullptr, 21, true }))
        addAll(ff->PopupBar(),
            {
                { kButton, 202, 827, "Filter hinzufügen", 0, nullptr, 213, false },
                { kButton, 201, 3528, "Filter per Dateiauswahl hinzufügen", 0, nullptr, 216, false },
                { kButton, 203, 4049, "Alle Filter entfernen", 0, nullptr, 211, true },
            });
    if (CommandBarControl *fo = add(bar, { kSplit, 7, 3647, "Ordnerfilter", 0, nullptr, 22, false }))
        addAll(fo->PopupBar(),
            {
                { kButton, 302, 827, "Filter hinzufügen", 0, nullptr, 214, false },
                { kButton, 301, 5131, "Filter per Ordnerauswahl hinzufügen", 0, nullptr, 216, false },
                { kButton, 307, 4049, "Alle Filter entfernen", 0, nullptr, 211, true },
            });
    add(bar, { kButton, 8, 3648, "Dateivorschau", 0, nullptr, 6, true });
}

// Entries of the context menus by id; the same caption and picture wherever an id appears.
const Entry *menuEntry(qint32 id)
{
    // Static, so the pointer handed out stays valid after the return. No row starts a group, since
    // fillContextMenu decides that for each menu. Entries such as 50 or 202 are also written out
    // in fillPageBar, so a changed caption or picture has to be changed in both places.
    static const Entry entries[] = {
        { kButton, 202, 827, "Filter hinzufügen", 0, nullptr, 213, false },
        { kButton, 201, 3528, "Filter per Dateiauswahl hinzufügen", 0, nullptr, 216, false },
        { kButton, 203, 4049, "Alle Filter entfernen", 0, nullptr, 211, false },
        { kButton, 302, 827, "Filter hinzufügen", 0, nullptr, 214, false },
        { kButton, 301, 5131, "Filter per Ordnerauswahl hinzufügen", 0, nullptr, 216, false },
        { kButton, 307, 4049, "Alle Filter entfernen", 0, nullptr, 211, false },
        { kButton, 204, 3534, "Filter bearbeiten", 0, nullptr, 200, false },
        { kButton, 303, 3534, "Filter bearbeiten", 0, nullptr, 200, false },
        { kButton, 205, 3530, "Filter entfernen", 0, nullptr, 207, false },
        { kButton, 304, 3530, "Filter entfernen", 0, nullptr, 207, false },
        { kButton, 206, 3135, "Platzhalterzeichen bei allen Filtern klammern", 0, nullptr, 217, false },
        { kButton, 305, 3135, "Platzhalterzeichen bei allen Filtern klammern", 0, nullptr, 217, false },
        { kButton, 207, 3136, "Platzhalterzeichen bei allen Filtern entklammern", 0, nullptr, 218, false },
        { kButton, 306, 3136, "Platzhalterzeichen bei allen Filtern entklammern", 0, nullptr, 218, false },
        { kButton, 208, 5580, "Standardfilter hinzufügen", 0, nullptr, kTextOnly, false },
        { kButton, 308, 5580, "Standardfilter hinzufügen", 0, nullptr, kTextOnly, false },
        { kButton, 401, 3608, "Ordner umbenennen", 0, nullptr, 200, false },
        { kButton, 402, 3607, "Ordner ersetzen", 0, nullptr, 210, false },
        { kButton, 403, 3610, "Ordner entfernen", 0, nullptr, 207, false },
        { kButton, 451, 3610, "Ordner entfernen", 0, nullptr, 207, false },
        { kButton, 404, 3609, "Ordner öffnen", 0, nullptr, 2, false },
        { kButton, 405, 4041, "Neuen Ordnerfilter hinzufügen", 0, nullptr, 22, false },
        { kButton, 501, 3543, "Suchergebnis laden", 0, nullptr, 201, false },
        { kButton, 503, 3966, "Suchergebnis umbenennen", 0, nullptr, 200, false },
        { kButton, 504, 3791, "Protokolldatei öffnen", 0, nullptr, 17, false },
        { kButton, 502, 3918, "Suchergebnis löschen", 0, nullptr, 211, false },
        { kButton, 601, 3968, "Profil laden", 0, nullptr, 201, false },
        { kButton, 602, 3980, "Profil speichern", 0, nullptr, 34, false },
        { kButton, 603, 3982, "Profil umbenennen", 0, nullptr, 200, false },
        { kButton, 604, 3983, "Profil löschen", 0, nullptr, 211, false },
        { kButton, 701, 3566, "Hinzufügen", 0, nullptr, 213, false },
        { kButton, 702, 3514, "Entfernen", 0, nullptr, 207, false },
        { kButton, 704, 5435, "Alle auswählen", 0, nullptr, 93, false },
        { kButton, 1201, 5435, "Alle auswählen", 0, nullptr, 93, false },
        { kButton, 705, 5436, "Alle abwählen", 0, nullptr, 92, false },
        { kButton, 1202, 5436, "Alle abwählen", 0, nullptr, 92, false },
        { kButton, 703, 3916, "Standardwerte", 0, nullptr, 215, false },
        { kSplit, 57, 4128, "Spezialordner hinzufügen", 0, nullptr, 220, false },
        { kButton, 1101, 5135, "Kopieren", 0, nullptr, kTextOnly, false },
        { kButton, 1102, 5311, "Zeilenumbruch", 0, nullptr, kTextOnly, false },
        { kButton, 50, 3605, "Neuen Ordner hinzufügen", 0, nullptr, 214, false },
        { kButton, 51, 3606, "Neuen Ordner per Texteingabe hinzufügen", 0, nullptr, 219, false },
        { kButton, 52, 4063, "Ordner aus der Zwischenablage hinzufügen", 0, nullptr, 203, false },
        { kButton, 58, 5228, "Nicht vorhandene Laufwerke hinzufügen", 0, nullptr, 212, false },
        { kButton, 54, 4061, "Alle Ordner abwählen", 0, nullptr, 92, false },
        { kButton, 55, 4054, "Alle Ordner entfernen", 0, nullptr, 211, false },
        { kButton, 56, 3911, "Alle nicht vorhandenen Ordner entfernen", 0, nullptr, kTextOnly, false },
    };
    // The first row with the id wins. An id without a row gives nullptr, which fillContextMenu
    // takes as a reason to skip it.
    for (const Entry &e : entries)
        if (e.id == id)
            return &e;
    return nullptr;
}

// A context menu: its id, name and entries; a negative id starts a group.
void fillContextMenu(CommandBars &bars, qint32 menuId, const char *name, std::initializer_list<qint32> ids)
{
    CommandBar *menu = bars.AddContextMenu(menuId, QString::fromUtf8(name));
    for (const qint32 signedId : ids) {
        // The sign carries just the group flag: -202 becomes command 202 with a group start, 201
        // stays as it is and continues that group.
        const qint32 id = signedId < 0 ? -signedId : signedId;
        // Must come before the lookup, since 1203 has no row in menuEntry and would be skipped
        // there.
        if (id == 1203) {
            // A fixed text, not translated.
            AddControl(menu, kButton, 1203, u"BMP, GIF, JPG, JPEG, PNG, TIF, WEBP"_s, 93, signedId < 0);
            continue;
        }
        const Entry *e = menuEntry(id);
        // An unknown id is passed over silently, and if it was negative its group start goes with
        // it, so the next entry joins the group before.
        if (!e)
            continue;
        // Works on a copy because the table row is const and shared, while the group start differs
        // by menu: 202 begins a group in menu 200 but not in menu 900.
        Entry entry = *e;
        entry.group = signedId < 0;
        CommandBarControl *c = add(menu, entry);
        // The check mark of 1102 is set each time the menu is built and does not come from the
        // settings.
        if (c && id == 1102)
            c->setChecked(true);
    }
}

// Menus 400 and 450 have the same name, so only the id tells them apart. Most entry ids lie in the
// hundred of their menu, but 800, 900 and 1000 reuse the commands of the page bar's popups and of
// menus 200 and 300.
void fillContextMenus(CommandBars &bars)
{
    fillContextMenu(bars, 200, "FileFilter", { 204, 205, -202, 201, -206, 207, -203 });
    fillContextMenu(bars, 300, "FolderFilter", { 303, 304, -302, 301, -305, 306, -307 });
    fillContextMenu(bars, 400, "Folderlist", { 401, 402, 403, -404, -405 });
    fillContextMenu(bars, 450, "Folderlist", { 451 });
    fillContextMenu(bars, 500, "Searchresults", { 501, 503, -504, -502 });
    fillContextMenu(bars, 600, "Profiles", { -601, 602, 603, -604 });
    fillContextMenu(bars, 700, "plugin", { 701, 702, -704, 705, -703 });
    fillContextMenu(bars, 800, "FolderListNew", { 50, 51, 52, -58, 57, -54, -55, 56 });
    fillContextMenu(bars, 900, "FileFilterNew", { 202, 201, -208, -203 });
    fillContextMenu(bars, 1000, "FolderFilterNew", { 302, 301, -308, -307 });
    fillContextMenu(bars, 1100, "LogWindow", { 1101, -1102 });
    fillContextMenu(bars, 1200, "PicExt", { -1201, 1202, -1203 });
}

} // namespace

qint32 LocaleIdOfLang(const QString &lang)
{
    // Cuts the encoding and then the modifier: en_US.UTF-8 becomes en_US and gives 1033,
    // en_IE@euro becomes en_IE and gives 6153. The comparison is case-sensitive, and an empty
    // value falls through to 0.
    const QString code = lang.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (code == u"en_AU"_s)
        return 3081;
    if (code == u"en_US"_s)
        return 1033;
    if (code == u"en_CA"_s)
        return 4105;
    if (code == u"en_IE"_s)
        return 6153;
    return 0;
}

MainBarsSettings ReadMainBarsSettings(const QString &iniFile, qint32 languageId)
{
    MainBarsSettings s;
    s.languageId = languageId;
    // Taken from g_AppPath at the time of the call, so that global has to be set first. The result
    // is never empty, so fillLanguages asks LanguageShips about every language.
    s.langFolder = g_AppPath + u"/lang"_s;
    // Only LANG counts here; LC_ALL and LC_MESSAGES are not looked at. When it is unset the value
    // is empty and the locale becomes 0.
    s.localeId = LocaleIdOfLang(QProcessEnvironment::systemEnvironment().value(u"LANG"_s));
    // Passes "0" as the fallback, the value that leaves all three switches off.
    const auto get = [&](const char *section, const char *key) {
        return ProfileGetItemWide(QString::fromUtf8(section), QString::fromUtf8(key), u"0"_s, iniFile);
    };
    s.useLangTxt = Val(get("Allgemein", "UseLangTxt")) == 1;
    // Compared as text, unlike the two switches read through Val: a value of 1.0 would turn those
    // on but does not hide the donate entry.
    s.donateHidden = get("Donate", "DontShowButton") == u"1"_s;
    s.gridLines = Val(get("Allgemein", "SourceGridLines")) == 1;
    return s;
}

void Init_Toolbar_Drives(CommandBars &bars, const MainBarsSettings &settings)
{
    qint16 line = 0;
    ErrorTrap trap(u"Init_Toolbar_Drives"_s, u"frmMain"_s);
    // The steps share one trapped block, so an exception in one of them leaves the later ones
    // undone: a throw while the context menus are filled means no quick-start bar. The numbers
    // given to trap.at mark the step reached.
    trap.run([&] {
        line = 10;
        trap.at(line);
        fillMenuBar(bars.ActiveMenuBar(), settings);
        // Has to follow fillMenuBar, because the entry is looked up by its id and must already be
        // on the bar. It is made invisible rather than removed.
        if (settings.donateHidden)
            if (CommandBarControl *donate = bars.FindControl(0, 21, false, true))
                donate->setVisible(false);
        trap.at(20);
        // The page bar is added before the quick-start bar, and the header counts them as bars 2
        // and 3 in that order, so the two Add calls must not change places.
        CommandBar *pages = bars.Add(u"title"_s, barposition::Top);
        fillPageBar(pages, settings);
        bars.RecalcLayout();
        trap.at(30);
        fillContextMenus(bars);
        trap.at(40);
        CommandBar *quick = bars.Add(TL(5123, u"Schnellstarthilfe"_s), barposition::Floating);
        // The third step reuses command 1, the same as the start entry with F4 in the menu bar.
        // The first two have ids of their own, 70 and 71, although they carry the pictures of page
        // bar entries 5 and 4.
        addAll(quick,
            {
                { kButton, 70, 5124, "1. Quellordner auswählen", 5127,
                    "Klicken Sie hier um die Ordner auszuwählen, welche nach Duplikaten durchsucht werden "
                    "sollen",
                    19, false },
                { kButton, 71, 5125, "2. Suchmethode auswählen", 5128,
                    "Klicken Sie hier um die Kriterien für die Suche nach Duplikaten festzulegen", 18, true },
                { kButton, 1, 5126, "3. Suche starten", 5129,
                    "Klicken Sie hier um die Suche nach Duplikaten zu starten", 26, true },
            });
    });
}

// Searches the same table the menu was built from, so a new row works in both directions: 44 gives
// 1 and 39 gives 888888. Other commands of that menu, such as 31, give -1, which no language uses.
qint32 LanguageIdOfCommand(qint32 commandId)
{
    for (const Language &l : kLanguages)
        if (l.id == commandId)
            return l.languageId;
    return -1;
}

} // namespace velmor
