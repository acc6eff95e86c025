/*
 * Turns a click on a command bar entry into calls on MainWindowActions. AddWindowCommands fills
 * the table with handlers, and cbrMenu_Execute finds the one for the clicked id, runs it inside an
 * error trap and then does a common tail. Many handlers only set a page number or the restart
 * flag; the tail turns that into one ShowProperty or into closing the window. Language entries
 * bypass the table and go to ChangeLanguage. CreateTranslatorFile stands apart and works on files
 * alone.
 */
#include "main/window/maindispatcher.h"

#include "main/window/maincommandbars.h"
#include "main/window/mainpages.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "ui/runtime/commandbars/commandbars.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

// Shows page first when another is shown, so the action works on the visible list.
void pageFirst(SetupPageId page, MainWindowActions &w)
{
    // The tail compares with the page at entry, so a switch made here is shown twice: from page 2,
    // command 301 shows page 4 before its handler and again after it.
    if (w.optionsNr() != PageNumber(page)) {
        w.setOptionsNr(PageNumber(page));
        w.ShowProperty();
    }
}

// A page button with a one-time hint: the hint runs while its page shows, or
// once more while its key still reads "1".
void hintedPage(CommandBarControl *control, const QString &key, SetupPageId page, MainWindowActions &w)
{
    bool run = w.optionsNr() == PageNumber(page);
    if (!run) {
        const QString section = u"ShowMenuHelp"_s;
        // A key never written counts as "1", so the first click gives the hint and the "0" stored
        // next ends it for later clicks from other pages.
        run = w.readSetting(section, key, u"1"_s) == u"1"_s;
        if (run)
            w.writeSetting(section, key, u"0"_s);
    }
    if (run)
        w.showHint(control);
    // Sets the number only; the tail of cbrMenu_Execute shows the page. It must come after the
    // test above, which needs the old page.
    w.setOptionsNr(PageNumber(page));
}

void toggleSetting(CommandBarControl *control, const QString &key, MainWindowActions &w)
{
    // The control's mark decides, not the stored setting, so the mark has to be right when the
    // bars are built.
    const bool on = !control->Checked();
    control->setChecked(on);
    w.writeSetting(u"Allgemein"_s, key, on ? u"1"_s : u"0"_s);
}

} // namespace

// The handlers keep a reference to w, so w must outlive the table.
void AddWindowCommands(MainCommandTable &table, MainWindowActions &w)
{
    const QString owner = u"frmMain"_s;
    const auto add = [&](MainCommand id, MainCommandTable::Handler handler) {
        table.add(id, owner, std::move(handler));
    };
    using P = SetupPageId;
    const auto page = [&](MainCommand id, SetupPageId n) {
        add(id, [&w, n](CommandBarControl *) { w.setOptionsNr(PageNumber(n)); });
    };
    const auto hinted = [&](MainCommand id, const QString &key, SetupPageId n) {
        add(id, [&w, key, n](CommandBarControl *c) { hintedPage(c, key, n, w); });
    };
    hinted(MainCommand::PageSources, u"LW"_s, P::Sources);
    // Same key as the entry above, so a hint given by either one uses up that of the other.
    hinted(MainCommand::PageSourcesFromTools, u"LW"_s, P::Sources);
    page(MainCommand::PageGeneral, P::General);
    page(MainCommand::PageSearchOptions, P::SearchRun);
    hinted(MainCommand::PageFileFilters, u"FOF"_s, P::FileFilters);
    hinted(MainCommand::PageFolderFilters, u"FIF"_s, P::FolderFilters);
    page(MainCommand::PagePreview, P::Preview);
    page(MainCommand::PageSavedResults, P::SavedResults);
    page(MainCommand::PageMethodFromTools, P::Method);
    page(MainCommand::PageMethod, P::Method);
    hinted(MainCommand::PageProfiles, u"P"_s, P::Profiles);
    page(MainCommand::PageArchives, P::Archives);
    page(MainCommand::PageDatabase, P::Database);
    add(MainCommand::Hint, [&w](CommandBarControl *c) { w.showHint(c); });

    add(MainCommand::StartSearch, [&w](CommandBarControl *) { w.StartSearchForDups(); });
    add(MainCommand::Help, [&w](CommandBarControl *) { w.ShowHelp(); });
    add(MainCommand::PageHelp, [&w](CommandBarControl *) {
        // The topic is looked up at the click, for the page showing then; a page without one gets
        // the general help.
        const QString topic = PageHelpTopic(w.optionsNr());
        if (topic.isEmpty())
            w.ShowHelp();
        else
            w.ShowHelpTopic(topic);
    });
    add(MainCommand::About, [&w](CommandBarControl *) { w.ShowInfo(); });
    // With a prepared update package the window closes for the installer.
    add(MainCommand::InternetUpdate, [&w](CommandBarControl *) {
        w.InternetUpdateStarten();
        // Read after the update step, so a mode set during that step already counts.
        if (w.installMode() != 0)
            w.unloadMainWindow();
    });
    add(MainCommand::Exit, [&w](CommandBarControl *) { w.unloadMainWindow(); });
    add(MainCommand::Donate, [&w](CommandBarControl *) { w.ShowDonatePage(); });

    add(MainCommand::TranslationPage, [&w](CommandBarControl *) { w.StartTranslationPage(); });
    add(MainCommand::CreateTranslatorFile, [&w](CommandBarControl *) { w.WriteTranslatorFile(); });
    add(MainCommand::UseLangTxt, [&w](CommandBarControl *c) {
        toggleSetting(c, u"UseLangTxt"_s, w);
        w.setAppRestart(true);
    });
    add(MainCommand::OpenLangFile, [&w](CommandBarControl *) { w.OpenLangFile(u"lang.txt"_s); });
    add(MainCommand::OpenInstallerLangFile,
        [&w](CommandBarControl *) { w.OpenLangFile(u"installer.txt"_s); });
    add(MainCommand::OpenLangFolder, [&w](CommandBarControl *) { w.OpenLangFolder(); });
    add(MainCommand::RestartForLanguage, [&w](CommandBarControl *) { w.setAppRestart(true); });
}

