#pragma once

#include <QString>

class QThreadPool;

namespace velmor {

class PreviewGeneration;
class RichTextBox;

// The text view's load without holding the window: the placeholder at once,
// the file decoded on a worker, then the text appended in slices between
// events while the request is current. RTF documents go through the
// toolkit's reader (they are small). Returns the size text for panel 3.
QString LoadTextViewSliced(RichTextBox &box, QThreadPool &pool, const PreviewGeneration &generation,
    const QString &path, const QString &key, qint64 size);

// Stops a fill still running in the box (a reset, another view).
void CancelTextViewSlices(RichTextBox &box);
// True while slices are still to come (tests, the benchmark).
bool TextViewSlicesPending(const RichTextBox &box);

} // namespace velmor
