#pragma once

#include "ui/runtime/treelist/treelistmodel.h"

#include <QString>

namespace velmor {

// What the dispatcher asks of the preview window beyond ResultPreview: the
// viewer lists, its text view and its web browser. The preview window implements
// it; until then nothing happens.
class ResultPreviewCommands
{
public:
    virtual ~ResultPreviewCommands() = default;

    // Commands 311, 312, 318, 241, 422 and 240 on the current file's extension.
    virtual void File_AddPreviewText() { }
    virtual void File_AddPreviewIE() { }
    virtual void File_AddPreviewMP() { }
    virtual void File_AddPreviewVLC() { }
    virtual void File_AddPreviewPics() { }
    virtual void File_RemoveFromPluginList() { }
    virtual void WebBrowser_Select_All() { }
    virtual void WebBrowser_Switch_WordWrap() { }
    virtual void WebBrowser_Copy_Text_to_Clipboard() { }
    // rtfVorschau: 0 no scroll bars, 2 vertical only (wrapped), 3 both.
    virtual int textViewScrollBars() const { return 2; }
    virtual void setTextViewScrollBars(int value) { Q_UNUSED(value) }
    virtual QString textViewSelection() const { return {}; }
    // The thumbnail grid: the width now shown and a group's redraw.
    virtual int m_tvwThumbnailWidth() const { return 0; }
    virtual void Report_Group_Tumbnails_show(TreeListRowId group, bool ShowAgain)
    {
        Q_UNUSED(group)
        Q_UNUSED(ShowAgain)
    }
};

} // namespace velmor
