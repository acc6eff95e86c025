#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace velmor {

// The folder picker behind the pages' folder commands.
class SetupFolderPicker
{
public:
    virtual ~SetupFolderPicker() = default;
    // The chosen folder, empty when cancelled; by default xBrowseW.
    virtual QString BrowseFolder(const QString &title, const QString &startFolder);
    // One line of text, trimmed; empty when cancelled. By default InputBoxWide.
    virtual QString AskText(
        QWidget *owner, const QString &prompt, const QString &title, const QString &defaultText);
    // One existing file, empty when cancelled; by default the common dialog's
    // open-file dialog with the filter ("MP3 (*.mp3;*.wav)|*.mp3;*.wav").
    virtual QString BrowseFile(QWidget *owner, const QString &startFolder, const QString &filter);
    // The folder and file picker with its members: the chosen paths, none
    // when cancelled. By default the paths of FolderPathsPickerRequest, or
    // files through the file dialog.
    struct Request
    {
        bool checkboxes = false; // m_Checkboxes: several paths
        bool showFiles = false; // m_ShowFiles
        bool createFoldersAllowed = false; // m_CreateFoldersAllowed
        bool showUseLocalizedNames = true; // m_ShowUseLocalizedNames
        QString startFolder; // m_Ordnervorgabe
        bool showCtrlKeyInfo = true; // m_ShowCTRLkeyInfo
    };
    virtual QStringList PickPaths(QWidget *owner, const Request &request);
    // One line of text, not trimmed; nothing when cancelled.
    virtual std::optional<QString> AskRaw(QWidget *owner, const QString &defaultText);
};

} // namespace velmor