void cbrMenu_Execute(CommandBarControl *control, const MainCommandTable &table, MainWindowActions &w)
{
    if (!control)
        return;
    // Page and id are read before anything runs: the tail needs the old page, and nothing has to
    // touch the control after its handler.
    const qint32 entryPage = w.optionsNr();
    const qint32 id = control->Id();
    // The values are passed as functions, so the first can give the page at the time of the error
    // while the second keeps the page at entry.
    ErrorTrap trap(u"cbrMenu_Execute"_s, u"frmMain"_s,
        { [&] { return QVariant(w.optionsNr()); }, [&] { return QVariant(entryPage); },
            [&] { return QVariant(id); } });
    // The result says whether the tail runs; the false at the end is the answer when an error was
    // trapped.
    const bool tail = trap.run(
        [&] {
            // The special-folder split buttons (53, and 57 in menu 800) raise nothing:
            // 57 is also the Turkish entry, which must not switch the language from there.
            if ((id == 53 || id == 57) && control->Type() == controltype::SplitButtonPopup)
                return true;
            if (const qint32 language = LanguageIdOfCommand(id); language >= 0) {
                ChangeLanguage(language, w);
                return true;
            }
            if (const std::optional<SetupPageId> page = table.pageOf(MainCommand(id)))
                pageFirst(*page, w);
            table.run(MainCommand(id), control);
            // A handler that closed the window, as Exit does, skips the tail, which would
            // otherwise show a page or close it again.
            return !w.mainWindowUnloaded();
        },
        false);
    if (!tail)
        return;
    // A restart wins over a page change, since the window closes anyway.
    if (w.appRestart())
        w.unloadMainWindow();
    else if (w.optionsNr() != entryPage)
        w.ShowProperty();
}

void ChangeLanguage(qint32 languageId, MainWindowActions &w)
{
    ErrorTrap trap(u"ChangeLanguage"_s, u"frmMain"_s);
    trap.run([&] {
        w.writeSetting(u"Allgemein"_s, u"Lang"_s, QString::number(languageId));
        w.ChangeExplorerMenuLanguage(languageId);
        w.writeSetting(u"Allgemein"_s, u"UseLangTxt"_s, u"0"_s);
        if (LanguageTurnsUnicodeOn(languageId))
            w.UnicodeSupportOn();
        // Requested last, so an error in an earlier step leaves the flag as it was.
        w.setAppRestart(true);
    });
}

QString CreateTranslatorFile(const QString &langFolder, const QString &targetFolder)
{
    const QString source = langFolder + u"/lang_eng.txt"_s;
    const QString target = targetFolder + u"/lang.txt"_s;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return source + u": "_s + in.errorString();
    const QByteArray bytes = in.readAll();
    // readAll returns only the bytes, so a read that broke off shows up here alone, before the
    // target is touched.
    if (in.error() != QFileDevice::NoError)
        return source + u": "_s + in.errorString();
    // Also succeeds when the folder exists already.
    if (!QDir().mkpath(targetFolder))
        return targetFolder + u": "_s + TL(9981, u"Der Ordner kann nicht erstellt werden."_s);
    QSaveFile out(target);
    // Without this fallback, open fails where no temporary file can be made, instead of writing
    // straight into the old file.
    out.setDirectWriteFallback(false);
    // A short write counts as a failure too. Until commit renames the temporary file the old
    // lang.txt is untouched, and leaving without commit drops the new one.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return target + u": "_s + out.errorString();
    return {};
}

} // namespace velmor
