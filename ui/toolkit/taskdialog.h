#pragma once

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

class QBoxLayout;
class QTimer;

namespace velmor {

// Task-dialog flags: the system's bits and ours above them.
enum TaskDialogFlags : qint32 {
    TDF_ENABLE_HYPERLINKS = 0x1,
    TDF_USE_HICON_MAIN = 0x2,
    TDF_USE_HICON_FOOTER = 0x4,
    TDF_ALLOW_DIALOG_CANCELLATION = 0x8,
    TDF_USE_COMMAND_LINKS = 0x10,
    TDF_USE_COMMAND_LINKS_NO_ICON = 0x20,
    TDF_EXPAND_FOOTER_AREA = 0x40,
    TDF_EXPANDED_BY_DEFAULT = 0x80,
    TDF_VERIFICATION_FLAG_CHECKED = 0x100,
    TDF_SHOW_PROGRESS_BAR = 0x200,
    TDF_SHOW_MARQUEE_PROGRESS_BAR = 0x400,
    TDF_CALLBACK_TIMER = 0x800,
    TDX_DATETIME = 0x00080000,
    TDX_SHELL32_ICONS = 0x00400000,
    TDX_IMAGERES_ICONS = 0x00800000,
    TDX_SLIDER = 0x02000000,
    TDX_INPUT = 0x04000000,
    TDX_COMBO = 0x08000000,
    TDX_REPLACE_MAIN_ICON = 0x10000000,
    TDX_OPEN_LINKS = 0x20000000,
    TDX_SHELL32_BUTTON_ICONS = 0x40000000,
    TDX_IMAGERES_BUTTON_ICONS = qint32(0x80000000u),
};

// Common buttons (flags) and the ids they close the dialog with.
enum TaskDialogCommonButtons : qint32 {
    TDCBF_OK_BUTTON = 1,
    TDCBF_YES_BUTTON = 2,
    TDCBF_NO_BUTTON = 4,
    TDCBF_CANCEL_BUTTON = 8,
    TDCBF_RETRY_BUTTON = 16,
    TDCBF_CLOSE_BUTTON = 32,
};

// Stock icons of the main and footer icon.
enum TaskDialogIcons : qint32 {
    TD_WARNING_ICON = -1,
    TD_ERROR_ICON = -2,
    TD_INFORMATION_ICON = -3,
    TD_SHIELD_ICON = -4,
};

// The three areas an extra control can sit in; each holds one control.
enum ControlArea : qint32 { AreaContent = 0, AreaButtons = 1, AreaFooter = 2 };

// A task dialog with an input box, combo box, slider, date-time pickers and a
// logo. Set the properties, call ShowDialog (modal), read the results. While
// the dialog is open the live setters act on it; its events are signals.
// Windows sizes in pixels are not kept: the areas are layout slots.
class cTaskDialog : public QObject
{
    Q_OBJECT

public:
    explicit cTaskDialog(QObject *parent = nullptr);
    ~cTaskDialog() override;

    // --- settings without live effect
    qint32 PageIndex = 0;
    QWidget *ParenthWnd = nullptr;
    // The screen's scale at creation; not reset by Init. Layouts scale by themselves.
    float DPIScaleX = 1.0f;
    float DPIScaleY = 1.0f;
    qint32 AutocloseTime = 0; // not reset by Init; reads the seconds left while open
    qint32 Flags = 0;
    qint32 CommonButtons = 0;
    QString Title;
    qint32 IconReplaceGradient = 0;
    qint32 DefaultButton = 0;
    qint32 DefaultRadioButton = 0;
    qint32 DefaultCustomControl = 0; // 0 automatic, 1 input, 2 combo, 3 date-time, 4 slider
    QString VerifyText;
    qint32 InputAlign = 0;
    qint32 InputAlignInFooter = 0;
    qint32 InputOffsetX = 0;
    qint32 InputWidth = 0;
    qint32 ComboAlign = 0;
    qint32 ComboAlignInFooter = 0;
    qint32 ComboOffsetX = 0;
    qint32 ComboWidth = 0;
    qint32 ComboHeight = 0;
    qint32 SliderAlign = 0;
    qint32 SliderAlignInFooter = 0;
    qint32 SliderOffsetX = 0;
    qint32 SliderWidth = 0;
    qint32 DateTimeAlign = 0;
    qint32 DateTimeAlignInContent = 0;
    qint32 DateTimeAlignInFooter = 0;
    qint32 DateTimeOffsetX = 0;
    qint32 DateTimeAlignInButtons = 0;
    qint32 DateTimeType = 0; // 0..7
    qint32 SliderTickStyle = 0;
    QList<QIcon> ComboImageList;
    qint32 ComboStyle = 0; // 0 editable, else a drop-down list
    QString ExpandedControlText;
    QString CollapsedControlText;
    qint32 Width = 0;
    // Icons for TDF_USE_HICON_MAIN / TDF_USE_HICON_FOOTER.
    QIcon IconMainHandle;
    QIcon IconFooterHandle;

