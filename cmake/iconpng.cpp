// Draws the program's SVG icon as PNG files of the given sizes, for the icon
// theme: iconpng ICON.svg OUTPUT_FOLDER SIZE... writes OUTPUT_FOLDER/SIZExSIZE/apps/velmor.png.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

using namespace Qt::StringLiterals;

// Loads the SVG once and renders it afresh for each size, so no PNG is a scaled copy of another.
// Sizes are handled in argument order and the first failure stops the run, leaving the files
// written before it. The exit code is 2 for bad arguments and 1 for an SVG that cannot be read or
// a PNG that cannot be written.
int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fputs("usage: iconpng ICON.svg OUTPUT_FOLDER SIZE...\n", stderr);
        return 2;
    }
    // Drawing needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "iconpng: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        // toInt gives 0 for text that is no number, so "abc" is turned away together with 0 and
        // "-16".
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "iconpng: bad size %s\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage starts with undefined pixels; what the drawing leaves uncovered must be
        // transparent.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        // The one argument fills both places: 48 gives /48x48/apps.
        const QString folder = out + u"/%1x%1/apps"_s.arg(size);
        if (!QDir().mkpath(folder) || !image.save(folder + u"/velmor.png"_s, "PNG")) {
            std::fprintf(stderr, "iconpng: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
