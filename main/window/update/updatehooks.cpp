/*
 * Runs the release and the beta version check and opens the update dialog. A check that is not
 * manual must first pass two gates, the ticked option and the hours since the stored date. Then
 * come the online test and the download, each continuing in a callback, so a check may still be
 * running when its function has returned. Clock, online test, hourglass and dialog are reached
 * through one shared services object, which each callback fetches again. The ends of a check call
 * finished, after turning off an hourglass that was turned on.
 */
#include "main/window/update/updatehooks.h"

#include "app/base/logs.h"
#include "main/window/update/internet.h"
#include "main/window/update/updatedialog.h"
#include "main/window/update/versioncheck.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/oledate.h"
#include "platform/compat/tl.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "ui/runtime/controls/labelw.h"

#include <memory>

namespace velmor {

namespace {

constexpr qint32 kGerman = 7;

bool DupVerzOption(const char16_t *key)
{
    // toInt gives 0 for text that is not a whole number, so such an entry counts as not ticked.
    return ProfileGetItemWide(u"DupVerz"_qs, QString::fromUtf16(key), u"0"_qs).toInt() != 0;
}

UpdateCheckServices DefaultServices()
{
    UpdateCheckServices s;
    s.releaseOptionTicked = [] { return DupVerzOption(u"CheckNewVersion"); };
    s.betaOptionTicked = [] { return DupVerzOption(u"CheckNewBetaVersion"); };
    s.now = [] { return OleNow(); };
    s.online = [](std::function<void(bool)> finished) {
        const UpdateAddresses a = UpdateAddresses::Read();
        // The connection state is asked only when the test of the two addresses failed; either one
        // is enough to count as online.
        xInternetCheckConnection(a.TestAddress1, a.TestAddress2,
            [finished](bool ok) { finished(ok || xInternetGetConnectedState()); });
    };
    // Empty lambdas, not empty std::function objects: the checks call these without a test, and
    // calling an empty std::function throws.
    s.hourglass = [](bool) {};
    s.closeMainWindow = [] {};
    s.showDialog = [](frmInternetUpdate &dialog) { dialog.exec(); };
    return s;
}

void Done(const std::function<void()> &finished)
{
    // finished is empty by default, hence the test before the call.
    if (finished)
        finished();
}

} // namespace

UpdateCheckServices &UpdateChecks()
{
    // Built on the first call and returned by reference, so a replaced member also reaches
    // callbacks that run later.
    static UpdateCheckServices services = DefaultServices();
    return services;
}

void PrepareUpdateDialog(frmInternetUpdate &dialog)
{
    const UpdateAddresses a = UpdateAddresses::Read();
    dialog.m_ProgName = g_AppTitle;
    dialog.m_URL_Version = a.Version;
    dialog.m_URL_History = g_LanguageId == kGerman ? a.HistoryGerman : a.History;
    // Without a data path the folder stays empty; appending anyway would give "/update" at the
    // root of the drive.
    dialog.m_UpdateDownloadFolder = g_DataPath.isEmpty() ? QString() : g_DataPath + u"/update"_qs;
    dialog.m_IsPortable = g_IsPortable;
    dialog.m_URL_Download = g_IsPortable ? a.DownloadPortable : a.DownloadSetup;
}

void InternetUpdateStarten(bool ShowForm)
{
    // The dialog is destroyed on return, so showDialog must not come back before the dialog is
    // finished with.
    auto dialog = std::make_unique<frmInternetUpdate>();
    PrepareUpdateDialog(*dialog);
    if (ShowForm)
        UpdateChecks().showDialog(*dialog);
}

void CheckNewversion(bool Manual, std::function<void()> finished)
{
    UpdateCheckServices &s = UpdateChecks();
    if (!Manual && !s.releaseOptionTicked())
        return Done(finished);
    // A stored "0" reads as day 0, far more than 24 hour boundaries ago, so the check is due.
    const double stored
        = ReadOleDateText(ProfileGetItemWide(u"Start"_qs, u"CheckNewVersionDate"_qs, u"0"_qs));
    if (!Manual && !ReleaseCheckDue(HourBoundaries(stored, s.now())))
        return Done(finished);
    s.hourglass(true);
    s.online([Manual, finished](bool online) {
        UpdateCheckServices &s = UpdateChecks();
        if (!online) {
            s.hourglass(false);
            return Done(finished);
        }
        // Written once the online test has passed and before the download: a failed download still
        // uses up the day, while an offline start leaves the date alone and the next start tries
        // again.
        ProfileWriteItemWide(u"Start"_qs, u"CheckNewVersionDate"_qs, OleDateText(s.now()));
        // The copy held by the download callback keeps the dialog alive after this lambda has
        // returned.
        auto dialog = std::make_shared<frmInternetUpdate>();
        PrepareUpdateDialog(*dialog);
        dialog->GetVersionFromInternet([dialog, Manual, finished](const QString &failure) {
            UpdateCheckServices &s = UpdateChecks();
            s.hourglass(false);
            // A failed fetch shows no message here, not even for a manual check.
            if (failure.isEmpty()) {
                dialog->CompareVersions();
                if (dialog->lblVersionInternet->property("Tag").toString() == u"1") {
                    if (MsgBoxW(TL(5191,
                                    u"Im Internet steht die Version %1 zum Download zur Verfügung. Soll das "
                                    u"Internet Update gestartet werden?"_qs,
                                    dialog->lblVersionInternet->text()),
                            MB_YESNO | MB_ICONINFORMATION)
                        == IDYES) {
                        // Must be set before showDialog, because the default exec() returns only
                        // when the dialog has closed.
                        dialog->m_UpdateDirektStarten = true;
                        s.showDialog(*dialog);
                    }
                } else if (Manual) {
                    MsgBoxW(TL(1844, u"Es ist keine aktuellere Version vorhanden."_qs), MB_OK);
                }
            }
            // Tested after the modal dialog has returned, so that a choice made in it counts in
            // this same check.
            if (g_InstallMode != 0)
                s.closeMainWindow();
            Done(finished);
        });
    });
}

void CheckNewBetaVersion(bool Manual, std::function<void()> finished)
{
    UpdateCheckServices &s = UpdateChecks();
    if (!Manual && !s.betaOptionTicked())
        return Done(finished);
    const double stored
        = ReadOleDateText(ProfileGetItemWide(u"Start"_qs, u"CheckNewBetaVersionDate"_qs, u"0"_qs));
    if (!Manual && !BetaCheckDue(HourBoundaries(stored, s.now())))
        return Done(finished);
    const UpdateAddresses a = UpdateAddresses::Read();
    // Ends before the date is written, so the next daily check gets here again.
    if (a.Beta.isEmpty()) {
        LogProtokollMain(u"Beta check skipped: no address of the beta version file ([Update] URLBeta)"_qs);
        return Done(finished);
    }
    s.hourglass(true);
    s.online([Manual, finished, a](bool online) {
        UpdateCheckServices &s = UpdateChecks();
        if (!online) {
            s.hourglass(false);
            return Done(finished);
        }
        DownloadFileToDiskOrString(a.Beta, {}, [Manual, finished, a](const DownloadResult &result) {
            UpdateCheckServices &s = UpdateChecks();
            s.hourglass(false);
            // Written before the reply is parsed: an error reply also counts as today's check and
            // is not repeated at each start.
            ProfileWriteItemWide(u"Start"_qs, u"CheckNewBetaVersionDate"_qs, OleDateText(s.now()));
            const VersionReply reply = ParseVersionFile(result);
            if (!reply.failure.isEmpty()) {
                // A failure text of a single character ends the check without a message.
                if (reply.failure.size() > 1)
                    MsgBoxW(
                        TL(5309,
                            u"Beim Überprüfen auf eine neue Betaversion von Velmor ist ein Fehler aufgetreten: %1"_qs,
                            reply.failure),
                        MB_OK | MB_ICONEXCLAMATION);
                return Done(finished);
            }
            // An empty reply is no failure but has no version, so it takes the same branch as a
            // version that is not newer.
            if (!reply.version.isEmpty() && IsNewerVersion(reply.version, InstalledVersionText())) {
                if (MsgBoxW(TL(5310,
                                u"Eine neue Betaversion steht zum Download zur Verfügung. Soll die "
                                u"Downloadseite mit "
                                u"Ihrem Internetbrowser geöffnet werden?"_qs),
                        MB_YESNO | MB_ICONINFORMATION)
                        == IDYES
                    && !a.BetaPage.isEmpty()) {
                    // With language 0, both "x/beta" and "x/beta/" become
                    // "x/beta/en_velmor_beta.php".
                    QString page = a.BetaPage;
                    if (!page.endsWith(u'/'))
                        page += u'/';
                    page += g_LanguageId == kGerman ? u"velmor_beta.php"_qs : u"en_velmor_beta.php"_qs;
                    StartURL(page);
                }
            } else if (Manual) {
                MsgBoxW(TL(1844, u"Es ist keine aktuellere Version vorhanden."_qs), MB_OK);
            }
            Done(finished);
        });
    });
}

} // namespace velmor