    // --- settings with live effect
    qint32 IconMain() const { return m_iconMain; }
    void setIconMain(qint32 icon);
    qint32 IconFooter() const { return m_iconFooter; }
    void setIconFooter(qint32 icon);
    QString MainInstruction() const { return m_mainInstruction; }
    void setMainInstruction(const QString &text);
    QString Content() const { return m_content; }
    void setContent(const QString &text);
    QString ExpandedInfo() const { return m_expandedInfo; }
    void setExpandedInfo(const QString &text);
    QString Footer() const { return m_footer; }
    void setFooter(const QString &text);
    QString InputText() const;
    void setInputText(const QString &text);
    qint32 InputBoxTextAlign() const { return m_inputAlignText; }
    void setInputBoxTextAlign(qint32 align);
    bool InputIsPassword() const { return m_inputPassword; }
    void setInputIsPassword(bool on);
    QString InputCueBanner() const { return m_inputCue; }
    void setInputCueBanner(const QString &text);
    QString ComboCueBanner() const { return m_comboCue; }
    void setComboCueBanner(const QString &text);
    qint32 ComboDropWidth() const { return m_comboDropWidth; }
    void setComboDropWidth(qint32 pixels);
    qint32 ComboIndex() const;
    void setComboIndex(qint32 index);
    QString ComboText() const;
    void setComboText(const QString &text);
    qint32 SliderValue() const;
    void setSliderValue(qint32 value);
    double DateTimeValue() const; // OLE date
    void setDateTimeValue(double value);
    qint32 DateTimeChecked() const;
    void setDateTimeChecked(qint32 state);

    // --- lists
    void AddCustomButton(qint32 id, const QString &text, qint32 icon = 0);
    void GetCustomButtons(QList<qint32> &ids, QStringList &texts) const;
    void ClearCustomButtons();
    void AddRadioButton(qint32 id, const QString &text);
    void GetRadioButtons(QList<qint32> &ids, QStringList &texts) const;
    void ClearRadioButtons();
    void SetSplitButton(qint32 id) { m_splitButton = id; }
    qint32 zzGetSplitButton() const { return m_splitButton; }
    void SetCommonButtonIcon(qint32 button, qint32 icon);
    QList<qint32> zzGetCommonButtonIcon() const { return m_commonIcons; }
    void SetWindowsButtonIconSize(qint32 pixels) { m_buttonIconSize = pixels; }
    qint32 zzGetWindowsButtonIconSize() const { return m_buttonIconSize; }
    void SetButtonHold(qint32 id);
    void ReleaseButtonHold(qint32 id);
    QList<qint32> zzGetButtonHolds() const { return m_held; }
    void EnableButton(qint32 id, qint32 enable);
    void EnableRadioButton(qint32 id, qint32 enable);
    void SetButtonElevated(qint32 id, qint32 state);
    QList<qint32> zzGetButtonElevated(bool &any) const;
    QList<qint32> zzGetDisabledButtons() const { return m_disabled; }
    void ComboAddItem(const QString &text, qint32 image = 0, qint32 overlay = 0);
    qint32 zzComboGetItemData(QStringList &texts, QList<qint32> &images, QList<qint32> &overlays) const;
    void ComboSetInitialState(const QString &text, qint32 image, qint32 overlay);
    void ComboSetInitialItem(qint32 index) { m_comboInitialItem = index; }
    qint32 zzComboGetInitialItem() const { return m_comboInitialItem; }
    void ComboSetCurrentState(const QString &text, qint32 image, qint32 overlay);
    void DateTimeSetInitial(double value);
    void DateTimeSetRange(bool enableMin, bool enableMax, double min, double max);
    void SliderSetRange(qint32 min, qint32 max, qint32 tickFrequency);
    void SliderSetChangeValues(qint32 small, qint32 large);
    void SetLogoImage(const QPixmap &image, qint32 position, qint32 offsetX, qint32 offsetY);

