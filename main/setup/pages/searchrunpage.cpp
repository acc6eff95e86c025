/*
 * Builds two frames of search options, one for the running search and one for its end, and drives
 * the choose, play and stop buttons of the end sound. The constructor creates the named controls
 * inside page and links the three buttons to cmdSoundFile_Click by index. A click fetches the file
 * picker and the sound player from the services. The clicks share the text of txtSoundFile:
 * choosing writes it and playing reads it again.
 */
#include "main/setup/pages/searchrunpage.h"

#include "main/setup/pages/pagebuilder.h"
#include "main/setup/setupfolderpicker.h"
#include "main/setup/setupsoundplayer.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/globals.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/commandbuttonw.h"
#include "ui/runtime/controls/controlnames.h"
#include "ui/runtime/controls/framew.h"
#include "ui/runtime/controls/textboxw.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmor {

using namespace Qt::StringLiterals;

using setuppage::Button;
using setuppage::Check;
using setuppage::Line;
using setuppage::NumberBox;

// The controls live in page while this object keeps plain pointers to them, so page must outlive
// its use.
SearchRunPage::SearchRunPage(QWidget *page, Services services)
    : SetupPage(page, page)
    , m_page(page)
    , m_services(std::move(services))
{
    auto *layout = new QVBoxLayout(page);
    krFrame4 = Named(new FrameW(TL(9300, u"Während der Suche"_s)), Indexed("krFrame", 4));
    auto *l = new QVBoxLayout(krFrame4);
    layout->addWidget(krFrame4);
    chkCancelSearchMaxDupCount
        = Check("chkCancelSearchMaxDupCount", 9301, "Suche abbrechen nach Duplikaten:");
    txtMaxDupCount = NumberBox("txtMaxDupCount");
    l->addLayout(Line({ chkCancelSearchMaxDupCount, txtMaxDupCount }));
    chkLogStatistic = Check(
        "chkLogStatistic", 9302, "Alle x Minuten die Suchstatistik der Fortschrittsanzeige protokollieren");
    txtLogStatisticMinutes = NumberBox("txtLogStatisticMinutes");
    l->addLayout(Line({ chkLogStatistic, txtLogStatisticMinutes }));
    chkPrio = Check("chkPrio", 9303, "Suche mit niedriger Priorität ausführen");
    chkNTFSAbzweigungspunkte = Check("chkNTFSAbzweigungspunkte", 9304,
        "Keine Ordner (NTFS-Abzweigungspunkte) durchsuchen, welche auf andere Ordner verweisen");
    chkFilterverwendung
        = Check("chkFilterverwendung", 3803, "Verwendung der Datei- und Ordnerfilter bestätigen");
    chkShowOwner = Check("chkShowOwner", 9305, "Dateibesitzer ermitteln (langsamer)");
    chkShowPicWidthHeight
        = Check("chkShowPicWidthHeight", 9306, "Breite und Höhe von Bilddateien ermitteln (langsamer)");
    chkShowHardlinks
        = Check("chkShowHardlinks", 9307, "Anzahl der Hardlinks pro Datei ermitteln (langsamer)");
    chkShowAudioProperties = Check("chkShowAudioProperties", 9308,
        "Dauer, Bitrate und Samplingrate von Dateien mit den folgenden Endungen ermitteln (langsamer)");
    txtShowAudioProperties = Named(new TextBoxW, u"txtShowAudioProperties"_s);
    // The endings form a comma-separated list without dots.
    txtShowAudioProperties->setText(u"m4a,mp3,wav"_s);
    // The order of this list is the order of the controls on the page.
    for (QWidget *w : std::initializer_list<QWidget *> { chkPrio, chkNTFSAbzweigungspunkte,
             chkFilterverwendung, chkShowOwner, chkShowPicWidthHeight, chkShowHardlinks,
             chkShowAudioProperties, txtShowAudioProperties })
        l->addWidget(w);

    krFrame5 = Named(new FrameW(TL(5153, u"Nach Abschluß der Suche"_s)), Indexed("krFrame", 5));
    auto *a = new QVBoxLayout(krFrame5);
    layout->addWidget(krFrame5);
    chkLogFilesWithNoDups = Check("chkLogFilesWithNoDups", 5184, "Protokolliere Dateien ohne Duplikate");
    chkShowOnlyFilesWithoutDups
        = Check("chkShowOnlyFilesWithoutDups", 5181, "Erstelle Suchergebnis mit Dateien ohne Duplikate");
    chkAlleGruppenAufklappen = Check("chkAlleGruppenAufklappen", 3771, "Alle Gruppen aufklappen");
    chkRemoveGroupsDupsNotInsideAllSources = Check("chkRemoveGroupsDupsNotInsideAllSources", 9309,
        "Entferne alle Gruppen bei welchen die Duplikate nicht in allen Quellordnern vorhanden sind");
    for (QWidget *w : std::initializer_list<QWidget *> { chkLogFilesWithNoDups, chkShowOnlyFilesWithoutDups,
             chkAlleGruppenAufklappen, chkRemoveGroupsDupsNotInsideAllSources })
        a->addWidget(w);
    chkPlaySoundAfterSearch = Check("chkPlaySoundAfterSearch", 5394, "Sounddatei abspielen");
    txtSoundFile = Named(new TextBoxW, u"txtSoundFile"_s);
    // g_AppPath is read once, here, so it has to be set before the page is built. With /opt/velmor
    // the box starts as /opt/velmor/sound/4.mp3.
    txtSoundFile->setText(g_AppPath + u"/sound/4.mp3"_s);
    cmdSoundFile[0] = Button("cmdSoundFile(0)", u"..."_s, 5212, "Datei auswählen");
    cmdSoundFile[1] = Button("cmdSoundFile(1)", u"▶"_s, 0, "");
    cmdSoundFile[2] = Button("cmdSoundFile(2)", u"■"_s, 0, "");
    a->addWidget(chkPlaySoundAfterSearch);
    auto *soundLine = Line({ txtSoundFile, cmdSoundFile[0], cmdSoundFile[1], cmdSoundFile[2] }, false);
    // Item 0 is the path box; it takes the spare width and the three buttons keep theirs.
    soundLine->setStretch(0, 1);
    a->addLayout(soundLine);
    // The array position becomes the click index, so the order of cmdSoundFile fixes what each
    // button does.
    for (qint32 i = 0; i < 3; ++i)
        connect(cmdSoundFile[i], &CommandButtonW::Click, this, [this, i] { cmdSoundFile_Click(i); });
    layout->addStretch(1);
}

