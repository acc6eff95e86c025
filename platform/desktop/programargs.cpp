/*
 * Holds one process-wide copy of the argument list, which SetProgramArguments replaces and the
 * other functions read. No lock guards it, so it has to be set before other threads read it.
 * CommandW2 turns the list into one line. The folder and name functions both start from
 * GetAppFullPathUnicode, which asks the kernel first and falls back to argv[0].
 */
#include "platform/desktop/programargs.h"

#include "platform/files/filename.h"
#include "platform/files/pathhelpers.h"

#include <QFileInfo>

#include <climits>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

QStringList &storedArguments()
{
    static QStringList args;
    return args;
}

} // namespace

void SetProgramArguments(int argc, const char *const *argv)
{
    QStringList &args = storedArguments();
    args.clear();
    // Stops at argc or at the first null pointer, so a null argv leaves the list empty.
    for (int i = 0; i < argc && argv && argv[i]; ++i)
        args.append(FileNameFromBytes(QByteArrayView(argv[i])));
}

QStringList ProgramArguments()
{
    return storedArguments();
}

QString CommandW2()
{
    const QStringList &args = storedArguments();
    QStringList parts;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // A quoted argument stays as it is: it already reads back as one.
        const bool quoted = a.size() >= 2 && a.startsWith(u'"') && a.endsWith(u'"');
        if (a.isEmpty() || (!quoted && a.contains(u' ')))
            parts.append(QLatin1Char('"') + a + QLatin1Char('"'));
        else
            parts.append(a);
    }
    return parts.join(QLatin1Char(' ')).trimmed();
}

QString GetAppFullPathUnicode()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminating zero, so n bounds the name. A completely filled buffer may hold
    // a cut path and counts as a failure.
    if (n > 0 && size_t(n) < sizeof buffer)
        return FileNameFromBytes(QByteArrayView(buffer, n));
    const QStringList &args = storedArguments();
    if (args.isEmpty())
        return {};
    return QFileInfo(args.first()).absoluteFilePath();
}

QString GetAppPathUnicode()
{
    const QString full = GetAppFullPathUnicode();
    const qsizetype slash = full.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    if (slash == 0)
        return u"/"_s;
    return full.left(slash);
}

QString GetAppExeNameUnicode()
{
    return xGetFileNameWithoutExtension(GetAppFullPathUnicode());
}

} // namespace velmor
