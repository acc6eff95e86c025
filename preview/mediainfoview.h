#pragma once

#include "preview/previewpages.h"

#include <QString>

class QObject;
class QThreadPool;

namespace velmor {

class IHtmlView;
class PreviewGeneration;

// The media-information page built on a worker and written into the browser
// while its request is current; done(true) once it is shown. False at once
// when the library is not usable (MediaInfoOK).
bool ShowMediaInfoAsync(IHtmlView &view, QThreadPool &pool, const PreviewGeneration &generation,
    QObject *context, bool mediaInfoOK, const QString &path, const PageColours &colours);

// Writes a finished page and brings the browser to the front.
void WriteMediaInfoPage(IHtmlView &view, const QString &html);

} // namespace velmor
