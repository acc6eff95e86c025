/*
 * Fills one table with the functions that create a result window's four helper windows and hands
 * it over, so the result window code can open them without including their classes.
 */
#include "main/window/resultwindowfactories.h"

#include "dialogs/export/frmsave.h"
#include "dialogs/shortcuts/frmshortcuts.h"
#include "filemanager/resultwindowfilemanager.h"
#include "preview/resultwindowpreview.h"
#include "result/window/windowfactories.h"

namespace velmor {

void InstallResultWindowFactories()
{
    ResultWindowFactories factories;
    factories.previewWindow = &ResultWindowPreview::make;
    factories.fileManager = &ResultWindowFileManagerWindow::make;
    factories.exportWindow = [](ExportResultWindow &result, ExportShell *shell) -> std::unique_ptr<QDialog> {
        return std::make_unique<frmSave>(result, shell);
    };
    factories.shortcutEditor = [](const CommandBars &bars, QWidget *owner,
                                   const ShortcutEditorColours &colours) -> std::unique_ptr<QDialog> {
        // The caller's colours are copied field by field, because the editor takes the command
        // list's own colour type; a new colour must be added here as well.
        CommandListColours list;
        list.dark = colours.dark;
        list.groupBack = colours.groupBack;
        list.groupText = colours.groupText;
        return std::make_unique<frmShortcuts>(bars, owner, list);
    };
    SetResultWindowFactories(std::move(factories));
}

} // namespace velmor
