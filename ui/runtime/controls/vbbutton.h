#pragma once

#include "ui/runtime/controls/vbcontrol.h"

#include <QPushButton>

namespace velmor {

// What CommandButtonW and BackstageButton share: a push button whose Click
// fires for a click, for its key and for Value = true by code.
class VbButton : public QPushButton
{
    Q_OBJECT
    VELMOR_VB_CONTROL
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool Value READ Value WRITE setValue)
    Q_PROPERTY(bool Default READ isDefault WRITE setDefault)
    Q_PROPERTY(bool Cancel READ Cancel WRITE setCancel)
    Q_PROPERTY(qint32 IconId READ IconId WRITE setIconId)
public:
    bool Value() const { return false; }
    void setValue(bool on);
    bool Cancel() const { return m_cancel; }
    void setCancel(bool on) { m_cancel = on; }
    // An icon of the image manager; 9999 or an unknown id shows none.
    qint32 IconId() const { return m_iconId; }
    void setIconId(qint32 id);

signals:
    void Click();

protected:
    explicit VbButton(const QString &caption, QWidget *parent);

private:
    bool m_cancel = false;
    qint32 m_iconId = 9999;
};

} // namespace velmor
