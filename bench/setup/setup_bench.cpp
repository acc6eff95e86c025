// setup_bench --rows N: adds N source rows (real folders in a temporary tree)
// and N filters, sorts, runs the start checks on every row.
// setup_bench --check-sources FILE: the start checks over the rows of FILE
// (path<TAB>ticked<TAB>subfolders; a line mode<TAB>n picks the source mode).
// setup_bench --data DIR --create-db [--rows N]: DIR/checksum.adb with N files
// (default 100,000), every second one missing, one content checksum each.
// setup_bench --data DIR --db-clean: the clean-up of that database.
#include "bench/support/benchprint.h"
#include "main/setup/dbtools.h"
#include "main/setup/filterrows.h"
#include "main/setup/sourcelist.h"
#include "main/setup/startchecks.h"
#include "search/checksumdb/ccommand.h"
#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/checksumdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// The UTF-8 copy is a temporary that lives until the call returns, so the pointer must not be kept
// beyond it.
void Print(const char *name, const QString &value)
{
    bench::printText(name, value.toUtf8().constData());
}

// Returns 1 when a folder cannot be made or when the start checks refuse the rows, which are real
// folders and expected to pass.
int Rows(qint32 n)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    QStringList paths;
    // With n = 3 the names are d0000003, d0000002, d0000001. Padding to seven digits makes text
    // order equal number order up to 9,999,999.
    for (qint32 i = 0; i < n; ++i) {
        // Reverse order so that the sort has work to do.
        const QString p = dir.path() + u"/d%1"_s.arg(n - i, 7, 10, QLatin1Char('0'));
        if (!QDir().mkdir(p)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(p));
            return 1;
        }
        paths.append(p);
    }
    // Started after the folders exist, so disk work for making them is not in add_ms. Each restart
    // returns the time so far and begins the next step at zero.
    QElapsedTimer t;
    t.start();
    SourceList sources;
    SetupFilterList filters;
    for (qint32 i = 0; i < n; ++i) {
        QString description;
        sources.Add(paths[i], description, {});
        QString f = u"*.ext%1"_s.arg(i);
        filters.Add(f, true);
    }
    const qint64 addMs = t.restart();
    sources.Sort();
    const qint64 sortMs = t.restart();
    StartCheckInput in;
    in.criteria[2] = 1;
    for (const SourceListRow &r : sources.Rows())
        in.sources.append({ r.path, r.ticked, r.subfolders });
    // checks_ms also includes copying the rows into the input, as the timer has run since the sort
    // ended.
    const StartVerdict v = CheckSearchStart(in);
    const qint64 checksMs = t.elapsed();
    // A refusal is reported but the figures are still printed; the exit code carries the failure.
    if (!v.ok())
        std::fprintf(stderr, "unexpected verdict %d\n", v.textId);
    Print("rows", QString::number(sources.Count()));
    Print("add_ms", QString::number(addMs));
    Print("sort_ms", QString::number(sortMs));
    Print("checks_ms", QString::number(checksMs));
    return v.ok() ? 0 : 1;
}

// A refusing verdict is a result here, not an error: the exit code is 0 either way, and 1 is kept
// for an unreadable file.
int CheckSources(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
        return 1;
    }
    StartCheckInput in;
    in.method = 0;
    in.criteria[2] = 1;
    in.sourceMode2Caption = u"Vergleiche nur Dateien aus unterschiedlichen Quellordnern"_s;
    SourceList sources;
    QTextStream s(&f);
    while (!s.atEnd()) {
        const QString line = s.readLine();
        if (line.isEmpty())
            continue;
        const QStringList c = line.split(QLatin1Char('\t'));
        // A mode line may stand anywhere, since the checks run after the whole file is read; the
        // last one wins, and a value that is no number gives mode 0.
        if (c.value(0) == QLatin1String("mode")) {
            in.sourceMode = c.value(1).toInt();
            continue;
        }
        QString description;
        // Missing columns count as 1, and anything other than 1 as off. A line with just a path is
        // therefore ticked with subfolders, while a path followed by 0 is unticked but keeps its
        // subfolders.
        const qint32 pos = sources.Add(c.value(0), description,
            { c.value(1, u"1"_s) == QLatin1String("1"), c.value(2, u"1"_s) == QLatin1String("1") });
        // A refused row does not stop the reading; it is missing from the rows figure below.
        if (pos == 0)
            std::fprintf(stderr, "row not added (empty or listed): %s\n", qPrintable(c.value(0)));
    }
    for (const SourceListRow &r : sources.Rows())
        in.sources.append({ r.path, r.ticked, r.subfolders });
    const StartVerdict v = CheckSearchStart(in);
    Print("rows", QString::number(sources.Count()));
    // Prints start, or the text number followed by its parameters, separated by tabs.
    Print("verdict",
        v.ok() ? u"start"_s : (QStringList { QString::number(v.textId) } + v.params).join(QLatin1Char('\t')));
    return 0;
}

