#pragma once

#include <QWidget>

namespace velmor {

// The dragged bar's outline: a frameless top-level strip with a one-pixel
// checkerboard, shown above everything while an outline drag runs. Drawing the
// same rectangle twice removes it, as an inverting pen would.
class OutlineOverlay : public QWidget
{
    Q_OBJECT

public:
    OutlineOverlay();
    // Toggles the outline at the rectangle (global coordinates).
    void invert(const QRect &rect);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect m_shownAt;
};

} // namespace velmor
