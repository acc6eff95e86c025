/*
 * Holds what a task dialog is set to show as plain values and prepares its texts, without creating
 * a widget. Setters fill the fields and lists, pageConfig copies a page's texts, buttons and icons
 * into a PageConfig, and padPage then lengthens the texts of such a copy where extra controls need
 * room. On a move to another page, takePageSettings brings over control settings that a PageConfig
 * does not carry. padPage and storeContent decide by the alignment fields of the object they run
 * on, so those have to be set before the calls.
 */
#include "ui/toolkit/taskdialogconfig.h"

#include "platform/compat/oledate.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Two characters long, which is what the chop of 4 in contentAfterExpando relies on for two line
// breaks.
const QString kCrLf = u"\r\n"_s;

// Turns the button list into two parallel lists: ids[i] belongs to texts[i]. Both outputs are
// cleared first, so a caller can reuse its lists. Icons are not passed on.
void splitButtons(const QList<TaskDialogConfig::Button> &buttons, QList<qint32> &ids, QStringList &texts)
{
    ids.clear();
    texts.clear();
    for (const TaskDialogConfig::Button &b : buttons) {
        ids.append(b.id);
        texts.append(b.text);
    }
}

} // namespace

TaskDialogConfig::TaskDialogConfig()
{
    Title = defaultTitle();
    // The cast gives null when there is no application object or it is not a GUI one; the scales
    // then stay at 1.0. Otherwise 96 dots per inch count as 1.0, so 144 gives 1.5.
    if (const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
            ? QGuiApplication::primaryScreen()
            : nullptr) {
        DPIScaleX = float(screen->logicalDotsPerInchX() / 96.0);
        DPIScaleY = float(screen->logicalDotsPerInchY() / 96.0);
    }
}

QString TaskDialogConfig::defaultTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? u"Velmor"_s : name;
}

// Puts the settings back to their starting state for reuse of the object. The range dates keep
// their old values, which has no effect while m_rangeMinOn and m_rangeMaxOn are false, because the
// page builder reads each date only with its flag on.
void TaskDialogConfig::resetSettings()
{
    PageIndex = 0;
    ParenthWnd = nullptr;
    Flags = 0;
    CommonButtons = 0;
    Title = defaultTitle();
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
    // A null pixmap is enough to remove the logo: the builder tests the image before it looks at
    // position and offsets.
    m_logoImage = QPixmap();
    m_sliderMin = 0;
    m_sliderMax = 10;
    m_sliderValue = 0;
    m_sliderFreq = 1;
    m_sliderSmall = 1;
    m_sliderLarge = 2;
    m_buttonIconSize = 16;
    // -1 leaves the combo box without a current entry. A newly constructed object starts at 0
    // instead, the first entry.
    m_comboInitialItem = -1;
    // One blank entry stands for an empty list, in line with zzComboGetItemData, which then
    // reports 0 as the last index.
    m_comboItems = { ComboItem {} };
    m_comboInitialState.reset();
    m_initial.reset();
    m_rangeMinOn = m_rangeMaxOn = false;
    m_checked1 = false;
    m_commonIcons = QList<qint32>(6, 0);
}

// ---------------------------------------------------------------- lists

void TaskDialogConfig::appendId(QList<qint32> &list, qint32 id)
{
    // The lone 0 is a placeholder that the first real id replaces: { 0 } plus 5 gives { 5 }, and 7
    // after that gives { 5, 7 }. Duplicates are not filtered.
    if (list.size() == 1 && list.first() == 0)
        list[0] = id;
    else
        list.append(id);
}

// Drops every occurrence of the id, so one release undoes repeated holds: { 5, 7, 5 } without 5
// becomes { 7 }. Removing the last id brings back the placeholder, { 5 } becoming { 0 }. An id
// that is not in the list changes nothing.
void TaskDialogConfig::removeId(QList<qint32> &list, qint32 id)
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

bool TaskDialogConfig::listAny(const QList<qint32> &list)
{
    // value(0) yields 0 for a list without elements, so both that and the placeholder { 0 } count
    // as empty.
    return list.size() > 1 || list.value(0) != 0;
}

