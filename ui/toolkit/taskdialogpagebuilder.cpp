/*
 * Turns a PageConfig and the settings behind it into Qt widgets inside a dialog, and reports the
 * user's actions as signals. buildPage replaces the previous page widget and lays out texts,
 * buttons and an empty slot for each of the three areas. createExtraControls then fills these
 * slots with input box, combo box, date-time pickers and slider, so it has to run after buildPage,
 * as does applyButtonStates. Widgets belong to the page widget and go with it. The show methods
 * change labels of the built page, and the lookups find its widgets by id or by area.
 */
#include "ui/toolkit/taskdialogpagebuilder.h"

#include "ui/runtime/commandbars/imagemanager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCommandLinkButton>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kCrLf = u"\r\n"_s;

// Common buttons in the order they are placed, with the ids they close with.
struct CommonDef
{
    qint32 flag;
    qint32 id;
    // Serves only to fetch the caption for the button; no standard button ends up on the page.
    QDialogButtonBox::StandardButton std;
};
// Flag and closing id are separate numbers: Cancel has flag 8 and closes with 2, Close has flag 32
// and closes with 8. The row index also selects the icon slot, so moving a row would give buttons
// each other's icons.
const CommonDef kCommon[] = {
    { TDCBF_OK_BUTTON, 1, QDialogButtonBox::Ok },
    { TDCBF_YES_BUTTON, 6, QDialogButtonBox::Yes },
    { TDCBF_NO_BUTTON, 7, QDialogButtonBox::No },
    { TDCBF_CANCEL_BUTTON, 2, QDialogButtonBox::Cancel },
    { TDCBF_RETRY_BUTTON, 4, QDialogButtonBox::Retry },
    { TDCBF_CLOSE_BUTTON, 8, QDialogButtonBox::Close },
};

