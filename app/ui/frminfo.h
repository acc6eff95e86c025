#pragma once

#include "app/base/webscheme.h"
#include "ui/runtime/controls/backstagebutton.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/picturebox.h"

#include <QDialog>
#include <QUrl>

#include <array>
#include <memory>

class QLabel;

namespace velmor {

class CTooltip;

// The addresses and the maker line the about box shows, settings of section
// "Links" in the settings file with neutral defaults (the homepage host
// defaults to g_HomepageHost); German has its own homepage host and forum.
struct AboutBoxSettings
{
    QString homepageHost;
    QString supportForumAddress;
    QString donatePageGerman;
    QString donatePageEnglish;
    QString makerLine;
};
AboutBoxSettings ReadAboutBoxSettings(qint32 languageId);

// Opens the donation page of these settings for the language, as the about box's picture does.
void ShowConfiguredDonatePage(qint32 languageId);

// "4.5.33", then " [BETA]" or " RC2"; the revision only when above 0.
QString AboutVersionText();

// What the about box asks of the desktop; tests replace it.
class AboutBoxServices
{
public:
    virtual ~AboutBoxServices() = default;
    virtual bool openUrl(const QUrl &url);
    virtual void showDonatePage(qint32 languageId, const QString &germanPage, const QString &englishPage);
};

// The about box: name, version and edition, maker, homepage and forum links,
// translator and the donation picture.
class frmInfo : public QDialog
{
public:
    explicit frmInfo(AboutBoxServices *services = nullptr, QWidget *parent = nullptr);
    ~frmInfo() override;

    void Set_DarkMode();
    void Label1_Click(int index);
    void picDonate_Click(int index);

    QLabel *Image1 = nullptr;
    std::array<LabelW *, 13> Label1 {}; // indexes 0, 1, 2, 3, 4, 6, 8, 11, 12
    BackstageButton *cmdOK = nullptr;
    std::array<PictureBox *, 2> picDonate {};

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();

    AboutBoxServices *m_services;
    AboutBoxSettings m_settings;
    std::array<std::unique_ptr<CTooltip>, 2> m_donateTips;
};

} // namespace velmor
