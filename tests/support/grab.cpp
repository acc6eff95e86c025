#include "tests/support/testenv.h"

#include <QPixmap>
#include <QSaveFile>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace velmor::test {

QString saveGrab(QWidget *widget, const QString &name)
{
    const QString path = testOutputDir() + QLatin1Char('/') + name + u".png"_s;
    // Written aside and renamed: the same test may run in two programs at
    // once (alone and in its program's whole run), and one of them may be
    // reading the picture back while the other writes it.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && widget->grab().save(&file, "PNG"))
        file.commit();
    return path;
}

} // namespace velmor::test
