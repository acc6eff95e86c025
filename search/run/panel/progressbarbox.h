#pragma once

#include <QWidget>

namespace velmor {

// The search's percent bar picProgressBar: white, the percent as text in the
// middle, the done part filled in a light grey-blue with the text inverted
// over it so that it stays readable on both parts.
class ProgressBarBox final : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressBarBox(QWidget *parent = nullptr);

    // Clamped to 0..100; drawing the same percent twice draws once.
    void setPercent(int percent);
    int percent() const { return m_Percent; }
    // The percent last drawn as text, "" before the first (the control's Tag).
    QString tag() const { return m_Tag; }
    int paintCount() const { return m_Paints; }

    static QColor fillColour() { return QColor(0xe1, 0xe5, 0xeb); }
    static QColor invertedTextColour() { return QColor(0x1e, 0x1a, 0x14); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_Percent = 0;
    int m_Paints = 0;
    QString m_Tag;
};

} // namespace velmor