    void Init();

    // --- showing and driving
    qint32 SimpleDialog(const QString &message, qint32 buttons, QString &title,
        const QString &mainInstruction, qint32 icon, QWidget *owner);
    bool ShowDialog();
    qint32 NavigatePage(cTaskDialog &page);
    void CloseDialog();
    void ResetTimer() { m_resetTimer = true; }
    void ProgressStartMarquee(qint32 speed);
    void ProgressStopMarquee();
    void ProgressSetType(qint32 type);
    void ProgressSetState(qint32 state);
    void ProgressSetRange(qint32 min, qint32 max);
    void ProgressSetValue(qint32 value);
    void ClickButton(qint32 id);
    void ClickRadioButton(qint32 id);
    void ClickVerification(qint32 checked, qint32 setFocus);

    // --- results
    qint32 ResultMain() const { return m_resultMain; }
    qint32 ResultRad() const { return m_resultRad; }
    qint32 ResultVerify() const { return m_resultVerify; }
    QString ResultInput() const { return m_inputText; }
    QString ResultComboText() const { return m_resultComboText; }
    qint32 ResultComboIndex() const { return m_comboIndex; }
    qint32 ResultSlider() const { return m_sliderValue; }
    double ResultDateTime() const;
    qint32 ResultDateTimeChecked() const { return checkedState(m_checked1, m_checked2); }

    // --- the open dialog and its controls; null when closed or not created
    QDialog *hWndDlg() const { return m_dialog; }
    QLineEdit *hWndInput() const { return m_input; }
    QComboBox *hWndCombo() const { return m_combo; }
    QDateTimeEdit *hWndDateTime() const { return m_picker1; }
    QDateTimeEdit *hWndDateTime2() const { return m_picker2; }
    QSlider *hWndSlider() const { return m_slider; }
    QLabel *hWndLogo() const { return m_logo; }
    QProgressBar *hWndProgress() const;
    QPushButton *buttonById(qint32 id) const;
    // Which area a created control sits in (-1 for none).
    qint32 areaOf(const QWidget *control) const;

    // Timer tick of the open dialog (every 200 ms); public for tests.
    void timerTick();

signals:
    void DialogCreated(QDialog *dialog);
    void ButtonClick(qint32 id);
    void HyperlinkClick(const QString &target);
    void Timer(qint32 milliseconds);
    void DialogDestroyed();
    void RadioButtonClick(qint32 id);
    void DialogConstucted(QDialog *dialog);
    void VerificationClicked(qint32 checked);
    void ExpandButtonClicked(qint32 expanded);
    void Navigated();
    void Help();
    void DropdownButtonClicked(QPushButton *button);
    void ComboItemChanged(qint32 index);
    void ComboDropdown();
    void InputBoxChange(const QString &text);
    void DateTimeChange(double value, qint32 checked);
    void SliderChange(qint32 position);
    void AutoClose();

private:
    struct Button
    {
        qint32 id = 0;
        QString text;
        qint32 icon = 0;
    };
    struct ComboItem
    {
        QString text;
        qint32 image = 0;
        qint32 overlay = 0;
    };
    // What a page shows: this object's own texts for ShowDialog, the page's
    // for NavigatePage.
    struct PageConfig
    {
        qint32 flags = 0;
        qint32 commonButtons = 0;
        QString title, mainInstruction, content, verifyText, expandedInfo, expandedControlText,
            collapsedControlText, footer;
        qint32 defaultButton = 0, defaultRadio = 0;
        QList<Button> custom, radio;
        qint32 iconMain = 0, iconFooter = 0;
        QIcon iconMainHandle, iconFooterHandle;
    };

