#include "preview/mediainfoview.h"

#include "preview/ihtmlview.h"
#include "preview/mediainfopage.h"
#include "preview/previewjob.h"

namespace velmor {

void WriteMediaInfoPage(IHtmlView &view, const QString &html)
{
    view.WriteText(html);
    view.WaitPageFinishLoading();
    view.setVisible(true);
    view.raise();
}

bool ShowMediaInfoAsync(IHtmlView &view, QThreadPool &pool, const PreviewGeneration &generation,
    QObject *context, bool mediaInfoOK, const QString &path, const PageColours &colours)
{
    if (!mediaInfoOK)
        return false;
    // The file is read on the worker; the view is touched only on context's thread.
    RunPreviewJob<QString>(
        pool, generation, context, [path, colours] { return BuildMediaInfoPage(path, colours); },
        [&view](QString html) { WriteMediaInfoPage(view, html); });
    return true;
}

} // namespace velmor
