#include "ui/toolkit/taskdialog.h"

#include "platform/compat/oledate.h"
#include "platform/shellhandler.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace velmor {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString applicationTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Velmor") : name;
}

qint64 steadyMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// Common buttons in the order they are placed, with the ids they close with.
struct CommonDef
{
    qint32 flag;
    qint32 id;
    QDialogButtonBox::StandardButton std;
};
const CommonDef kCommon[] = {
    { TDCBF_OK_BUTTON, 1, QDialogButtonBox::Ok },
    { TDCBF_YES_BUTTON, 6, QDialogButtonBox::Yes },
    { TDCBF_NO_BUTTON, 7, QDialogButtonBox::No },
    { TDCBF_CANCEL_BUTTON, 2, QDialogButtonBox::Cancel },
    { TDCBF_RETRY_BUTTON, 4, QDialogButtonBox::Retry },
    { TDCBF_CLOSE_BUTTON, 8, QDialogButtonBox::Close },
};

void removeId(QList<qint32> &list, qint32 id)
{
    QList<qint32> kept;
    for (qint32 v : list) {
        if (v != id)
            kept.append(v);
    }
    if (kept.isEmpty())
        kept.append(0);
    list = kept;
}

void appendId(QList<qint32> &list, qint32 id)
{
    if (list.size() == 1 && list.first() == 0)
        list[0] = id;
    else
        list.append(id);
}

bool listAny(const QList<qint32> &list)
{
    return list.size() > 1 || list.value(0) != 0;
}

// Content with <a href> links shown as links, the rest as plain text.
QString linkedHtml(const QString &text)
{
    static const QRegularExpression link(QStringLiteral("<a\\s+href\\s*=\\s*\"([^\"]*)\"\\s*>(.*?)</a>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString html;
    qsizetype at = 0;
    auto plain = [](const QString &s) {
        return s.toHtmlEscaped()
            .replace(QStringLiteral("\r\n"), QStringLiteral("<br>"))
            .replace(u'\n', QStringLiteral("<br>"));
    };
    for (auto it = link.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        html += plain(text.mid(at, m.capturedStart() - at));
        html += QStringLiteral("<a href=\"") + m.captured(1).toHtmlEscaped() + QStringLiteral("\">")
            + plain(m.captured(2)) + QStringLiteral("</a>");
        at = m.capturedEnd();
    }
    html += plain(text.mid(at));
    return html;
}

// With the library flags the values are resource ids whatever the handle flag says.
bool usesHandle(qint32 flags, qint32 handleFlag)
{
    return (flags & handleFlag) && !(flags & (TDX_SHELL32_ICONS | TDX_IMAGERES_ICONS));
}

void setIconLabel(QLabel *label, const QIcon &icon, QStyle::PixelMetric metric)
{
    const int size = QApplication::style()->pixelMetric(metric);
    label->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(size));
    label->setVisible(!icon.isNull());
}

QString shownText(QString text)
{
    // The padding makes room for the controls on Windows; the layout slots do here.
    while (text.endsWith(kCrLf) || text.endsWith(u' '))
        text.chop(text.endsWith(u' ') ? 1 : 2);
    return text;
}

void setLabelText(QLabel *label, const QString &text, bool links)
{
    if (!label)
        return;
    const QString shown = shownText(text);
    if (links) {
        label->setTextFormat(Qt::RichText);
        label->setText(linkedHtml(shown));
    } else {
        label->setTextFormat(Qt::PlainText);
        label->setText(QString(shown).replace(kCrLf, QStringLiteral("\n")));
    }
    label->setVisible(!shown.trimmed().isEmpty());
}

// Closes through our own button handling so that held buttons stay open.
class TaskDialogWindow : public QDialog
{
public:
    explicit TaskDialogWindow(QWidget *parent, std::function<bool()> cancel)
        : QDialog(parent)
        , m_cancel(std::move(cancel))
    { }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            m_cancel();
            return;
        }
        if (event->key() == Qt::Key_F1) {
            m_help();
            return;
        }
        QDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (result() == 0 && isVisible() && !m_cancel())
            event->ignore();
    }

public:
    std::function<bool()> m_cancel;
    std::function<void()> m_help = [] {};
};

// Tells when its list is about to drop down.
class TaskDialogCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> dropping;
    void showPopup() override
    {
        if (dropping)
            dropping();
        QComboBox::showPopup();
    }
};

} // namespace

cTaskDialog::cTaskDialog(QObject *parent)
    : QObject(parent)
{
    Title = applicationTitle();
    if (const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
            ? QGuiApplication::primaryScreen()
            : nullptr) {
        DPIScaleX = float(screen->logicalDotsPerInchX() / 96.0);
        DPIScaleY = float(screen->logicalDotsPerInchY() / 96.0);
    }
}

cTaskDialog::~cTaskDialog()
{
    delete m_dialog;
}

// ---------------------------------------------------------------- settings

void cTaskDialog::Init()
{
    PageIndex = 0;
    ParenthWnd = nullptr;
    Flags = 0;
    CommonButtons = 0;
    Title = applicationTitle();
    m_iconMain = 0;
    m_iconFooter = 0;
    IconReplaceGradient = 0;
    m_mainInstruction.clear();
    m_content.clear();
    DefaultButton = 0;
    DefaultRadioButton = 0;
    DefaultCustomControl = 0;
    VerifyText.clear();
    m_inputText.clear();
    m_inputAlignText = 0;
    m_expandedInfo.clear();
    m_inputCue.clear();
    m_inputPassword = false;
    InputAlign = InputAlignInFooter = InputOffsetX = InputWidth = 0;
    ComboAlign = ComboAlignInFooter = ComboOffsetX = ComboWidth = ComboHeight = 0;
    m_comboDropWidth = 0;
    SliderAlign = SliderAlignInFooter = SliderOffsetX = SliderWidth = 0;
    DateTimeAlign = DateTimeAlignInContent = DateTimeAlignInFooter = DateTimeOffsetX = DateTimeAlignInButtons
        = 0;
    DateTimeType = 0;
    SliderTickStyle = 0;
    ComboImageList.clear();
    ComboStyle = 0;
    ExpandedControlText.clear();
    CollapsedControlText.clear();
    m_footer.clear();
    Width = 0;
    ClearCustomButtons();
    ClearRadioButtons();
    m_held = { 0 };
    m_elevated = { 0 };
    m_disabled = { 0 };
    m_disabledRadio = { 0 };
    m_elevatedAny = m_disabledAny = m_disabledRadioAny = false;
    m_logoImage = QPixmap();
    m_sliderMin = 0;
    m_sliderMax = 10;
    m_sliderValue = 0;
    m_sliderFreq = 1;
    m_sliderSmall = 1;
    m_sliderLarge = 2;
    m_buttonIconSize = 16;
    m_comboInitialItem = -1;
    m_comboItems = { ComboItem {} };
    m_comboInitialState.reset();
    m_initial.reset();
    m_rangeMinOn = m_rangeMaxOn = false;
    m_checked1 = false;
    m_input = nullptr;
    m_combo = nullptr;
    m_slider = nullptr;
    m_picker1 = nullptr;
    m_picker2 = nullptr;
    m_areas[0] = m_areas[1] = m_areas[2] = false;
    m_commonIcons = QList<qint32>(6, 0);
    m_effectiveAutoclose = 0;
    m_paddingCount = 0;
    m_hyperlinkBlank = false;
    m_footerPlaceholder = false;
}