// Content with <a href> links shown as links, the rest as plain text.
QString linkedHtml(const QString &text)
{
    // The lazy group stops at the first closing tag, so two links in one text stay two matches.
    // Link text may run over line breaks, and the address has to stand in double quotes; anything
    // else falls through as plain text.
    static const QRegularExpression link(u"<a\\s+href\\s*=\\s*\"([^\"]*)\"\\s*>(.*?)</a>"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString html;
    qsizetype at = 0;
    // Escaping comes first, as it would otherwise turn the inserted break tags into visible text.
    // The two-character line break is replaced before the single one, so that it yields one break
    // and leaves no carriage return behind.
    auto plain = [](const QString &s) {
        return s.toHtmlEscaped().replace(u"\r\n"_s, u"<br>"_s).replace(u'\n', u"<br>"_s);
    };
    // The variable at marks the end of the last link. Each round adds the plain text between it
    // and the next match, then the link, and the rest follows after the loop. A text without links
    // is thus converted whole by that last step.
    for (auto it = link.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        html += plain(text.mid(at, m.capturedStart() - at));
        // Address and link text are escaped too, so the link's own tag is the only markup taken
        // over from the text.
        html += u"<a href=\""_s + m.captured(1).toHtmlEscaped() + u"\">"_s + plain(m.captured(2)) + u"</a>"_s;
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

QIcon stockIcon(qint32 value, bool handleFlag, const QIcon &handle)
{
    // With the handle in use, the value is ignored, even if the handle is a null icon.
    if (handleFlag)
        return handle;
    QStyle *style = QApplication::style();
    // Resource ids of the system libraries have no counterpart: no icon.
    switch (qint16(value & 0xFFFF)) {
    // Only the low 16 bits count, read as a signed number: -1 and 65535 both arrive here as -1.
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

// Icons of the system libraries by resource id, as the desktop's icon theme names them.
struct LibraryIcon
{
    qint32 id;
    const char *theme;
};
constexpr LibraryIcon kShell32Icons[] = {
    { 1, "text-x-generic" },
    { 2, "application-x-executable" },
    { 3, "folder" },
    { 4, "folder-open" },
    { 5, "media-floppy" },
    { 6, "media-floppy" },
    { 7, "drive-removable-media" },
    { 8, "drive-harddisk" },
    { 9, "folder-remote" },
    { 10, "network-offline" },
    { 11, "media-optical" },
    { 16, "computer" },
    { 17, "printer" },
    { 18, "network-workgroup" },
    { 23, "system-search" },
    { 24, "help-browser" },
    { 25, "system-run" },
    { 28, "system-shutdown" },
    { 32, "user-trash" },
    { 33, "user-trash-full" },
    { 48, "system-lock-screen" },
};
constexpr LibraryIcon kImageresIcons[] = {
    { 2, "text-x-generic" },
    { 3, "folder" },
    { 4, "folder-open" },
    { 15, "application-x-executable" },
    { 27, "drive-harddisk" },
    { 54, "user-trash" },
    { 55, "user-trash-full" },
    { 78, "security-high" },
    { 81, "dialog-information" },
    { 84, "dialog-warning" },
    { 98, "dialog-error" },
    { 99, "dialog-question" },
};

// A button's icon value: a resource id of the library the flags name, else
// an id of the program's own icons. Null for 0 and for an id without a picture.
QIcon buttonIcon(qint32 value, qint32 flags)
{
    if (value == 0)
        return {};
    // A generic lambda, because the two tables are arrays of different length and so of different
    // type. An id missing from the table gives a null icon.
    const auto fromTable = [value](const auto &table) {
        for (const LibraryIcon &i : table)
            if (i.id == value)
                return ImageManager::themeIcon(QString::fromLatin1(i.theme));
        return QIcon();
    };
    // If both library flags are set, this one wins.
    if (flags & TDX_SHELL32_BUTTON_ICONS)
        return fromTable(kShell32Icons);
    if (flags & TDX_IMAGERES_BUTTON_ICONS)
        return fromTable(kImageresIcons);
    return ImageManager::instance().icon(value);
}

void setButtonIcon(QPushButton *button, qint32 value, qint32 flags, qint32 size)
{
    const QIcon icon = buttonIcon(value, flags);
    // Without a picture the button keeps what it has, which for a command link is its standard
    // arrow.
    if (icon.isNull())
        return;
    button->setIcon(icon);
    button->setIconSize(QSize(size, size));
}

// A null icon clears and hides the label, so it takes no room in the row. The metric sets the
// size: the main icon uses the message box size, the footer icon the small one.
void setIconLabel(QLabel *label, const QIcon &icon, QStyle::PixelMetric metric)
{
    const int size = QApplication::style()->pixelMetric(metric);
    label->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(size));
    label->setVisible(!icon.isNull());
}

// Strips line breaks and spaces from the end until neither is left. Text followed by two breaks
// and a space loses 1, then 2, then 2 characters. Trailing blanks that a caller put there go as
// well, while a line feed without its carriage return stays and ends the loop.
QString shownText(QString text)
{
    // The padding makes room for the controls on Windows; the layout slots do here.
    while (text.endsWith(kCrLf) || text.endsWith(u' '))
        text.chop(text.endsWith(u' ') ? 1 : 2);
    return text;
}

// Rich text is used only when links are enabled; otherwise tags in the text are shown as typed.
// The label is hidden when nothing but white space is left, which covers the single space that
// padPage puts into an empty footer. Callers with their own idea of visibility have to set it
// after this call.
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
        label->setText(QString(shown).replace(kCrLf, u"\n"_s));
    }
    label->setVisible(!shown.trimmed().isEmpty());
}

// Tells when its list is about to drop down.
class TaskDialogCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> dropping;
    void showPopup() override
    {
        // Runs before the list opens, so a handler can still change the entries. The test is
        // needed because calling an empty function object throws.
        if (dropping)
            dropping();
        QComboBox::showPopup();
    }
};

} // namespace

TaskDialogPageBuilder::TaskDialogPageBuilder(QObject *parent)
    : QObject(parent)
{ }

