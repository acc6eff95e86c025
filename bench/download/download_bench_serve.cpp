// download_bench_serve FILE FOLDER: serves FILE at https://127.0.0.1:PORT/file
// with a certificate made in FOLDER (FOLDER/cert.pem for --ca and curl --cacert);
// prints the address and runs until killed.
#include "bench/support/benchprint.h"
#include "tests/support/main/window/update/testserver.h"

#include <QCoreApplication>

#include <cstdio>

using namespace velmor;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: download_bench_serve FILE FOLDER\n");
        return 2;
    }
    const TestCertificate certificate = MakeLoopbackCertificate(QString::fromLocal8Bit(argv[2]));
    if (!certificate.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(certificate.error));
        return 1;
    }
    LoopbackServer server(&certificate);
    if (!server.listen())
        return 1;
    TestResponse response;
    response.bodyFile = QString::fromLocal8Bit(argv[1]);
    server.setResponse(u"/file"_qs, response);
    bench::printText("url", server.url(u"/file"_qs));
    return app.exec();
}
