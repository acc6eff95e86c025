#pragma once

namespace velmor {

// Told when the pointer has left a tracked window.
class IMouseTrack
{
public:
    virtual ~IMouseTrack() = default;
    virtual void MouseLeave() { }
};

} // namespace velmor
