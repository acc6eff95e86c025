/*
 * Paints a captioned frame with an optional check box and help button into an off-screen image,
 * and manages the widgets placed inside it. A typical setter stores its value, announces it
 * through notify and calls PaintFrame. From there paintFrame measures the caption, places the two
 * built-in children and lets drawStyle draw the chosen style. While the widget is hidden, just the
 * places are worked out; the drawing is owed in m_surfacePending until finishSurface does it,
 * before the image is shown or handed out. ReadProperties and WriteProperties exchange the state
 * with a PropertyBag. Contained widgets are reached by member name for enabling, tab order and
 * mirroring.
 */
#include "controls/frame/krframe.h"

#include "controls/common/controlerror.h"
#include "controls/common/frmabout.h"
#include "controls/common/layoutpaint.h"
#include "controls/common/layoutunits.h"
#include "controls/common/memberaccess.h"
#include "controls/common/olecolors.h"

#include <QBitmap>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmor {

using layout::roundHalfEven;
using layout::TranslateColor;

namespace {

const QString kTitle = u"krFrame"_s;
constexpr int kCaptionMargin = 8;
constexpr quint32 kDisabledFrameColor = 14999516; // RGB 220, 223, 228
constexpr quint32 kWhite = 0xFFFFFF;
// Twips sizes of the constituents: 195 twips check box, 240 twips help button.
constexpr int kCheckSize = 13;
constexpr int kHelpSize = 16;

// A tick cycles between unticked and ticked; a greyed box unticks.
class FrameCheckBox : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    // The box is tristate so that code can set the greyed state, and the base class would then
    // step through all three states on a click. Here a click never leads to greyed.
    void nextCheckState() override
    {
        setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
    }
};

