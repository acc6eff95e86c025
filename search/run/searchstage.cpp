// What the stages of a search share.
#include "search/run/searchstage.h"

#include "platform/apierror.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbformat.h"
#include "platform/files/filename.h"
#include "platform/files/pathhelpers.h"
#include "platform/files/volumes.h"
#include "records/wildcardfilters.h"
#include "search/run/searchfilters.h"
#include "search/run/logcategory.h"
#include "search/run/searchprogresstext.h"

#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmor {

// The mount a folder is first entered through is kept as its hash value; later mounts go into
// m_OtherMounts, so a folder met through one mount costs a single lookup. Entering one folder
// through mounts 5, 7, 5, 7 gives First, ThroughAnotherMount, Again, Again.
FolderVisits::Visit FolderVisits::enter(const FolderId &id, quint64 mountId)
{
    const auto it = m_Folders.constFind(id);
    if (it == m_Folders.constEnd()) {
        m_Folders.insert(id, mountId);
        return First;
    }
    if (*it == mountId)
        return Again;
    const QPair<QPair<quint64, quint64>, quint64> view { { quint64(id.device), id.inode }, mountId };
    if (m_OtherMounts.contains(view))
        return Again;
    m_OtherMounts.insert(view);
    return ThroughAnotherMount;
}

// Records nothing, unlike enter; it is true exactly where enter would return Again.
bool FolderVisits::seenThrough(const FolderId &id, quint64 mountId) const
{
    const auto it = m_Folders.constFind(id);
    return it != m_Folders.constEnd()
        && (*it == mountId || m_OtherMounts.contains({ { quint64(id.device), id.inode }, mountId }));
}

// Both containers must go together. A view left in m_OtherMounts would make enter answer Again for
// a mount not yet used since the clear, and the folder's subfolders would be missed through it.
void FolderVisits::clear()
{
    m_Folders.clear();
    m_OtherMounts.clear();
}

namespace {

// The folded part stays empty, so such a key cannot equal a case-folded one, whose path is at
// least "/".
PlaceKey IdKey(const struct stat &st)
{
    return { quint64(st.st_dev), quint64(st.st_ino), {} };
}

// A look that does not mount what an automounter would mount there.
bool StatNoMount(const QString &path, struct stat &st)
{
    return ::fstatat(AT_FDCWD, FileNameToBytes(path).constData(), &st, AT_NO_AUTOMOUNT) == 0;
}

// "/a/b" gives "/a", "/a" gives "/", "/" gives nothing.
QString ParentFolder(const QString &path)
{
    // This also ends the loops that climb with this function: "/" gives the empty string they test
    // for.
    if (path.size() <= 1)
        return {};
    const qsizetype cut = path.lastIndexOf(u'/');
    return cut <= 0 ? u"/"_s : path.left(cut);
}

// The mount table's escapes ("\054" for a comma) back to their bytes.
QString UnescapeOption(const QString &value)
{
    const QByteArray in = FileNameToBytes(value);
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        // The bounds test lets a backslash near the end of the value, as in "\05", be copied as it
        // stands.
        const auto octal = [&](qsizetype k) { return k < in.size() && in[k] >= '0' && in[k] <= '7'; };
        if (in[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            // Three octal digits make one byte: "\054" is (0 << 6) | (5 << 3) | 4 = 44, the comma.
            out += char(((in[i + 1] - '0') << 6) | ((in[i + 2] - '0') << 3) | (in[i + 3] - '0'));
            i += 3;
        } else {
            out += in[i];
        }
    }
    return FileNameFromBytes(out);
}

// The folders an overlay mount shows merged: the upper layer, then the lower
// ones in order (a name is looked up in that order), then the data-only ones.
QStringList OverlayLayers(const MountEntry &m, bool withDataOnly = true)
{
    QStringList upper, lower, data;
    // The split comes before the unescaping, so an escaped comma inside a folder name does not cut
    // the option in two.
    for (const QString &option : m.superOptions.split(u',')) {
        const qsizetype eq = option.indexOf(u'=');
        if (eq < 0)
            continue;
        const QStringView key = QStringView(option).left(eq);
        // "\:" is not followed by three octal digits, so it survives this step and still marks a
        // colon of a name in the lowerdir loop.
        const QString value = UnescapeOption(option.mid(eq + 1));
        if (key == u"lowerdir") {
            // Separated by colons; "\:" is a colon of a name, and "::" puts
            // the data-only layers after the others.
            QString dir;
            bool dataOnly = false;
            for (qsizetype i = 0; i < value.size(); ++i) {
                if (value[i] == u'\\' && i + 1 < value.size()) {
                    dir += value[++i];
                } else if (value[i] == u':') {
                    (dataOnly ? data : lower) << std::exchange(dir, QString());
                    // "/a:/b::/d" puts /a and /b into lower. The first colon of "::" ends /b and
                    // sets dataOnly, the second adds an empty entry to data, and /d follows it
                    // there. The empty entry goes with the relative names at the end.
                    dataOnly = dataOnly || (i + 1 < value.size() && value[i + 1] == u':');
                } else {
                    dir += value[i];
                }
            }
            (dataOnly ? data : lower) << dir;
        } else if (key == u"lowerdir+") {
            lower << value;
        } else if (key == u"upperdir") {
            upper << value;
        } else if (key == u"datadir+") {
            data << value;
        }
    }
    // The order matters to OverlayLayerFiles::metInASource, which takes the first layer that has a
    // name as the one that gives the file.
    QStringList layers = upper + lower;
    if (withDataOnly)
        layers += data;
    // A layer named relative to where the mount was made cannot be placed.
    layers.removeIf([](const QString &dir) { return !dir.startsWith(u'/'); });
    return layers;
}

// The path inside its file system of a path below the mount point.
QString PathInsideMount(const MountEntry &m, const QString &path)
{
    // The path must be the mount point or lie below it, since its length is cut off without a
    // test. With mount point /mnt and root /sub, /mnt/x gives /sub/x and /mnt gives /sub; with
    // root "/" they give /x and "/".
    const QString below
        = m.mountPoint == u"/" ? (path == u"/" ? QString() : path) : path.mid(m.mountPoint.size());
    if (m.root == u"/" || m.root.isEmpty())
        return below.isEmpty() ? u"/"_s : below;
    return m.root + below;
}

bool Meet(const QList<PlaceKey> &x, const QList<PlaceKey> &y)
{
    return std::any_of(x.begin(), x.end(), [&](const PlaceKey &k) { return y.contains(k); });
}

} // namespace

