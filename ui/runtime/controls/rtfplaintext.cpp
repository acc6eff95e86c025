#include "ui/runtime/controls/rtfplaintext.h"

#include "ui/toolkit/encoding/rtfreader.h"

namespace velmor {

QString RtfToPlainText(QByteArrayView rtf)
{
    return ReadRtf(rtf, false).text;
}

} // namespace velmor