// The check box's value: 0 unticked, 1 ticked, 2 greyed.
Qt::CheckState toCheckState(int value)
{
    // Values outside 0 to 2 would come out as unticked, but both callers turn them away first.
    return value == 1 ? Qt::Checked : (value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// Raises an odd height by one so that half of it is a whole pixel: 13 gives 14, 16 stays 16.
int even(int v)
{
    return v + v % 2;
}

// Halves go to the even neighbour, so 128.5 gives 128 and 5.5 gives 6; the pixel positions worked
// out below depend on this.
int whole(double v)
{
    return int(roundHalfEven(v));
}

// The result may still be a system colour index such as the button face, so a caller that needs
// plain RGB has to pass it through TranslateColor.
quint32 ambientBackColor(const QWidget *parent)
{
    if (parent) {
        if (auto v = layout::getMember(parent, u"BackColor"_s); v && v->canConvert<qint64>())
            return layout::oleColorFromVariant(*v);
    }
    return layout::kColorButtonFace;
}

QFont ambientFont(const QWidget *parent)
{
    return parent ? parent->font() : QFont();
}

// The default goes in as a signed number, as stored colours do, and the 32-bit mask brings both
// back: 0x8000000F travels as -2147483633 and returns as 0x8000000F.
quint32 readColor(const PropertyBag &bag, const char *key, quint32 def)
{
    return layout::oleColorFromVariant(bag.ReadProperty(QString::fromLatin1(key), qint32(def)));
}

// The rounded or square box of the drawing: right and bottom edges exclusive.
void drawRoundBox(
    QPainter &p, bool rounded, int radius, quint32 fill, quint32 pen, int l, int t, int r, int b, bool hollow)
{
    // While the frame is hidden, paintFrame passes a painter that was never begun; drawing is then
    // skipped, yet drawStyle can still run to find the caption's place.
    if (!p.isActive())
        return;
    p.setPen(QPen(layout::toQColor(pen), 0));
    p.setBrush(hollow ? QBrush(Qt::NoBrush) : QBrush(layout::toQColor(fill)));
    // QPainter's outline covers one pixel more than the rectangle's width and height, so l = 0 and
    // r = 10 need a width of 9 to cover pixels 0 to 9.
    const QRect rect(l, t, r - l - 1, b - t - 1);
    // The radius given is the full width of the corner ellipse, so 10 makes corners of 5 pixels.
    if (rounded && radius > 0)
        p.drawRoundedRect(rect, radius / 2.0, radius / 2.0);
    else
        p.drawRect(rect);
}

void drawLine(QPainter &p, int x1, int y1, int x2, int y2, quint32 color)
{
    if (!p.isActive())
        return;
    layout::drawLineNoEnd(p, QPoint(x1, y1), QPoint(x2, y2), layout::toQColor(color));
}

} // namespace

// Builds the two child widgets first, because the code after them uses both, then sets the values
// of a frame that has no stored properties yet. Some of these differ from the defaults
// ReadProperties applies to a missing key, such as left alignment here against centred there.
krFrame::krFrame(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    // A widget that is not shown yet gets its resize event when it is shown, so resizeEvent does
    // not run before the children exist.
    resize(318, 200); // 4770 x 3000 twips

    m_check = new FrameCheckBox(this);
    m_check->setObjectName(u"chkFrameControl"_s);
    m_check->setTristate(true);
    m_check->setFixedSize(kCheckSize, kCheckSize);
    m_check->installEventFilter(this);
    // Fires on every change of state, not just on a mouse click: setValue and a ticked Value
    // restored by ReadProperties emit Click as well.
    connect(m_check, &QCheckBox::stateChanged, this, [this] { emit Click(); });

    const QIcon helpIcon = style()->standardIcon(QStyle::SP_DialogHelpButton);
    // Index 0 is the normal picture and 1 the disabled one; updateHelpPicture relies on this
    // order.
    m_helpPicture[0] = helpIcon.pixmap(kHelpSize, kHelpSize);
    m_helpPicture[1] = helpIcon.pixmap(kHelpSize, kHelpSize, QIcon::Disabled);
    m_help = new QLabel(this);
    m_help->setObjectName(u"cmdHelp"_s);
    m_help->setFixedSize(kHelpSize, kHelpSize);
    m_help->setCursor(Qt::PointingHandCursor);
    m_help->installEventFilter(this);

    // Construction.
    m_font = QFont(u"Segoe UI"_s);
    m_font.setPointSizeF(10);
    m_iconSize = 16;
    m_enabled = true;
    m_textBoxHeight = 22;
    m_alignment = 0;
    m_iconAlignment = 0;
    m_showFrame = true;
    m_rightToLeft = false;

    // New-instance values.
    m_caption = objectName();
    m_backColor = TranslateColor(ambientBackColor(parent));
    m_fillColor = m_backColor;
    m_backStyle = 0;
    m_rounded = true;
    m_roundedTxtBox = false;
    m_style = XPDefault;
    m_textColor = 0;
    m_frameColor = 0;
    m_textBoxColor = kWhite;
    // A new frame passes its enabled state on to its contents, while a missing key loads as false;
    // WriteProperties therefore stores this true.
    m_disableAll = true;
    m_check->setCheckState(Qt::Unchecked);
    m_check->hide();
    m_check->setEnabled(false);
    m_help->setEnabled(false);
    m_help->hide();
    m_showCheckbox = false;
    m_showHelp = false;
    m_helpAlwaysEnabled = true;
    // ApplyStylePreset takes the fill colour from m_parentColor, so the parent's colour has to be
    // read first. The preset also replaces the text and frame colours set above.
    m_parentColor = GetParentBackColor();
    SetDisabledColors();
    ApplyStylePreset();
    m_toolTipHelp.clear();
    setSurfaceColor(m_backColor);
}

krFrame::ErrorBox krFrame::setErrorBox(ErrorBox box)
{
    return layout::setControlErrorBox(std::move(box));
}

// internalWinId gives 0 as long as there is no native window, whereas winId would create one.
qint64 krFrame::hwnd() const
{
    return qint64(internalWinId());
}

void krFrame::About()
{
    frmAbout::showFor({ u"KR Frame Control"_s, 1, 0, 0 }, this);
}

void krFrame::notify(const char *name)
{
    emit propertyChanged(QString::fromLatin1(name));
}

// Direct children without the frame's own check box and help button, and without windows such as
// dialogs that merely have the frame as their parent. Widgets nested deeper are left to their own
// container.
QList<QWidget *> krFrame::containedControls() const
{
    QList<QWidget *> out;
    for (QWidget *c : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (c != m_check && c != m_help && !c->isWindow())
            out.append(c);
    }
    return out;
}

// ---- persistence ---------------------------------------------------------

void krFrame::ReadProperties(const PropertyBag &bag)
{
    // The members are set directly and not through the setters, so no propertyChanged goes out and
    // the frame is painted once at the end. ApplyStylePreset is not called for the stored Style,
    // since it would overwrite the colours, alignment and fill just read.
    const quint32 ambient = ambientBackColor(parentWidget());
    m_frameColor = readColor(bag, "FrameColor", 0);
    m_backColor = readColor(bag, "BackColor", ambient);
    m_backStyle = bag.ReadProperty(u"BackStyle"_s, 0).toInt();
    m_fillColor = readColor(bag, "FillColor", ambient);
    m_textBoxColor = readColor(bag, "TextBoxColor", kWhite);
    m_style = bag.ReadProperty(u"Style"_s, 0).toInt();
    m_rounded = bag.ReadProperty(u"RoundedCorner"_s, true).toBool();
    m_enabled = bag.ReadProperty(u"Enabled"_s, true).toBool();
    m_roundedTxtBox = bag.ReadProperty(u"RoundedCornerTxtBox"_s, false).toBool();
    m_caption = bag.ReadProperty(u"Caption"_s, objectName()).toString();
    m_textBoxHeight = bag.ReadProperty(u"TextBoxHeight"_s, 22).toInt();
    m_textColor = readColor(bag, "TextColor", 0);
    m_alignment = bag.ReadProperty(u"Alignment"_s, 2).toInt();
    m_iconAlignment = bag.ReadProperty(u"IconAlignment"_s, 0).toInt();
    const QFont font = bag.ReadProperty(u"Font"_s, ambientFont(parentWidget())).value<QFont>();
    m_picture = bag.ReadProperty(u"Picture"_s, QPixmap()).value<QPixmap>();
    m_iconSize = qint16(bag.ReadProperty(u"IconSize"_s, 16).toInt());
    m_showFrame = bag.ReadProperty(u"ShowFrame"_s, true).toBool();
    m_rightToLeft = bag.ReadProperty(u"RightToLeft"_s, false).toBool();
    m_showCheckbox = bag.ReadProperty(u"ShowCheckbox"_s, false).toBool();
    m_check->setVisible(m_showCheckbox);
    m_check->setEnabled(m_showCheckbox);
    const int value = bag.ReadProperty(u"Value"_s, 0).toInt();
    // A stored number outside 0 to 2 leaves the box in the state it has.
    if (value >= 0 && value <= 2)
        m_check->setCheckState(toCheckState(value));
    m_showHelp = bag.ReadProperty(u"ShowHelpButton"_s, false).toBool();
    m_helpAlwaysEnabled = bag.ReadProperty(u"HelpButtonAlwaysEnabled"_s, true).toBool();
    m_help->setVisible(m_showHelp);
    m_toolTipHelp = bag.ReadProperty(u"ToolTipTextHelp"_s, QString()).toString();
    m_help->setToolTip(m_toolTipHelp);
    m_useParentBack = bag.ReadProperty(u"UseParentBackcolor"_s, false).toBool();
    m_useParentFill = bag.ReadProperty(u"UseParentFillcolor"_s, false).toBool();
    m_disableAll = bag.ReadProperty(u"DisableAllControls"_s, false).toBool();

    m_parentColor = GetParentBackColor();
    // m_backColor itself takes over the parent's colour here, unlike in setUseParentBackcolor, so
    // that is the colour a later save writes.
    if (m_useParentBack) {
        m_backColor = m_parentColor;
        setSurfaceColor(m_parentColor);
    } else {
        setSurfaceColor(TranslateColor(m_backColor));
    }
    // The format is derived from m_alignment and used when the caption is drawn, so it has to be
    // renewed after reading and before PaintFrame. The same holds for the font, which sets the
    // caption's size.
    SetCaptionFormat();
    CopyFont(font);
    SetDisabledColors();
    PaintFrame();
    // Nothing is mirrored at load, whatever RightToLeft holds.
}

void krFrame::WriteProperties(PropertyBag &bag) const
{
    // Each default below must equal the one ReadProperties uses for the same key. A value equal to
    // its default is left out of the bag, so if one side changed alone, such a value would load as
    // something else. Alignment, for example, has default 2 on both sides: centred is left out,
    // left-aligned is stored as 0.
    const quint32 ambient = ambientBackColor(parentWidget());
    bag.WriteProperty(u"FrameColor"_s, qint32(m_frameColor), qint32(0));
    bag.WriteProperty(u"BackColor"_s, qint32(m_backColor), qint32(ambient));
    bag.WriteProperty(u"BackStyle"_s, m_backStyle, qint32(0));
    bag.WriteProperty(u"FillColor"_s, qint32(m_fillColor), qint32(ambient));
    bag.WriteProperty(u"TextBoxColor"_s, qint32(m_textBoxColor), qint32(kWhite));
    bag.WriteProperty(u"Style"_s, m_style, qint32(0));
    bag.WriteProperty(u"RoundedCorner"_s, m_rounded, true);
    bag.WriteProperty(u"Enabled"_s, m_enabled, true);
    bag.WriteProperty(u"RoundedCornerTxtBox"_s, m_roundedTxtBox, false);
    bag.WriteProperty(u"Caption"_s, m_caption, objectName());
    bag.WriteProperty(u"ToolTipTextHelp"_s, m_toolTipHelp, QString());
    bag.WriteProperty(u"TextBoxHeight"_s, qint32(m_textBoxHeight), qint32(22));
    bag.WriteProperty(u"TextColor"_s, qint32(m_textColor), qint32(0));
    bag.WriteProperty(u"Alignment"_s, m_alignment, qint32(2));
    bag.WriteProperty(u"IconAlignment"_s, m_iconAlignment, qint32(0));
    bag.WriteProperty(u"Font"_s, m_font, ambientFont(parentWidget()));
    // A picture has no default to compare with: it is stored when there is one, and otherwise a
    // picture from an earlier save is removed.
    if (!m_picture.isNull())
        bag.WriteProperty(u"Picture"_s, m_picture);
    else
        bag.remove(u"Picture"_s);
    bag.WriteProperty(u"IconSize"_s, m_iconSize, qint16(16));
    bag.WriteProperty(u"Value"_s, Value(), qint16(0));
    bag.WriteProperty(u"ShowCheckbox"_s, m_showCheckbox, false);
    bag.WriteProperty(u"ShowHelpButton"_s, m_showHelp, false);
    bag.WriteProperty(u"HelpButtonAlwaysEnabled"_s, m_helpAlwaysEnabled, true);
    bag.WriteProperty(u"ShowFrame"_s, m_showFrame, true);
    bag.WriteProperty(u"RightToLeft"_s, m_rightToLeft, false);
    bag.WriteProperty(u"DisableAllControls"_s, m_disableAll, false);
    bag.WriteProperty(u"UseParentBackcolor"_s, m_useParentBack, false);
    bag.WriteProperty(u"UseParentFillcolor"_s, m_useParentFill, false);
}

// ---- properties -------------------------------------------------------------

void krFrame::setUseParentFillcolor(bool value)
{
    if (value == m_useParentFill)
        return;
    m_useParentFill = value;
    notify("UseParentFillcolor");
    PaintFrame();
}

void krFrame::setUseParentBackcolor(bool value)
{
    if (value == m_useParentBack)
        return;
    m_useParentBack = value;
    // m_parentColor is the colour found at construction or at the last load; it is not read again
    // here.
    setSurfaceColor(value ? m_parentColor : m_backColor);
    notify("UseParentBackcolor");
    PaintFrame();
}

qint16 krFrame::Value() const
{
    switch (m_check->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

void krFrame::setValue(qint16 value)
{
    if (value < 0 || value > 2)
        return;
    // A real change of state emits Click from within this call, before propertyChanged goes out.
    // Setting the same value again emits just propertyChanged.
    m_check->setCheckState(toCheckState(value));
    notify("Value");
}

void krFrame::setFrameColor(quint32 value)
{
    // A system colour is fixed to its present RGB value here, so a later palette change does not
    // reach it; a value that names no colour becomes kInvalidColor and is drawn black. The other
    // colour setters work the same way.
    m_frameColor = TranslateColor(value);
    notify("FrameColor");
    PaintFrame();
}

void krFrame::setFillColor(quint32 value)
{
    m_fillColor = TranslateColor(value);
    notify("FillColor");
    PaintFrame();
}

void krFrame::setTextColor(quint32 value)
{
    m_textColor = TranslateColor(value);
    notify("TextColor");
    PaintFrame();
}

void krFrame::setTextBoxColor(quint32 value)
{
    m_textBoxColor = TranslateColor(value);
    notify("TextBoxColor");
    PaintFrame();
}

void krFrame::setBackColor(quint32 value)
{
    m_backColor = TranslateColor(value);
    // While the parent's colour is in use, the new colour is just remembered, and
    // setUseParentBackcolor(false) brings it to the surface.
    if (!m_useParentBack)
        setSurfaceColor(m_backColor);
    // Has to follow setSurfaceColor, which updates m_surfaceColor even when the frame is hidden.
    QPalette pal = m_check->palette();
    pal.setColor(QPalette::Window, layout::toQColor(m_surfaceColor));
    m_check->setPalette(pal);
    notify("BackColor");
    if (!m_useParentBack)
        PaintFrame();
}

void krFrame::setBackStyle(qint32 value)
{
    m_backStyle = value;
    PaintFrame();
    notify("BackStyle");
}

void krFrame::setDisableAllControls(bool value)
{
    // The contents do not change at once; the flag is looked at the next time ApplyEnabledState
    // runs.
    m_disableAll = value;
    notify("DisableAllControls");
}

void krFrame::setRoundedCorner(bool value)
{
    m_rounded = value;
    notify("RoundedCorner");
    PaintFrame();
}

void krFrame::setShowFrame(bool value)
{
    m_showFrame = value;
    notify("ShowFrame");
    PaintFrame();
}

void krFrame::setShowHelpButton(bool value)
{
    m_showHelp = value;
    m_help->setVisible(value);
    notify("ShowHelpButton");
}

void krFrame::setHelpButtonAlwaysEnabled(bool value)
{
    m_helpAlwaysEnabled = value;
    // Switching it on enables the button at once. Switching it off leaves the button as it is
    // until updateHelpPicture runs with the next painting or ApplyEnabledState is called.
    if (value && !m_help->isEnabled())
        m_help->setEnabled(true);
    notify("HelpButtonAlwaysEnabled");
}

void krFrame::setShowCheckbox(bool value)
{
    m_showCheckbox = value;
    m_check->setVisible(value);
    // PaintFrame then sets a shown box to m_enabled, so showing it on a disabled frame leaves it
    // disabled.
    m_check->setEnabled(value);
    notify("ShowCheckbox");
    PaintFrame();
}

void krFrame::setCaption(const QString &value)
{
    m_caption = value;
    PaintFrame();
}

void krFrame::setToolTipTextHelp(const QString &value)
{
    m_toolTipHelp = value;
    m_help->setToolTip(value);
}

void krFrame::setAlignment(qint32 value)
{
    m_alignment = value;
    SetCaptionFormat();
    notify("Alignment");
    PaintFrame();
}

void krFrame::setStyle(qint32 value)
{
    m_style = value;
    notify("Style");
    // The preset replaces the text, frame, text box and fill colours and sets the alignment to
    // left, without announcing these changes. A caller that wants its own colours must set them
    // after the style.
    ApplyStylePreset();
    PaintFrame();
}

void krFrame::setFont(const QFont &value)
{
    CopyFont(value);
    notify("Font");
    PaintFrame();
}

void krFrame::setPicture(const QPixmap &value)
{
    m_picture = value;
    notify("Picture");
    PaintFrame();
}

void krFrame::setIconSize(qint16 value)
{
    m_iconSize = value;
    notify("IconSize");
    PaintFrame();
}

void krFrame::setIconAlignment(qint32 value)
{
    m_iconAlignment = value;
    notify("IconAlignment");
    PaintFrame();
}

void krFrame::setRightToLeft(bool value)
{
    // Mirroring twice with the same value would put the contents back where
    // they were; only a change of direction mirrors.
    const bool changed = value != m_rightToLeft;
    m_rightToLeft = value;
    notify("RightToLeft");
    if (changed)
        MirrorContainedControls(value);
}

// ---- enabling, check box, help button --------------------------------------

void krFrame::setControlEnabled(bool value)
{
    // Setting the same value again still passes the state on, which reaches controls added since
    // the last change, but it neither notifies nor repaints.
    if (value == m_enabled) {
        ApplyEnabledState(value);
        return;
    }
    m_enabled = value;
    notify("Enabled");
    if (m_showCheckbox && value && Value() == 0) {
        // The contents stay as the unticked box left them.
        m_check->setEnabled(true);
        m_help->setEnabled(true);
        m_help->setPixmap(m_helpPicture[0]);
    } else {
        ApplyEnabledState(value);
    }
    PaintFrame();
}

// Passes the state on to the help button, the contents and the check box, each under its own
// condition. The member name matches without regard to case, so a plain widget is reached through
// QWidget's own enabled property; a control that refuses the value is passed over.
void krFrame::ApplyEnabledState(bool enabled)
{
    if (!m_helpAlwaysEnabled)
        m_help->setEnabled(enabled);
    if (m_disableAll) {
        for (QWidget *c : containedControls())
            layout::setMember(c, u"Enabled"_s, enabled);
    }
    // isHidden tells whether the box itself was hidden. isVisible would also be false while the
    // frame's window is not shown yet, and the box would then miss the change.
    if (!m_check->isHidden())
        m_check->setEnabled(enabled);
}

void krFrame::updateHelpPicture()
{
    m_help->setEnabled(m_helpAlwaysEnabled || m_enabled);
    // Asks isEnabled after setting it because a disabled ancestor also makes it false, and the
    // picture should match what the user can click.
    m_help->setPixmap(m_helpPicture[m_help->isEnabled() ? 0 : 1]);
}

// Turns the help label into a button and follows the focus of the check box, both without classes
// of their own.
bool krFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_help && event->type() == QEvent::MouseButtonRelease && m_help->isEnabled()) {
        const auto *me = static_cast<QMouseEvent *>(event);
        // Releasing outside the label after pressing on it cancels the click. The release ends
        // here either way and does not go on to the label.
        if (m_help->rect().contains(me->position().toPoint()))
            emit HelpButtonClick();
        return true;
    }
    // Gaining the focus draws the dotted rectangle round the caption and losing it draws it again,
    // which removes it. The event still goes on to the check box.
    if (watched == m_check && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        if (!m_check->isHidden() && m_check->isEnabled())
            ToggleCaptionFocusRect();
    }
    return QWidget::eventFilter(watched, event);
}

// Lets a click on the caption work the check box, as a normal check box's own text would. It needs
// the box shown, the frame enabled, a caption and no Shift, Ctrl or Alt held.
void krFrame::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    const Qt::KeyboardModifiers mods
        = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods != Qt::NoModifier || !m_showCheckbox || !m_enabled || m_caption.isEmpty())
        return;
    const QPointF pos = event->position();
    const QRect box = m_check->geometry();
    // Just the lower limit is tested: everything above the bottom edge of the box counts as the
    // caption's row.
    if (pos.y() > box.top() + box.height())
        return;
    const int textW = QFontMetrics(m_font).horizontalAdvance(m_caption);
    // The text is taken to start at the right edge of the box: a box at 10 with width 13 and a
    // text of 60 pixels accept x from 23 to 83.
    const double right = box.left() + box.width();
    if (pos.x() < right || pos.x() > right + textW)
        return;
    m_check->setCheckState(m_check->checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
}