// A FUSE type is judged by the part after its first dot: "fuse.exfat" splits into "fuse" and
// "exfat" and is true. A bare "fuseblk" names no file system behind it and is false.
bool FileSystemTypeIgnoresCase(const QString &type)
{
    static const QSet<QString> kernel { u"vfat"_s, u"msdos"_s, u"exfat"_s, u"fat"_s };
    static const QSet<QString> fuse { u"fusefat"_s, u"exfat"_s, u"exfat-fuse"_s, u"vfat"_s, u"msdos"_s,
        u"fat"_s };
    if (kernel.contains(type))
        return true;
    const qsizetype dot = type.indexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView head = QStringView(type).left(dot);
    return (head == u"fuse" || head == u"fuseblk") && fuse.contains(type.mid(dot + 1));
}

namespace {

// The folder, then as each overlay layer shows it (layers of layers too).
void AddViews(
    const QString &canonical, const QList<MountEntry> &mounts, QList<PlaceKey> &self, QList<PlaceKey> &above)
{
    // Layers can lie on overlays themselves, so the list of views grows while it is walked. The
    // cap bounds that work; views past the sixteenth add no keys.
    constexpr qsizetype kMostViews = 16;
    QStringList views { canonical };
    for (qsizetype v = 0; v < views.size() && v < kMostViews; ++v) {
        const QString view = views[v]; // a copy: views grows below
        struct stat st;
        // A view that is missing or no directory adds no keys. If that is the folder itself, self
        // stays empty, which callers read as "no such folder".
        if (!StatNoMount(view, st) || !S_ISDIR(st.st_mode))
            continue;
        self << IdKey(st);
        for (QString up = ParentFolder(view); !up.isEmpty(); up = ParentFolder(up)) {
            if (StatNoMount(up, st))
                above << IdKey(st);
        }
        const MountEntry *m = MountOfPath(mounts, view);
        if (!m)
            continue;
        const QString inside = PathInsideMount(*m, view);
        if (FileSystemTypeIgnoresCase(m->fsType)) {
            const quint64 fs = quint64(m->device);
            const QString folded = NameToUpper(inside);
            // Inode 0 and the folded path replace the inode number, so two spellings of one folder
            // share this key even when their inode numbers differ.
            self << PlaceKey { fs, 0, FileNameToBytes(folded) };
            for (QString up = ParentFolder(folded); !up.isEmpty(); up = ParentFolder(up))
                above << PlaceKey { fs, 0, FileNameToBytes(up) };
        }
        if (m->fsType == u"overlay") {
            for (const QString &layer : OverlayLayers(*m)) {
                // For the mount's own top folder the layer is taken as it is, which avoids a
                // trailing slash; otherwise layer /low and inside /docs give /low/docs. A layer
                // without that folder resolves to nothing and is skipped, and a folder already
                // listed is not added twice.
                const QString shown = CanonicalFolder(inside == u"/" ? layer : layer + inside);
                if (!shown.isEmpty() && !views.contains(shown))
                    views << shown;
            }
        }
    }
}

// The separator test keeps /ab from counting as below /a, and the length test before it keeps the
// index in range.
bool StrictlyBelow(const QString &path, const QString &folder)
{
    if (folder == u"/")
        return path.size() > 1 && path.startsWith(u'/');
    return path.size() > folder.size() + 1 && path.startsWith(folder) && path[folder.size()] == u'/';
}

// a, with its subfolders, holds b or a part of b.
bool Holds(const SourcePlace &a, const SourcePlace &b, bool bSubfolders)
{
    // Four cases: a is a folder above b; a mount below a shows b itself; b lies inside what such a
    // mount shows; or b, with its subfolders, holds what such a mount shows. The caller must have
    // checked that a includes its subfolders.
    return Meet(a.self, b.above) || Meet(a.belowSelf, b.self) || Meet(a.belowSelf, b.above)
        || (bSubfolders && Meet(b.self, a.belowAbove));
}

} // namespace

