#pragma once

#include "ui/runtime/controls/vbbutton.h"

namespace velmor {

// A push button; its type name is what the windows test.
class BackstageButton final : public VbButton
{
    Q_OBJECT
public:
    explicit BackstageButton(QWidget *parent = nullptr)
        : VbButton(QString(), parent)
    { }
    explicit BackstageButton(const QString &caption, QWidget *parent = nullptr)
        : VbButton(caption, parent)
    { }
};

} // namespace velmor