void TaskDialogConfig::AddCustomButton(qint32 id, const QString &text, qint32 icon)
{
    m_custom.append(Button { id, text, icon });
}

void TaskDialogConfig::GetCustomButtons(QList<qint32> &ids, QStringList &texts) const
{
    splitButtons(m_custom, ids, texts);
}

void TaskDialogConfig::ClearCustomButtons()
{
    m_custom.clear();
    // The split button is named by the id of a custom button, so it is dropped together with them.
    m_splitButton = 0;
}

void TaskDialogConfig::AddRadioButton(qint32 id, const QString &text)
{
    m_radio.append(Button { id, text, 0 });
}

void TaskDialogConfig::GetRadioButtons(QList<qint32> &ids, QStringList &texts) const
{
    splitButtons(m_radio, ids, texts);
}

void TaskDialogConfig::ClearRadioButtons()
{
    m_radio.clear();
}

// Matches exactly one flag per call: 8 sets slot 3, Cancel, while a combination such as 3 matches
// no slot and is ignored. The builder reads the slots by position.
void TaskDialogConfig::SetCommonButtonIcon(qint32 button, qint32 icon)
{
    for (int i = 0; i < 6; ++i) {
        // The icon slots run OK, Yes, No, Cancel, Retry, Close.
        static const qint32 order[] = { 1, 2, 4, 8, 16, 32 };
        if (order[i] == button)
            m_commonIcons[i] = icon;
    }
}

void TaskDialogConfig::SetButtonHold(qint32 id)
{
    appendId(m_held, id);
}

void TaskDialogConfig::ReleaseButtonHold(qint32 id)
{
    removeId(m_held, id);
}

QList<qint32> TaskDialogConfig::zzGetButtonElevated(bool &any) const
{
    any = m_elevatedAny;
    return m_elevated;
}

