#pragma once

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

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

// What a task dialog is set to show, without widgets: its settings, texts,
// lists and the padding its texts take for the extra controls. The dialog
// that runs it derives from this and adds the live effect of its setters.
class TaskDialogConfig
{
public:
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
    // What a page shows: the showing object's own texts for a new dialog, the
    // next page's when navigating.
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

    TaskDialogConfig();

    // The title of a dialog that was given none.
    static QString defaultTitle();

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

    // --- stored values of the settings with live effect
    qint32 IconMain() const { return m_iconMain; }
    qint32 IconFooter() const { return m_iconFooter; }
    QString MainInstruction() const { return m_mainInstruction; }
    QString Content() const { return m_content; }
    QString ExpandedInfo() const { return m_expandedInfo; }
    QString Footer() const { return m_footer; }
    qint32 InputBoxTextAlign() const { return m_inputAlignText; }
    bool InputIsPassword() const { return m_inputPassword; }
    QString InputCueBanner() const { return m_inputCue; }
    QString ComboCueBanner() const { return m_comboCue; }
    qint32 ComboDropWidth() const { return m_comboDropWidth; }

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
    QList<qint32> zzGetButtonElevated(bool &any) const;
    QList<qint32> zzGetDisabledButtons() const { return m_disabled; }
    qint32 zzComboGetItemData(QStringList &texts, QList<qint32> &images, QList<qint32> &overlays) const;
    void ComboSetInitialState(const QString &text, qint32 image, qint32 overlay);
    void ComboSetInitialItem(qint32 index) { m_comboInitialItem = index; }
    qint32 zzComboGetInitialItem() const { return m_comboInitialItem; }
    void DateTimeSetInitial(double value);
    void SetLogoImage(const QPixmap &image, qint32 position, qint32 offsetX, qint32 offsetY);

protected:
    // The settings' share of Init.
    void resetSettings();
    PageConfig pageConfig() const;
    // Pads the page's texts so that the controls in the content and footer
    // areas get their room, and adds the timer that auto-close or a control
    // under expandable details needs. Alignments are this object's. Returns
    // whether the content took the two line breaks.
    bool padPage(PageConfig &page, bool navigating, bool autoclose) const;
    // The content padding that the expando takes back on expanding and gives
    // again on collapsing.
    QString contentAfterExpando(bool expanded) const;
    // Stores the content; an input box in the content area wants a line below it.
    void storeContent(const QString &text);
    // What a navigation takes over from the next page besides its texts.
    void takePageSettings(const TaskDialogConfig &page);
    // The checked state a date-time type reports for its pickers' check boxes.
    static qint32 checkedState(bool first, bool second, qint32 type);
    qint32 checkedState(bool first, bool second) const { return checkedState(first, second, DateTimeType); }
    static bool anyExtraBit(qint32 flags);
    // Id lists hold a single 0 when empty.
    static void appendId(QList<qint32> &list, qint32 id);
    static void removeId(QList<qint32> &list, qint32 id);
    static bool listAny(const QList<qint32> &list);

    qint32 m_iconMain = 0, m_iconFooter = 0;
    QString m_mainInstruction, m_content, m_expandedInfo, m_footer, m_inputText;
    qint32 m_inputAlignText = 0;
    bool m_inputPassword = false;
    QString m_inputCue, m_comboCue;
    qint32 m_comboDropWidth = 0;
    qint32 m_comboIndex = 0;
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

private:
    // The builder reads the stored values it turns into controls.
    friend class TaskDialogPageBuilder;
};

} // namespace velmor
