#pragma once

#include <QWidget>

class QLabel;

namespace velmor {

// "major.minor.revision", always three numbers.
QString SplashVersionText();

// The small status window shown while the main window loads and while a
// search starts: a large status line and a detail line below it, which
// shortens long texts in the middle as for paths.
class frmSplash : public QWidget
{
public:
    explicit frmSplash(QWidget *parent = nullptr);

    QLabel *lblLoad = nullptr;
    QLabel *lblPath = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace velmor