// Builds from top to bottom: icon and texts, progress bar, radio buttons, command links, the
// buttons row, the footer. The dialog must already have a layout, since the page widget is added
// to it. Everything from settings is read during the call; the connected lambdas keep copies of
// the values they need.
void TaskDialogPageBuilder::buildPage(
    QDialog *dialog, const TaskDialogConfig::PageConfig &page, const TaskDialogConfig &settings)
{
    // Deleting the page widget takes its child widgets along, so the lists that point to them are
    // cleared right after.
    delete m_page;
    m_buttons.clear();
    m_radioWidgets.clear();
    m_checkedRadio.reset();
    // The flag alone is not enough: without details there is nothing to expand, and the page
    // starts collapsed.
    m_expanded = (page.flags & TDF_EXPANDED_BY_DEFAULT) && !page.expandedInfo.isEmpty();

    auto *pageWidget = new QWidget(dialog);
    m_page = pageWidget;
    dialog->layout()->addWidget(pageWidget);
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
    // 20 percent larger than the label's own font, so 10 points become 12.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_mainLabel->setFont(bold);
    m_mainLabel->setWordWrap(true);
    m_mainLabel->setTextFormat(Qt::PlainText);
    showMainInstruction(page.mainInstruction);
    texts->addWidget(m_mainLabel);
    m_contentLabel = new QLabel(pageWidget);
    m_contentLabel->setWordWrap(true);
    setLabelText(m_contentLabel, page.content, links);
    texts->addWidget(m_contentLabel);
    m_expandedLabel = new QLabel(pageWidget);
    m_expandedLabel->setWordWrap(true);
    setLabelText(m_expandedLabel, page.expandedInfo, links);
    // The label is created in either case, but with the footer flag it joins the layout only after
    // the footer row, at the end of the page.
    if (!(page.flags & TDF_EXPAND_FOOTER_AREA))
        texts->addWidget(m_expandedLabel);
    // Has to follow setLabelText, which shows the label whenever it has text, even on a collapsed
    // page.
    m_expandedLabel->setVisible(m_expanded);
    // Stays empty until createExtraControls puts a control into it.
    m_slots[AreaContent] = new QVBoxLayout;
    texts->addLayout(m_slots[AreaContent]);
    if (page.flags & (TDF_SHOW_PROGRESS_BAR | TDF_SHOW_MARQUEE_PROGRESS_BAR)) {
        m_progress = new QProgressBar(pageWidget);
        m_progress->setTextVisible(false);
        // A range from 0 to 0 makes the bar show a running busy indicator. With both flags set,
        // the marquee wins.
        if (page.flags & TDF_SHOW_MARQUEE_PROGRESS_BAR)
            m_progress->setRange(0, 0);
        else
            m_progress->setRange(0, 100);
        texts->addWidget(m_progress);
    }
    // Radio buttons.
    auto *radios = new QButtonGroup(pageWidget);
    for (const TaskDialogConfig::Button &r : page.radio) {
        auto *rb = new QRadioButton(r.text, pageWidget);
        texts->addWidget(rb);
        radios->addButton(rb, r.id);
        m_radioWidgets.append({ r.id, rb });
        // A default of 0 picks the first button, recognised by the list having just reached one
        // element. With ids 10 and 11, default 0 checks 10 and default 11 checks 11. A default
        // that matches no id checks none and leaves m_checkedRadio empty.
        if (r.id == page.defaultRadio || (page.defaultRadio == 0 && m_radioWidgets.size() == 1)) {
            rb->setChecked(true);
            m_checkedRadio = r.id;
        }
        // The id is copied into the lambda, as r is gone when the click comes. Setting the default
        // above does not emit clicked.
        connect(rb, &QRadioButton::clicked, this, [this, id = r.id] { emit radioClicked(id); });
    }
    // Command links take the custom buttons.
    const bool commandLinks = page.flags & (TDF_USE_COMMAND_LINKS | TDF_USE_COMMAND_LINKS_NO_ICON);
    // Common to custom and common buttons: registers the button for buttonById, ties its click to
    // the id and marks the default. The outer lambda may hold references because it is used only
    // during this call, while the one connected to the click outlives it and so copies the id.
    auto addButton = [&](qint32 id, QPushButton *b) {
        m_buttons.append({ id, b });
        connect(b, &QPushButton::clicked, this, [this, id] { emit buttonClicked(id); });
        if (id == page.defaultButton)
            b->setDefault(true);
    };
    if (commandLinks) {
        for (const TaskDialogConfig::Button &c : page.custom) {
            auto *link = new QCommandLinkButton(c.text, pageWidget);
            // Removes the standard arrow first, so that an icon set for this button can still take
            // its place.
            if (page.flags & TDF_USE_COMMAND_LINKS_NO_ICON)
                link->setIcon(QIcon());
            setButtonIcon(link, c.icon, page.flags, settings.m_buttonIconSize);
            texts->addWidget(link);
            addButton(c.id, link);
        }
    }
    // Logo at the top right.
    if (!settings.m_logoImage.isNull() && settings.m_logoPosition == 0) {
        m_logo = new QLabel(pageWidget);
        m_logo->setPixmap(settings.m_logoImage);
        // At the right edge the horizontal offset is a right margin, so a larger value moves the
        // logo to the left. In the buttons row the same offset is a left margin.
        m_logo->setContentsMargins(0, settings.m_logoY, settings.m_logoX, 0);
        m_logo->setAlignment(Qt::AlignTop | Qt::AlignRight);
        top->addWidget(m_logo);
    }

    // Buttons row: verification or expando, the buttons-row slot, the buttons.
    auto *row = new QHBoxLayout;
    outer->addLayout(row);
    if (!settings.m_logoImage.isNull() && settings.m_logoPosition == 1) {
        m_logo = new QLabel(pageWidget);
        m_logo->setPixmap(settings.m_logoImage);
        m_logo->setContentsMargins(settings.m_logoX, settings.m_logoY, 0, 0);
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
        // Both captions are captured by value, because the page description need not live as long
        // as the button. The signal comes last, so a listener finds caption and label already
        // switched.
        connect(m_expando, &QPushButton::clicked, this, [this, collapsed, expanded] {
            m_expanded = !m_expanded;
            m_expando->setText(m_expanded ? expanded : collapsed);
            if (m_expandedLabel)
                m_expandedLabel->setVisible(m_expanded);
            emit expandoClicked();
        });
        row->addWidget(m_expando);
    }
    if (!page.verifyText.isEmpty()) {
        m_verify = new QCheckBox(page.verifyText, pageWidget);
        // Set before the connection is made, so the initial state is not reported as a change by
        // the user.
        m_verify->setChecked(page.flags & TDF_VERIFICATION_FLAG_CHECKED);
        connect(m_verify, &QCheckBox::toggled, this, &TaskDialogPageBuilder::verificationToggled);
        row->addWidget(m_verify);
    }
    m_slots[AreaButtons] = new QHBoxLayout;
    // The stretch gives the slot the spare width and so pushes the buttons to the right.
    row->addLayout(m_slots[AreaButtons], 1);
    if (!commandLinks) {
        for (const TaskDialogConfig::Button &c : page.custom) {
            auto *b = new QPushButton(c.text, pageWidget);
            setButtonIcon(b, c.icon, page.flags, settings.m_buttonIconSize);
            row->addWidget(b);
            addButton(c.id, b);
            // The arrow is a button of its own beside the custom button. It is not passed to
            // addButton, so it has no id and emits no buttonClicked; it reports the button it
            // belongs to instead.
            if (c.id == settings.m_splitButton) {
                auto *menuArrow = new QPushButton(u"\u25BE"_s, pageWidget);
                // Limits the arrow's width to its preferred height, which keeps it about square.
                menuArrow->setMaximumWidth(menuArrow->sizeHint().height());
                row->addWidget(menuArrow);
                connect(menuArrow, &QPushButton::clicked, this, [this, b] { emit dropdownClicked(b); });
            }
        }
    }
    // A page that names no button at all gets OK, so there is a button to answer it with. This
    // fallback takes no icon from the slots, as the icon test below looks at the page's own value.
    qint32 common = page.commonButtons;
    if (common == 0 && page.custom.isEmpty())
        common = TDCBF_OK_BUTTON;
    // The icon slots run in the order of kCommon: OK, Yes, No, Cancel, Retry, Close.
    const bool commonIcons = page.commonButtons != 0
        && std::any_of(
            settings.m_commonIcons.begin(), settings.m_commonIcons.end(), [](qint32 v) { return v != 0; });
    // Tests each flag in table order: a value of 9, that is 1 plus 8, places OK and then Cancel,
    // which report the ids 1 and 2.
    for (qsizetype k = 0; k < qsizetype(std::size(kCommon)); ++k) {
        const CommonDef &d = kCommon[k];
        if (!(common & d.flag))
            continue;
        // A temporary button box supplies the standard caption in the user's language. Its own
        // button is destroyed with it at the end of the round, so only the text is carried over.
        QDialogButtonBox names;
        auto *b = new QPushButton(names.addButton(d.std)->text(), pageWidget);
        if (commonIcons)
            setButtonIcon(b, settings.m_commonIcons.value(k), page.flags, settings.m_buttonIconSize);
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
    // Made once per page by the flag it is built with, and for all labels that can show links, so
    // each of them reports through the same signal.
    if (links) {
        for (QLabel *l : { m_contentLabel.data(), m_expandedLabel.data(), m_footerLabel.data() })
            connect(l, &QLabel::linkActivated, this, &TaskDialogPageBuilder::linkActivated);
    }

    dialog->setWindowTitle(page.title.isEmpty() ? TaskDialogConfig::defaultTitle() : page.title);
    showMainIcon(page.iconMain, page.flags, page.iconMainHandle);
    showFooterIcon(page.iconFooter, page.flags, page.iconFooterHandle);
    // A width of 200 gives at least 300 pixels; 0 or less leaves the width to the layout.
    if (settings.Width > 0)
        dialog->setMinimumWidth(settings.Width * 3 / 2); // dialog units are about 1.5 px at 96 dpi
}

// Applies states to buttons that exist, so it has to follow buildPage. It only adds shields and
// disables; nothing here enables a button again. The flags are asked first because an empty list
// still holds a 0, which would be looked up as an id.
void TaskDialogPageBuilder::applyButtonStates(const TaskDialogConfig &settings)
{
    if (settings.m_elevatedAny) {
        for (qint32 id : settings.m_elevated) {
            if (QPushButton *b = buttonById(id))
                b->setIcon(QApplication::style()->standardIcon(QStyle::SP_VistaShield));
        }
    }
    if (settings.m_disabledAny) {
        for (qint32 id : settings.m_disabled) {
            if (QPushButton *b = buttonById(id))
                b->setEnabled(false);
        }
    }
    if (settings.m_disabledRadioAny) {
        // Goes through the widgets rather than the ids, so every radio button that shares a
        // disabled id is reached. For push buttons, buttonById gives only the first with an id.
        for (const auto &r : m_radioWidgets) {
            if (settings.m_disabledRadio.contains(r.first) && r.second)
                r.second->setEnabled(false);
        }
    }
}

// Clears the pointers without deleting: the widgets belong to the page. Afterwards a control that
// is not created again reads as null.
void TaskDialogPageBuilder::forgetExtraControls()
{
    m_input = nullptr;
    m_combo = nullptr;
    m_picker1 = nullptr;
    m_picker2 = nullptr;
    m_slider = nullptr;
}

// Reserves an area for one control and refuses a number outside 0 to 2 or an area already taken.
// The first to ask wins: with input box and combo box both set to the content area, the input box
// gets it and no combo box is created.
bool TaskDialogPageBuilder::claimArea(qint32 area)
{
    if (area < 0 || area > 2 || m_areas[area])
        return false;
    m_areas[area] = true;
    return true;
}

QBoxLayout *TaskDialogPageBuilder::slotFor(qint32 area) const
{
    return area >= 0 && area <= 2 ? m_slots[area] : nullptr;
}

// Handles input box, combo box, date-time pickers and slider in this order, which also decides who
// gets a contested area. Flags come from the page, while positions and values come from settings.
// It needs the page widget and slots of buildPage.
void TaskDialogPageBuilder::createExtraControls(
    const TaskDialogConfig::PageConfig &page, const TaskDialogConfig &settings)
{
    forgetExtraControls();
    m_areas[0] = m_areas[1] = m_areas[2] = false;
    bool extraRequested = false;
    // The expando button or the verification box already stands in the buttons row, so claimArea
    // has to refuse that area.
    if (!page.expandedInfo.isEmpty() || !page.verifyText.isEmpty())
        m_areas[AreaButtons] = true;
    QWidget *parent = m_page;

    // Puts a control into the slot of its area; callers have made sure the area is valid, so the
    // slot is not tested. A positive width is fixed. Outside the footer a control always
    // stretches, in the footer only with width -1.
    auto place = [&](QWidget *w, qint32 area, qint32 footerAlign, qint32 width) {
        QBoxLayout *slot = slotFor(area);
        if (width > 0)
            w->setFixedWidth(width);
        // Empty stretches position the control in the footer: none for 0, which leaves it at the
        // start, one on each side for 1, which centres it, and only a leading one for higher
        // values, which moves it to the end.
        if (area == AreaFooter && footerAlign > 0)
            slot->addStretch();
        slot->addWidget(w, width == -1 || area != AreaFooter ? 1 : 0);
        if (area == AreaFooter && footerAlign == 1)
            slot->addStretch();
        if (area == AreaFooter && settings.m_footer.isEmpty() && m_footerLabel)
            m_footerLabel->setText(u" "_s);
    };

    if (page.flags & TDX_INPUT) {
        // Set even if the area turns out to be taken, so the focus is still worked out among the
        // controls that were created.
        extraRequested = true;
        if (claimArea(settings.InputAlign)) {
            m_input = new QLineEdit(parent);
            m_input->setObjectName(u"TaskDialogInput"_s);
            m_input->setAlignment(settings.m_inputAlignText == 1 ? Qt::AlignRight
                    : settings.m_inputAlignText == 2             ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft);
            m_input->setEchoMode(settings.m_inputPassword ? QLineEdit::Password : QLineEdit::Normal);
            m_input->setPlaceholderText(settings.m_inputCue);
            if (!settings.m_inputText.isEmpty()) {
                m_input->setText(settings.m_inputText);
                // With the preset text selected, the first key typed replaces it.
                m_input->selectAll();
            }
            // Connected after the preset text is set, so inputEdited stands for later changes
            // only.
            connect(m_input, &QLineEdit::textChanged, this, &TaskDialogPageBuilder::inputEdited);
            place(m_input, settings.InputAlign, settings.InputAlignInFooter, settings.InputWidth);
        }
    }
    if (page.flags & TDX_COMBO) {
        extraRequested = true;
        if (claimArea(settings.ComboAlign)) {
            auto *combo = new TaskDialogCombo(parent);
            combo->dropping = [this] { emit comboDropping(); };
            m_combo = combo;
            m_combo->setEditable(settings.ComboStyle == 0);
            // value gives a null icon for an image index outside the list, so an entry without a
            // picture still appears with its text.
            for (const TaskDialogConfig::ComboItem &item : settings.m_comboItems)
                m_combo->addItem(settings.ComboImageList.value(item.image), item.text);
            if (settings.m_comboInitialState && m_combo->isEditable())
                m_combo->setEditText(settings.m_comboInitialState->text);
            m_combo->setCurrentIndex(settings.m_comboInitialItem);
            if (settings.m_comboDropWidth > 0)
                m_combo->view()->setMinimumWidth(settings.m_comboDropWidth);
            // Only an editable combo box has a line edit, so a plain drop-down list shows no cue.
            if (m_combo->lineEdit() && !settings.m_comboCue.isEmpty())
                m_combo->lineEdit()->setPlaceholderText(settings.m_comboCue);
            // Filling the list and choosing the first entry change the index too; connecting
            // afterwards keeps those changes from being reported.
            connect(
                m_combo, &QComboBox::currentIndexChanged, this, &TaskDialogPageBuilder::comboIndexChanged);
            place(m_combo, settings.ComboAlign, settings.ComboAlignInFooter, settings.ComboWidth);
        }
    }
    if (page.flags & TDX_DATETIME) {
        extraRequested = true;
        // The buttons row takes the pickers even when occupied.
        const bool ok = settings.DateTimeAlign == AreaButtons ? (m_areas[AreaButtons] = true)
                                                              : claimArea(settings.DateTimeAlign);
        // For the buttons row the assignment itself yields true, so the pickers can share that row
        // with an expando or an earlier control. It also marks the row as taken, and a slider set
        // to it is refused later on.
        if (ok) {
            auto *box = new QWidget(parent);
            auto *lay = new QHBoxLayout(box);
            // A negative offset counts as 0.
            lay->setContentsMargins(settings.DateTimeOffsetX > 0 ? settings.DateTimeOffsetX : 0, 0, 0, 0);
            // Types 0 and 1 show a date, 2 and 3 a time, 4 to 7 a date followed by a time. Check
            // boxes come with the first picker for 1, 3 and 7, with the second for 6, with both
            // for 5, and not at all for 0, 2 and 4.
            const qint32 t = settings.DateTimeType;
            const bool firstIsTime = t == 2 || t == 3;
            const bool firstCheck = t == 1 || t == 3 || t == 5 || t == 7;
            const bool twoPickers = t >= 4 && t <= 7;
            const bool secondCheck = t == 5 || t == 6;
            // Creates one picker, preceded by its check box if it has one. The box is handed back
            // through the reference, so the member passed in keeps its old value when check is
            // false.
            auto makePicker = [&](bool time, bool check, QPointer<QCheckBox> &checkBox) {
                auto *p = new QDateTimeEdit(box);
                p->setCalendarPopup(!time);
                p->setDisplayFormat(time ? QLocale().timeFormat(QLocale::ShortFormat)
                            + (QLocale().timeFormat(QLocale::ShortFormat).contains(u's') ? QString()
                                                                                         : u":ss"_s)
                                         : QLocale().dateFormat(QLocale::ShortFormat));
                if (check) {
                    checkBox = new QCheckBox(box);
                    lay->addWidget(checkBox);
                    // An unchecked box greys out its picker. The same change also counts as an
                    // edit of the date.
                    connect(checkBox, &QCheckBox::toggled, p, &QWidget::setEnabled);
                    connect(checkBox, &QCheckBox::toggled, this, &TaskDialogPageBuilder::dateTimeEdited);
                }
                lay->addWidget(p);
                // Connected before range and start value are set below, so dateTimeEdited can
                // already fire while the page's controls are being created.
                connect(p, &QDateTimeEdit::dateTimeChanged, this, &TaskDialogPageBuilder::dateTimeEdited);
                return p;
            };
            m_picker1 = makePicker(firstIsTime, firstCheck, m_pickerCheck1);
            if (twoPickers)
                m_picker2 = makePicker(true, secondCheck, m_pickerCheck2);
            // Both pickers get the same range and start value: the first shows the date of it, the
            // second the time. Types with one picker have null in second place.
            for (QDateTimeEdit *p : { m_picker1.data(), m_picker2.data() }) {
                if (!p)
                    continue;
                if (settings.m_rangeMinOn)
                    p->setMinimumDateTime(settings.m_rangeMin);
                if (settings.m_rangeMaxOn)
                    p->setMaximumDateTime(settings.m_rangeMax);
                p->setDateTime(settings.m_initial ? *settings.m_initial : QDateTime::currentDateTime());
            }
            auto setChecked = [](QCheckBox *c, QDateTimeEdit *p, bool on) {
                if (c) {
                    c->setChecked(on);
                    // Needed besides setChecked: a new box is unchecked already, so setting it to
                    // false emits no toggled signal and the picker would stay enabled.
                    p->setEnabled(on);
                }
            };
            if (firstCheck)
                setChecked(m_pickerCheck1, m_picker1, settings.m_checked1);
            if (t == 5)
                setChecked(m_pickerCheck2, m_picker2, settings.m_checked2);
            // The only check box of type 6 stands at the second picker but starts from the first
            // flag. Type 5 has a flag for each box.
            if (t == 6)
                setChecked(m_pickerCheck2, m_picker2, settings.m_checked1);
            lay->addStretch();
            // Each area has its own alignment setting, but place evaluates the value only in the
            // footer.
            const qint32 align = settings.DateTimeAlign == AreaFooter ? settings.DateTimeAlignInFooter
                : settings.DateTimeAlign == AreaButtons               ? settings.DateTimeAlignInButtons
                                                                      : settings.DateTimeAlignInContent;
            place(box, settings.DateTimeAlign, align, 0);
        }
    }
    if (page.flags & TDX_SLIDER) {
        extraRequested = true;
        if (claimArea(settings.SliderAlign)) {
            m_slider = new QSlider(Qt::Horizontal, parent);
            m_slider->setObjectName(u"Slider"_s);
            // The range has to come before the value, which is limited to the range in force. With
            // the slider's initial maximum of 99, a value of 150 for a range of 100 to 200 would
            // be cut if it were set first.
            m_slider->setRange(settings.m_sliderMin, settings.m_sliderMax);
            m_slider->setTickInterval(settings.m_sliderFreq);
            m_slider->setSingleStep(settings.m_sliderSmall);
            m_slider->setPageStep(settings.m_sliderLarge);
            m_slider->setValue(settings.m_sliderValue);
            m_slider->setTickPosition(settings.SliderTickStyle == 1 ? QSlider::TicksAbove
                    : settings.SliderTickStyle == 2                 ? QSlider::TicksBothSides
                    : settings.SliderTickStyle == 3                 ? QSlider::NoTicks
                                                                    : QSlider::TicksBelow);
            connect(m_slider, &QSlider::valueChanged, this, &TaskDialogPageBuilder::sliderMoved);
            // A width from 1 to 9 is raised to 10, so the slider remains usable; 0 or less fixes
            // no width.
            place(m_slider, settings.SliderAlign, settings.SliderAlignInFooter,
                settings.SliderWidth > 0 ? qMax(10, settings.SliderWidth) : 0);
        }
    }
    if (extraRequested)
        focusDefaultControl(settings);
}

void TaskDialogPageBuilder::focusDefaultControl(const TaskDialogConfig &settings)
{
    // The order matches the numbers of DefaultCustomControl, 1 for the input box up to 4 for the
    // slider, and the flags below. For the pickers the first one stands in.
    QWidget *controls[4] = { m_input, m_combo, m_picker1, m_slider };
    const qint32 bits[4] = { TDX_INPUT, TDX_COMBO, TDX_DATETIME, TDX_SLIDER };
    if (settings.DefaultCustomControl >= 1 && settings.DefaultCustomControl <= 4) {
        // An explicit choice has no substitute: if that control was not created, the focus stays
        // where it is.
        if (QWidget *w = controls[settings.DefaultCustomControl - 1])
            w->setFocus();
        return;
    }
    if (settings.DefaultCustomControl > 4)
        return;
    // Without a choice the first control in reading order gets the focus: content area, buttons
    // row, footer. Within an area the order of the array decides, which matters in the buttons
    // row, where the pickers can share the space with another control.
    for (int area = 0; area < 3; ++area) {
        for (int i = 0; i < 4; ++i) {
            if ((settings.Flags & bits[i]) && controls[i] && areaOf(controls[i]) == area) {
                controls[i]->setFocus();
                return;
            }
        }
    }
}

// ---------------------------------------------------------------- live changes

void TaskDialogPageBuilder::showMainInstruction(const QString &text)
{
    if (m_mainLabel) {
        // The padding is removed before display, so an instruction that consists only of line
        // breaks hides the label.
        m_mainLabel->setText(shownText(text));
        m_mainLabel->setVisible(!shownText(text).isEmpty());
    }
}

void TaskDialogPageBuilder::showContent(const QString &text, bool links)
{
    setLabelText(m_contentLabel, text, links);
}

void TaskDialogPageBuilder::showExpandedInfo(const QString &text, bool links)
{
    if (m_expandedLabel) {
        setLabelText(m_expandedLabel, text, links);
        // Set again because setLabelText shows a label that has text; new details must not appear
        // while the page is collapsed.
        m_expandedLabel->setVisible(m_expanded && !text.isEmpty());
    }
}

void TaskDialogPageBuilder::showFooter(const QString &text, bool links)
{
    setLabelText(m_footerLabel, text, links);
}

// The flags decide whether the value or the handle is used, so a caller passes both along with the
// current flags.
void TaskDialogPageBuilder::showMainIcon(qint32 icon, qint32 flags, const QIcon &handle)
{
    if (!m_mainIconLabel)
        return;
    setIconLabel(m_mainIconLabel, stockIcon(icon, usesHandle(flags, TDF_USE_HICON_MAIN), handle),
        QStyle::PM_MessageBoxIconSize);
}

void TaskDialogPageBuilder::showFooterIcon(qint32 icon, qint32 flags, const QIcon &handle)
{
    if (!m_footerIconLabel)
        return;
    setIconLabel(m_footerIconLabel, stockIcon(icon, usesHandle(flags, TDF_USE_HICON_FOOTER), handle),
        QStyle::PM_SmallIconSize);
}

// ---------------------------------------------------------------- lookups

QPushButton *TaskDialogPageBuilder::buttonById(qint32 id) const
{
    // Returns the first match. Custom buttons are registered before the common ones, so a custom
    // button with id 1 is found ahead of OK. Entries whose widget is null are passed over.
    for (const auto &b : m_buttons) {
        if (b.first == id && b.second)
            return b.second;
    }
    return nullptr;
}

// Returns every radio button with the id in page order, and an empty list when there is none.
QList<QRadioButton *> TaskDialogPageBuilder::radioButtons(qint32 id) const
{
    QList<QRadioButton *> found;
    for (const auto &r : m_radioWidgets) {
        if (r.first == id && r.second)
            found.append(r.second);
    }
    return found;
}

// Finds the slot that holds the control and gives -1 for null or for a control in none of them.
// The number can be compared with the alignment settings, where 0 is the content area.
qint32 TaskDialogPageBuilder::areaOf(const QWidget *control) const
{
    if (!control)
        return -1;
    for (int a = 0; a < 3; ++a) {
        if (m_slots[a] && m_slots[a]->indexOf(const_cast<QWidget *>(control)) >= 0)
            return a;
        if (m_slots[a]) {
            // The pickers are not in the slot themselves but inside a box widget, so the parents
            // in the slot are searched as well. Stretches have no widget and give null here.
            for (int i = 0; i < m_slots[a]->count(); ++i) {
                QWidget *w = m_slots[a]->itemAt(i)->widget();
                if (w && w->isAncestorOf(control))
                    return a;
            }
        }
    }
    return -1;
}

} // namespace velmor