void krFrame::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    // Both numbers are bit sums: left and middle button together give 1 + 4 = 5, and Shift with
    // Ctrl gives 1 + 2 = 3. Mouse tracking is on, so moves without a button arrive too and give 0.
    qint16 button = 0;
    if (event->buttons() & Qt::LeftButton)
        button |= 1;
    if (event->buttons() & Qt::RightButton)
        button |= 2;
    if (event->buttons() & Qt::MiddleButton)
        button |= 4;
    qint16 shift = 0;
    if (event->modifiers() & Qt::ShiftModifier)
        shift |= 1;
    if (event->modifiers() & Qt::ControlModifier)
        shift |= 2;
    if (event->modifiers() & Qt::AltModifier)
        shift |= 4;
    emit MouseMove(button, shift, float(event->position().x()), float(event->position().y()));
}

// The frame tries not to keep a focus that came by keyboard: it goes to the check box if that can
// take it, backwards on Shift+Tab, or to one of the contents on Tab. For other reasons, and
// without a usable check box, the frame keeps it.
void krFrame::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (!m_check->isHidden() && m_check->isEnabled()) {
        m_check->setFocus(event->reason());
        return;
    }
    if (event->reason() == Qt::BacktabFocusReason) {
        focusNextPrevChild(false);
        return;
    }
    if (event->reason() != Qt::TabFocusReason)
        return;
    // Tabbing in: the visible, enabled control with the lowest TabIndex.
    QWidget *best = nullptr;
    // Also an upper limit: a control with TabIndex 999999 or more is not chosen.
    qint64 bestIndex = 999999;
    for (QWidget *c : containedControls()) {
        const auto tabIndex = layout::getMember(c, u"TabIndex"_s);
        if (!tabIndex || !tabIndex->isValid())
            continue;
        const auto enabled = layout::getMember(c, u"Enabled"_s);
        const bool isEnabled = enabled && enabled->toBool();
        const qint64 index = tabIndex->toLongLong();
        // The strict comparison lets the first child win when two have the same TabIndex. A
        // control without an Enabled member counts as disabled.
        if (index < bestIndex && !c->isHidden() && isEnabled) {
            best = c;
            bestIndex = index;
        }
    }
    // With nothing to enter, the focus moves on, so that an empty frame does not stop the tab key.
    if (best)
        best->setFocus(Qt::TabFocusReason);
    else
        focusNextPrevChild(true);
}