// Builds the input for CleanDb. One real file, keep/f, stands for all the rows whose file exists,
// so the size of the database does not depend on files on disk.
int CreateDb(const QString &dir, qint64 rows)
{
    QDir().mkpath(dir + u"/keep"_s);
    QFile kept(dir + u"/keep/f"_s);
    if (!kept.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write into %s\n", qPrintable(dir));
        return 1;
    }
    kept.close();
    const QString file = dir + u"/checksum.adb"_s;
    // An old database goes first, so that the creation script meets a new file and rows of an
    // earlier run cannot mix in.
    QFile::remove(file);
    cConnection db;
    if (!db.createFile(file) || !db.execute(ChecksumDatabaseCreationScript())) {
        std::fprintf(stderr, "cannot create %s: %s\n", qPrintable(file), qPrintable(db.lastErrorText()));
        return 1;
    }
    // One transaction spans the inserts, so the rows are not committed one by one.
    db.beginTransaction();
    for (qint64 i = 1; i <= rows; ++i) {
        cCommand &f = db.command("INSERT INTO files (id, file) VALUES (?, ?)");
        f.setInt64(1, i);
        // With rows = 5, ids 1, 3 and 5 name keep/f, while 2 and 4 name missing2 and missing4,
        // which are not created.
        f.setText(2, i % 2 ? dir + u"/keep/f"_s : dir + u"/keep/missing%1"_s.arg(i));
        f.execute();
        cCommand &c = db.command(
            "INSERT INTO hashc (fileid, fsize, fdate, ctype, checksum) VALUES (?, 1, 1, 2, x'00')");
        // The same number as the files row above, which ties the checksum to its file.
        c.setInt64(1, i);
        c.execute();
    }
    db.commitTransaction();
    Print("rows", QString::number(rows));
    return 0;
}

// Expects the database that --create-db left in this folder. Opening it is outside the measured
// time, and a failed clean-up prints no figures.
int CleanDb(const QString &dir)
{
    cConnection db;
    if (!db.openFile(dir + u"/checksum.adb"_s)) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(db.lastErrorText()));
        return 1;
    }
    QElapsedTimer t;
    t.start();
    const DBCleanResult r = CleanChecksumDatabase(db);
    // The timer gives whole milliseconds, so three decimals lose nothing: 1234 ms prints as 1.234.
    const double seconds = t.elapsed() / 1000.0;
    if (!r.ok) {
        std::fprintf(stderr, "clean-up failed: %s\n", qPrintable(r.error));
        return 1;
    }
    Print("files_removed", QString::number(r.filesRemoved));
    Print("checksums_removed", QString::number(r.checksumsRemoved));
    Print("seconds", QString::number(seconds, 'f', 3));
    return 0;
}

} // namespace

// Options are recognised by position. A --check-sources or --data call with the wrong number of
// arguments matches no branch and falls through to the usage text with exit code 2.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--check-sources") && args.size() == 2)
        return CheckSources(args[1]);
    if (args.value(0) == QLatin1String("--data") && args.size() >= 3) {
        if (args[2] == QLatin1String("--create-db")) {
            // A --rows without a usable number gives 0 here and so an empty database, unlike the
            // plain --rows below, which ends with the usage text.
            const qint64 n = args.value(3) == QLatin1String("--rows") ? args.value(4).toLongLong() : 100000;
            return CreateDb(args[1], n);
        }
        if (args[2] == QLatin1String("--db-clean"))
            return CleanDb(args[1]);
    }
    qint32 rows = 5000;
    if (args.value(0) == QLatin1String("--rows")) {
        bool ok = false;
        // A missing value reads as an empty string, which also clears ok.
        rows = args.value(1).toInt(&ok);
        if (!ok || rows < 0) {
            std::fprintf(stderr,
                "usage: setup_bench [--rows N] | --check-sources FILE | --data DIR (--create-db [--rows N] | "
                "--db-clean)\n");
            return 2;
        }
    } else if (!args.isEmpty()) {
        std::fprintf(stderr,
            "usage: setup_bench [--rows N] | --check-sources FILE | --data DIR (--create-db [--rows N] | "
            "--db-clean)\n");
        return 2;
    }
    return Rows(rows);
}
