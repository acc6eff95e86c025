#pragma once

#include "main/window/update/internet.h"

#include <QDialog>

#include <array>
#include <memory>

class QPlainTextEdit;

namespace velmor {

class CTooltip;
class CheckBoxW;
class ComboBoxW;
class CommandButtonW;
class FrameW;
class LabelW;
class TabStrip;
class TextBoxW;

// The [Update] addresses; every one is empty by default, and an empty one
// skips its check.
struct UpdateAddresses
{
    QString Version, History, HistoryGerman, DownloadSetup, DownloadPortable;
    QString Beta, BetaPage, TestAddress1, TestAddress2;
    static UpdateAddresses Read();
};

// The stored proxy password: Crypt under the [Update] ScramblerKey setting.
// A password outside Windows-1252 is refused (ok false), not stored mangled.
QString ScrambleProxyPassword(const QString &plain, bool &ok);
QString UnscrambleProxyPassword(const QString &stored);
// A port text that is not a number above 0 becomes "8080".
QString ValidatedPortText(const QString &text);
// "<folder>/<prog>_Update_<version>.tar.gz", portable "_Portable_<version>.zip".
QString UpdateDownloadPath(
    const QString &folder, const QString &progName, const QString &version, bool portable);
// %TEMP% and %TMP% stand for the temp-folder setting, else a private folder.
QString ExpandDownloadFolder(const QString &text);

class frmInternetUpdate : public QDialog
{
    Q_OBJECT
public:
    explicit frmInternetUpdate(QWidget *parent = nullptr);
    ~frmInternetUpdate() override;

    QString m_ProgName;
    QString m_URL_Version;
    QString m_URL_History;
    QString m_URL_Download;
    QString m_UpdateDownloadFolder;
    bool m_IsPortable = false;
    bool m_UpdateDirektStarten = false;

    // Fetches the version file; finished gets "" on success, else the failure text.
    void GetVersionFromInternet(std::function<void(const QString &failure)> finished);
    void CompareVersions();
    void Log_Text(const QString &text);

    bool busy() const { return m_Busy; }
    QString publishedSha256() const { return m_Sha256; }

    TabStrip *tabMenu = nullptr;
    std::array<FrameW *, 3> krFrame {};
    LabelW *Label0 = nullptr;
    QPlainTextEdit *txtInfo = nullptr;
    LabelW *lblVersionInstall = nullptr;
    LabelW *lblVersionInternet = nullptr;
    LabelW *lblFortschritt = nullptr;
    LabelW *lblFortschrittWert = nullptr;
    CommandButtonW *cmdUPDATE = nullptr;
    CommandButtonW *cmdDownload = nullptr;
    CommandButtonW *cmdHelp = nullptr;
    CheckBoxW *chkPrgStartVersionPruefen = nullptr;
    CheckBoxW *chkUpdateOberflaeche = nullptr;
    ComboBoxW *cboDownloadPath = nullptr;
    CommandButtonW *cmdOrdnerNeu = nullptr;
    CommandButtonW *cmdOrdnerOffnen = nullptr;
    CheckBoxW *chkUseProxy = nullptr;
    TextBoxW *txtProxyName = nullptr;
    TextBoxW *txtProxyPort = nullptr;
    TextBoxW *txtProxyUser = nullptr;
    TextBoxW *txtProxyPW = nullptr;
    CommandButtonW *cmdPasswordHide = nullptr;

    void cmdUPDATE_Click();
    void cmdDownload_Click();
    void tabMenu_TabClick(int position);
    // The download folder with its variables expanded becomes the box's tooltip.
    void cboDownloadPath_MouseMove();
    QString downloadFolderTip() const { return m_folderTipText; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Set_DarkMode();
    ProxySettings proxy() const;
    void finishCheck(bool closeAfter);
    void finishDownload(const QString &failure);
    void saveSettings();

    bool m_Activated = false;
    bool m_Busy = false;
    bool m_Checking = false;
    QString m_DownloadFile;
    QString m_Sha256;
    FileDownload *m_Download = nullptr;
    std::unique_ptr<CTooltip> m_folderTip; // made on first use, gone with the close
    QString m_folderTipText;
};

} // namespace velmor
