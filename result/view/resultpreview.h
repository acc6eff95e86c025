#pragma once

#include <QString>

class QWidget;

namespace velmor {

// The preview window as the result view hands rows to it and docks or
// floats it. The result window implements it over frmPreview.
class ResultPreview
{
public:
    virtual ~ResultPreview() = default;

    virtual void Report_FilePreview_Show(bool ShowAgain, bool NoDoEvents, int ForceDisplay, int MouseButton)
        = 0;
    virtual void Report_FilePreview_Reset() = 0;
    // SetFormCaptionW and SetAppIcon on the preview window.
    virtual void setCaptionAndIcon(const QString &caption, const QString &iconResource) = 0;

    virtual bool isLoaded() const = 0;
    // Loads the window when it is not loaded; never null afterwards.
    virtual QWidget *window() = 0;
    virtual bool m_ShowWindowExtern() const = 0;
    virtual void setShowWindowExtern(bool on) = 0;
    virtual void setInitFensterPosDone(bool done) = 0;
    // Save_Form_Position / Load_Form_Position(-1, -1, 640, 480) in "WindowPos".
    virtual void savePlacement() = 0;
    virtual void loadPlacement() = 0;

    // The thumbnail grid tvwThumbnail.
    virtual void setThumbnailFontSize(double points) = 0;
    virtual void Resize_Thumbview() = 0;
    virtual void Thumbview_Change_FileSize(int formatType) = 0;
};

} // namespace velmor
