#include "platform/apierror.h"

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace velmor {

QString GetAPIErrorText(bool withCode, int &code, const QString &moduleName)
{
    Q_UNUSED(moduleName); // message tables of other modules do not exist here
    if (code == -1)
        code = errno;
    if (code == 0)
        return u"#0 - No information available"_s;
    char buffer[512];
    // GNU strerror_r returns the text, which need not be the buffer.
    const char *text = strerror_r(code, buffer, sizeof buffer);
    QString message = QString::fromLocal8Bit(text).trimmed();
    message.remove(QLatin1Char('\r'));
    message.remove(QLatin1Char('\n'));
    message.remove(QChar(0));
    if (!withCode)
        return message;
    return QLatin1Char('#') + QString::number(code) + u" - "_s + message;
}

QString ErrnoText(int code)
{
    return GetAPIErrorText(true, code, QString());
}

} // namespace velmor
