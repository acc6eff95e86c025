#pragma once

#include "ui/runtime/controls/vbframe.h"

namespace velmor {

// A captioned container; its type name is what the windows test.
class Frame final : public VbFrame
{
    Q_OBJECT
public:
    explicit Frame(QWidget *parent = nullptr)
        : VbFrame(QString(), parent)
    { }
    explicit Frame(const QString &caption, QWidget *parent = nullptr)
        : VbFrame(caption, parent)
    { }
};

} // namespace velmor
