/*
 * Builds the about box and answers clicks on its links and donation picture. The constructor
 * creates the controls with German captions and text tags, then load() translates them, fills in
 * version, maker, host and translator from the globals and settings, and applies the colour
 * scheme. Labels and pictures have no click signal wired here: their mouse releases pass through
 * eventFilter() to Label1_Click() or picDonate_Click(), which hand the address to an
 * AboutBoxServices object. The language is taken from g_LanguageId, and any id other than 7 gets
 * the English addresses.
 */
#include "app/ui/frminfo.h"

#include "app/base/snippets.h"
#include "app/ui/translate.h"
#include "platform/compat/errortrap.h"
#include "platform/gui/olecolor.h"
#include "platform/compat/tl.h"
#include "platform/compat/twips.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "platform/desktop/shellhandler.h"
#include "platform/desktop/shellops.h"
#include "ui/runtime/controls/backstagebutton.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/picturebox.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

constexpr qint32 kGerman = 7;

QPoint twipsPoint(int left, int top)
{
    return { TwipsToPixels(left), TwipsToPixels(top) };
}

AboutBoxServices &defaultServices()
{
    // Built on first use and kept until the program ends, so a dialog may hold its address without
    // owning it.
    static AboutBoxServices services;
    return services;
}

QString setting(const QString &key, const QString &fallback)
{
    return ProfileGetItemWide(u"Links"_s, key, fallback, g_IniFile);
}

// The donation button: a plain drawn picture until the program has its artwork.
QPixmap donatePicture(const QString &text, const QSize &size)
{
    QPixmap pixmap(size);
    // A new QPixmap has undefined content, so it is cleared first; otherwise the corners outside
    // the rounded frame would show garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xFF, 0xC4, 0x39));
    painter.setPen(QColor(0xB0, 0x80, 0x10));
    // The half pixel inset puts the one pixel wide outline on whole pixels: at width 62 the frame
    // runs from 0.5 to 61.5 and its stroke covers 0 to 62.
    painter.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 6, 6);
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSizeF(9);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x20, 0x50));
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, text);
    return pixmap;
}

} // namespace

AboutBoxSettings ReadAboutBoxSettings(qint32 languageId)
{
    const bool german = languageId == kGerman;
    AboutBoxSettings s;
    // Without a setting, the host the text snippets chose for the language.
    const QString host = g_HomepageHost.isEmpty() ? u"www.velmor.example"_s : g_HomepageHost;
    // Each language has its own key, but both fall back to the same host.
    s.homepageHost = german ? setting(u"HomepageHostGerman"_s, host) : setting(u"HomepageHost"_s, host);
    s.supportForumAddress = german
        ? setting(u"SupportForumAddressGerman"_s, u"https://forum.velmor.example/de"_s)
        : setting(u"SupportForumAddress"_s, u"https://forum.velmor.example/en"_s);
    // Both donation pages are read whatever the language is, because the choice between them is
    // made later, when the page is opened.
    s.donatePageGerman = setting(u"DonatePageGerman"_s, u"https://www.velmor.example/de/donate"_s);
    s.donatePageEnglish = setting(u"DonatePage"_s, u"https://www.velmor.example/donate"_s);
    s.makerLine = setting(u"MakerLine"_s, u"The Velmor developers"_s);
    return s;
}

void ShowConfiguredDonatePage(qint32 languageId)
{
    // Read afresh on each call, so a changed settings file takes effect without a restart.
    const AboutBoxSettings s = ReadAboutBoxSettings(languageId);
    ShowDonatePage(languageId, s.donatePageGerman, s.donatePageEnglish);
}

QString AboutVersionText()
{
    QString text = QString::number(g_AppMajor) + u"."_s + QString::number(g_AppMinor);
    // Version 4, 5 with revision 33 gives "4.5.33"; with revision 0 it gives "4.5".
    if (g_AppRevision > 0)
        text += u"."_s + QString::number(g_AppRevision);
    // The beta mark wins over the release candidate number: with g_IsBeta 1 and g_RCNumber 2 the
    // text ends in " [BETA]" alone.
    if (g_IsBeta == 1)
        text += u" [BETA]"_s;
    else if (g_RCNumber > 0)
        text += u" RC"_s + QString::number(g_RCNumber);
    return text;
}

bool AboutBoxServices::openUrl(const QUrl &url)
{
    // An installed shell handler decides the result alone; if it reports failure, QDesktopServices
    // is not tried as a second way.
    if (ShellHandler *shell = CurrentShellHandler())
        return shell->openUrl(url);
    return QDesktopServices::openUrl(url);
}

