/*
 * Builds the about dialog from positions in twips and leads its Web button and the Esc key to one
 * web address. showFor runs the dialog modally until OK or the window's close button ends it.
 * Opening the address goes through a replaceable function, a static shared by all boxes, and
 * through the desktop's browser when none is set.
 */
#include "controls/common/frmabout.h"

#include "controls/common/layoutunits.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <utility>

using namespace Qt::StringLiterals;

#ifndef VELMOR_LAYOUT_WEB_ADDRESS
// A build can define another address; it must be a string literal, since QStringLiteral takes
// nothing else.
#define VELMOR_LAYOUT_WEB_ADDRESS "https://velmor.example/"
#endif

namespace velmor {

namespace {

QRect twipsRect(int left, int top, int width, int height)
{
    using layout::twipsToPixels;
    return QRect(int(twipsToPixels(left)), int(twipsToPixels(top)), int(twipsToPixels(width)),
        int(twipsToPixels(height)));
}

// Takes a double because sizes such as 8.25 need setPointSizeF; setPointSize accepts whole points
// only.
QFont tahoma(double points)
{
    QFont f(u"Tahoma"_s);
    f.setPointSizeF(points);
    return f;
}

// Empty until setUrlOpener fills it, and empty means the real browser.
frmAbout::UrlOpener &opener()
{
    static frmAbout::UrlOpener o;
    return o;
}

} // namespace

frmAbout::frmAbout(const Library &library, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(u"About"_s);
    setModal(true);
    setFont(tahoma(8.25));
    // Only the size of the rectangle is used: at 15 twips per pixel, 5145 by 2340 becomes 343 by
    // 156.
    setFixedSize(twipsRect(0, 0, 5145, 2340).size());

    // The labels and buttons are children of the dialog, which deletes them; the public pointers
    // do not own them.
    lblTitle = new QLabel(library.title, this);
    lblTitle->setObjectName(u"lblTitle"_s);
    lblTitle->setGeometry(twipsRect(330, 240, 4650, 480));
    lblTitle->setFont(tahoma(11.25));

    lblVersion = new QLabel(u"Version "_s + QString::number(library.major) + QLatin1Char('.')
            + QString::number(library.minor) + QLatin1Char('.') + QString::number(library.revision),
        this);
    lblVersion->setObjectName(u"lblVersion"_s);
    lblVersion->setGeometry(twipsRect(330, 780, 4620, 225));
    lblVersion->setFont(tahoma(9));

    lblDescription = new QLabel(u"Velmor layout controls"_s, this);
    lblDescription->setObjectName(u"lblDescription"_s);
    lblDescription->move(twipsRect(330, 1125, 0, 0).topLeft());
    lblDescription->setFont(tahoma(9));
    // Called after text and font are set, since the label's size is worked out from both; the
    // other labels have fixed sizes.
    lblDescription->adjustSize();

    cmdWeb = new QPushButton(u"Web"_s, this);
    cmdWeb->setObjectName(u"cmdWeb"_s);
    cmdWeb->setGeometry(twipsRect(2280, 1860, 1260, 345));
    // Enter presses Web unless another button has the focus.
    cmdWeb->setDefault(true);
    cmdOK = new QPushButton(u"OK"_s, this);
    cmdOK->setObjectName(u"cmdOK"_s);
    cmdOK->setGeometry(twipsRect(3705, 1860, 1260, 345));

    connect(cmdWeb, &QPushButton::clicked, this, &frmAbout::openWeb);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

frmAbout::UrlOpener frmAbout::setUrlOpener(UrlOpener o)
{
    // Hands back the earlier opener so that a caller can restore it.
    return std::exchange(opener(), std::move(o));
}

QString frmAbout::webAddress()
{
    return QStringLiteral(VELMOR_LAYOUT_WEB_ADDRESS);
}

void frmAbout::showFor(const Library &library, QWidget *parent)
{
    frmAbout box(library, parent);
    box.exec();
}

void frmAbout::keyPressEvent(QKeyEvent *event)
{
    // Esc is the Web button's key here, not the dialog's cancel.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // click() takes the same path as the mouse. Returning here keeps QDialog from rejecting,
        // so the box stays open; Esc with a modifier still goes to QDialog.
        cmdWeb->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmAbout::openWeb()
{
    // The result is ignored: no browser, no message.
    if (opener())
        opener()(webAddress());
    else
        QDesktopServices::openUrl(QUrl(webAddress()));
}

} // namespace velmor
