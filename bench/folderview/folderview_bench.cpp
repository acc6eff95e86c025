// folderview_bench DIR [--list FILE]: reads every node below DIR into the
// folder tree's model (files shown, links to folders not opened) and prints
// "nodes" and "seconds". --list writes each node's path as its bytes,
// NUL-terminated. DIR's own node is neither counted nor listed, as with
// find DIR -mindepth 1.
#include "bench/support/benchprint.h"
#include "platform/files/filename.h"
#include "ui/runtime/folderview/foldertreemodel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstring>

using namespace velmor;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: folderview_bench DIR [--list FILE]\n");
        return 2;
    }
    const QString dir = FileNameFromBytes(QByteArrayView(argv[1], qsizetype(std::strlen(argv[1]))));
    const char *listFile = nullptr;
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--list") == 0)
            listFile = argv[i + 1];
    }
    FolderTreeModel model;
    model.setShowFiles(true);
    model.setShowHidden(true);
    model.setExpandLinks(false);
    if (!model.setRootFolder(dir)) {
        std::fprintf(stderr, "not a folder: %s\n", argv[1]);
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    qint64 nodes = 0;
    FolderNode *const root = model.FirstNode();
    // The walk reads each folder as it reaches it, so it meets every node once.
    for (FolderNode *n = root; n; n = model.NextNode(n)) {
        if (n != root)
            ++nodes;
        if (n->IsFolder() && !n->Attributes(shellattr::Link))
            model.list(n);
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (listFile) {
        QFile out(QString::fromLocal8Bit(listFile));
        if (!out.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", listFile);
            return 1;
        }
        for (FolderNode *n = model.NextNode(root); n; n = model.NextNode(n)) {
            out.write(FileNameToBytes(n->Path()));
            out.write("", 1);
        }
    }
    bench::printCount("nodes", nodes);
    bench::print("seconds", seconds);
    return 0;
}