void cTaskDialog::setIconMain(qint32 icon)
{
    m_iconMain = icon;
    updateMainIcon();
}

void cTaskDialog::setIconFooter(qint32 icon)
{
    m_iconFooter = icon;
    updateFooterIcon();
}

void cTaskDialog::setMainInstruction(const QString &text)
{
    m_mainInstruction = text;
    if (m_mainLabel) {
        m_mainLabel->setText(shownText(text));
        m_mainLabel->setVisible(!shownText(text).isEmpty());
    }
}

void cTaskDialog::setContent(const QString &text)
{
    m_content = text;
    if ((Flags & TDX_INPUT) && InputAlign == 0 && !m_content.endsWith(kCrLf))
        m_content += kCrLf;
    setLabelText(m_contentLabel, m_content, Flags & TDF_ENABLE_HYPERLINKS);
}

void cTaskDialog::setExpandedInfo(const QString &text)
{
    m_expandedInfo = text;
    if (m_expandedLabel) {
        setLabelText(m_expandedLabel, text, Flags & TDF_ENABLE_HYPERLINKS);
        m_expandedLabel->setVisible(m_expanded && !text.isEmpty());
    }
}

void cTaskDialog::setFooter(const QString &text)
{
    m_footer = text;
    setLabelText(m_footerLabel, text, Flags & TDF_ENABLE_HYPERLINKS);
}

QString cTaskDialog::InputText() const
{
    return m_input ? m_input->text() : m_inputText;
}

void cTaskDialog::setInputText(const QString &text)
{
    m_inputText = text;
    if (m_input)
        m_input->setText(text);
}

