// download_bench URL FILE [--sha256 HEX] [--ca PEM]
// Runs the update dialog's download without a window and prints bytes,
// seconds, sha256 and result ("ok" or the failure text); exit 0 only on ok.
#include "bench/support/benchprint.h"
#include "main/window/update/internet.h"
#include "main/window/update/qtinternet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>

#include <cstdio>

using namespace velmor;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString url, file, sha, ca;
    QStringList positional;
    for (qsizetype i = 1; i < args.size(); ++i) {
        // An option given last, without its value, falls through to the positional arguments, so
        // "URL FILE --ca" counts three of them and ends in the usage text.
        if (args[i] == u"--sha256" && i + 1 < args.size())
            sha = args[++i];
        else if (args[i] == u"--ca" && i + 1 < args.size())
            ca = args[++i];
        else
            positional << args[i];
    }
    if (positional.size() != 2) {
        std::fprintf(stderr, "usage: download_bench URL FILE [--sha256 HEX] [--ca PEM]\n");
        return 2;
    }
    url = positional[0];
    file = positional[1];
    UseQtInternet();
    if (!ca.isEmpty()) {
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(ca, QSsl::Pem);
        // The list is empty both for an unreadable file and for one without a PEM certificate;
        // either ends the run before anything is downloaded.
        if (certificates.isEmpty()) {
            std::fprintf(stderr, "no certificate in %s\n", qPrintable(ca));
            return 2;
        }
        SetTrustedTestCertificates(certificates);
    }
    FileDownload download;
    QString failure;
    // An empty text means success. The text is kept in failure, which outlives the event loop and
    // later decides both the result line and the exit code.
    QObject::connect(&download, &FileDownload::finished, &app, [&](const QString &text) {
        failure = text;
        app.quit();
    });
    QElapsedTimer timer;
    timer.start();
    download.start(url, {}, file, sha);
    app.exec();
    // Covers the time from just before start until the event loop has ended, so connecting is
    // included as well as the transfer.
    const double seconds = timer.nsecsElapsed() / 1e9;
    bench::printCount("bytes", download.received());
    bench::print("seconds", seconds);
    bench::printText("sha256", download.sha256().constData());
    bench::printText("result", failure.isEmpty() ? "ok" : qPrintable(failure));
    return failure.isEmpty() ? 0 : 1;
}
