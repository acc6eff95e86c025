#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmor"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(VELMOR_VERSION_MAJOR)
                                            .arg(VELMOR_VERSION_MINOR)
                                            .arg(VELMOR_VERSION_PATCH));
    QLabel window(QStringLiteral("Velmor"));
    window.setWindowTitle(QStringLiteral("Velmor"));
    window.resize(480, 320);
    window.show();
    return QApplication::exec();
}