    PageConfig configFromThis() const;
    void padPage(PageConfig &page, bool navigating);
    void buildPage(const PageConfig &page);
    void createExtraControls(const PageConfig &page);
    bool claimArea(qint32 area);
    QBoxLayout *slotFor(qint32 area) const;
    void focusDefaultControl();
    void applyButtonStates();
    void readResults();
    void onButton(qint32 id);
    void onExpando();
    void updateMainIcon();
    void updateFooterIcon();
    QIcon stockIcon(qint32 value, bool handleFlag, const QIcon &handle) const;
    static qint32 checkedState(bool first, bool second, qint32 type);
    qint32 checkedState(bool first, bool second) const { return checkedState(first, second, DateTimeType); }
    void readPickers();
    bool anyExtraBit(qint32 flags) const;

    qint32 m_iconMain = 0, m_iconFooter = 0;
    QString m_mainInstruction, m_content, m_expandedInfo, m_footer, m_inputText;
    qint32 m_inputAlignText = 0;
    bool m_inputPassword = false;
    QString m_inputCue, m_comboCue;
    qint32 m_comboDropWidth = 0;
    qint32 m_comboIndex = 0;
    QString m_comboTextValue, m_resultComboText;
    qint32 m_sliderValue = 0, m_sliderMin = 0, m_sliderMax = 10, m_sliderFreq = 1, m_sliderSmall = 1,
           m_sliderLarge = 2;
    QDateTime m_buffer1, m_buffer2;
    bool m_checked1 = false, m_checked2 = false;
    std::optional<QDateTime> m_initial;
    bool m_rangeMinOn = false, m_rangeMaxOn = false;
    QDateTime m_rangeMin, m_rangeMax;

    QList<Button> m_custom, m_radio;
    qint32 m_splitButton = 0;
    QList<qint32> m_commonIcons = QList<qint32>(6, 0);
    qint32 m_buttonIconSize = 16;
    QList<qint32> m_held = { 0 }, m_elevated = { 0 }, m_disabled = { 0 }, m_disabledRadio = { 0 };
    bool m_elevatedAny = false, m_disabledAny = false, m_disabledRadioAny = false;
    QList<ComboItem> m_comboItems = { ComboItem {} };
    std::optional<ComboItem> m_comboInitialState;
    qint32 m_comboInitialItem = 0;
    QPixmap m_logoImage;
    qint32 m_logoPosition = 0, m_logoX = 0, m_logoY = 0;

    qint32 m_resultMain = 0, m_resultRad = 0, m_resultVerify = 0;

    // Run-time state.
    bool m_areas[3] = { false, false, false };
    bool m_extraRequested = false;
    qint32 m_effectiveAutoclose = 0;
    qint64 m_startMs = 0;
    qint64 m_lastTickMs = 0;
    bool m_timerEvents = false;
    bool m_resetTimer = false;
    qint32 m_paddingCount = 0;
    bool m_hyperlinkBlank = false;
    bool m_footerPlaceholder = false;
    bool m_expanded = false;
    bool m_closing = false;

    QPointer<QDialog> m_dialog;
    QPointer<QWidget> m_page;
    QPointer<QLabel> m_mainIconLabel, m_mainLabel, m_contentLabel, m_expandedLabel, m_footerLabel,
        m_footerIconLabel, m_logo;
    QPointer<QPushButton> m_expando;
    QPointer<QCheckBox> m_verify;
    QPointer<QProgressBar> m_progress;
    QPointer<QLineEdit> m_input;
    QPointer<QComboBox> m_combo;
    QPointer<QDateTimeEdit> m_picker1, m_picker2;
    QPointer<QCheckBox> m_pickerCheck1, m_pickerCheck2;
    QPointer<QSlider> m_slider;
    QBoxLayout *m_slots[3] = { nullptr, nullptr, nullptr };
    QList<QPair<qint32, QPointer<QPushButton>>> m_buttons;
    QList<QPair<qint32, QPointer<QWidget>>> m_radioWidgets;
    QTimer *m_timer = nullptr;
};

} // namespace velmor