void AboutBoxServices::showDonatePage(
    qint32 languageId, const QString &germanPage, const QString &englishPage)
{
    ShowDonatePage(languageId, germanPage, englishPage);
}

// A null services pointer selects the shared default object. The dialog does not take ownership of
// a passed object, which therefore has to outlive it.
frmInfo::frmInfo(AboutBoxServices *services, QWidget *parent)
    : QDialog(parent)
    , m_services(services ? services : &defaultServices())
{
    setObjectName(u"frmInfo"_s);
    setWindowTitle(u"Info"_s);
    setWindowFlags(
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(8070), TwipsToPixels(5460));
    setAutoFillBackground(true);
    // Fixed white and black keep the box independent of the system palette; Set_DarkMode()
    // replaces the background later when a scheme is active.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    QFont uiFont = font();
    uiFont.setPointSizeF(9.75);

    Image1 = new QLabel(this);
    Image1->setGeometry(QRect(twipsPoint(150, 135), QSize(TwipsToPixels(720), TwipsToPixels(720))));
    const QIcon icon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_DesktopIcon)
                                                           : QApplication::windowIcon();
    Image1->setPixmap(icon.pixmap(Image1->size()));
    SetControlKind(Image1, u"Image"_s);

    // The number in a tag names the text that replaces the caption: "3594T-" belongs to text
    // T3594. Labels tagged "-T-" carry no number; apart from the program name, load() fills them
    // with data. The index must stay below 13, since the array access is unchecked.
    const auto label = [&](int index, int left, int top, const QString &text, const QString &tag) {
        auto *l = new LabelW(this);
        l->setCaption(text);
        l->setFont(uiFont);
        l->move(twipsPoint(left, top));
        vb::setTag(l, tag);
        // Slots 5, 7, 9 and 10 are not filled and stay null, so loops over Label1 have to test
        // each pointer.
        Label1[static_cast<size_t>(index)] = l;
        return l;
    };
    QFont title = uiFont;
    title.setPointSizeF(14.25);
    title.setBold(true);
    label(0, 1050, 210, u"Velmor"_s, u"-T-"_s)->setFont(title);
    QFont bold = uiFont;
    bold.setBold(true);
    label(1, 1050, 615, QString(), u"-T-"_s)->setFont(bold);
    label(3, 1050, 945, QString(), u"-T-"_s);
    label(8, 180, 2370, u"Homepage:"_s, u"3594T-"_s);
    label(2, 195, 2700, QString(), u"-T-"_s);
    label(12, 180, 3150, u"Support:"_s, u"3593T-"_s);
    label(11, 195, 3480, u"Forum"_s, u"3600T-"_s);
    label(4, 180, 3930, u"Übersetzer:"_s, u"5591T-"_s);
    label(6, 195, 4260, QString(), u"-T-"_s);
    // These two indexes must match the ones Label1_Click() handles. An active colour scheme later
    // overwrites the highlight colour, leaving the underline and the hand cursor to mark the
    // links.
    for (int link : { 2, 11 }) {
        QLabel *l = Label1[static_cast<size_t>(link)];
        QFont f = l->font();
        f.setUnderline(true);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
        l->setPalette(p);
        l->setCursor(Qt::PointingHandCursor);
    }
    for (QLabel *l : Label1) {
        // Labels without a link are watched too; their clicks end in Label1_Click(), which ignores
        // them.
        if (l)
            l->installEventFilter(this);
    }

    cmdOK = new BackstageButton(u"OK"_s, this);
    cmdOK->setGeometry(QRect(twipsPoint(3420, 4740), QSize(TwipsToPixels(1260), TwipsToPixels(405))));
    cmdOK->setFont(uiFont);
    vb::setTag(cmdOK, u"3957T-"_s);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    const QSize donateSize(TwipsToPixels(930), TwipsToPixels(465));
    // Both pictures lie on the same spot, 0 with the English and 1 with the German caption; load()
    // hides the one that does not fit the language.
    for (int i = 0; i < 2; ++i) {
        auto *pic = new PictureBox(this);
        pic->setGeometry(QRect(twipsPoint(6960, 150), donateSize));
        pic->setPicture(donatePicture(i == 0 ? u"Donate"_s : u"Spenden"_s, donateSize));
        pic->setCursor(Qt::PointingHandCursor);
        vb::setTag(pic, u"-T-"_s);
        pic->installEventFilter(this);
        picDonate[static_cast<size_t>(i)] = pic;
    }

    // Has to come last, as load() uses the labels and pictures without null checks.
    load();
}

// Defined here because the header only forward declares CTooltip, and destroying a unique_ptr
// needs the complete type.
frmInfo::~frmInfo() = default;