// Turns the contents to the other reading direction: the members that a control's type calls for
// are set first, then its place is mirrored. On a refused member it returns false at once;
// controls handled before that stay mirrored, later ones stay as they were, and the repaint is
// left out.
bool krFrame::MirrorContainedControls(bool value)
{
    m_check->setLayoutDirection(value ? Qt::RightToLeft : Qt::LeftToRight);
    m_alignment = value ? 1 : 0;
    // Alignment 1 becomes 0; everything else, a missing member included, becomes 1.
    auto toggled = [](QWidget *c) {
        const auto a = layout::getMember(c, u"Alignment"_s);
        return QVariant(a && a->toInt() == 1 ? 0 : 1);
    };
    for (QWidget *c : containedControls()) {
        const QString type = layout::typeName(c);
        QList<std::pair<QString, QVariant>> sets;
        const QString alignment = u"Alignment"_s;
        const QString rtl = u"RightToLeft"_s;
        if (type == QLatin1String("UnicodeOption")) {
            sets = { { alignment, value ? 1 : 0 } };
        } else if (type == QLatin1String("UnicodeCheckbox")) {
            sets = value ? decltype(sets) { { rtl, true } }
                         : decltype(sets) { { rtl, false }, { alignment, 0 } };
        } else if (type == QLatin1String("UnicodeTextBox")) {
            sets = { { alignment, toggled(c) }, { rtl, value } };
        } else if (type == QLatin1String("UnicodeLabel")) {
            sets = { { alignment, toggled(c) } };
        } else if (type == QLatin1String("OptionButtonW")) {
            sets = { { alignment, value ? 1 : 0 }, { u"TextAlignment"_s, value ? 1 : 0 } };
        } else if (type == QLatin1String("ListBoxW")) {
            // Just the reading direction changes here; BackstageButton and UnicodeComboBox below
            // have nothing to set and are merely moved.
            sets = { { rtl, value } };
        } else if (type != QLatin1String("BackstageButton") && type != QLatin1String("UnicodeComboBox")) {
            // A type not listed keeps both its members and its place.
            continue;
        }
        for (const auto &[name, v] : sets) {
            // A listed control without the member stops the mirroring here.
            if (!layout::setMember(c, name, v))
                return false;
        }
        // In a frame 318 wide, a control at 10 with width 100 goes to 318 - 10 - 100 = 208, and
        // the same sum takes it back to 10.
        c->move(width() - c->x() - c->width(), c->y());
    }
    PaintFrame();
    return true;
}

