#pragma once

#include "search/run/runlabel.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFile;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velmor {

class krFrame;
class ProgressBarBox;
class SoundPlayback;

// The search panel of the result window: the progress labels and percent
// bar, the statistics, the run buttons cmdStop(0..5), the Info frame with
// the extraction labels, the after-search frame, the log pane rtfLog and the
// after-search sound. The result window embeds it; its members carry the
// controls' names. A click on a run button calls onStop with its index.
class SearchPanel final : public QWidget
{
    Q_OBJECT
public:
    explicit SearchPanel(QWidget *parent = nullptr);
    ~SearchPanel() override;

    QLabel *label(RunLabel l) const { return m_Labels[size_t(l)]; }
    void setLabel(RunLabel l, const QString &text);
    void drawProgressBar(int percent);
    void setStopEnabled(int index, bool enabled);
    void setStopCaption(int index, const QString &caption, bool bold);
    // cmdStop(3): pressed shows the after-search frame in the Info frame's place.
    bool optionsPressed() const;
    void setOptionsPressed(bool pressed);
    // Appends one log line (with or without its CR LF) and scrolls to it.
    void appendLogLine(const QString &line);
    // Window and text colours of the log pane and labels (the dark scheme).
    void setColours(const QColor &back, const QColor &text);
    // Starts playing the file and returns; errors stay silent.
    void PlaySoundFile(const QString &fileName);
    QString lastSoundFile() const { return m_LastSound; }

    std::function<void(int)> onStop;

    ProgressBarBox *picProgressBar = nullptr;
    std::array<QPushButton *, 6> cmdStop {};
    std::array<krFrame *, 2> krFrames {}; // krFrame(0) Info, krFrame(1) after the search
    krFrame *fraStatistik = nullptr;
    QWidget *fraLoadSearch = nullptr;
    QCheckBox *chkPlaySound = nullptr;
    QCheckBox *chkSaveReport = nullptr;
    QComboBox *cboActionAfterSearch = nullptr;
    QPlainTextEdit *rtfLog = nullptr;

private:
    QLabel *makeLabel(RunLabel l);
    std::array<QLabel *, RunLabelCount> m_Labels {};
    std::unique_ptr<SoundPlayback> m_Sound;
    QFile *m_SoundFile = nullptr;
    QString m_LastSound;
};

} // namespace velmor
