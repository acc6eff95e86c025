#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace velmor {

// The about box of the layout libraries: title and version of the library
// that shows it, a web button and OK.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    struct Library
    {
        QString title;
        int major = 0;
        int minor = 0;
        int revision = 0;
    };
    explicit frmAbout(const Library &library, QWidget *parent = nullptr);

    // Opens the maker's web page; tests replace it so that no browser starts.
    using UrlOpener = std::function<void(const QString &url)>;
    static UrlOpener setUrlOpener(UrlOpener opener);
    static QString webAddress();

    // Shows the box modally for a library and returns when it is closed.
    static void showFor(const Library &library, QWidget *parent);

    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    QPushButton *cmdWeb = nullptr;
    QPushButton *cmdOK = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openWeb();
};

} // namespace velmor