// The result may still hold a system colour index, so its users pass it through TranslateColor or
// toQColor.
quint32 krFrame::GetParentBackColor() const
{
    // The container's colour when it is a control of the window; a frame
    // placed straight on a window has none (0).
    const QWidget *container = parentWidget();
    if (!container || container->isWindow())
        return 0;
    if (auto v = layout::getMember(container, u"BackColor"_s); v && v->canConvert<qint64>())
        return layout::oleColorFromVariant(*v);
    return layout::fromQColor(container->palette().color(container->backgroundRole()));
}

// ---- painting ------------------------------------------------------------------

void krFrame::SetCaptionFormat()
{
    // Alignment 1 is right and 2 is centred; any other number counts as left.
    int flags = Qt::TextSingleLine | Qt::AlignVCenter;
    if (m_alignment == 1)
        flags |= Qt::AlignRight;
    else if (m_alignment == 2)
        flags |= Qt::AlignHCenter;
    else
        flags |= Qt::AlignLeft;
    m_captionFormat = flags;
}

void krFrame::SetDisabledColors()
{
    m_disabledFrameColor = kDisabledFrameColor;
    // Resolved when the frame is made or loaded, not at each painting.
    m_disabledTextBoxColor = TranslateColor(layout::kColor3DLight);
}

