// Writes COUNT different 12-megapixel JPEGs (4000 x 3000) into DIR for picture_bench:
//   picture_bench_make_jpegs DIR [COUNT]
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: picture_bench_make_jpegs DIR [COUNT]\n");
        return 2;
    }
    const int count = argc > 2 ? std::atoi(argv[2]) : 160;
    const int width = 4000, height = 3000;
    // One buffer serves all the pictures, since every pixel is written anew for each n.
    QImage image(width, height, QImage::Format_RGB32);
    for (int n = 0; n < count; ++n) {
        // The periods 7 and 11 repeat together only after 77 pictures, and the phase keeps moving,
        // so the gradients differ. For n = 8, fx is 0.0023 and fy 0.0046.
        const double fx = 0.002 + 0.0003 * (n % 7), fy = 0.003 + 0.0002 * (n % 11), phase = n * 0.7;
        for (int y = 0; y < height; ++y) {
            // Format_RGB32 stores 32 bits a pixel, which is what allows the row to be written as
            // QRgb.
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int r = int(127.5 + 127.5 * std::sin(x * fx + phase));
                const int g = int(127.5 + 127.5 * std::sin(y * fy - phase));
                // A checkerboard, with cells of 40 by 30 pixels for n = 0. Its hard edges contrast
                // with the smooth sines of red and green.
                const int b = ((x / (40 + n % 30)) ^ (y / (30 + n % 20))) & 1 ? 220 : 30;
                row[x] = qRgb(r, g, (b + x * y / 5000 + n * 13) & 0xFF);
            }
        }
        QImageWriter writer(
            QString::fromLocal8Bit(argv[1]) + u"/pic%1.jpg"_s.arg(n, 3, 10, QLatin1Char('0')));
        writer.setQuality(90);
        if (!writer.write(image)) {
            std::fprintf(stderr, "%s\n", qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}
