#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>

namespace velmor::layout {

// A run-time error inside a layout control: number and description, as the
// control error box shows them.
class ControlError : public std::exception
{
public:
    ControlError(qint32 number, QString description);
    qint32 number() const { return m_number; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    qint32 m_number;
    QString m_description;
    QByteArray m_what;
};

// "Proc, Line: 10, Err: 11 - Division by zero", with " (v1, v2)" appended when
// withValues is set (the splitter lists its values, the frame never does).
QString controlErrorMessage(const QString &procedure, qint16 line, qint32 number, const QString &description,
    const QList<QVariant> &values, bool withValues);

// Shows the modal error box (title, text). Tests replace it so that no box opens.
using ControlErrorBox = std::function<void(const QString &title, const QString &text)>;
// Returns the box that was installed before; an empty function restores the real box.
ControlErrorBox setControlErrorBox(ControlErrorBox box);

// Builds the message and shows the box with the control's name as its title.
void ReportError(const QString &procedure, const QString &title, qint16 line, qint32 number,
    const QString &description, const QList<QVariant> &values, bool withValues);

// Runs body; a ControlError (or any other exception) thrown out of it is
// reported under the procedure's name and the line label body last set, and
// the procedure ends there. Returns false when it ended that way.
class ControlTrap
{
public:
    ControlTrap(
        QString procedure, QString title, bool withValues, std::function<QList<QVariant>()> values = {});
    void at(qint16 line) { m_line = line; }
    bool run(const std::function<void()> &body);

private:
    QString m_procedure;
    QString m_title;
    bool m_withValues;
    std::function<QList<QVariant>()> m_values;
    qint16 m_line = 0;
};

} // namespace velmor::layout
