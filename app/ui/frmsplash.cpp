/*
 * Builds the small frameless status window, with a large line for the status and a smaller one for
 * details such as paths. The constructor does all the work: it lays out both labels, centres the
 * window, applies the colour scheme if one is active and writes the starting text with the
 * version. Afterwards callers set the texts through the public label pointers.
 */
#include "app/ui/frmsplash.h"

#include "app/ui/translate.h"
#include "platform/compat/errortrap.h"
#include "platform/gui/olecolor.h"
#include "platform/compat/tl.h"
#include "platform/compat/twips.h"
#include "platform/globals.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Draws its text shortened in the middle when it does not fit.
class MiddleElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        // Shortened anew at each paint, so text() keeps the full string. The draw flags hold just
        // the alignment, so an "&" in a path is drawn as it is.
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(area, static_cast<int>(alignment()), shown);
    }
};

QRect twipsRect(int left, int top, int width, int height)
{
    return { TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height) };
}

void applyScheme(QWidget *w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, OleColorToQColor(g_ColorSchemeBack));
    pal.setColor(QPalette::WindowText, OleColorToQColor(g_ColorSchemeText));
    w->setPalette(pal);
    // Without this a label would not paint its Window colour.
    w->setAutoFillBackground(true);
}

} // namespace

// Keeps a revision of 0, giving "4.5.0" where the about box shows "4.5".
QString SplashVersionText()
{
    return QString::number(g_AppMajor) + u"."_s + QString::number(g_AppMinor) + u"."_s
        + QString::number(g_AppRevision);
}

frmSplash::frmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(u"frmSplash"_s);
    RegisterLoadedForm(this);
    setFixedSize(TwipsToPixels(4455), TwipsToPixels(1305));
    QFont base = font();
    base.setPointSizeF(11.25);
    setFont(base);

    lblLoad = new QLabel(this);
    lblLoad->setGeometry(twipsRect(270, 195, 3855, 465));
    lblLoad->setAlignment(Qt::AlignCenter);
    lblLoad->setTextFormat(Qt::PlainText);
    QFont large = base;
    large.setPointSizeF(14.25);
    lblLoad->setFont(large);

    lblPath = new MiddleElidedLabel(this);
    lblPath->setGeometry(twipsRect(75, 960, 4275, 285));
    lblPath->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblPath->setTextFormat(Qt::PlainText);
    QFont small = base;
    small.setPointSizeF(9.75);
    lblPath->setFont(small);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Needs the fixed size set above. A window 300 wide on a screen 1920 wide starting at 0
        // goes to x = 810; adding area.x() covers screens that start elsewhere.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }

    ErrorTrap trap(u"Form_Load"_s, u"frmSplash"_s);
    trap.run([&] {
        trap.at(10);
        // Looked at once, during construction; a later scheme change does not recolour an open
        // window.
        if (g_ColorSchemeActive) {
            applyScheme(this);
            applyScheme(lblLoad);
            applyScheme(lblPath);
        }
        trap.at(20);
        // The German text is the default and %1 receives the version.
        lblLoad->setText(TL(5519, u"Starte Velmor %1 ..."_s, SplashVersionText()));
    });
}

void frmSplash::keyPressEvent(QKeyEvent *event)
{
    event->accept(); // keys do nothing here
}

} // namespace velmor