SourcePlace SourcePlaceOf(const QString &path, const QList<MountEntry> &mounts, bool withSubfolders)
{
    SourcePlace place;
    const QString canonical = CanonicalFolder(path);
    if (canonical.isEmpty())
        return place;
    AddViews(canonical, mounts, place.self, place.above);
    // Without subfolders the two "below" lists stay empty, so whatever is mounted further down
    // cannot cause an overlap.
    if (place.self.isEmpty() || !withSubfolders)
        return place;
    // The comparison is by address, so MountOfPath must be given this very list and not a copy of
    // it.
    for (const MountEntry &m : mounts) {
        // Only a mount that is not mounted over shows anything.
        if (StrictlyBelow(m.mountPoint, canonical) && MountOfPath(mounts, m.mountPoint) == &m)
            AddViews(m.mountPoint, mounts, place.belowSelf, place.belowAbove);
    }
    return place;
}

// One and the same folder overlaps whatever the flags say; the flags matter just where one place
// holds the other. A place without keys overlaps nothing.
bool SourcePlacesOverlap(const SourcePlace &a, bool aSubfolders, const SourcePlace &b, bool bSubfolders)
{
    if (a.self.isEmpty() || b.self.isEmpty())
        return false;
    return Meet(a.self, b.self) || (aSubfolders && Holds(a, b, bSubfolders))
        || (bSubfolders && Holds(b, a, aSubfolders));
}

// All places are indexed by key first, then each is looked up in the indexes, so a pair is found
// whichever of the two comes first in the list. Both results are -1 when the function returns
// false.
bool FirstOverlappingPair(
    const QList<SourcePlace> &places, const QList<bool> &subfolders, qsizetype &first, qsizetype &second)
{
    using Index = QHash<PlaceKey, QList<qsizetype>>;
    Index bySelf, byBelow, byBelowAbove;
    const auto add = [](Index &index, const QList<PlaceKey> &keys, qsizetype i) {
        for (const PlaceKey &key : keys) {
            QList<qsizetype> &rows = index[key];
            // A place can carry one key several times, for instance from layers with a common
            // parent. Rows are added in rising order, so looking at the last one is enough to keep
            // them unique.
            if (rows.isEmpty() || rows.last() != i)
                rows.append(i);
        }
    };
    for (qsizetype i = 0; i < places.size(); ++i) {
        if (places[i].self.isEmpty())
            continue;
        add(bySelf, places[i].self, i);
        if (subfolders.value(i)) {
            add(byBelow, places[i].belowSelf, i);
            add(byBelowAbove, places[i].belowAbove, i);
        }
    }
    first = second = -1;
    const auto consider = [&](qsizetype i, qsizetype j) {
        if (i == j)
            return;
        const qsizetype a = std::min(i, j), b = std::max(i, j);
        // Pairs arrive in no useful order, so the smallest is kept: (2,5), then (3,1), then (1,2)
        // leaves 2,5, then 1,3, then 1,2.
        if (first < 0 || a < first || (a == first && b < second)) {
            first = a;
            second = b;
        }
    };
    const auto each
        = [&](const Index &index, const QList<PlaceKey> &keys, qsizetype j, bool onlyWithSubfolders) {
              for (const PlaceKey &key : keys) {
                  const auto it = index.constFind(key);
                  if (it == index.constEnd())
                      continue;
                  for (qsizetype i : *it) {
                      if (!onlyWithSubfolders || subfolders.value(i))
                          consider(i, j);
                  }
              }
          };
    for (qsizetype j = 0; j < places.size(); ++j) {
        const SourcePlace &p = places[j];
        if (p.self.isEmpty())
            continue;
        each(bySelf, p.self, j, false); // one folder
        // bySelf holds places without subfolders as well, so the flag of i is tested here. The two
        // "below" indexes were filled from places with subfolders and need no such test.
        each(bySelf, p.above, j, true); // j lies inside i
        each(byBelow, p.self, j, false); // j is what a mount below i shows
        each(byBelow, p.above, j, false); // or lies inside it
        // This case needs both flags: that of i decided the indexing, that of j is tested here.
        if (subfolders.value(j))
            each(byBelowAbove, p.self, j, false); // j holds what a mount below i shows
    }
    return first >= 0;
}