// Takes over weight, slant, family and size; other attributes such as underline are not copied. A
// font sized in pixels reports a point size of -1, and then the present size stays.
void krFrame::CopyFont(const QFont &font)
{
    m_font.setBold(font.bold());
    m_font.setItalic(font.italic());
    m_font.setFamily(font.family());
    if (font.pointSizeF() > 0)
        m_font.setPointSizeF(font.pointSizeF());
}

// Gives the style its standard look. An unknown style number leaves everything untouched, the
// alignment and fill colour after the switch included.
void krFrame::ApplyStylePreset()
{
    const quint32 grey = layout::rgbColor(195, 195, 195);
    switch (m_style) {
    case XPDefault:
        m_textColor = layout::rgbColor(3, 54, 207);
        m_frameColor = grey;
        m_textBoxColor = kWhite;
        m_textBoxHeight = 22;
        break;
    case OuterWedge:
        m_textColor = kWhite;
        m_frameColor = layout::rgbColor(0, 0, 166);
        m_textBoxColor = layout::rgbColor(0, 0, 166);
        m_textBoxHeight = 22;
        break;
    case header:
    case headerline:
        m_textColor = 0;
        m_frameColor = grey;
        m_textBoxColor = kWhite;
        m_textBoxHeight = 22;
        break;
    // The text box height is left alone: for oBox paintFrame derives it from the caption, and
    // BoxOnly draws no caption.
    case oBox:
    case BoxOnly:
        m_textColor = 0;
        m_frameColor = grey;
        m_textBoxColor = kWhite;
        break;
    default:
        return;
    }
    m_alignment = 0;
    m_fillColor = TranslateColor(m_parentColor);
    SetCaptionFormat();
}

// Replaces the whole surface by one colour, so whatever was drawn on it is lost. While hidden,
// this also turns an owed Paint into a mere Fill, so a caller that needs the frame drawn has to
// call PaintFrame afterwards.
void krFrame::setSurfaceColor(quint32 oleColor)
{
    m_surfaceColor = oleColor;
    if (!isVisible()) {
        m_surfacePending = SurfacePending::Fill;
        return;
    }
    fillSurface();
}

void krFrame::fillSurface(bool refresh)
{
    // Clearing the debt first is what ends it for both kinds, since paintFrame fills the surface
    // through this method before it draws.
    m_surfacePending = SurfacePending::None;
    // The image follows the widget's size, but never drops below 1 x 1: an image without pixels is
    // null and cannot be painted on.
    if (m_surface.size() != size())
        m_surface = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_surface.fill(layout::toQColor(m_surfaceColor));
    if (refresh)
        update();
}

// Does the drawing that was put off while the frame was hidden; with nothing owed it does nothing.
// Whatever reads or draws on m_surface outside a full painting has to call it first.
void krFrame::finishSurface(bool refresh) const
{
    // Drawing what is owed changes no property: the frame reads as before.
    auto *self = const_cast<krFrame *>(this);
    if (m_surfacePending == SurfacePending::Fill)
        self->fillSurface(refresh);
    else if (m_surfacePending == SurfacePending::Paint)
        self->paintFrame(true, refresh);
}

const QImage &krFrame::surface() const
{
    finishSurface();
    return m_surface;
}

