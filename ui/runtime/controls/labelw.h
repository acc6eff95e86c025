#pragma once

#include "ui/runtime/controls/vbcontrol.h"

#include <QLabel>

namespace velmor {

// A label: plain-text caption (file names never turn into markup).
class LabelW : public QLabel
{
    Q_OBJECT
    VELMOR_VB_CONTROL
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(qint32 Alignment READ Alignment WRITE setVbAlignment)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(qint32 BackStyle READ BackStyle WRITE setBackStyle)
public:
    explicit LabelW(QWidget *parent = nullptr);
    QString Caption() const { return text(); }
    void setCaption(const QString &caption);
    // 0 left, 1 right, 2 centre.
    qint32 Alignment() const { return m_alignment; }
    void setVbAlignment(qint32 alignment);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    // 0 transparent, 1 opaque.
    qint32 BackStyle() const { return autoFillBackground() ? 1 : 0; }
    void setBackStyle(qint32 style) { setAutoFillBackground(style != 0); }

signals:
    void Click();
    void DblClick();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    qint32 m_alignment = 0;
    bool m_autoSize = false;
};

} // namespace velmor