// The remembered folder is dropped too; otherwise a new search could be answered from the layers
// of the previous mounts.
void OverlayLayerFiles::prepare(const QList<SourceFolderEntry> &sources)
{
    m_Mounts.clear();
    m_Sources.clear();
    m_Folder.clear();
    m_FolderInLayers.clear();
    for (const MountEntry &m : ReadMountInfo()) {
        if (m.fsType != u"overlay")
            continue;
        // Data-only layers are left out because their names do not appear in the merged view.
        const QStringList layers = OverlayLayers(m, false);
        // One overlay can be mounted at several points under the same device, hence a list for
        // each device.
        if (!layers.isEmpty())
            m_Mounts[quint64(m.device)].append({ m.mountPoint, m.root, layers });
    }
    if (m_Mounts.isEmpty())
        return;
    for (const SourceFolderEntry &e : sources) {
        const QString canonical = CanonicalFolder(e.SourcePath);
        if (!canonical.isEmpty())
            m_Sources.append({ canonical, e.IncludeSubfolders == 1 });
    }
}

// Without subfolders just the files directly in the source count. In the prefix test the parent is
// longer than the source, as equality has returned already, so the index is valid.
bool OverlayLayerFiles::inASource(const QString &path) const
{
    const QString parent = ParentFolder(path);
    for (const auto &[source, subfolders] : m_Sources) {
        if (parent == source)
            return true;
        if (subfolders && (source == u"/" || (parent.startsWith(source) && parent[source.size()] == u'/')))
            return true;
    }
    return false;
}

bool OverlayLayerFiles::metInASource(
    const QString &folder, dev_t device, const QString &name, quint64 inode, qint64 size, qint64 mtimeNs)
{
    const auto mounts = m_Mounts.constFind(quint64(device));
    if (mounts == m_Mounts.constEnd())
        return false;
    // The layer folders are worked out once per folder and reused for its other files. The call
    // therefore changes the object, and one object must not be asked from several threads at once.
    if (folder != m_Folder) {
        // Where the folder lies in each layer: its path inside the mount.
        m_Folder = folder;
        m_FolderInLayers.clear();
        const QString canonical = CanonicalFolder(folder);
        for (const Overlay &o : *mounts) {
            const bool below = o.mountPoint == u"/" || canonical == o.mountPoint
                || (canonical.startsWith(o.mountPoint) && canonical[o.mountPoint.size()] == u'/');
            if (canonical.isEmpty() || !below)
                continue;
            // PathInsideMount reads just the mount point and the root, so the other fields can
            // stay unset.
            MountEntry m;
            m.mountPoint = o.mountPoint;
            m.root = o.root;
            const QString inside = PathInsideMount(m, canonical);
            // A layer without the folder has none of its names; the others
            // keep their order.
            for (const QString &layer : o.layers) {
                const QString there = CanonicalFolder(inside == u"/" ? layer : layer + inside);
                // A layer the overlay is mounted over is out of reach.
                struct stat st;
                if (!there.isEmpty() && ::stat(FileNameToBytes(there).constData(), &st) == 0
                    && st.st_dev != device)
                    m_FolderInLayers << there;
            }
            // The first mount that holds the folder settles the matter, even if none of its layers
            // has the folder.
            break;
        }
    }
    for (const QString &layerFolder : std::as_const(m_FolderInLayers)) {
        const QString path = JoinPath(layerFolder, name);
        struct stat st;
        if (::lstat(FileNameToBytes(path).constData(), &st) != 0)
            continue;
        // The topmost layer that has the name gives the file (a whiteout
        // there hides the lower ones, but then the view does not list it).
        if (!S_ISREG(st.st_mode))
            return false;
        // Seconds and nanoseconds become one figure: 2 s and 5 ns give 2000000005.
        const qint64 mtime = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        // An overlay may show an inode number that differs from the layer's, so equal size and
        // modification time count as the same file too.
        const bool same = quint64(st.st_ino) == inode || (qint64(st.st_size) == size && mtime == mtimeNs);
        // The first layer with the name decides; lower ones are not asked, even when this copy
        // lies outside the sources.
        return same && inASource(path);
    }
    return false;
}

