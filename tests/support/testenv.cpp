#include "tests/support/testenv.h"

#include <QDir>

namespace velmor::test {

QString testOutputDir()
{
    QString dir = qEnvironmentVariable("VELMOR_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/test-output");
    QDir().mkpath(dir);
    return dir;
}

} // namespace velmor::test
