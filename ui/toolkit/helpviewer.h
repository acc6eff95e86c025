#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace velmor {

// The program's own window for a page of the manual, for a desktop without a
// web browser: the page's links lead to its other pages in the same window.
class HelpViewer final : public QWidget
{
    Q_OBJECT
public:
    explicit HelpViewer(QWidget *parent = nullptr);
    // Shows the page (and scrolls to the anchor when given); false with the
    // reason in error when the file cannot be read.
    bool showPage(const QString &path, const QString &anchor, QString &error);
    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser = nullptr;
};

// The one viewer, made on first use, a window of owner (the window the help was
// asked from, so that a modal dialog does not block it and the viewer goes with
// it); without an owner the caller deletes it.
HelpViewer *SharedHelpViewer(QWidget *owner);

} // namespace velmor
