#pragma once

#include "ui/runtime/controls/vbcontrol.h"

#include <QDateTimeEdit>

namespace velmor {

// A date picker; Value is an OLE date (days since 1899-12-30, local time).
// Change fires for every new value, by code too.
class DTPicker : public QDateTimeEdit
{
    Q_OBJECT
    VELMOR_VB_CONTROL
    Q_PROPERTY(double Value READ Value WRITE setValue)
    Q_PROPERTY(QString CustomFormat READ displayFormat WRITE setDisplayFormat)
    Q_PROPERTY(qint64 CalendarBackColor READ CalendarBackColor WRITE setCalendarBackColor)
    Q_PROPERTY(qint64 CalendarForeColor READ CalendarForeColor WRITE setCalendarForeColor)
public:
    explicit DTPicker(QWidget *parent = nullptr);
    double Value() const;
    void setValue(double oleDate);
    qint64 CalendarBackColor() const { return m_calendarBack; }
    void setCalendarBackColor(qint64 c);
    qint64 CalendarForeColor() const { return m_calendarFore; }
    void setCalendarForeColor(qint64 c);

protected:
    void wheelEvent(QWheelEvent *e) override;

signals:
    void Change();

private:
    qint64 m_calendarBack = 0xFFFFFF;
    qint64 m_calendarFore = 0;
};

} // namespace velmor
