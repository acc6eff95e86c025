/*
 * Hands the bytes to ReadRtf and returns the text found.
 */
#include "ui/runtime/controls/rtfplaintext.h"

#include "platform/encoding/rtfreader.h"

namespace velmor {

QString RtfToPlainText(QByteArrayView rtf)
{
    return ReadRtf(rtf, false).text;
}

} // namespace velmor
