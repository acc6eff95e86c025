#pragma once

#include "main/setup/setuppage.h"

#include <array>
#include <functional>

class QWidget;

namespace velmor {

class CheckBoxW;
class CommandButtonW;
class FrameW;
class SetupFolderPicker;
class SetupSoundPlayer;
class TextBoxW;

// Page 2, the search run: what the search does while it runs and after it
// ends, with the end-of-search sound.
class SearchRunPage final : public SetupPage
{
    Q_OBJECT
public:
    // The pages' file picker and sound player, asked for at each use.
    struct Services
    {
        std::function<SetupFolderPicker &()> picker;
        std::function<SetupSoundPlayer &()> sound;
        QWidget *owner = nullptr; // of the file dialog
    };
    // Builds the page's controls into page (picOptionen(2)).
    SearchRunPage(QWidget *page, Services services);

    // 0 choose, 1 play, 2 stop.
    void cmdSoundFile_Click(qint32 index);

    FrameW *krFrame4 = nullptr, *krFrame5 = nullptr;
    CheckBoxW *chkCancelSearchMaxDupCount = nullptr, *chkLogStatistic = nullptr, *chkPrio = nullptr,
              *chkLogFilesWithNoDups = nullptr, *chkShowOnlyFilesWithoutDups = nullptr,
              *chkShowOwner = nullptr, *chkShowPicWidthHeight = nullptr, *chkShowHardlinks = nullptr,
              *chkShowAudioProperties = nullptr, *chkAlleGruppenAufklappen = nullptr,
              *chkRemoveGroupsDupsNotInsideAllSources = nullptr, *chkFilterverwendung = nullptr,
              *chkNTFSAbzweigungspunkte = nullptr;
    TextBoxW *txtMaxDupCount = nullptr, *txtLogStatisticMinutes = nullptr, *txtShowAudioProperties = nullptr;
    CheckBoxW *chkPlaySoundAfterSearch = nullptr;
    TextBoxW *txtSoundFile = nullptr;
    std::array<CommandButtonW *, 3> cmdSoundFile {};

private:
    QWidget *m_page;
    Services m_services;
};

} // namespace velmor
