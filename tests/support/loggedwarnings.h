#pragma once

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

namespace velmor {

using namespace Qt::StringLiterals;

// The warnings logging categories give while it lives, with the message
// handler before it put back afterwards. Exactly: one category, each warning
// as its text. Prefix: every category that starts with the name, each as
// "category: text". One at a time.
class LoggedWarnings
{
public:
    enum class Match { Exactly, Prefix };

    explicit LoggedWarnings(const char *category, Match match = Match::Exactly)
        : m_category(category)
        , m_match(match)
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&LoggedWarnings::keep);
    }
    ~LoggedWarnings()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    Q_DISABLE_COPY_MOVE(LoggedWarnings)

    const QStringList &lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    static void keep(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        LoggedWarnings *self = s_current;
        if (!self || type != QtWarningMsg || !context.category)
            return;
        const QByteArrayView category(context.category);
        if (self->m_match == Match::Exactly) {
            if (category == self->m_category)
                self->m_lines << text;
        } else if (category.startsWith(self->m_category)) {
            self->m_lines << QString::fromLatin1(category) + u": "_s + text;
        }
    }

    inline static LoggedWarnings *s_current = nullptr;
    QByteArray m_category;
    Match m_match;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

} // namespace velmor
