/*
 * Decides whether a search may start and puts the reason for a refusal into words.
 * CheckSearchStart runs its checks in a fixed order and returns the first failing one as a verdict
 * of text number, parameters and icon; StartVerdictText later turns that into the message. Source
 * folders are judged on disk by SourceFolderVerdict, and overlaps are found from places worked out
 * with the mount table.
 */
#include "main/setup/startchecks.h"

#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/files/volumes.h"
#include "records/contentchecksum.h"
#include "search/run/searchstage.h"

#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// The first pair (A before B) of overlapping sources in list order. Every
// row's place is read once and looked up by its keys, so thousands of rows
// cost one walk each, not one per pair.
void FindFirstOverlap(
    const QList<const StartCheckInput::Source *> &rows, qsizetype &firstA, qsizetype &firstB)
{
    // places and subfolders are filled in step with rows, so the pair found indexes rows directly.
    const QList<MountEntry> mounts = ReadMountInfo();
    QList<SourcePlace> places;
    QList<bool> subfolders;
    for (const StartCheckInput::Source *row : rows) {
        places.append(SourcePlaceOf(row->path, mounts, row->subfolders));
        subfolders.append(row->subfolders);
    }
    FirstOverlappingPair(places, subfolders, firstA, firstB);
}

} // namespace

// Reads the mount table on each call, which suits a single pair; for a whole list FindFirstOverlap
// reads it once.
bool SourcesOverlap(const QString &a, bool aSub, const QString &b, bool bSub)
{
    const QList<MountEntry> mounts = ReadMountInfo();
    if (SourcePlacesOverlap(SourcePlaceOf(a, mounts, aSub), aSub, SourcePlaceOf(b, mounts, bSub), bSub))
        return true;
    return false;
}

// Tells a missing folder, a file and a dead link apart. An empty path, or one that cannot be
// examined, is reported as not found.
StartVerdict SourceFolderVerdict(const QString &path)
{
    QString p = path;
    // With its trailing "/" a file's path would fail in stat and be reported as missing, and lstat
    // would follow a link instead of seeing it. The message still shows the path as given.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const QByteArray bytes = QFile::encodeName(p);
    struct stat st
    {
    };
    // stat follows links, so a link to a folder passes as a folder.
    if (!p.isEmpty() && ::stat(bytes.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? StartVerdict {}
                                   : StartVerdict { 9961, { path }, MB_ICONEXCLAMATION, -1 };
    // A link whose target is gone (or a loop of links) is there, but leads nowhere.
    if (!p.isEmpty() && ::lstat(bytes.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        return { 9962, { path }, MB_ICONEXCLAMATION, -1 };
    return { 3681, { path }, MB_ICONEXCLAMATION, -1 };
}

// The order matters to the user, who sees one message at a time: method and criteria first, then
// folders, then overlaps, and the checksum provider last, so it is not started for a search
// already refused.
StartVerdict CheckSearchStart(const StartCheckInput &in, const std::function<bool(QString &)> &initCrypto)
{
    StartVerdict v;
    if (in.method < 0)
        return { 5607, {}, MB_ICONINFORMATION, 7 };
    bool anyCriterion = false;
    // Only the value 1 counts as chosen.
    for (qint32 c : in.criteria)
        anyCriterion = anyCriterion || c == 1;
    if (in.method == 0 && !anyCriterion)
        return { 3626, {}, MB_ICONINFORMATION, 7 };

    // Holds pointers into in.sources, which must stay unchanged meanwhile. Unticked rows are
    // skipped before the disk is touched, so a missing folder among them does not stop the search.
    QList<const StartCheckInput::Source *> ticked;
    for (const StartCheckInput::Source &s : in.sources) {
        if (!s.ticked)
            continue;
        if (const StartVerdict missing = SourceFolderVerdict(s.path); !missing.ok())
            return missing;
        ticked.append(&s);
    }
    if (ticked.isEmpty())
        return { 3627, {}, MB_ICONINFORMATION, 0 };
    if (in.sourceMode == 2 && ticked.size() == 1)
        return { 5203, { in.sourceMode2Caption }, MB_ICONINFORMATION, 0 };

    // Both indexes count ticked rows only: with the first of three sources unticked, the pair 0
    // and 1 means the second and third. They stay -1 unless an overlap is found.
    qsizetype firstA = -1, firstB = -1;
    FindFirstOverlap(ticked, firstA, firstB);
    if (firstA >= 0)
        return { 3628, { ticked[firstA]->path, ticked[firstB]->path }, MB_ICONINFORMATION, -1 };

    // criteria[3] is read only for method 0 with a content comparison, and must exist then.
    const bool needsCrypto = (in.method == 2 && in.pictureAlgo >= 4 && in.pictureAlgo <= 8)
        || (in.contentCompare > 0 && in.method == 0 && in.criteria[3] == 1);
    if (needsCrypto) {
        QString error;
        // A caller's function replaces the real provider start; an empty one selects
        // InitCryptoProvider.
        const bool started = initCrypto ? initCrypto(error) : InitCryptoProvider(error);
        if (!started)
            return { 5140, { error }, MB_ICONEXCLAMATION, -1 };
    }
    return v;
}

// Each text number the checks above return needs a case here, otherwise the message is empty. A
// missing parameter becomes an empty text, as value(0) does not fail on a short list.
QString StartVerdictText(const StartVerdict &v)
{
    switch (v.textId) {
    case 5607:
        return TL(5607, u"Es ist keine Suchmethode ausgewählt!"_s);
    case 3626:
        return TL(3626, u"Es ist kein Suchkriterium ausgewählt."_s);
    case 3681:
        return TL(3681, u"Der Quellordner '%1' konnte nicht gefunden werden!"_s, v.params.value(0));
    case 9961:
        return TL(9961, u"Der Quellordner '%1' ist eine Datei, kein Ordner!"_s, v.params.value(0));
    case 9962:
        return TL(9962, u"Der Quellordner '%1' ist ein Verweis ins Leere!"_s, v.params.value(0));
    case 3627:
        return TL(3627, u"Es ist kein Quellordner ausgewählt!"_s);
    case 5203:
        return TL(5203, u"Die ausgewählte Vergleichsmethode '%1' benötigt mindestens 2 Quellordner!"_s,
            v.params.value(0));
    case 3628:
        return TL(3628,
            u"Der Suchvorgang kann nicht durchgeführt werden:%!%!'%1' und '%2' überschneiden sich."_s,
            v.params.value(0), v.params.value(1));
    case 5140:
        return TL(5140,
            u"Der Systemprovider für die Erstellung der Prüfsummen konnte nicht initialisiert werden: %1"_s,
            v.params.value(0));
    default:
        return {};
    }
}

} // namespace velmor
