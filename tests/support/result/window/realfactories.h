#pragma once

// The windows a result window opens, as the program installs them, for the
// life of the object; and the real preview and file manager of a window.

#include "filemanager/frmfilemanager.h"
#include "main/window/resultwindowfactories.h"
#include "preview/resultwindowpreview.h"
#include "result/window/frmdupsearch.h"
#include "result/window/resultwindowcompanions.h"
#include "result/window/windowfactories.h"

namespace velmor::test {

class RealResultWindowFactories
{
public:
    RealResultWindowFactories() { InstallResultWindowFactories(); }
    ~RealResultWindowFactories() { SetResultWindowFactories({}); }
    RealResultWindowFactories(const RealResultWindowFactories &) = delete;
    RealResultWindowFactories &operator=(const RealResultWindowFactories &) = delete;
};

// The window's preview as the real factory made it (its host and frmPreview).
inline ResultWindowPreview &PreviewHostOf(frmDupSearch &w)
{
    return dynamic_cast<ResultWindowPreview &>(*w.companions().previewWindow());
}

inline frmPreview &PreviewOf(frmDupSearch &w)
{
    return PreviewHostOf(w).window();
}

inline frmFileManager *FileManagerOf(frmDupSearch &w)
{
    return qobject_cast<frmFileManager *>(w.companions().fileManager());
}

} // namespace velmor::test
