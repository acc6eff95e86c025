#include "tests/support/testenv.h"

#include <QPixmap>
#include <QWidget>

namespace velmor::test {

QString saveGrab(QWidget *widget, const QString &name)
{
    const QString path = testOutputDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    widget->grab().save(path);
    return path;
}

} // namespace velmor::test
