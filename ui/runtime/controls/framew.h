#pragma once

#include "ui/runtime/controls/vbframe.h"

namespace velmor {

// A captioned container; its type name is what the windows test.
class FrameW final : public VbFrame
{
    Q_OBJECT
public:
    explicit FrameW(QWidget *parent = nullptr)
        : VbFrame(QString(), parent)
    { }
    explicit FrameW(const QString &caption, QWidget *parent = nullptr)
        : VbFrame(caption, parent)
    { }
};

} // namespace velmor