void cTaskDialog::setInputBoxTextAlign(qint32 align)
{
    if (align == m_inputAlignText)
        return;
    m_inputAlignText = align;
    if (m_input)
        m_input->setAlignment(align == 1 ? Qt::AlignRight : align == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
}

void cTaskDialog::setInputIsPassword(bool on)
{
    if (on == m_inputPassword)
        return;
    m_inputPassword = on;
    if (m_input)
        m_input->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

void cTaskDialog::setInputCueBanner(const QString &text)
{
    m_inputCue = text;
    if (m_input)
        m_input->setPlaceholderText(text);
}

void cTaskDialog::setComboCueBanner(const QString &text)
{
    m_comboCue = text;
    if (m_combo && m_combo->lineEdit())
        m_combo->lineEdit()->setPlaceholderText(text);
}

void cTaskDialog::setComboDropWidth(qint32 pixels)
{
    m_comboDropWidth = pixels;
    if (m_combo && pixels > 0)
        m_combo->view()->setMinimumWidth(pixels);
}

qint32 cTaskDialog::ComboIndex() const
{
    return m_combo ? m_combo->currentIndex() : -1;
}

void cTaskDialog::setComboIndex(qint32 index)
{
    m_comboIndex = index;
    if (m_combo)
        m_combo->setCurrentIndex(index);
}

QString cTaskDialog::ComboText() const
{
    return m_combo ? m_combo->currentText() : QString();
}

void cTaskDialog::setComboText(const QString &text)
{
    if (!m_combo)
        return;
    if (m_combo->isEditable())
        m_combo->setEditText(text);
    m_resultComboText = text;
}

qint32 cTaskDialog::SliderValue() const
{
    return m_slider ? m_slider->value() : m_sliderValue;
}

void cTaskDialog::setSliderValue(qint32 value)
{
    m_sliderValue = value;
    if (m_slider)
        m_slider->setValue(value);
}

double cTaskDialog::DateTimeValue() const
{
    QDateTime first = m_picker1 ? m_picker1->dateTime() : m_buffer1;
    const QDateTime second = m_picker2 ? m_picker2->dateTime() : m_buffer2;
    if (m_picker2)
        first.setTime(second.time());
    return DateTimeToOleDate(first);
}

void cTaskDialog::setDateTimeValue(double value)
{
    const QDateTime dt = OleDateToDateTime(value);
    m_buffer1 = dt;
    m_buffer2 = dt;
    if (m_picker2)
        m_picker2->setDateTime(dt);
    if (m_picker1)
        m_picker1->setDateTime(dt);
}

qint32 cTaskDialog::checkedState(bool first, bool second, qint32 type)
{
    switch (type) {
    case 1:
    case 3:
    case 7:
        return first ? 1 : 0;
    case 5:
        return first && second ? 4 : first ? 3 : second ? 2 : 0;
    default:
        return second ? 1 : 0;
    }
}

void cTaskDialog::readPickers()
{
    // A picker that does not exist reads as checked.
    if (m_picker1) {
        m_buffer1 = m_picker1->dateTime();
        m_checked1 = !m_pickerCheck1 || m_pickerCheck1->isChecked();
    }
    if (m_picker2) {
        m_buffer2 = m_picker2->dateTime();
        m_checked2 = !m_pickerCheck2 || m_pickerCheck2->isChecked();
    }
}

qint32 cTaskDialog::DateTimeChecked() const
{
    const bool first = !m_picker1 || !m_pickerCheck1 || m_pickerCheck1->isChecked();
    const bool second = !m_picker2 || !m_pickerCheck2 || m_pickerCheck2->isChecked();
    return checkedState(first, second);
}

void cTaskDialog::setDateTimeChecked(qint32 state)
{
    readPickers();
    if (DateTimeType == 5) {
        if (state != 0 && state != 2 && state != 3 && state != 4)
            return;
        m_checked1 = state == 4 || state == 3;
        m_checked2 = state == 4 || state == 2;
        if (m_pickerCheck1)
            m_pickerCheck1->setChecked(m_checked1);
        if (m_pickerCheck2)
            m_pickerCheck2->setChecked(m_checked2);
        return;
    }
    if (state != 0 && state != 1)
        return;
    m_checked1 = state == 1;
    QCheckBox *box = DateTimeType == 6 ? m_pickerCheck2 : m_pickerCheck1;
    if (box)
        box->setChecked(m_checked1);
}

double cTaskDialog::ResultDateTime() const
{
    QDateTime first = m_buffer1;
    if (DateTimeType >= 4 && DateTimeType <= 7)
        first.setTime(m_buffer2.time());
    else if (DateTimeType == 2 || DateTimeType == 3)
        return DateTimeToOleDate(QDateTime(QDate(1899, 12, 30), first.time()));
    else
        first.setTime(QTime(0, 0));
    return DateTimeToOleDate(first);
}

// ---------------------------------------------------------------- lists

void cTaskDialog::AddCustomButton(qint32 id, const QString &text, qint32 icon)
{
    m_custom.append(Button { id, text, icon });
}

void cTaskDialog::GetCustomButtons(QList<qint32> &ids, QStringList &texts) const
{
    ids.clear();
    texts.clear();
    for (const Button &b : m_custom) {
        ids.append(b.id);
        texts.append(b.text);
    }
}

void cTaskDialog::ClearCustomButtons()
{
    m_custom.clear();
    m_splitButton = 0;
}

void cTaskDialog::AddRadioButton(qint32 id, const QString &text)
{
    m_radio.append(Button { id, text, 0 });
}

void cTaskDialog::GetRadioButtons(QList<qint32> &ids, QStringList &texts) const
{
    ids.clear();
    texts.clear();
    for (const Button &b : m_radio) {
        ids.append(b.id);
        texts.append(b.text);
    }
}

void cTaskDialog::ClearRadioButtons()
{
    m_radio.clear();
}

void cTaskDialog::SetCommonButtonIcon(qint32 button, qint32 icon)
{
    for (int i = 0; i < 6; ++i) {
        // The icon slots run OK, Yes, No, Cancel, Retry, Close.
        static const qint32 order[] = { 1, 2, 4, 8, 16, 32 };
        if (order[i] == button)
            m_commonIcons[i] = icon;
    }
}

void cTaskDialog::SetButtonHold(qint32 id)
{
    appendId(m_held, id);
}

void cTaskDialog::ReleaseButtonHold(qint32 id)
{
    removeId(m_held, id);
}

void cTaskDialog::EnableButton(qint32 id, qint32 enable)
{
    if (m_dialog) {
        if (QPushButton *b = buttonById(id))
            b->setEnabled(enable != 0);
        return;
    }
    if (enable == 0)
        appendId(m_disabled, id);
    else
        removeId(m_disabled, id);
    m_disabledAny = listAny(m_disabled);
}

void cTaskDialog::EnableRadioButton(qint32 id, qint32 enable)
{
    if (m_dialog) {
        for (const auto &r : m_radioWidgets) {
            if (r.first == id && r.second)
                r.second->setEnabled(enable != 0);
        }
        return;
    }
    if (enable == 0)
        appendId(m_disabledRadio, id);
    else
        removeId(m_disabledRadio, id);
    m_disabledRadioAny = listAny(m_disabledRadio);
}

void cTaskDialog::SetButtonElevated(qint32 id, qint32 state)
{
    if (m_dialog) {
        if (QPushButton *b = buttonById(id))
            b->setIcon(state ? QApplication::style()->standardIcon(QStyle::SP_VistaShield) : QIcon());
        return;
    }
    if (state != 0)
        appendId(m_elevated, id);
    else
        removeId(m_elevated, id);
    m_elevatedAny = listAny(m_elevated);
}

QList<qint32> cTaskDialog::zzGetButtonElevated(bool &any) const
{
    any = m_elevatedAny;
    return m_elevated;
}

void cTaskDialog::ComboAddItem(const QString &text, qint32 image, qint32 overlay)
{
    if (m_comboItems.size() >= 1 && m_comboItems.first().text.isEmpty() && m_comboItems.size() == 1)
        m_comboItems[0] = ComboItem { text, image, overlay };
    else
        m_comboItems.append(ComboItem { text, image, overlay });
    if (m_combo)
        m_combo->addItem(ComboImageList.value(image), text);
}

qint32 cTaskDialog::zzComboGetItemData(
    QStringList &texts, QList<qint32> &images, QList<qint32> &overlays) const
{
    texts.clear();
    images.clear();
    overlays.clear();
    for (const ComboItem &item : m_comboItems) {
        texts.append(item.text);
        images.append(item.image);
        overlays.append(item.overlay);
    }
    return qint32(m_comboItems.size()) - 1;
}

void cTaskDialog::ComboSetInitialState(const QString &text, qint32 image, qint32 overlay)
{
    m_comboInitialState = ComboItem { text, image, overlay };
}

void cTaskDialog::ComboSetCurrentState(const QString &text, qint32 image, qint32 overlay)
{
    Q_UNUSED(overlay)
    if (!m_combo)
        return;
    if (!text.isEmpty() && m_combo->isEditable())
        m_combo->setEditText(text);
    if (m_combo->currentIndex() >= 0)
        m_combo->setItemIcon(m_combo->currentIndex(), ComboImageList.value(image));
}

void cTaskDialog::DateTimeSetInitial(double value)
{
    m_initial = OleDateToDateTime(value);
}

void cTaskDialog::DateTimeSetRange(bool enableMin, bool enableMax, double min, double max)
{
    m_rangeMinOn = enableMin;
    m_rangeMaxOn = enableMax;
    m_rangeMin = OleDateToDateTime(min);
    m_rangeMax = OleDateToDateTime(max);
    for (QDateTimeEdit *p : { m_picker1.data(), m_picker2.data() }) {
        if (!p)
            continue;
        if (enableMin)
            p->setMinimumDateTime(m_rangeMin);
        if (enableMax)
            p->setMaximumDateTime(m_rangeMax);
    }
}

void cTaskDialog::SliderSetRange(qint32 min, qint32 max, qint32 tickFrequency)
{
    m_sliderMin = min;
    m_sliderMax = max;
    m_sliderFreq = tickFrequency;
    if (m_slider) {
        m_slider->setRange(min, max);
        if (tickFrequency != 0)
            m_slider->setTickInterval(tickFrequency);
    }
}

void cTaskDialog::SliderSetChangeValues(qint32 small, qint32 large)
{
    m_sliderSmall = small;
    m_sliderLarge = large;
    if (m_slider) {
        m_slider->setSingleStep(small);
        m_slider->setPageStep(large);
    }
}

void cTaskDialog::SetLogoImage(const QPixmap &image, qint32 position, qint32 offsetX, qint32 offsetY)
{
    m_logoImage = image;
    m_logoPosition = position;
    m_logoX = offsetX;
    m_logoY = offsetY;
}

// ---------------------------------------------------------------- showing

bool cTaskDialog::anyExtraBit(qint32 flags) const
{
    return flags & (TDX_INPUT | TDX_COMBO | TDX_SLIDER | TDX_DATETIME);
}

cTaskDialog::PageConfig cTaskDialog::configFromThis() const
{
    PageConfig p;
    p.flags = Flags;
    p.commonButtons = CommonButtons;
    p.title = Title;
    p.mainInstruction = m_mainInstruction;
    p.content = m_content;
    p.verifyText = VerifyText;
    p.expandedInfo = m_expandedInfo;
    p.expandedControlText = ExpandedControlText;
    p.collapsedControlText = CollapsedControlText;
    p.footer = m_footer;
    p.defaultButton = DefaultButton;
    p.defaultRadio = DefaultRadioButton;
    p.custom = m_custom;
    p.radio = m_radio;
    p.iconMain = m_iconMain;
    p.iconFooter = m_iconFooter;
    p.iconMainHandle = IconMainHandle;
    p.iconFooterHandle = IconFooterHandle;
    return p;
}

void cTaskDialog::padPage(PageConfig &page, bool navigating)
{
    // Footer placeholder: a footer-aligned control needs a footer area.
    const bool footerControl = ((page.flags & TDX_INPUT) && InputAlign == 2)
        || ((page.flags & TDX_COMBO) && ComboAlign == 2) || ((page.flags & TDX_SLIDER) && SliderAlign == 2)
        || ((page.flags & TDX_DATETIME) && DateTimeAlign == 2);
    if (footerControl && page.footer.isEmpty())
        page.footer = QStringLiteral("$input");
    if (page.footer == QStringLiteral("$input")) {
        m_footerPlaceholder = true;
        page.footer = QStringLiteral(" ");
    }

    const bool contentControl = ((page.flags & TDX_INPUT) && InputAlign == 0)
        || ((page.flags & TDX_COMBO) && ComboAlign == 0) || ((page.flags & TDX_SLIDER) && SliderAlign == 0)
        || ((page.flags & TDX_DATETIME) && DateTimeAlign == 0);
    if (contentControl) {
        if (!page.content.isEmpty()) {
            if (!page.content.endsWith(kCrLf + kCrLf + QLatin1Char(' '))) {
                page.content += kCrLf + kCrLf;
                const bool links = page.flags & TDF_ENABLE_HYPERLINKS;
                if (links && (navigating || page.content.toLower().contains(QStringLiteral("<a href")))) {
                    page.content += QLatin1Char(' ');
                    if (!navigating)
                        m_hyperlinkBlank = true;
                }
                m_paddingCount = 2;
            }
        } else if (!page.mainInstruction.endsWith(kCrLf)) {
            page.mainInstruction += kCrLf;
        }
        if (!page.expandedInfo.isEmpty()) {
            if (!page.expandedInfo.endsWith(kCrLf))
                page.expandedInfo += kCrLf;
            if (!page.expandedInfo.endsWith(kCrLf + kCrLf))
                page.expandedInfo += kCrLf;
        }
    }

    if (page.flags & TDF_CALLBACK_TIMER) {
        m_timerEvents = true;
    } else if (!navigating) {
        m_timerEvents = false;
    }
    if (!(page.flags & TDF_CALLBACK_TIMER)
        && ((anyExtraBit(page.flags) && !page.expandedInfo.isEmpty()
                && !(page.flags & TDF_EXPAND_FOOTER_AREA))
            || m_effectiveAutoclose > 0))
        page.flags |= TDF_CALLBACK_TIMER;
}

QIcon cTaskDialog::stockIcon(qint32 value, bool handleFlag, const QIcon &handle) const
{
    if (handleFlag)
        return handle;
    QStyle *style = QApplication::style();
    // Resource ids of the system libraries have no counterpart: no icon.
    switch (qint16(value & 0xFFFF)) {
    case TD_WARNING_ICON:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case TD_ERROR_ICON:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case TD_INFORMATION_ICON:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case TD_SHIELD_ICON:
        return style->standardIcon(QStyle::SP_VistaShield);
    default:
        return {};
    }
}

void cTaskDialog::updateMainIcon()
{
    if (!m_mainIconLabel)
        return;
    setIconLabel(m_mainIconLabel,
        stockIcon(m_iconMain, usesHandle(Flags, TDF_USE_HICON_MAIN), IconMainHandle),
        QStyle::PM_MessageBoxIconSize);
}

void cTaskDialog::updateFooterIcon()
{
    if (!m_footerIconLabel)
        return;
    setIconLabel(m_footerIconLabel,
        stockIcon(m_iconFooter, usesHandle(Flags, TDF_USE_HICON_FOOTER), IconFooterHandle),
        QStyle::PM_SmallIconSize);
}

QProgressBar *cTaskDialog::hWndProgress() const
{
    return m_progress;
}

QPushButton *cTaskDialog::buttonById(qint32 id) const
{
    for (const auto &b : m_buttons) {
        if (b.first == id && b.second)
            return b.second;
    }
    return nullptr;
}

qint32 cTaskDialog::areaOf(const QWidget *control) const
{
    if (!control)
        return -1;
    for (int a = 0; a < 3; ++a) {
        if (m_slots[a] && m_slots[a]->indexOf(const_cast<QWidget *>(control)) >= 0)
            return a;
        if (m_slots[a]) {
            for (int i = 0; i < m_slots[a]->count(); ++i) {
                QWidget *w = m_slots[a]->itemAt(i)->widget();
                if (w && w->isAncestorOf(control))
                    return a;
            }
        }
    }
    return -1;
}

bool cTaskDialog::claimArea(qint32 area)
{
    if (area < 0 || area > 2 || m_areas[area])
        return false;
    m_areas[area] = true;
    return true;
}

QBoxLayout *cTaskDialog::slotFor(qint32 area) const
{
    return area >= 0 && area <= 2 ? m_slots[area] : nullptr;
}

void cTaskDialog::buildPage(const PageConfig &page)
{
    delete m_page;
    m_buttons.clear();
    m_radioWidgets.clear();
    m_expanded = (page.flags & TDF_EXPANDED_BY_DEFAULT) && !page.expandedInfo.isEmpty();

    auto *pageWidget = new QWidget(m_dialog);
    m_page = pageWidget;
    m_dialog->layout()->addWidget(pageWidget);
    auto *outer = new QVBoxLayout(pageWidget);
    const bool links = page.flags & TDF_ENABLE_HYPERLINKS;

    // Icon, main instruction, content, content slot.
    auto *top = new QHBoxLayout;
    outer->addLayout(top);
    m_mainIconLabel = new QLabel(pageWidget);
    m_mainIconLabel->setAlignment(Qt::AlignTop);
    top->addWidget(m_mainIconLabel);
    auto *texts = new QVBoxLayout;
    top->addLayout(texts, 1);
    m_mainLabel = new QLabel(pageWidget);
    QFont bold = m_mainLabel->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_mainLabel->setFont(bold);
    m_mainLabel->setWordWrap(true);
    m_mainLabel->setTextFormat(Qt::PlainText);
    m_mainLabel->setText(shownText(page.mainInstruction));
    m_mainLabel->setVisible(!shownText(page.mainInstruction).isEmpty());
    texts->addWidget(m_mainLabel);
    m_contentLabel = new QLabel(pageWidget);
    m_contentLabel->setWordWrap(true);
    setLabelText(m_contentLabel, page.content, links);
    texts->addWidget(m_contentLabel);
    m_expandedLabel = new QLabel(pageWidget);
    m_expandedLabel->setWordWrap(true);
    setLabelText(m_expandedLabel, page.expandedInfo, links);
    if (!(page.flags & TDF_EXPAND_FOOTER_AREA))
        texts->addWidget(m_expandedLabel);
    m_expandedLabel->setVisible(m_expanded);
    m_slots[AreaContent] = new QVBoxLayout;
    texts->addLayout(m_slots[AreaContent]);
    if (page.flags & (TDF_SHOW_PROGRESS_BAR | TDF_SHOW_MARQUEE_PROGRESS_BAR)) {
        m_progress = new QProgressBar(pageWidget);
        m_progress->setTextVisible(false);
        if (page.flags & TDF_SHOW_MARQUEE_PROGRESS_BAR)
            m_progress->setRange(0, 0);
        else
            m_progress->setRange(0, 100);
        texts->addWidget(m_progress);
    }
    // Radio buttons.
    auto *radios = new QButtonGroup(pageWidget);
    for (const Button &r : page.radio) {
        auto *rb = new QRadioButton(r.text, pageWidget);
        texts->addWidget(rb);
        radios->addButton(rb, r.id);
        m_radioWidgets.append({ r.id, rb });
        if (r.id == page.defaultRadio || (page.defaultRadio == 0 && m_radioWidgets.size() == 1)) {
            rb->setChecked(true);
            m_resultRad = r.id;
        }
        connect(rb, &QRadioButton::clicked, this, [this, id = r.id] {
            m_resultRad = id;
            emit RadioButtonClick(id);
        });
    }
    // Command links take the custom buttons.
    const bool commandLinks = page.flags & (TDF_USE_COMMAND_LINKS | TDF_USE_COMMAND_LINKS_NO_ICON);
    auto addButton = [&](qint32 id, QPushButton *b) {
        m_buttons.append({ id, b });
        connect(b, &QPushButton::clicked, this, [this, id] { onButton(id); });
        if (id == page.defaultButton)
            b->setDefault(true);
    };
    if (commandLinks) {
        for (const Button &c : page.custom) {
            auto *link = new QCommandLinkButton(c.text, pageWidget);
            if (page.flags & TDF_USE_COMMAND_LINKS_NO_ICON)
                link->setIcon(QIcon());
            texts->addWidget(link);
            addButton(c.id, link);
        }
    }
    // Logo at the top right.
    if (!m_logoImage.isNull() && m_logoPosition == 0) {
        m_logo = new QLabel(pageWidget);
        m_logo->setPixmap(m_logoImage);
        m_logo->setContentsMargins(0, m_logoY, m_logoX, 0);
        m_logo->setAlignment(Qt::AlignTop | Qt::AlignRight);
        top->addWidget(m_logo);
    }

    // Buttons row: verification or expando, the buttons-row slot, the buttons.
    auto *row = new QHBoxLayout;
    outer->addLayout(row);
    if (!m_logoImage.isNull() && m_logoPosition == 1) {
        m_logo = new QLabel(pageWidget);
        m_logo->setPixmap(m_logoImage);
        m_logo->setContentsMargins(m_logoX, m_logoY, 0, 0);
        row->addWidget(m_logo);
    }
    if (!page.expandedInfo.isEmpty()) {
        m_expando = new QPushButton(pageWidget);
        m_expando->setFlat(true);
        const QString collapsed
            = page.collapsedControlText.isEmpty() ? tr("Show details") : page.collapsedControlText;
        const QString expanded
            = page.expandedControlText.isEmpty() ? tr("Hide details") : page.expandedControlText;
        m_expando->setText(m_expanded ? expanded : collapsed);
        connect(m_expando, &QPushButton::clicked, this, [this, collapsed, expanded] {
            m_expanded = !m_expanded;
            m_expando->setText(m_expanded ? expanded : collapsed);
            onExpando();
        });
        row->addWidget(m_expando);
    }
    if (!page.verifyText.isEmpty()) {
        m_verify = new QCheckBox(page.verifyText, pageWidget);
        m_verify->setChecked(page.flags & TDF_VERIFICATION_FLAG_CHECKED);
        m_resultVerify = m_verify->isChecked() ? 1 : 0;
        connect(m_verify, &QCheckBox::toggled, this, [this](bool on) {
            m_resultVerify = on ? 1 : 0;
            emit VerificationClicked(m_resultVerify);
        });
        row->addWidget(m_verify);
    }
    m_slots[AreaButtons] = new QHBoxLayout;
    row->addLayout(m_slots[AreaButtons], 1);
    if (!commandLinks) {
        for (const Button &c : page.custom) {
            auto *b = new QPushButton(c.text, pageWidget);
            row->addWidget(b);
            addButton(c.id, b);
            if (c.id == m_splitButton) {
                auto *menuArrow = new QPushButton(QStringLiteral("\u25BE"), pageWidget);
                menuArrow->setMaximumWidth(menuArrow->sizeHint().height());
                row->addWidget(menuArrow);
                connect(menuArrow, &QPushButton::clicked, this, [this, b] { emit DropdownButtonClicked(b); });
            }
        }
    }
    qint32 common = page.commonButtons;
    if (common == 0 && page.custom.isEmpty())
        common = TDCBF_OK_BUTTON;
    for (const CommonDef &d : kCommon) {
        if (!(common & d.flag))
            continue;
        QDialogButtonBox names;
        auto *b = new QPushButton(names.addButton(d.std)->text(), pageWidget);
        row->addWidget(b);
        addButton(d.id, b);
    }

    // Footer with its icon and slot.
    auto *footer = new QHBoxLayout;
    outer->addLayout(footer);
    m_footerIconLabel = new QLabel(pageWidget);
    footer->addWidget(m_footerIconLabel);
    m_footerLabel = new QLabel(pageWidget);
    m_footerLabel->setWordWrap(true);
    setLabelText(m_footerLabel, page.footer, links);
    footer->addWidget(m_footerLabel, 1);
    m_slots[AreaFooter] = new QHBoxLayout;
    footer->addLayout(m_slots[AreaFooter]);
    if (page.flags & TDF_EXPAND_FOOTER_AREA)
        outer->addWidget(m_expandedLabel);
    if (links) {
        for (QLabel *l : { m_contentLabel.data(), m_expandedLabel.data(), m_footerLabel.data() }) {
            connect(l, &QLabel::linkActivated, this, [this](const QString &t) {
                if ((Flags & TDX_OPEN_LINKS))
                    if (ShellHandler *shell = CurrentShellHandler())
                        shell->openUrl(QUrl(t));
                emit HyperlinkClick(t);
            });
        }
    }

    m_dialog->setWindowTitle(page.title.isEmpty() ? applicationTitle() : page.title);
    setIconLabel(m_mainIconLabel,
        stockIcon(page.iconMain, usesHandle(page.flags, TDF_USE_HICON_MAIN), page.iconMainHandle),
        QStyle::PM_MessageBoxIconSize);
    setIconLabel(m_footerIconLabel,
        stockIcon(page.iconFooter, usesHandle(page.flags, TDF_USE_HICON_FOOTER), page.iconFooterHandle),
        QStyle::PM_SmallIconSize);
    if (Width > 0)
        m_dialog->setMinimumWidth(Width * 3 / 2); // dialog units are about 1.5 px at 96 dpi
}

void cTaskDialog::createExtraControls(const PageConfig &page)
{
    m_startMs = steadyMs();
    m_input = nullptr;
    m_combo = nullptr;
    m_picker1 = nullptr;
    m_picker2 = nullptr;
    m_slider = nullptr;
    if (!page.expandedInfo.isEmpty() || !page.verifyText.isEmpty())
        m_areas[AreaButtons] = true;
    QWidget *parent = m_page;

    auto place = [&](QWidget *w, qint32 area, qint32 footerAlign, qint32 width) {
        QBoxLayout *slot = slotFor(area);
        if (width > 0)
            w->setFixedWidth(width);
        if (area == AreaFooter && footerAlign > 0)
            slot->addStretch();
        slot->addWidget(w, width == -1 || area != AreaFooter ? 1 : 0);
        if (area == AreaFooter && footerAlign == 1)
            slot->addStretch();
        if (area == AreaFooter && m_footer.isEmpty() && m_footerLabel)
            m_footerLabel->setText(QStringLiteral(" "));
    };

    if (page.flags & TDX_INPUT) {
        m_extraRequested = true;
        if (claimArea(InputAlign)) {
            m_input = new QLineEdit(parent);
            m_input->setObjectName(QStringLiteral("TaskDialogInput"));
            m_input->setAlignment(m_inputAlignText == 1 ? Qt::AlignRight
                    : m_inputAlignText == 2             ? Qt::AlignHCenter
                                                        : Qt::AlignLeft);
            m_input->setEchoMode(m_inputPassword ? QLineEdit::Password : QLineEdit::Normal);
            m_input->setPlaceholderText(m_inputCue);
            if (!m_inputText.isEmpty()) {
                m_input->setText(m_inputText);
                m_input->selectAll();
            }
            connect(
                m_input, &QLineEdit::textChanged, this, [this](const QString &t) { emit InputBoxChange(t); });
            place(m_input, InputAlign, InputAlignInFooter, InputWidth);
        }
    }
    if (page.flags & TDX_COMBO) {
        m_extraRequested = true;
        if (claimArea(ComboAlign)) {
            auto *combo = new TaskDialogCombo(parent);
            combo->dropping = [this] { emit ComboDropdown(); };
            m_combo = combo;
            m_combo->setEditable(ComboStyle == 0);
            for (const ComboItem &item : m_comboItems)
                m_combo->addItem(ComboImageList.value(item.image), item.text);
            if (m_comboInitialState && m_combo->isEditable())
                m_combo->setEditText(m_comboInitialState->text);
            m_combo->setCurrentIndex(m_comboInitialItem);
            if (m_comboDropWidth > 0)
                m_combo->view()->setMinimumWidth(m_comboDropWidth);
            if (m_combo->lineEdit() && !m_comboCue.isEmpty())
                m_combo->lineEdit()->setPlaceholderText(m_comboCue);
            connect(
                m_combo, &QComboBox::currentIndexChanged, this, [this](int i) { emit ComboItemChanged(i); });
            place(m_combo, ComboAlign, ComboAlignInFooter, ComboWidth);
        }
    }
    if (page.flags & TDX_DATETIME) {
        m_extraRequested = true;
        // The buttons row takes the pickers even when occupied.
        const bool ok
            = DateTimeAlign == AreaButtons ? (m_areas[AreaButtons] = true) : claimArea(DateTimeAlign);
        if (ok) {
            auto *box = new QWidget(parent);
            auto *lay = new QHBoxLayout(box);
            lay->setContentsMargins(DateTimeOffsetX > 0 ? DateTimeOffsetX : 0, 0, 0, 0);
            const qint32 t = DateTimeType;
            const bool firstIsTime = t == 2 || t == 3;
            const bool firstCheck = t == 1 || t == 3 || t == 5 || t == 7;
            const bool twoPickers = t >= 4 && t <= 7;
            const bool secondCheck = t == 5 || t == 6;
            auto makePicker = [&](bool time, bool check, QPointer<QCheckBox> &checkBox) {
                auto *p = new QDateTimeEdit(box);
                p->setCalendarPopup(!time);
                p->setDisplayFormat(time ? QLocale().timeFormat(QLocale::ShortFormat)
                            + (QLocale().timeFormat(QLocale::ShortFormat).contains(u's')
                                    ? QString()
                                    : QStringLiteral(":ss"))
                                         : QLocale().dateFormat(QLocale::ShortFormat));
                if (check) {
                    checkBox = new QCheckBox(box);
                    lay->addWidget(checkBox);
                    connect(checkBox, &QCheckBox::toggled, p, &QWidget::setEnabled);
                    connect(checkBox, &QCheckBox::toggled, this,
                        [this] { emit DateTimeChange(DateTimeValue(), DateTimeChecked()); });
                }
                lay->addWidget(p);
                connect(p, &QDateTimeEdit::dateTimeChanged, this,
                    [this] { emit DateTimeChange(DateTimeValue(), DateTimeChecked()); });
                return p;
            };
            m_picker1 = makePicker(firstIsTime, firstCheck, m_pickerCheck1);
            if (twoPickers)
                m_picker2 = makePicker(true, secondCheck, m_pickerCheck2);
            for (QDateTimeEdit *p : { m_picker1.data(), m_picker2.data() }) {
                if (!p)
                    continue;
                if (m_rangeMinOn)
                    p->setMinimumDateTime(m_rangeMin);
                if (m_rangeMaxOn)
                    p->setMaximumDateTime(m_rangeMax);
                p->setDateTime(m_initial ? *m_initial : QDateTime::currentDateTime());
            }
            auto setChecked = [](QCheckBox *c, QDateTimeEdit *p, bool on) {
                if (c) {
                    c->setChecked(on);
                    p->setEnabled(on);
                }
            };
            if (firstCheck)
                setChecked(m_pickerCheck1, m_picker1, m_checked1);
            if (t == 5)
                setChecked(m_pickerCheck2, m_picker2, m_checked2);
            if (t == 6)
                setChecked(m_pickerCheck2, m_picker2, m_checked1);
            lay->addStretch();
            const qint32 align = DateTimeAlign == AreaFooter ? DateTimeAlignInFooter
                : DateTimeAlign == AreaButtons               ? DateTimeAlignInButtons
                                                             : DateTimeAlignInContent;
            place(box, DateTimeAlign, align, 0);
        }
    }
    if (page.flags & TDX_SLIDER) {
        m_extraRequested = true;
        if (claimArea(SliderAlign)) {
            m_slider = new QSlider(Qt::Horizontal, parent);
            m_slider->setObjectName(QStringLiteral("Slider"));
            m_slider->setRange(m_sliderMin, m_sliderMax);
            m_slider->setTickInterval(m_sliderFreq);
            m_slider->setSingleStep(m_sliderSmall);
            m_slider->setPageStep(m_sliderLarge);
            m_slider->setValue(m_sliderValue);
            m_slider->setTickPosition(SliderTickStyle == 1 ? QSlider::TicksAbove
                    : SliderTickStyle == 2                 ? QSlider::TicksBothSides
                    : SliderTickStyle == 3                 ? QSlider::NoTicks
                                                           : QSlider::TicksBelow);
            connect(m_slider, &QSlider::valueChanged, this, [this](int v) { emit SliderChange(v); });
            place(m_slider, SliderAlign, SliderAlignInFooter, SliderWidth > 0 ? qMax(10, SliderWidth) : 0);
        }
    }
    if (m_extraRequested)
        focusDefaultControl();
}

void cTaskDialog::focusDefaultControl()
{
    QWidget *controls[4] = { m_input, m_combo, m_picker1, m_slider };
    const qint32 bits[4] = { TDX_INPUT, TDX_COMBO, TDX_DATETIME, TDX_SLIDER };
    if (DefaultCustomControl >= 1 && DefaultCustomControl <= 4) {
        if (QWidget *w = controls[DefaultCustomControl - 1])
            w->setFocus();
        return;
    }
    if (DefaultCustomControl > 4)
        return;
    for (int area = 0; area < 3; ++area) {
        for (int i = 0; i < 4; ++i) {
            if ((Flags & bits[i]) && controls[i] && areaOf(controls[i]) == area) {
                controls[i]->setFocus();
                return;
            }
        }
    }
}

void cTaskDialog::applyButtonStates()
{
    if (m_elevatedAny) {
        for (qint32 id : m_elevated) {
            if (QPushButton *b = buttonById(id))
                b->setIcon(QApplication::style()->standardIcon(QStyle::SP_VistaShield));
        }
    }
    if (m_disabledAny) {
        for (qint32 id : m_disabled) {
            if (QPushButton *b = buttonById(id))
                b->setEnabled(false);
        }
    }
    if (m_disabledRadioAny) {
        for (const auto &r : m_radioWidgets) {
            if (m_disabledRadio.contains(r.first) && r.second)
                r.second->setEnabled(false);
        }
    }
}

void cTaskDialog::onButton(qint32 id)
{
    const bool held = m_held.contains(id) && id != 0;
    emit ButtonClick(id);
    if (held || !m_dialog)
        return;
    m_resultMain = id;
    m_closing = true;
    m_dialog->done(id);
}

void cTaskDialog::onExpando()
{
    if (anyExtraBit(Flags) && !(Flags & TDF_EXPAND_FOOTER_AREA) && m_paddingCount == 2) {
        QString text = m_content;
        if (m_expanded) {
            text.chop(qMin<qsizetype>(4, text.size()));
        } else {
            text += kCrLf + kCrLf;
            if (Flags & TDF_ENABLE_HYPERLINKS)
                text += QLatin1Char(' ');
        }
        setContent(text);
    }
    if (m_expandedLabel)
        m_expandedLabel->setVisible(m_expanded);
    emit ExpandButtonClicked(m_expanded ? 1 : 0);
}

void cTaskDialog::readResults()
{
    if (m_input)
        m_inputText = m_input->text();
    if (m_combo) {
        m_resultComboText = m_combo->currentText();
        m_comboIndex = m_combo->currentIndex();
    }
    readPickers();
    if (m_slider)
        m_sliderValue = m_slider->value();
}

void cTaskDialog::timerTick()
{
    if (!m_dialog)
        return;
    const qint64 now = steadyMs();
    m_lastTickMs = now;
    const qint64 s = (now - m_startMs) / 1000;
    if (m_effectiveAutoclose > 0 && s > m_effectiveAutoclose) {
        emit AutoClose();
        CloseDialog();
        return;
    }
    AutocloseTime = qint32(m_effectiveAutoclose - s);
    if (m_timerEvents) {
        emit Timer(qint32(now - m_startMs));
        if (m_resetTimer) {
            m_resetTimer = false;
            m_startMs = now;
        }
    }
}

bool cTaskDialog::ShowDialog()
{
    if (m_dialog)
        return false;
    m_effectiveAutoclose = AutocloseTime;
    PageConfig page = configFromThis();
    padPage(page, false);
    // The padded texts are this object's own.
    m_footer = page.footer;
    m_content = page.content;
    m_mainInstruction = page.mainInstruction;
    m_expandedInfo = page.expandedInfo;
    Flags = page.flags;
    m_resultComboText.clear();
    m_comboIndex = -1;
    m_resultMain = 0;
    m_resultRad = 0;
    m_resultVerify = 0;
    m_closing = false;

    auto *dialog = new TaskDialogWindow(ParenthWnd, [this] {
        const bool canCancel
            = (CommonButtons & TDCBF_CANCEL_BUTTON) || (Flags & TDF_ALLOW_DIALOG_CANCELLATION);
        if (canCancel)
            onButton(2);
        return canCancel;
    });
    dialog->m_help = [this] { emit Help(); };
    m_dialog = dialog;
    auto *lay = new QVBoxLayout(dialog);
    lay->setContentsMargins(0, 0, 0, 0);
    m_areas[0] = m_areas[1] = m_areas[2] = false;
    m_extraRequested = false;
    buildPage(page);
    applyButtonStates();
    createExtraControls(page);
    emit DialogCreated(dialog);
    if (Flags & TDX_REPLACE_MAIN_ICON)
        setIconMain(m_iconMain);
    emit DialogConstucted(dialog);

    m_timer = new QTimer(dialog);
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &cTaskDialog::timerTick);
    if (Flags & TDF_CALLBACK_TIMER)
        m_timer->start();

    dialog->exec();
    readResults();
    emit DialogDestroyed();
    delete dialog;
    m_timer = nullptr;
    // The controls went with the dialog; the QPointers read null from here on.
    return m_resultMain != 0;
}

qint32 cTaskDialog::NavigatePage(cTaskDialog &page)
{
    if (!m_dialog)
        return 0;
    PageConfig config = page.configFromThis();
    padPage(config, true);
    if (config.flags & TDF_CALLBACK_TIMER && m_timer && !m_timer->isActive())
        m_timer->start();
    m_areas[0] = m_areas[1] = m_areas[2] = false;

    PageIndex = page.PageIndex;
    Flags = config.flags;
    InputAlign = page.InputAlign;
    InputAlignInFooter = page.InputAlignInFooter;
    m_inputAlignText = page.m_inputAlignText;
    m_inputCue = page.m_inputCue;
    m_inputPassword = page.m_inputPassword;
    InputOffsetX = page.InputOffsetX;
    m_inputText = page.m_inputText;
    InputWidth = page.InputWidth;
    AutocloseTime = page.AutocloseTime;
    ComboAlign = page.ComboAlign;
    ComboAlignInFooter = page.ComboAlignInFooter;
    m_comboCue = page.m_comboCue;
    m_comboDropWidth = page.m_comboDropWidth;
    ComboHeight = page.ComboHeight;
    ComboImageList = page.ComboImageList;
    m_comboIndex = page.m_comboIndex;
    ComboOffsetX = page.ComboOffsetX;
    ComboStyle = page.ComboStyle;
    m_comboItems = page.m_comboItems;
    m_comboInitialItem = page.m_comboInitialItem;
    m_comboInitialState = page.m_comboInitialState;
    DateTimeAlign = page.DateTimeAlign;
    DateTimeAlignInButtons = page.DateTimeAlignInButtons;
    DateTimeAlignInContent = page.DateTimeAlignInContent;
    DateTimeAlignInFooter = page.DateTimeAlignInFooter;
    m_checked1 = page.m_checked1;
    m_checked2 = page.m_checked2;
    DateTimeOffsetX = page.DateTimeOffsetX;
    m_initial = page.m_initial;
    m_rangeMinOn = page.m_rangeMinOn;
    m_rangeMaxOn = page.m_rangeMaxOn;
    m_rangeMin = page.m_rangeMin;
    m_rangeMax = page.m_rangeMax;
    DateTimeType = page.DateTimeType;
    m_held = page.m_held;
    m_elevated = page.m_elevated;
    m_elevatedAny = page.m_elevatedAny;
    m_logoImage = page.m_logoImage;
    m_logoPosition = page.m_logoPosition;
    m_logoX = page.m_logoX;
    m_logoY = page.m_logoY;
    m_splitButton = page.m_splitButton;
    m_buttonIconSize = page.m_buttonIconSize;
    SliderAlign = page.SliderAlign;
    SliderAlignInFooter = page.SliderAlignInFooter;
    SliderOffsetX = page.SliderOffsetX;
    m_sliderSmall = page.m_sliderSmall;
    m_sliderLarge = page.m_sliderLarge;
    m_sliderMin = page.m_sliderMin;
    m_sliderMax = page.m_sliderMax;
    m_sliderFreq = page.m_sliderFreq;
    SliderTickStyle = page.SliderTickStyle;
    m_sliderValue = page.m_sliderValue;
    SliderWidth = page.SliderWidth;

    m_extraRequested = false;
    buildPage(config);
    applyButtonStates();
    createExtraControls(config);
    emit Navigated();
    return 0;
}

qint32 cTaskDialog::SimpleDialog(const QString &message, qint32 buttons, QString &title,
    const QString &mainInstruction, qint32 icon, QWidget *owner)
{
    if (title.isEmpty())
        title = applicationTitle();
    cTaskDialog simple;
    simple.Init();
    simple.Title = title;
    simple.m_content = message;
    simple.m_mainInstruction = mainInstruction;
    simple.m_iconMain = icon;
    simple.CommonButtons = buttons;
    simple.ParenthWnd = owner;
    simple.ShowDialog();
    return simple.ResultMain();
}

void cTaskDialog::CloseDialog()
{
    if (m_dialog)
        ClickButton(8);
}

void cTaskDialog::ClickButton(qint32 id)
{
    if (m_dialog)
        onButton(id);
}

void cTaskDialog::ClickRadioButton(qint32 id)
{
    for (const auto &r : m_radioWidgets) {
        if (r.first == id && r.second)
            static_cast<QRadioButton *>(r.second.data())->click();
    }
}

void cTaskDialog::ClickVerification(qint32 checked, qint32 setFocus)
{
    if (!m_verify)
        return;
    m_verify->setChecked(checked != 0);
    if (setFocus)
        m_verify->setFocus();
}

void cTaskDialog::ProgressStartMarquee(qint32 speed)
{
    Q_UNUSED(speed)
    if (m_progress)
        m_progress->setRange(0, 0);
}

void cTaskDialog::ProgressStopMarquee()
{
    if (m_progress)
        m_progress->setRange(0, 100);
}

void cTaskDialog::ProgressSetType(qint32 type)
{
    if (m_progress)
        m_progress->setRange(0, type ? 0 : 100);
}

void cTaskDialog::ProgressSetState(qint32 state)
{
    if (!m_progress)
        return;
    // Normal 1, error 2, paused 3: the bar's colour tells them apart.
    QPalette pal = QApplication::palette();
    if (state == 2)
        pal.setColor(QPalette::Highlight, Qt::red);
    else if (state == 3)
        pal.setColor(QPalette::Highlight, QColor(0xE0, 0xC0, 0x00));
    m_progress->setPalette(pal);
}

void cTaskDialog::ProgressSetRange(qint32 min, qint32 max)
{
    if (m_progress)
        m_progress->setRange(min & 0xFFFF, max & 0xFFFF);
}

void cTaskDialog::ProgressSetValue(qint32 value)
{
    if (m_progress)
        m_progress->setValue(value);
}

} // namespace velmor
