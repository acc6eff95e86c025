/*
 * Turns an exception thrown in a layout control's procedure into one line of text and shows it.
 * ControlTrap::run catches it and calls ReportError, which has controlErrorMessage build the text
 * and passes it to the installed box function or, if none is set, to a modal message box. That
 * function is a single static shared by all controls.
 */
#include "controls/common/controlerror.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

using namespace Qt::StringLiterals;

namespace velmor::layout {

// m_what holds the UTF-8 bytes so that the pointer from what() stays valid as long as the
// exception. It is built from m_description, which is declared first and so already filled.
ControlError::ControlError(qint32 number, QString description)
    : m_number(number)
    , m_description(std::move(description))
    , m_what(m_description.toUtf8())
{ }

QString controlErrorMessage(const QString &procedure, qint16 line, qint32 number, const QString &description,
    const QList<QVariant> &values, bool withValues)
{
    QString text = procedure + u", Line: "_s + QString::number(line) + u", Err: "_s + QString::number(number)
        + u" - "_s + description;
    // withValues alone decides: an empty list still appends " ()".
    if (withValues) {
        QStringList parts;
        for (const QVariant &v : values)
            parts.append(v.toString());
        text += u" ("_s + parts.join(u", "_s) + QLatin1Char(')');
    }
    return text;
}

namespace {

ControlErrorBox &currentBox()
{
    // Starts empty, which selects the real message box.
    static ControlErrorBox box;
    return box;
}

} // namespace

ControlErrorBox setControlErrorBox(ControlErrorBox box)
{
    return std::exchange(currentBox(), std::move(box));
}

void ReportError(const QString &procedure, const QString &title, qint16 line, qint32 number,
    const QString &description, const QList<QVariant> &values, bool withValues)
{
    const QString text = controlErrorMessage(procedure, line, number, description, values, withValues);
    if (currentBox()) {
        currentBox()(title, text);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), title, text, QMessageBox::Ok);
}

ControlTrap::ControlTrap(
    QString procedure, QString title, bool withValues, std::function<QList<QVariant>()> values)
    : m_procedure(std::move(procedure))
    , m_title(std::move(title))
    , m_withValues(withValues)
    , m_values(std::move(values))
{ }

bool ControlTrap::run(const std::function<void()> &body)
{
    qint32 number = 0;
    QString description;
    try {
        body();
        return true;
    } catch (const ControlError &e) {
        // Caught ahead of std::exception, its base class, or its own number would be lost to the
        // general 5.
        number = e.number();
        description = e.description();
    } catch (const std::exception &e) {
        // 5: "Invalid procedure call or argument", the nearest run-time error.
        number = 5;
        description = QString::fromUtf8(e.what());
    }
    // The values are fetched only now, after the failure, so they show the state at that moment.
    // m_line is 0 if at() was never called.
    ReportError(m_procedure, m_title, m_line, number, description, m_values ? m_values() : QList<QVariant> {},
        m_withValues);
    return false;
}

} // namespace velmor::layout
