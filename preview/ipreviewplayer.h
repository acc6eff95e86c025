#pragma once

#include <QString>

class QWidget;

namespace velmor {

// One of the preview's media players (the Qt Multimedia one standing for the
// Windows Media Player, or VLC through libvlc), as the dispatch drives it.
class IPreviewPlayer
{
public:
    virtual ~IPreviewPlayer() = default;

    // MPlayerOK != 0 / VLCplayerOK.
    virtual bool available() const = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    // Empties the URL or the playlist, so no file stays open.
    virtual void clearMedia() = 0;
    virtual void setVisible(bool on) = 0;
    virtual void setControlPanelVisible(bool on) = 0;
    virtual void setPositionSliderEnabled(bool on) = 0;
    // Opens a file (the path's bytes; no URL); false when it cannot.
    virtual bool load(const QString &path)
    {
        Q_UNUSED(path)
        return false;
    }
    // The video widget the window lays out; null for a player without one.
    virtual QWidget *widget() { return nullptr; }
    // A play-state change asked for the widget to be fitted again at the
    // next timer tick; reading clears it.
    virtual bool takeRefitPending() { return false; }
    // The shown file's extension is in the player's own list (the VLC list):
    // only then the position slider and the time labels follow the media.
    virtual void setMediaInList(bool on) { Q_UNUSED(on) }
};

} // namespace velmor
