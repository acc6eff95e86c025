#pragma once

namespace velmor {

// What the start command needs of the main window and the result window;
// the main window implements it. The default does nothing.
class SearchStartHost
{
public:
    virtual ~SearchStartHost() = default;
    // m_bLADEN false: the next result window runs a search.
    virtual void SetLaden(bool /*laden*/) { }
    virtual void HideMainWindow() { }
    // A new result window, shown without waiting.
    virtual void ShowNewResultWindow() { }
};

} // namespace velmor