// Fills three parallel lists with one element per entry and returns the last index, not the count:
// three entries give 2.
qint32 TaskDialogConfig::zzComboGetItemData(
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

void TaskDialogConfig::ComboSetInitialState(const QString &text, qint32 image, qint32 overlay)
{
    // The optional keeps a state that was set, even one with empty text, apart from none at all.
    m_comboInitialState = ComboItem { text, image, overlay };
}

void TaskDialogConfig::DateTimeSetInitial(double value)
{
    // As long as m_initial is empty, the builder starts the pickers at the current date and time.
    m_initial = OleDateToDateTime(value);
}

void TaskDialogConfig::SetLogoImage(const QPixmap &image, qint32 position, qint32 offsetX, qint32 offsetY)
{
    m_logoImage = image;
    m_logoPosition = position;
    m_logoX = offsetX;
    m_logoY = offsetY;
}

// Folds two check boxes into one number, depending on which of them the type has. Types 1, 3 and 7
// have a box at the first picker only and report 0 or 1 for it. Type 5 has both and needs distinct
// values, while the remaining types follow the second flag.
qint32 TaskDialogConfig::checkedState(bool first, bool second, qint32 type)
{
    switch (type) {
    case 1:
    case 3:
    case 7:
        return first ? 1 : 0;
    case 5:
        // Both checked give 4, only the first 3, only the second 2, none 0. Type 5 thus does not
        // use the value 1.
        return first && second ? 4 : first ? 3 : second ? 2 : 0;
    default:
        return second ? 1 : 0;
    }
}

// ---------------------------------------------------------------- pages

bool TaskDialogConfig::anyExtraBit(qint32 flags)
{
    return flags & (TDX_INPUT | TDX_COMBO | TDX_SLIDER | TDX_DATETIME);
}

// Copies by value, so what padPage later adds to the page's texts does not reach the stored
// fields.
TaskDialogConfig::PageConfig TaskDialogConfig::pageConfig() const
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

bool TaskDialogConfig::padPage(PageConfig &page, bool navigating, bool autoclose) const
{
    bool padded = false;
    // Footer placeholder: a footer-aligned control needs a footer area.
    const bool footerControl = ((page.flags & TDX_INPUT) && InputAlign == 2)
        || ((page.flags & TDX_COMBO) && ComboAlign == 2) || ((page.flags & TDX_SLIDER) && SliderAlign == 2)
        || ((page.flags & TDX_DATETIME) && DateTimeAlign == 2);
    // An empty footer gets the marker $input, which the next step turns into a single space. A
    // footer that a caller set to $input takes the same path, even without a control there. The
    // space keeps the footer from being empty.
    if (footerControl && page.footer.isEmpty())
        page.footer = u"$input"_s;
    if (page.footer == u"$input"_s)
        page.footer = u" "_s;

    const bool contentControl = ((page.flags & TDX_INPUT) && InputAlign == 0)
        || ((page.flags & TDX_COMBO) && ComboAlign == 0) || ((page.flags & TDX_SLIDER) && SliderAlign == 0)
        || ((page.flags & TDX_DATETIME) && DateTimeAlign == 0);
    if (contentControl) {
        // Content gets two line breaks, unless it already ends in two breaks and a space, the form
        // a padded text with links has. In that case nothing is added and the result stays false.
        if (!page.content.isEmpty()) {
            if (!page.content.endsWith(kCrLf + kCrLf + QLatin1Char(' '))) {
                page.content += kCrLf + kCrLf;
                const bool links = page.flags & TDF_ENABLE_HYPERLINKS;
                // The trailing space is for pages with hyperlinks enabled, and is added when
                // navigating or when the text holds a link. Lowercasing a copy lets the search
                // find the tag in any case.
                if (links && (navigating || page.content.toLower().contains(u"<a href"_s)))
                    page.content += QLatin1Char(' ');
                // Only the breaks on the content are reported. Without content, the main
                // instruction gets a single break below and the result remains false.
                padded = true;
            }
        } else if (!page.mainInstruction.endsWith(kCrLf)) {
            page.mainInstruction += kCrLf;
        }
        if (!page.expandedInfo.isEmpty()) {
            // Tops the details up to two trailing breaks: a text with none gets two, one with a
            // single break gets one more, and one with two stays as it is.
            if (!page.expandedInfo.endsWith(kCrLf))
                page.expandedInfo += kCrLf;
            if (!page.expandedInfo.endsWith(kCrLf + kCrLf))
                page.expandedInfo += kCrLf;
        }
    }

    // Leaves a page alone that already has the timer. Otherwise it is added for auto-close, or for
    // an extra control, in whichever area, combined with details that do not expand in the footer
    // area.
    if (!(page.flags & TDF_CALLBACK_TIMER)
        && ((anyExtraBit(page.flags) && !page.expandedInfo.isEmpty()
                && !(page.flags & TDF_EXPAND_FOOTER_AREA))
            || autoclose))
        page.flags |= TDF_CALLBACK_TIMER;
    return padded;
}

// Works on a copy of m_content, which itself stays unchanged. Expanding turns Hi plus two line
// breaks, 6 characters, into Hi; qMin limits the cut for texts shorter than 4.
QString TaskDialogConfig::contentAfterExpando(bool expanded) const
{
    QString text = m_content;
    if (expanded) {
        text.chop(qMin<qsizetype>(4, text.size()));
    } else {
        text += kCrLf + kCrLf;
        if (Flags & TDF_ENABLE_HYPERLINKS)
            text += QLatin1Char(' ');
    }
    return text;
}

// Depends on Flags and InputAlign as they are at the time of the call. A text that ends in a line
// break is kept as is, so storing the result again adds nothing; an empty text becomes a single
// break.
void TaskDialogConfig::storeContent(const QString &text)
{
    m_content = text;
    if ((Flags & TDX_INPUT) && InputAlign == 0 && !m_content.endsWith(kCrLf))
        m_content += kCrLf;
}

// The builder reads control settings from the TaskDialogConfig it is given and not from the
// PageConfig, so they have to be copied here for the next page's controls to appear as set. If
// padPage is to run on this object for the new page, this copy has to come first, since it reads
// the alignments.
void TaskDialogConfig::takePageSettings(const TaskDialogConfig &page)
{
    PageIndex = page.PageIndex;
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
    // The flags and the dates travel together, because a flag that is on makes the builder apply
    // its date.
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
    // The next page's custom buttons come through its PageConfig, and the builder compares their
    // ids with this one to find the button that gets an arrow.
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
}

} // namespace velmor