// Drawing in white with exclusive or inverts the pixels, so the same rectangle drawn a second time
// restores them exactly. This holds as long as m_captionRect is unchanged between the two calls.
void krFrame::ToggleCaptionFocusRect()
{
    // Drawing that is still owed would otherwise come later and wipe the rectangle out.
    finishSurface();
    m_focusRectShown = !m_focusRectShown;
    QPainter p(&m_surface);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(Qt::white, 0, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(m_captionRect.adjusted(0, 0, -1, -1));
    p.end();
    update();
}

// Always works out the places of caption, check box and help button, even while hidden, so
// geometry is up to date before the first showing; the surface itself then stays owed.
void krFrame::PaintFrame()
{
    const bool shown = isVisible();
    paintFrame(shown);
    if (!shown)
        m_surfacePending = SurfacePending::Paint;
}

// One pass in fixed order: measure, find the centre line, place the check box, draw the style,
// move the caption aside for icon and check box, place the help button and finally write the
// caption. Each step uses numbers from the ones before.
void krFrame::paintFrame(bool drawSurface, bool refresh)
{
    layout::ControlTrap trap(u"PaintFrame"_s, kTitle, false);
    trap.run([&] {
        trap.at(10);
        const int w = width();
        const int h = height();
        // Hidden children count as height 0 and so claim no room; a shown box of 13 counts as 14.
        const int checkH = m_showCheckbox ? even(m_check->height()) : 0;
        const int helpH = m_showHelp ? m_help->height() : 0;
        if (drawSurface)
            fillSurface(false);
        // The fill has erased the focus rectangle, or will do so when the owed drawing is done.
        m_focusRectShown = false;
        int textW = 0;
        int textH = 0;
        if (!m_caption.isEmpty()) {
            const QFontMetrics fm(m_font);
            textW = fm.horizontalAdvance(m_caption);
            textH = even(fm.height());
        }
        trap.at(20);
        // In this style the height always follows the caption, whatever was set or loaded: a text
        // height of 18 gives 29.
        if (m_style == oBox)
            m_textBoxHeight = textH + 11;
        if (m_style == oBox) {
            m_centre = m_textBoxHeight / 2.0;
        } else {
            // Half the tallest of caption, check box and help button.
            m_centre = textH / 2.0;
            // With text 12, check box 14 and help button 16 the centre goes from 6 to 7 and then
            // to 8.
            if (textH < checkH)
                m_centre = checkH / 2.0;
            if (helpH > checkH && helpH > textH)
                m_centre = helpH / 2.0;
        }
        // Right-aligned in a width of 318, the box goes to 318 - 13 * 1.6 = 297.2, so 297.
        const int checkLeft = m_alignment == 1 ? whole(w - m_check->width() * 1.6)
                                               : (m_style == headerline || m_style == oBox ? 0 : 10);
        // A centre of 9 and a height of 14 give 9 - 7 + 1 = 3.
        m_check->move(checkLeft, whole(m_centre - checkH / 2.0 + 1));
        if (m_showCheckbox)
            m_check->setEnabled(m_enabled);
        updateHelpPicture();

        trap.at(30);
        // Without the surface only the places are worked out.
        QPainter p;
        if (drawSurface)
            p.begin(&m_surface);
        // Styles without a caption leave this rectangle empty; it then reads as position 0 and
        // size 0 below.
        m_captionRect = QRect();
        drawStyle(p, w, h, textW, textH, checkH);
        int l = m_captionRect.left(), t = m_captionRect.top();
        // Right and bottom are exclusive here, which QRect::right and QRect::bottom are not; hence
        // left plus width.
        int r = l + m_captionRect.width(), b = t + m_captionRect.height();
        if ((m_style == XPDefault || m_style == headerline) && textH < checkH && textH < helpH)
            t = 1;
        if (!m_picture.isNull() && m_style != XPDefault) {
            // An icon size of 16 takes 18 pixels from the side given by m_iconAlignment. A centred
            // caption gives up the same on the other side too, so that it stays in the middle.
            const int room = m_iconSize + 2;
            if (m_iconAlignment == 0) {
                l += room;
                if (m_alignment == 2)
                    r -= room;
            } else if (m_iconAlignment == 1) {
                r -= room;
                if (m_alignment == 2)
                    l += room;
            }
        }
        // A left or right aligned caption moves as a whole: with a box height of 14, a left edge
        // of 10 goes to 26.8, so 27. A centred one is narrowed by 14 on both sides instead.
        if (m_showCheckbox) {
            if (m_alignment == 0) {
                l = whole(l + checkH * 1.2);
                r = whole(r + checkH * 1.2);
            } else if (m_alignment == 1) {
                l = whole(l - checkH * 1.2);
                r = whole(r - checkH * 1.2);
            } else if (m_alignment == 2) {
                l += checkH;
                r -= checkH;
            }
        }
        // Kept beyond this call: the focus rectangle is drawn round it later.
        m_captionRect = QRect(l, t, r - l, b - t);
        const int helpTop = whole(m_centre - helpH / 2.0);
        int helpLeft;
        // In this style the button follows the caption at a distance of its own width. Otherwise
        // it sits opposite a right-aligned caption at 16 * 0.6 = 9.6, so 10, or at the right end:
        // 318 - 25.6 gives 292.
        if (m_style == headerline)
            helpLeft = r + m_help->width();
        else if (m_alignment == 1)
            helpLeft = whole(m_help->width() * 0.6);
        else
            helpLeft = whole(w - m_help->width() * 1.6);
        m_help->move(helpLeft, helpTop);

        trap.at(40);
        const bool drawsCaption = m_style == XPDefault || m_style == OuterWedge || m_style == header
            || m_style == headerline || m_style == oBox;
        if (!m_caption.isEmpty() && drawsCaption && p.isActive()) {
            p.setFont(m_font);
            p.setPen(layout::toQColor(m_enabled ? m_textColor : layout::kColorGrayText));
            p.drawText(m_captionRect, m_captionFormat, m_caption);
        }
    });
    if (refresh)
        update();
}

// Draws the box and lines of the style and sets m_captionRect to the caption's place before
// paintFrame moves it aside for icon and check box. The order of the calls matters, since later
// shapes cover parts of earlier ones. With an inactive painter just the rectangle results.
void krFrame::drawStyle(QPainter &p, int w, int h, int textW, int textH, int checkH)
{
    const quint32 frameC = m_enabled ? m_frameColor : m_disabledFrameColor;
    const quint32 textBoxC = m_enabled ? m_textBoxColor : m_disabledTextBoxColor;
    const quint32 fillC = m_useParentFill ? TranslateColor(m_parentColor) : m_fillColor;
    const int centre = whole(m_centre);
    auto captionLTRB = [this](int l, int t, int r, int b) { m_captionRect = QRect(l, t, r - l, b - t); };
    switch (m_style) {
    case XPDefault: {
        // The box starts at the centre line, so its top edge runs behind the middle of the
        // caption.
        if (m_showFrame)
            drawRoundBox(p, m_rounded, 10, fillC, frameC, 0, centre, w - 1, h - 1, false);
        if (!m_caption.isEmpty()) {
            // For a width of 318 and a text of 60, x is 247 on the right, 128 in the centre and 8
            // on the left.
            const int x = m_alignment == 1
                ? w - textW - 11
                : (m_alignment == 2 ? whole((w - 1 - textW) / 2.0) : kCaptionMargin);
            // Cut the box's top edge behind the caption and the check box.
            drawLine(p, x, centre, whole(x + textW + 4 + checkH * 1.2), centre, fillC);
            captionLTRB(x + 2, 0, x + 2 + textW, textH);
        }
        break;
    }
    case OuterWedge: {
        const int r = m_rounded ? 10 : 0;
        int wedge = qint16(textW + 20);
        // The tab is at least 100 wide.
        if (wedge < 100)
            wedge = 100;
        const int wh = textH + 5;
        // The slanted side ends half the tab's height further right, and the tab is shortened if
        // that would reach the frame's edge. With width 318, text 300 and tab height 23, 320
        // becomes 317 - 11.5 - 9 = 296.5, so 296.
        if (wedge + wh / 2.0 >= (w - 1) - 8)
            wedge = whole((w - 1) - wh / 2.0 - 9);
        const QPolygonF poly(
            { QPointF(6, 0), QPointF(6, wh), QPointF(wedge + wh / 2.0, wh), QPointF(wedge, 0) });
        if (p.isActive()) {
            p.setPen(Qt::NoPen);
            p.setBrush(layout::toQColor(textBoxC));
            p.drawPolygon(poly, Qt::OddEvenFill);
        }
        drawRoundBox(p, m_rounded, 10, textBoxC, frameC, 0, 0, whole(wedge * 0.9), whole(wh * 1.3), false);
        // Covers the right edge of the rounded box just drawn, which would otherwise show as a
        // line inside the tab. It starts at row 1 to leave the top border alone.
        drawRoundBox(p, false, 0, textBoxC, textBoxC, whole(wedge * 0.9 - 5), 1, whole(wedge * 0.9 + 3),
            whole(wh * 1.3), false);
        drawRoundBox(p, m_rounded, 10, fillC, fillC, -1, -1, w - 1, h - 1, true);
        drawLine(p, 6, 0, wedge, 0, frameC);
        drawLine(p, wedge, 0, whole(wedge + wh / 2.0), wh, frameC);
        drawRoundBox(p, r > 0, r, fillC, frameC, 0, wh, w - 1, h - 1, false);
        // Squares off the top left corner of the body, where the tab joins it. The framed square
        // covers the rounding, and the fill that follows removes its right and bottom edges, so
        // just the left and top border remain.
        drawRoundBox(p, false, 0, fillC, frameC, 0, wh, 10, wh + 10, false);
        drawRoundBox(p, false, 0, fillC, fillC, 1, wh + 1, 10, wh + 10, false);
        captionLTRB(10, 0, wedge + 6, wh + 2);
        break;
    }
    case header: {
        const quint32 lineC = m_enabled ? layout::kColor3DDarkShadow : layout::kColorGrayText;
        drawLine(p, 0, centre, w, centre, lineC);
        drawLine(p, 0, centre + 1, w, centre + 1, kWhite);
        const quint32 back = TranslateColor(m_backColor);
        drawRoundBox(p, false, 0, back, back, 0, 0, w - 1, textH + 6, false);
        drawRoundBox(p, false, 0, back, frameC, 0, textH + 7, w - 1, h - 1, false);
        const int x = m_alignment == 1 ? w - textW - 2 : (m_alignment == 2 ? whole((w - textW) / 2.0) : 8);
        captionLTRB(x + 1, 2, x + textW + 1, textH + 3);
        break;
    }
    // No box or line belongs to this style; the caption's place is all that is set.
    case headerline: {
        const int x
            = m_alignment == 1 ? w - textW - 11 : (m_alignment == 2 ? whole((w - 1 - textW) / 2.0) : 0);
        captionLTRB(x, 0, x + textW, textH);
        break;
    }
    case oBox: {
        drawLine(p, 0, m_textBoxHeight + 1, w, m_textBoxHeight + 1, fillC);
        drawLine(p, 0, m_textBoxHeight + 2, w, m_textBoxHeight + 2, fillC);
        const int x
            = m_alignment == 1 ? w - textW - 11 : (m_alignment == 2 ? whole((w - 1 - textW) / 2.0) : 0);
        // The height is 11 more than the text's, so the gap is 5.5 and rounds to 6.
        const int y = whole((m_textBoxHeight - textH) / 2.0);
        captionLTRB(x, y, x + textW, y + textH);
        break;
    }
    case BoxOnly:
        drawRoundBox(p, m_rounded, 10, fillC, frameC, 0, 0, w - 1, h - 1, false);
        break;
    default:
        break;
    }
}

void krFrame::paintEvent(QPaintEvent *)
{
    // Called without a refresh, because an update from inside a paint event would schedule another
    // one.
    finishSurface(false);
    QPainter p(this);
    if (m_backStyle == g_Opaque) {
        p.drawImage(0, 0, m_surface);
        return;
    }
    // Transparent: what shows the surface colour lets the container show through.
    QPixmap pm = QPixmap::fromImage(m_surface);
    // The test goes by colour alone, so a box filled with the surface colour turns transparent as
    // well.
    const QRgb mask = layout::toQColor(m_surfaceColor).rgb();
    pm.setMask(QBitmap::fromImage(m_surface.createMaskFromColor(mask, Qt::MaskInColor)));
    p.drawPixmap(0, 0, pm);
}

void krFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int minW = int(layout::twipsToPixels(700));
    const int minH = int(layout::twipsToPixels(400));
    // Compared in twips, so 46 pixels (690) are too narrow and 47 (705) pass. The minimum itself
    // passes the test, so correcting the size does not repeat; the resize event it causes does the
    // painting instead of this one.
    if (width() * layout::kTwipsPerPixel < 700 || height() * layout::kTwipsPerPixel < 400) {
        resize(qMax(width(), minW), qMax(height(), minH));
        return;
    }
    PaintFrame();
}

} // namespace velmor
