/*
 * Runs a task dialog as a modal Qt window: settings are kept in the object, the page builder turns
 * them into controls when ShowDialog runs, and the results are read back once the modal loop ends.
 * Most setters store the value and also change the live control if there is one, so they work
 * before and during display. Button clicks, Escape and the auto-close timer all lead to onButton,
 * which emits ButtonClick and then closes the window unless that button is held. NavigatePage puts
 * another page into the same window. Time comes from a clock that can be replaced for the whole
 * program.
 */
#include "ui/toolkit/taskdialog.h"

#include "platform/compat/oledate.h"
#include "platform/desktop/shellhandler.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

namespace velmor {

namespace {

// Made on first use and shared by all dialogs of the program.
TaskDialogClock &customClock()
{
    static TaskDialogClock clock;
    return clock;
}

// Only differences of these values mean anything. The built-in clock starts at the first call and
// is steady, so a change of the system time does not disturb a running dialog.
qint64 steadyMs()
{
    if (customClock().nowMs)
        return customClock().nowMs();
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// Closes through our own button handling so that held buttons stay open.
class TaskDialogWindow : public QDialog
{
public:
    // cancel tells whether cancelling is allowed; if it is, it has already passed the cancel
    // button to onButton when it returns.
    explicit TaskDialogWindow(QWidget *parent, std::function<bool()> cancel)
        : QDialog(parent)
        , m_cancel(std::move(cancel))
    { }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Kept from QDialog, which would reject the dialog directly and bypass onButton.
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
        // A dialog finished by a button with a nonzero id already has its result and closes
        // without asking again. Otherwise the close is refused when cancelling is not allowed.
        if (result() == 0 && isVisible() && !m_cancel())
            event->ignore();
    }

public:
    std::function<bool()> m_cancel;
    // Does nothing by default, so that F1 never calls an empty function.
    std::function<void()> m_help = [] {};
};

} // namespace

cTaskDialog::cTaskDialog(QObject *parent)
    : QObject(parent)
{
    using Page = TaskDialogPageBuilder;
    connect(&m_page, &Page::buttonClicked, this, &cTaskDialog::onButton);
    // The result is stored before the signal goes out, so a handler that reads it sees the new
    // choice; the verification box below works the same way.
    connect(&m_page, &Page::radioClicked, this, [this](qint32 id) {
        m_resultRad = id;
        emit RadioButtonClick(id);
    });
    connect(&m_page, &Page::verificationToggled, this, [this](bool on) {
        m_resultVerify = on ? 1 : 0;
        emit VerificationClicked(m_resultVerify);
    });
    connect(&m_page, &Page::expandoClicked, this, &cTaskDialog::onExpando);
    connect(&m_page, &Page::dropdownClicked, this, &cTaskDialog::DropdownButtonClicked);
    connect(&m_page, &Page::linkActivated, this, &cTaskDialog::onLink);
    connect(&m_page, &Page::inputEdited, this, &cTaskDialog::InputBoxChange);
    connect(&m_page, &Page::comboIndexChanged, this, &cTaskDialog::ComboItemChanged);
    connect(&m_page, &Page::comboDropping, this, &cTaskDialog::ComboDropdown);
    // Sends the combined value of both pickers, whichever of them was edited.
    connect(&m_page, &Page::dateTimeEdited, this,
        [this] { emit DateTimeChange(DateTimeValue(), DateTimeChecked()); });
    connect(&m_page, &Page::sliderMoved, this, &cTaskDialog::SliderChange);
}

cTaskDialog::~cTaskDialog()
{
    // Closes a window that is still open; after ShowDialog has returned the pointer is null and
    // nothing happens.
    delete m_dialog;
}

// ---------------------------------------------------------------- settings

void cTaskDialog::Init()
{
    resetSettings();
    m_page.forgetExtraControls();
    m_effectiveAutoclose = 0;
    // Holds 0 or 2, where 2 means that padPage reported padded texts; onExpando depends on it.
    m_paddingCount = 0;
}

void cTaskDialog::setIconMain(qint32 icon)
{
    m_iconMain = icon;
    m_page.showMainIcon(m_iconMain, Flags, IconMainHandle);
}

void cTaskDialog::setIconFooter(qint32 icon)
{
    m_iconFooter = icon;
    m_page.showFooterIcon(m_iconFooter, Flags, IconFooterHandle);
}

void cTaskDialog::setMainInstruction(const QString &text)
{
    m_mainInstruction = text;
    m_page.showMainInstruction(text);
}

void cTaskDialog::setContent(const QString &text)
{
    storeContent(text);
    // The page gets what storeContent left in m_content, not the raw argument.
    m_page.showContent(m_content, Flags & TDF_ENABLE_HYPERLINKS);
}

void cTaskDialog::setExpandedInfo(const QString &text)
{
    m_expandedInfo = text;
    m_page.showExpandedInfo(text, Flags & TDF_ENABLE_HYPERLINKS);
}

void cTaskDialog::setFooter(const QString &text)
{
    m_footer = text;
    m_page.showFooter(text, Flags & TDF_ENABLE_HYPERLINKS);
}

QString cTaskDialog::InputText() const
{
    // The live field wins; once the dialog is gone, the text that readResults saved is returned.
    return m_page.input() ? m_page.input()->text() : m_inputText;
}

void cTaskDialog::setInputText(const QString &text)
{
    m_inputText = text;
    if (QLineEdit *input = m_page.input())
        input->setText(text);
}

void cTaskDialog::setInputBoxTextAlign(qint32 align)
{
    if (align == m_inputAlignText)
        return;
    m_inputAlignText = align;
    // 1 is right, 2 is centred, and every other value is left.
    if (QLineEdit *input = m_page.input())
        input->setAlignment(align == 1 ? Qt::AlignRight : align == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
}

void cTaskDialog::setInputIsPassword(bool on)
{
    if (on == m_inputPassword)
        return;
    m_inputPassword = on;
    if (QLineEdit *input = m_page.input())
        input->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

void cTaskDialog::setInputCueBanner(const QString &text)
{
    m_inputCue = text;
    if (QLineEdit *input = m_page.input())
        input->setPlaceholderText(text);
}

void cTaskDialog::setComboCueBanner(const QString &text)
{
    m_comboCue = text;
    // Only an editable combo has a line edit to carry the cue; for others it is just stored.
    if (QComboBox *combo = m_page.combo(); combo && combo->lineEdit())
        combo->lineEdit()->setPlaceholderText(text);
}

void cTaskDialog::setComboDropWidth(qint32 pixels)
{
    m_comboDropWidth = pixels;
    // Sets a minimum, so the list may still be wider; 0 or less leaves its width alone.
    if (QComboBox *combo = m_page.combo(); combo && pixels > 0)
        combo->view()->setMinimumWidth(pixels);
}

qint32 cTaskDialog::ComboIndex() const
{
    // Also -1 once the dialog has closed, because the combo is gone by then.
    return m_page.combo() ? m_page.combo()->currentIndex() : -1;
}

void cTaskDialog::setComboIndex(qint32 index)
{
    m_comboIndex = index;
    if (QComboBox *combo = m_page.combo())
        combo->setCurrentIndex(index);
}

QString cTaskDialog::ComboText() const
{
    return m_page.combo() ? m_page.combo()->currentText() : QString();
}

void cTaskDialog::setComboText(const QString &text)
{
    QComboBox *combo = m_page.combo();
    // Unlike the setters above, this one keeps nothing when there is no combo.
    if (!combo)
        return;
    if (combo->isEditable())
        combo->setEditText(text);
    m_resultComboText = text;
}

qint32 cTaskDialog::SliderValue() const
{
    return m_page.slider() ? m_page.slider()->value() : m_sliderValue;
}

void cTaskDialog::setSliderValue(qint32 value)
{
    m_sliderValue = value;
    if (QSlider *slider = m_page.slider())
        slider->setValue(value);
}

double cTaskDialog::DateTimeValue() const
{
    QDateTimeEdit *picker1 = m_page.picker1();
    QDateTimeEdit *picker2 = m_page.picker2();
    QDateTime first = picker1 ? picker1->dateTime() : m_buffer1;
    const QDateTime second = picker2 ? picker2->dateTime() : m_buffer2;
    // With two pickers the first gives the date and the second the time: 5 March and 14:30 make 5
    // March 14:30. A single first picker gives both.
    if (picker2)
        first.setTime(second.time());
    return DateTimeToOleDate(first);
}

void cTaskDialog::setDateTimeValue(double value)
{
    const QDateTime dt = OleDateToDateTime(value);
    // Both buffers get the full value, because the date is later taken from one and the time from
    // the other.
    m_buffer1 = dt;
    m_buffer2 = dt;
    if (QDateTimeEdit *picker2 = m_page.picker2())
        picker2->setDateTime(dt);
    if (QDateTimeEdit *picker1 = m_page.picker1())
        picker1->setDateTime(dt);
}

void cTaskDialog::readPickers()
{
    // A picker that does not exist reads as checked.
    if (QDateTimeEdit *picker1 = m_page.picker1()) {
        m_buffer1 = picker1->dateTime();
        // A picker without a check box counts as checked.
        m_checked1 = !m_page.pickerCheck1() || m_page.pickerCheck1()->isChecked();
    }
    if (QDateTimeEdit *picker2 = m_page.picker2()) {
        m_buffer2 = picker2->dateTime();
        m_checked2 = !m_page.pickerCheck2() || m_page.pickerCheck2()->isChecked();
    }
}

qint32 cTaskDialog::DateTimeChecked() const
{
    QCheckBox *check1 = m_page.pickerCheck1();
    QCheckBox *check2 = m_page.pickerCheck2();
    // A box counts only if its picker exists; without a picker or a box that side is taken as
    // checked.
    const bool first = !m_page.picker1() || !check1 || check1->isChecked();
    const bool second = !m_page.picker2() || !check2 || check2->isChecked();
    return checkedState(first, second);
}

void cTaskDialog::setDateTimeChecked(qint32 state)
{
    // Brings both buffers and check states up to date from the live pickers before the state is
    // changed.
    readPickers();
    // Type 5 has two boxes: 4 checks both, 3 only the first, 2 only the second, 0 none. The other
    // types know just 0 and 1. Any other state is ignored.
    if (DateTimeType == 5) {
        if (state != 0 && state != 2 && state != 3 && state != 4)
            return;
        m_checked1 = state == 4 || state == 3;
        m_checked2 = state == 4 || state == 2;
        if (QCheckBox *check1 = m_page.pickerCheck1())
            check1->setChecked(m_checked1);
        if (QCheckBox *check2 = m_page.pickerCheck2())
            check2->setChecked(m_checked2);
        return;
    }
    if (state != 0 && state != 1)
        return;
    m_checked1 = state == 1;
    // Type 6 shows its box at the second picker, yet its state is kept in m_checked1 like that of
    // the other types.
    QCheckBox *box = DateTimeType == 6 ? m_page.pickerCheck2() : m_page.pickerCheck1();
    if (box)
        box->setChecked(m_checked1);
}

// Works on the buffers alone, so it needs readResults to have run and stays valid after the dialog
// is gone. Types 4 to 7 join the first date with the second time. Types 2 and 3 give only a time,
// set on 30 December 1899, day zero of OLE dates: 18:00 becomes 0.75. The rest give the date at
// midnight, a whole number.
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

void cTaskDialog::EnableButton(qint32 id, qint32 enable)
{
    // In an open dialog only the button itself changes and the list stays as it is. Before that
    // the list collects the ids, and buildPage applies them. EnableRadioButton and
    // SetButtonElevated follow the same pattern.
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
        // The lookup by id returns a list, so every radio button found for the id is switched.
        for (QRadioButton *r : m_page.radioButtons(id))
            r->setEnabled(enable != 0);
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

void cTaskDialog::ComboAddItem(const QString &text, qint32 image, qint32 overlay)
{
    // A list whose single entry has an empty text counts as empty, so the first real item takes
    // that entry's place.
    if (m_comboItems.size() >= 1 && m_comboItems.first().text.isEmpty() && m_comboItems.size() == 1)
        m_comboItems[0] = ComboItem { text, image, overlay };
    else
        m_comboItems.append(ComboItem { text, image, overlay });
    if (QComboBox *combo = m_page.combo())
        combo->addItem(ComboImageList.value(image), text);
}

void cTaskDialog::ComboSetCurrentState(const QString &text, qint32 image, qint32 overlay)
{
    Q_UNUSED(overlay)
    QComboBox *combo = m_page.combo();
    if (!combo)
        return;
    if (!text.isEmpty() && combo->isEditable())
        combo->setEditText(text);
    // At index -1 there is no item that could carry the icon.
    if (combo->currentIndex() >= 0)
        combo->setItemIcon(combo->currentIndex(), ComboImageList.value(image));
}

void cTaskDialog::DateTimeSetRange(bool enableMin, bool enableMax, double min, double max)
{
    m_rangeMinOn = enableMin;
    m_rangeMaxOn = enableMax;
    // The limits are stored even when switched off, but live pickers receive only those switched
    // on.
    m_rangeMin = OleDateToDateTime(min);
    m_rangeMax = OleDateToDateTime(max);
    for (QDateTimeEdit *p : { m_page.picker1(), m_page.picker2() }) {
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
    if (QSlider *slider = m_page.slider()) {
        slider->setRange(min, max);
        // A frequency of 0 leaves the slider's present tick interval alone.
        if (tickFrequency != 0)
            slider->setTickInterval(tickFrequency);
    }
}

void cTaskDialog::SliderSetChangeValues(qint32 small, qint32 large)
{
    m_sliderSmall = small;
    m_sliderLarge = large;
    if (QSlider *slider = m_page.slider()) {
        slider->setSingleStep(small);
        slider->setPageStep(large);
    }
}

// ---------------------------------------------------------------- showing

QProgressBar *cTaskDialog::hWndProgress() const
{
    return m_page.progress();
}

QPushButton *cTaskDialog::buttonById(qint32 id) const
{
    return m_page.buttonById(id);
}

qint32 cTaskDialog::areaOf(const QWidget *control) const
{
    return m_page.areaOf(control);
}

void cTaskDialog::onButton(qint32 id)
{
    // Read before the signal, so a handler that changes the held buttons does not affect this
    // click. Id 0 never counts as held.
    const bool held = m_held.contains(id) && id != 0;
    emit ButtonClick(id);
    // The dialog is checked after the signal, because a handler may have ended it.
    if (held || !m_dialog)
        return;
    // Stored before done, which ends the modal loop; ShowDialog then returns true for any id but
    // 0.
    m_resultMain = id;
    m_dialog->done(id);
}

void cTaskDialog::onExpando()
{
    // Only padded content is rewritten, and only when the expanded text opens in the content area
    // instead of the footer.
    if (anyExtraBit(Flags) && !(Flags & TDF_EXPAND_FOOTER_AREA) && m_paddingCount == 2)
        setContent(contentAfterExpando(m_page.expanded()));
    emit ExpandButtonClicked(m_page.expanded() ? 1 : 0);
}

void cTaskDialog::onLink(const QString &target)
{
    if ((Flags & TDX_OPEN_LINKS))
        if (ShellHandler *shell = CurrentShellHandler())
            shell->openUrl(QUrl(target));
    // Sent whether or not the link was opened above.
    emit HyperlinkClick(target);
}

// Has to run after the modal loop and before the window is deleted: it copies the controls' last
// values into the fields that InputText, SliderValue and ResultDateTime use afterwards.
void cTaskDialog::readResults()
{
    if (QLineEdit *input = m_page.input())
        m_inputText = input->text();
    if (QComboBox *combo = m_page.combo()) {
        m_resultComboText = combo->currentText();
        m_comboIndex = combo->currentIndex();
    }
    readPickers();
    if (QSlider *slider = m_page.slider())
        m_sliderValue = slider->value();
}

void cTaskDialog::timerTick()
{
    if (!m_dialog)
        return;
    const qint64 now = steadyMs();
    // Whole seconds, rounded down. As the comparison below is strict, a limit of 5 closes at the
    // first tick from 6000 ms on, not at 5000.
    const qint64 s = (now - m_startMs) / 1000;
    if (m_effectiveAutoclose > 0 && s > m_effectiveAutoclose) {
        emit AutoClose();
        // Goes through onButton like a click, so ButtonClick follows AutoClose and a held close
        // button keeps the dialog open.
        CloseDialog();
        return;
    }
    // Overwritten with the seconds left, for instance 10 - 3 = 7; the limit itself is kept in
    // m_effectiveAutoclose.
    AutocloseTime = qint32(m_effectiveAutoclose - s);
    if (m_timerEvents) {
        emit Timer(qint32(now - m_startMs));
        // Looked at after the signal, so a reset asked for in the handler takes effect in this
        // tick. It restarts the auto-close countdown as well, since both use m_startMs.
        if (m_resetTimer) {
            m_resetTimer = false;
            m_startMs = now;
        }
    }
}

// Serves the first page and each later one. The order counts: the controls must exist before their
// preset radio button and check box can be read as results and before the button states are
// applied.
void cTaskDialog::buildPage(const PageConfig &page)
{
    m_page.buildPage(m_dialog, page, *this);
    if (const std::optional<qint32> radio = m_page.checkedRadio())
        m_resultRad = *radio;
    if (QCheckBox *verify = m_page.verification())
        m_resultVerify = verify->isChecked() ? 1 : 0;
    m_page.applyButtonStates(*this);
    // Elapsed time and auto-close start again with every page.
    m_startMs = steadyMs();
    m_page.createExtraControls(page, *this);
}

bool cTaskDialog::ShowDialog()
{
    // One object shows one dialog at a time; a call from a handler while it is open is refused.
    if (m_dialog)
        return false;
    m_effectiveAutoclose = AutocloseTime;
    PageConfig page = pageConfig();
    // Read before padPage gets the page to change: this remembers whether timer events were asked
    // for, while the flags stored later decide whether the timer runs.
    m_timerEvents = page.flags & TDF_CALLBACK_TIMER;
    if (padPage(page, false, m_effectiveAutoclose > 0))
        m_paddingCount = 2;
    // The padded texts are this object's own.
    m_footer = page.footer;
    m_content = page.content;
    m_mainInstruction = page.mainInstruction;
    m_expandedInfo = page.expandedInfo;
    Flags = page.flags;
    // Results of an earlier run are cleared, so a dialog closed without a button leaves 0 and
    // ShowDialog returns false.
    m_resultComboText.clear();
    m_comboIndex = -1;
    m_resultMain = 0;
    m_resultRad = 0;
    m_resultVerify = 0;

    // Id 2 is the cancel button. The settings are read at the moment of cancelling, so after
    // NavigatePage those of the new page apply.
    auto *dialog = new TaskDialogWindow(ParenthWnd, [this] {
        const bool canCancel
            = (CommonButtons & TDCBF_CANCEL_BUTTON) || (Flags & TDF_ALLOW_DIALOG_CANCELLATION);
        if (canCancel)
            onButton(2);
        return canCancel;
    });
    dialog->m_help = [this] { emit Help(); };
    // Set before the page is built, because buildPage hands it to the builder and the signals
    // below may lead back into methods that test it.
    m_dialog = dialog;
    auto *lay = new QVBoxLayout(dialog);
    lay->setContentsMargins(0, 0, 0, 0);
    buildPage(page);
    emit DialogCreated(dialog);
    if (Flags & TDX_REPLACE_MAIN_ICON)
        setIconMain(m_iconMain);
    emit DialogConstucted(dialog);

    m_timer = new QTimer(dialog);
    // Five ticks a second, unless a custom clock brings its own interval.
    m_timer->setInterval(customClock().nowMs ? customClock().tickMs : 200);
    connect(m_timer, &QTimer::timeout, this, &cTaskDialog::timerTick);
    if (Flags & TDF_CALLBACK_TIMER)
        m_timer->start();

    // Blocks in a nested event loop; ticks, clicks and calls such as NavigatePage happen inside
    // it.
    dialog->exec();
    readResults();
    // The controls still exist at this point and the results are already stored.
    emit DialogDestroyed();
    delete dialog;
    // The timer was a child of the dialog and went with it, so this plain reset keeps NavigatePage
    // off a dead pointer.
    m_timer = nullptr;
    // The controls went with the dialog; the QPointers read null from here on.
    return m_resultMain != 0;
}

qint32 cTaskDialog::NavigatePage(cTaskDialog &page)
{
    // Works only while this object's dialog is open; page merely supplies settings and is not
    // shown itself.
    if (!m_dialog)
        return 0;
    PageConfig config = page.pageConfig();
    // Timer events stay on once a page asked for them.
    if (config.flags & TDF_CALLBACK_TIMER)
        m_timerEvents = true;
    if (padPage(config, true, m_effectiveAutoclose > 0))
        m_paddingCount = 2;
    // Needed when the first page ran without a timer. It is not stopped again for pages that do
    // without one.
    if (config.flags & TDF_CALLBACK_TIMER && m_timer && !m_timer->isActive())
        m_timer->start();
    // The settings must be taken over before buildPage, as the builder reads them from this
    // object.
    takePageSettings(page);
    // Set after takePageSettings, so that the flags as padPage left them are in force.
    Flags = config.flags;
    buildPage(config);
    emit Navigated();
    return 0;
}

qint32 cTaskDialog::SimpleDialog(const QString &message, qint32 buttons, QString &title,
    const QString &mainInstruction, qint32 icon, QWidget *owner)
{
    // title is also an output: a caller who passes an empty one gets the default back.
    if (title.isEmpty())
        title = defaultTitle();
    cTaskDialog simple;
    // Comes before the assignments, because it resets the settings.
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
    // Id 8 is the close button.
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
    // click acts like the user's own: it sends the signal that updates the result, and a disabled
    // button ignores it.
    for (QRadioButton *r : m_page.radioButtons(id))
        r->click();
}

void cTaskDialog::ClickVerification(qint32 checked, qint32 setFocus)
{
    QCheckBox *verify = m_page.verification();
    if (!verify)
        return;
    verify->setChecked(checked != 0);
    if (setFocus)
        verify->setFocus();
}

// A range from 0 to 0 turns a QProgressBar into a busy indicator, whose speed is up to the style.
void cTaskDialog::ProgressStartMarquee(qint32 speed)
{
    Q_UNUSED(speed)
    if (QProgressBar *progress = m_page.progress())
        progress->setRange(0, 0);
}

void cTaskDialog::ProgressStopMarquee()
{
    // Replaces any range set earlier, so a different one has to be set again afterwards.
    if (QProgressBar *progress = m_page.progress())
        progress->setRange(0, 100);
}

void cTaskDialog::ProgressSetType(qint32 type)
{
    // Any type but 0 makes the maximum 0 and with it the busy indicator.
    if (QProgressBar *progress = m_page.progress())
        progress->setRange(0, type ? 0 : 100);
}

void cTaskDialog::ProgressSetState(qint32 state)
{
    QProgressBar *progress = m_page.progress();
    if (!progress)
        return;
    // Normal 1, error 2, paused 3: the bar's colour tells them apart.
    QPalette pal = QApplication::palette();
    // The palette starts from the application's and not from the bar's, so state 1 takes back an
    // earlier red or yellow.
    if (state == 2)
        pal.setColor(QPalette::Highlight, Qt::red);
    else if (state == 3)
        pal.setColor(QPalette::Highlight, QColor(0xE0, 0xC0, 0x00));
    progress->setPalette(pal);
}

void cTaskDialog::ProgressSetRange(qint32 min, qint32 max)
{
    // Only the low 16 bits count: 70000 becomes 4464 and -1 becomes 65535.
    if (QProgressBar *progress = m_page.progress())
        progress->setRange(min & 0xFFFF, max & 0xFFFF);
}

void cTaskDialog::ProgressSetValue(qint32 value)
{
    if (QProgressBar *progress = m_page.progress())
        progress->setValue(value);
}

// Applies to all dialogs at once; a clock without nowMs brings the steady one back. It should be
// set while no dialog is open, because m_startMs was taken from the old clock and the tick
// interval is read only in ShowDialog.
void SetTaskDialogClock(TaskDialogClock clock)
{
    customClock() = std::move(clock);
}

} // namespace velmor
