#pragma once

#include "ui/toolkit/taskdialogconfig.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <optional>

namespace velmor {

// Builds a task dialog's page from its configuration and keeps its controls:
// texts, icons, buttons, the progress bar, and the extra controls in their
// areas. It decides nothing about closing or results; what the user does
// comes out as its signals.
class TaskDialogPageBuilder final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TaskDialogPageBuilder)

public:
    explicit TaskDialogPageBuilder(QObject *parent = nullptr);

    // Replaces the dialog's page; the extra controls come separately.
    void buildPage(
        QDialog *dialog, const TaskDialogConfig::PageConfig &page, const TaskDialogConfig &settings);
    // Disables and elevates the buttons the settings name.
    void applyButtonStates(const TaskDialogConfig &settings);
    // Places the input box, combo box, pickers and slider, one per area, and
    // focuses the default one.
    void createExtraControls(const TaskDialogConfig::PageConfig &page, const TaskDialogConfig &settings);
    // Drops the extra controls from view of the accessors; the widgets stay.
    void forgetExtraControls();

    // Live changes of the built page; each does nothing before it is built.
    void showMainInstruction(const QString &text);
    void showContent(const QString &text, bool links);
    void showExpandedInfo(const QString &text, bool links);
    void showFooter(const QString &text, bool links);
    void showMainIcon(qint32 icon, qint32 flags, const QIcon &handle);
    void showFooterIcon(qint32 icon, qint32 flags, const QIcon &handle);

    bool expanded() const { return m_expanded; }
    // The radio button the last build checked, if any.
    std::optional<qint32> checkedRadio() const { return m_checkedRadio; }

    QLineEdit *input() const { return m_input; }
    QComboBox *combo() const { return m_combo; }
    QDateTimeEdit *picker1() const { return m_picker1; }
    QDateTimeEdit *picker2() const { return m_picker2; }
    QCheckBox *pickerCheck1() const { return m_pickerCheck1; }
    QCheckBox *pickerCheck2() const { return m_pickerCheck2; }
    QSlider *slider() const { return m_slider; }
    QLabel *logo() const { return m_logo; }
    QProgressBar *progress() const { return m_progress; }
    QCheckBox *verification() const { return m_verify; }
    QPushButton *buttonById(qint32 id) const;
    QList<QRadioButton *> radioButtons(qint32 id) const;
    // Which area a created control sits in (-1 for none).
    qint32 areaOf(const QWidget *control) const;

signals:
    void buttonClicked(qint32 id);
    void radioClicked(qint32 id);
    void verificationToggled(bool checked);
    // After the expando turned and the details showed or hid.
    void expandoClicked();
    void dropdownClicked(QPushButton *button);
    void linkActivated(const QString &target);
    void inputEdited(const QString &text);
    void comboIndexChanged(qint32 index);
    void comboDropping();
    void dateTimeEdited();
    void sliderMoved(qint32 position);

private:
    bool claimArea(qint32 area);
    QBoxLayout *slotFor(qint32 area) const;
    void focusDefaultControl(const TaskDialogConfig &settings);

    bool m_areas[3] = { false, false, false };
    bool m_expanded = false;
    std::optional<qint32> m_checkedRadio;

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
    // Guarded: the layouts go with the dialog, and areaOf may be asked later.
    QPointer<QBoxLayout> m_slots[3];
    QList<QPair<qint32, QPointer<QPushButton>>> m_buttons;
    QList<QPair<qint32, QPointer<QRadioButton>>> m_radioWidgets;
};

} // namespace velmor