void frmInfo::load()
{
    ErrorTrap trap(u"Form_Load"_s, u"frmInfo"_s);
    trap.run([&] {
        trap.at(10);
        TranslateAllObjects(this);
        trap.at(20);
        // German (7) hides picture 0 and leaves "Spenden" visible; any other language hides
        // picture 1.
        picDonate[g_LanguageId == kGerman ? 0 : 1]->hide();
        trap.at(30);
        // Kept for the click handlers, so the links follow the settings and language as they were
        // when the box was built.
        m_settings = ReadAboutBoxSettings(g_LanguageId);
        Label1[1]->setText(u"Version "_s + AboutVersionText());
        Label1[3]->setText(m_settings.makerLine);
        trap.at(40);
        Label1[2]->setText(m_settings.homepageHost);
        Label1[6]->setText(g_TranslatorName);
        trap.at(50);
        // Appends to the version line, so it has to run after that line was set above.
        if (g_IsPortable)
            Label1[1]->setText(Label1[1]->text() + u" (Portable Edition)"_s);
        trap.at(60);
        const QString tip
            = TL(4121, u"Unterstützen Sie mit einer Spende die weitere Entwicklung von Velmor"_s);
        for (int i = 0; i < 2; ++i) {
            // The dialog owns one tooltip per picture, the hidden picture included.
            m_donateTips[static_cast<size_t>(i)] = std::make_unique<CTooltip>();
            SetControlToolTip(picDonate[static_cast<size_t>(i)], *m_donateTips[static_cast<size_t>(i)], tip,
                QString(), false);
        }
        trap.at(70);
        // The labels are in no layout, so they are resized by hand. This must follow translation
        // and all text changes, or longer texts would be cut off.
        for (QLabel *l : Label1) {
            if (l)
                l->adjustSize();
        }
        Set_DarkMode();
    });
}

void frmInfo::Set_DarkMode()
{
    ErrorTrap trap(u"Set_DarkMode"_s, objectName());
    trap.run([&] {
        // Without an active scheme nothing changes; colours set by an earlier call are not taken
        // back.
        if (!g_ColorSchemeActive)
            return;
        // OLE colours hold red in the lowest byte, the reverse of Qt's order, hence the
        // conversion.
        const QColor back = OleColorToQColor(g_ColorSchemeBack);
        const QColor text = OleColorToQColor(g_ColorSchemeText);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, back);
        setPalette(pal);
        for (QWidget *control : findChildren<QWidget *>()) {
            const QString type = ControlTypeName(control);
            // Restricting the types leaves the OK button in its own colours.
            if (type != u"LabelW"_s && type != u"PictureBox"_s)
                continue;
            // Starting from the control's own palette keeps its other colour roles.
            QPalette p = control->palette();
            p.setColor(QPalette::Window, back);
            p.setColor(QPalette::WindowText, text);
            control->setPalette(p);
            // A child widget does not paint its Window colour unless it fills its background.
            control->setAutoFillBackground(true);
        }
    });
}

void frmInfo::Label1_Click(int index)
{
    ErrorTrap trap(u"Label1_Click"_s, u"frmInfo"_s);
    trap.run([&] {
        if (index == 2)
            m_services->openUrl(QUrl(WithWebScheme(u"http://"_s + m_settings.homepageHost)));
        else if (index == 11)
            m_services->openUrl(QUrl(WithWebScheme(m_settings.supportForumAddress)));
    });
}

void frmInfo::picDonate_Click(int index)
{
    // Unlike the links, the language is read at the moment of the click.
    Q_UNUSED(index) // both pictures open the page of the interface language
    m_services->showDonatePage(g_LanguageId, m_settings.donatePageGerman, m_settings.donatePageEnglish);
}

void frmInfo::keyPressEvent(QKeyEvent *event)
{
    ErrorTrap trap(u"Form_KeyDown"_s, u"frmInfo"_s);
    trap.run([&] {
        // Escape closes the box unless Shift, Ctrl or Alt is held. QDialog's own key handling is
        // not called, so its treatment of Enter for a default button does not run here either.
        if (event->key() == Qt::Key_Escape
            && (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
            reject();
            return;
        }
        event->accept(); // other keys do nothing
    });
}

bool frmInfo::eventFilter(QObject *watched, QEvent *event)
{
    // The type test has to come first, as it makes the cast to QMouseEvent valid.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (size_t i = 0; i < Label1.size(); ++i) {
            if (Label1[i] == watched) {
                Label1_Click(static_cast<int>(i));
                // Returning true ends the event here, so the label itself does not see the
                // release.
                return true;
            }
        }
        for (size_t i = 0; i < picDonate.size(); ++i) {
            if (picDonate[i] == watched) {
                picDonate_Click(static_cast<int>(i));
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velmor
