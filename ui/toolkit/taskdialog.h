#pragma once

#include "ui/toolkit/taskdialogconfig.h"
#include "ui/toolkit/taskdialogpagebuilder.h"

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

class QTimer;

namespace velmor {

// A task dialog with an input box, combo box, slider, date-time pickers and a
// logo. Set the properties, call ShowDialog (modal), read the results. While
// the dialog is open the live setters act on it; its events are signals.
// Windows sizes in pixels are not kept: the areas are layout slots.
// Its settings are the TaskDialogConfig it derives from and the page's
// controls belong to a TaskDialogPageBuilder; this class shows, drives and
// closes the dialog and keeps the results.
class cTaskDialog : public QObject, public TaskDialogConfig
{
    Q_OBJECT

public:
    explicit cTaskDialog(QObject *parent = nullptr);
    ~cTaskDialog() override;

    // --- settings with live effect
    void setIconMain(qint32 icon);
    void setIconFooter(qint32 icon);
    void setMainInstruction(const QString &text);
    void setContent(const QString &text);
    void setExpandedInfo(const QString &text);
    void setFooter(const QString &text);
    QString InputText() const;
    void setInputText(const QString &text);
    void setInputBoxTextAlign(qint32 align);
    void setInputIsPassword(bool on);
    void setInputCueBanner(const QString &text);
    void setComboCueBanner(const QString &text);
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

    // --- lists that act on the open dialog
    void EnableButton(qint32 id, qint32 enable);
    void EnableRadioButton(qint32 id, qint32 enable);
    void SetButtonElevated(qint32 id, qint32 state);
    void ComboAddItem(const QString &text, qint32 image = 0, qint32 overlay = 0);
    void ComboSetCurrentState(const QString &text, qint32 image, qint32 overlay);
    void DateTimeSetRange(bool enableMin, bool enableMax, double min, double max);
    void SliderSetRange(qint32 min, qint32 max, qint32 tickFrequency);
    void SliderSetChangeValues(qint32 small, qint32 large);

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
    QLineEdit *hWndInput() const { return m_page.input(); }
    QComboBox *hWndCombo() const { return m_page.combo(); }
    QDateTimeEdit *hWndDateTime() const { return m_page.picker1(); }
    QDateTimeEdit *hWndDateTime2() const { return m_page.picker2(); }
    QSlider *hWndSlider() const { return m_page.slider(); }
    QLabel *hWndLogo() const { return m_page.logo(); }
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
    // Builds the page and its extra controls, and takes the results it starts with.
    void buildPage(const PageConfig &page);
    void onButton(qint32 id);
    void onExpando();
    void onLink(const QString &target);
    void readResults();
    void readPickers();

    QString m_resultComboText;
    qint32 m_resultMain = 0, m_resultRad = 0, m_resultVerify = 0;

    // Run-time state.
    qint32 m_effectiveAutoclose = 0;
    qint64 m_startMs = 0;
    bool m_timerEvents = false;
    bool m_resetTimer = false;
    qint32 m_paddingCount = 0;

    QPointer<QDialog> m_dialog;
    TaskDialogPageBuilder m_page;
    QTimer *m_timer = nullptr;
};

// The dialogs' clock (steady milliseconds) and their tick interval. Tests
// install a clock of their own so an auto-close needs no real seconds; an
// empty nowMs brings back the steady clock and its 200 ms tick.
struct TaskDialogClock
{
    std::function<qint64()> nowMs;
    int tickMs = 200;
};
void SetTaskDialogClock(TaskDialogClock clock);

} // namespace velmor