void SearchRunPage::cmdSoundFile_Click(qint32 index)
{
    // Both services are called whatever the index, even for stop, so neither function may be
    // empty.
    SetupSoundPlayer &sound = m_services.sound();
    SetupFolderPicker &picker = m_services.picker();
    // Cuts at the last forward slash: /music/ding.wav gives /music. A name without a slash and a
    // file directly under the root, such as /ding.wav, both give an empty text.
    auto folderOf = [](const QString &path) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        return slash > 0 ? path.left(slash) : QString();
    };
    QString error;
    qint32 number = 0;
    if (index == 0) {
        const QString text = txtSoundFile->Text().trimmed();
        // The trimmed text stays in the box even when the dialog is then cancelled.
        txtSoundFile->setText(text);
        QString start = text.isEmpty() ? g_AppPath + u"/sound"_s : folderOf(text);
        // Repeats until the player accepts a file or the dialog returns nothing. Until then the
        // box keeps its old path.
        for (;;) {
            const QString chosen = picker.BrowseFile(
                m_services.owner ? m_services.owner : m_page, start, u"MP3 (*.mp3;*.wav)|*.mp3;*.wav"_s);
            if (chosen.isEmpty())
                return;
            if (sound.SetFileName(chosen, error, number)) {
                txtSoundFile->setText(chosen);
                return;
            }
            // Text and number are joined, for example as "no sound (5)".
            MsgBoxW(error + u" ("_s + QString::number(number) + QLatin1Char(')'), MB_ICONSTOP);
            start = folderOf(chosen);
            // Without a folder to go on from, the choice ends after the message instead of opening
            // the dialog again.
            if (start.isEmpty())
                return;
        }
    } else if (index == 1) {
        const QString file = txtSoundFile->Text().trimmed();
        txtSoundFile->setText(file);
        // Covers an empty box, a missing file and a folder; these end without a message.
        if (!QFileInfo(file).isFile())
            return;
        // The player gets the path again at each play, since the box can have been edited after
        // the choice.
        if (!sound.SetFileName(file, error, number)) {
            MsgBoxW(error + u" ("_s + QString::number(number) + QLatin1Char(')'), MB_ICONSTOP);
            return;
        }
        sound.Play();
    } else if (index == 2) {
        sound.Stop();
    }
}

} // namespace velmor