void CaseFoldedFolders::prepare()
{
    m_Mounts.clear();
    // Without this, folders entered in an earlier search would be refused in the next one.
    m_Entered.clear();
    for (const MountEntry &m : ReadMountInfo()) {
        if (FileSystemTypeIgnoresCase(m.fsType))
            m_Mounts[quint64(m.device)].append({ m.mountPoint, m.root });
    }
}

// On a device that is not in m_Mounts the answer is true every time and nothing is recorded; there
// the once-per-folder rule is left to FolderVisits.
bool CaseFoldedFolders::enter(const QString &folder, dev_t device)
{
    const auto mounts = m_Mounts.constFind(quint64(device));
    if (mounts == m_Mounts.constEnd())
        return true;
    const QString canonical = CanonicalFolder(folder);
    for (const auto &[mountPoint, root] : *mounts) {
        const bool below = mountPoint == u"/" || canonical == mountPoint
            || (canonical.startsWith(mountPoint) && canonical[mountPoint.size()] == u'/');
        if (canonical.isEmpty() || !below)
            continue;
        MountEntry m;
        m.mountPoint = mountPoint;
        m.root = root;
        // The key uses the path inside the file system, so one folder seen through two mounts of a
        // device is also entered once. On device 2049, /Music and /MUSIC both give "2049:/MUSIC".
        const QString key
            = QString::number(quint64(device)) + u':' + NameToUpper(PathInsideMount(m, canonical));
        if (m_Entered.contains(key))
            return false;
        m_Entered.insert(key);
        return true;
    }
    // A folder that cannot be resolved or lies below none of these mounts is let through,
    // unrecorded.
    return true;
}

QString GroupedNumber(qint64 n)
{
    // The figure passes through a double, which holds whole numbers exactly up to 2^53.
    return VbFormatNumber(double(n), u"###,###,##0"_s);
}

QString EntryPath(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? u'/' + name : JoinPath(folder, name);
}

QString LowerExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // "a.tar.GZ" gives "gz" and ".profile" gives "profile"; a name without a dot and one ending in
    // a dot both give an empty text.
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

bool FolderFiltered(const QString &name, const QString &path)
{
    const FilterList &folders = FolderFilters();
    // With no filter collected no folder is left out; without this test an inclusive list that is
    // empty could leave out every folder.
    if (folders.Collected <= 0)
        return false;
    const bool match = Check_Filter_Ordner(name, path) != 0;
    // An exclusive list leaves out the folders that match, an inclusive one those that do not.
    return folders.Inclusive == 0 ? match : !match;
}

QString CanonicalFolder(const QString &path)
{
    // Given a null buffer, realpath allocates the result, which must be released with free. It
    // fails for a missing path, but also for a link loop or a folder that may not be searched, so
    // an empty result covers those too.
    char *resolved = ::realpath(FileNameToBytes(path).constData(), nullptr);
    if (!resolved)
        return {};
    const QString out = FileNameFromBytes(QByteArray(resolved));
    std::free(resolved);
    return out;
}

void SearchStage::showStep()
{
    // StepNr counts from 1 once a step is shown, hence the minus one below. Past the end of the
    // list value() gives an empty text.
    ++m_State.StepNr;
    setLabel(RunLabel::lblStep, m_State.StepTexts.value(m_State.StepNr - 1));
}

void SearchStage::noteUnreadableFolder(const QString &folder, int error)
{
    // The set lies in the shared run state, so a folder noted by one stage is not logged or
    // counted again by another, and FoldersUnreadable counts distinct paths. The error is an errno
    // value, to be saved by the caller before other calls change it.
    if (m_State.m_UnreadableFolders.contains(folder))
        return;
    m_State.m_UnreadableFolders.insert(folder);
    ++m_Counters.FoldersUnreadable;
    LogProtokoll(
        TL(9750, u"Der Ordner '%1' konnte nicht gelesen werden: %2"_s, LogPathText(folder), ErrnoText(error)),
        true, false, true);
}

} // namespace velmor
