/*
 * Stores file records in a compact form and rebuilds them on request. set splits a record into a
 * packed cell per node, a shared folder entry, a span of name text and, when needsExtra says the
 * cell can't hold everything, an Extra. get puts the parts together again, and what it returns
 * must equal what set was given. Cells refer to folders and extras by index, so entries of those
 * tables keep their place until clear.
 */
#include "records/recordstore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmor {

// What only some files have: picture and audio facts and the similarity
// found (a percentage), cuts, archive names, a name key of its own, more
// than one hash slot, names too long for a span.
struct RecordStore::Extra
{
    QString nameKey;
    QString name, extension; // with longText only
    QString pathInsideZip, archiveTempFileNr;
    QList<qint32> hashAudio;
    QList<QByteArray> hashes;
    qint64 sizeKey = 0;
    double modified = 0, created = 0; // with DatesApart only
    double picRatio = 0;
    qint32 extensionLength = 0;
    qint32 volumeSerial = 0, indexHigh = 0, indexLow = 0, links = 0;
    qint32 picWidth = 0, picHeight = 0, picFormat = 0;
    qint32 cutStart = 0, cutEnd = 0;
    qint32 audioDuration = 0, audioBitRate = 0, audioSamplingRate = 0;
    qint32 archiveItem = -1;
    quint8 percentMatch = 0;
    bool longText = false;
};

RecordStore::RecordStore()
{
    clear();
}

RecordStore::~RecordStore() = default;

void RecordStore::ensure(qint32 n)
{
    m_Packed.setMadeAhead(true); // a large search's records, without its page faults
    m_Packed.ensure(n);
}

void RecordStore::clear()
{
    m_Packed.clear();
    m_Folders.clear();
    m_Folders.shrink_to_fit();
    // folderOf reads the entry at m_LastFolder before it adds anything, so entry 0 must exist from
    // the start.
    m_Folders.push_back(Folder());
    m_FolderIndex = {};
    m_LastFolder = 0;
    m_Texts.clear();
    m_Extras.clear();
    m_Extras.shrink_to_fit();
    // Takes up index 0, which in a cell means that it has no Extra.
    m_Extras.push_back(nullptr);
    m_FreeExtras = {};
}

// Tells whether the cell already holds exactly this name and extension. The two lie end to end in
// one span, so the lengths have to agree as well: "ab" with "c" and "a" with "bc" have the same
// characters.
bool RecordStore::textIs(const Packed &p, QStringView name, QStringView extension) const
{
    const bool narrow = p.flags & NarrowText;
    return p.nameLength == name.size() && p.extensionLength == extension.size()
        && m_Texts.text(p.text, 0, p.nameLength, narrow) == name
        && m_Texts.text(p.text, p.nameLength, p.extensionLength, narrow) == extension;
}

// Returns the index of the record's folder, adding it when it is new. Path, source number and
// device together identify a folder, so one path met under two sources gets two entries. current
// is the folder the cell has now and must be a valid index.
quint32 RecordStore::folderOf(const FileInfoRecord &r, quint32 current)
{
    const auto is = [&](quint32 i) {
        const Folder &f = m_Folders[i];
        return f.sourceNr == r.SourceNr && f.device == r.WalkDevice && f.path == r.Path;
    };
    // The files of a folder come one after the other, and a record written
    // back keeps its folder: most calls end in one of the first two tests.
    if (is(current))
        return current;
    if (is(m_LastFolder))
        return m_LastFolder;
    if (r.Path.isEmpty() && r.SourceNr == 0 && r.WalkDevice == 0)
        return 0;
    FolderKey key { r.Path, r.SourceNr, r.WalkDevice };
    auto it = m_FolderIndex.constFind(key);
    if (it == m_FolderIndex.constEnd()) {
        const quint32 index = quint32(m_Folders.size());
        m_Folders.push_back({ r.Path, r.SourceNr, r.WalkDevice });
        it = m_FolderIndex.insert(std::move(key), index);
    }
    m_LastFolder = *it;
    return m_LastFolder;
}

namespace {
// OLE day of 1970-01-01, and the seconds of a day.
constexpr qint64 kUnixDay = 25569;
constexpr qint64 kDaySeconds = 86400;
} // namespace

// Packs a date into whole seconds since 1970 plus one, which leaves 0 free for the date 0. For
// example 25569.5 is day 0 and second 43200, so the code is 43201. On false the value in packed
// means nothing and the caller must keep the double itself.
bool RecordStore::packDate(double date, quint32 &packed)
{
    packed = 0;
    // Negative zero is turned away because it would come back as plain zero, with different bits.
    if (date == 0 && !std::signbit(date))
        return true;
    // Days past the last the code can hold fail below.
    if (!(date >= double(kUnixDay) && date < double(kUnixDay + quint32(-1) / kDaySeconds + 1)))
        return false;
    const qint64 days = qint64(date);
    const qint64 second = std::llround((date - double(days)) * double(kDaySeconds));
    // A time less than half a second before midnight rounds up to 86400, which is no second of
    // this day.
    if (second >= kDaySeconds)
        return false;
    const quint64 code = quint64(days - kUnixDay) * kDaySeconds + quint64(second) + 1;
    if (code > quint32(-1))
        return false;
    packed = quint32(code);
    // Kept only when it reads back bit for bit.
    const double back = unpackDate(packed);
    return std::memcmp(&back, &date, sizeof date) == 0;
}

// Undoes packDate: 43201 becomes second 43200 of day 25569, that is 25569.5. packDate compares
// bits with this result, so a change to the arithmetic here also changes which dates can be
// packed.
double RecordStore::unpackDate(quint32 packed)
{
    if (packed == 0)
        return 0;
    const quint32 seconds = packed - 1;
    // As the walk makes a date: whole days plus the day's fraction.
    return double(qint64(seconds / kDaySeconds) + kUnixDay) + double(seconds % kDaySeconds) / 86400.0;
}

// Tells whether the record has a value that the cell and its flags can't give back. What passes as
// ordinary here must be restored by the branch of get that runs without an Extra: a name key that
// is empty or equal to the name, a width of 0 or -1, a link count of 0 or 1, one short hash. A
// field added to the record needs a place in the cell or a test here, or it is lost without
// notice.
bool RecordStore::needsExtra(const FileInfoRecord &r, bool datesApart)
{
    return datesApart || (!r.NameKey.isEmpty() && r.NameKey != r.Name) || r.SizeKey != r.SIZE
        || r.ExtensionLength != r.Extension.size() || (r.PicWidth != 0 && r.PicWidth != -1)
        || r.PicHeight != 0 || r.PicFormat != 0 || r.PicRatio != 0 || r.CutFromFileStart != 0
        || r.CutFromFileEnd != 0 || r.AudioDuration != 0 || r.AudioBitRate != 0 || r.AudioSamplingRate != 0
        || !r.PathInsideZip.isEmpty() || !r.ArchiveTempFileNr.isEmpty() || !r.HashAudioArray.isEmpty()
        || r.HashArray.size() > 1 || (r.HashArray.size() == 1 && r.HashArray.at(0).size() > kInlineHash)
        || r.Name.size() > kLongestText || r.Extension.size() > kLongestText || r.VolumeSerialNumber != 0
        || r.FileIndexHigh != 0 || r.FileIndexLow != 0 || (r.NumberOfLinks != 0 && r.NumberOfLinks != 1)
        || r.PercentMatch != 0 || r.ArchiveItem != -1;
}

quint32 RecordStore::takeExtra()
{
    if (!m_FreeExtras.empty()) {
        const quint32 i = m_FreeExtras.back();
        m_FreeExtras.pop_back();
        // A reused slot gets a new object, so nothing of its former record shows through.
        m_Extras[i] = std::make_unique<Extra>();
        return i;
    }
    m_Extras.push_back(std::make_unique<Extra>());
    return quint32(m_Extras.size() - 1);
}

// Frees the Extra and keeps its index for takeExtra. The vector isn't shortened, since other cells
// hold indexes into it.
void RecordStore::dropExtra(Packed &p)
{
    if (p.extra == 0)
        return;
    m_Extras[p.extra].reset();
    m_FreeExtras.push_back(p.extra);
    p.extra = 0;
}

FileInfoRecord RecordStore::get(qint32 node) const
{
    const Packed &p = m_Packed[node];
    FileInfoRecord r;
    const Folder &f = m_Folders[p.folder];
    r.SourceNr = f.sourceNr;
    r.Path = f.path;
    r.WalkDevice = f.device;
    r.GroupID = p.groupId;
    r.SIZE = p.size;
    r.Attributes = p.attributes;
    r.ArchiveType = p.archiveType;
    // Bit i stands for slot i; set writes them the same way into one byte, so there may be at most
    // eight slots.
    for (int i = 0; i < kHashSlots; ++i)
        r.HashCreated[size_t(i)] = (p.hashCreated >> i) & 1;
    r.HaveErrorMessage = p.flags & HaveError;
    r.IsReferenceFile = p.flags & Reference;
    r.WalkInode = p.inode;
    r.WalkMtimeNs = p.mtimeNs;
    r.WalkCtimeNs = p.ctimeNs;
    const Extra *x = p.extra ? m_Extras[p.extra].get() : nullptr;
    // Dates that don't pack force an Extra in set, so the flag and the object come together.
    if (x && (p.flags & DatesApart)) {
        r.DateLastModified = x->modified;
        r.DateCreated = x->created;
    } else {
        r.DateLastModified = unpackDate(p.modified);
        r.DateCreated = unpackDate(p.created);
    }
    if (x && x->longText) {
        r.Name = x->name;
        r.Extension = x->extension;
    } else {
        const bool narrow = p.flags & NarrowText;
        r.Name = m_Texts.text(p.text, 0, p.nameLength, narrow).toString();
        r.Extension = m_Texts.text(p.text, p.nameLength, p.extensionLength, narrow).toString();
    }
    // Without an Extra the remaining fields are read from flags or follow from other fields, as
    // needsExtra has checked.
    if (!x) {
        r.NumberOfLinks = (p.flags & OneLink) ? 1 : 0;
        r.SizeKey = r.SIZE;
        r.ExtensionLength = qint32(r.Extension.size());
        r.PicWidth = (p.flags & WidthMinusOne) ? -1 : 0;
        if (p.flags & NameKeyIsName)
            r.NameKey = r.Name;
        if (p.flags & OneSlot)
            r.HashArray = { QByteArray(p.hash.data(), p.hashLength) };
        return r;
    }
    r.NameKey = x->nameKey;
    r.PathInsideZip = x->pathInsideZip;
    r.ArchiveTempFileNr = x->archiveTempFileNr;
    r.HashAudioArray = x->hashAudio;
    r.HashArray = x->hashes;
    r.SizeKey = x->sizeKey;
    r.PicRatio = x->picRatio;
    r.ExtensionLength = x->extensionLength;
    r.PicWidth = x->picWidth;
    r.PicHeight = x->picHeight;
    r.PicFormat = x->picFormat;
    r.CutFromFileStart = x->cutStart;
    r.CutFromFileEnd = x->cutEnd;
    r.AudioDuration = x->audioDuration;
    r.AudioBitRate = x->audioBitRate;
    r.AudioSamplingRate = x->audioSamplingRate;
    r.VolumeSerialNumber = x->volumeSerial;
    r.FileIndexHigh = x->indexHigh;
    r.FileIndexLow = x->indexLow;
    r.NumberOfLinks = x->links;
    r.PercentMatch = x->percentMatch;
    r.ArchiveItem = x->archiveItem;
    return r;
}

// Reads one hash without rebuilding the record. The Extra is asked first because set stores no
// hash in the cell when there is one.
QByteArray RecordStore::firstHashSlot(qint32 node) const
{
    const Packed &p = m_Packed[node];
    if (p.extra) {
        const QList<QByteArray> &hashes = m_Extras[p.extra]->hashes;
        return hashes.isEmpty() ? QByteArray() : hashes.first();
    }
    return (p.flags & OneSlot) ? QByteArray(p.hash.data(), p.hashLength) : QByteArray();
}

void RecordStore::set(qint32 node, const FileInfoRecord &r)
{
    Packed &p = m_Packed[node];
    p.folder = folderOf(r, p.folder);
    const bool longText = r.Name.size() > kLongestText || r.Extension.size() > kLongestText;
    // Unchanged text keeps its span and so its encoding too. The old flag has to be read here,
    // before the flags are rebuilt below.
    bool narrow = p.flags & NarrowText;
    if (longText) {
        p.text = 0;
        p.nameLength = p.extensionLength = 0;
        narrow = false;
    } else if (!textIs(p, r.Name, r.Extension)) {
        // A record written back with its own names keeps its span.
        p.text = m_Texts.append(r.Name, r.Extension, narrow);
        p.nameLength = quint16(r.Name.size());
        p.extensionLength = quint16(r.Extension.size());
    }
    p.groupId = r.GroupID;
    p.size = r.SIZE;
    // Both calls stand on their own lines so that both codes are written even if the first date
    // fails. One failure is enough to keep both dates as doubles in the Extra.
    const bool modifiedPacked = packDate(r.DateLastModified, p.modified);
    const bool createdPacked = packDate(r.DateCreated, p.created);
    const bool datesApart = !modifiedPacked || !createdPacked;
    p.attributes = r.Attributes;
    p.archiveType = r.ArchiveType;
    p.hashCreated = 0;
    for (int i = 0; i < kHashSlots; ++i)
        p.hashCreated |= quint8(r.HashCreated[size_t(i)] ? 1u << i : 0u);
    p.inode = r.WalkInode;
    p.mtimeNs = r.WalkMtimeNs;
    p.ctimeNs = r.WalkCtimeNs;
    // Starts the flags afresh, which clears those of the previous record; the ones that replace an
    // Extra are added in the branch below.
    p.flags = quint8((r.HaveErrorMessage ? HaveError : 0) | (r.IsReferenceFile ? Reference : 0)
        | (narrow ? NarrowText : 0) | (datesApart ? DatesApart : 0));
    if (!needsExtra(r, datesApart)) {
        dropExtra(p);
        if (r.PicWidth == -1)
            p.flags |= WidthMinusOne;
        if (!r.NameKey.isEmpty())
            p.flags |= NameKeyIsName;
        if (r.NumberOfLinks == 1)
            p.flags |= OneLink;
        p.hashLength = 0;
        if (r.HashArray.size() == 1) {
            const QByteArray &slot = r.HashArray.at(0);
            // The flag tells a list with one empty hash from an empty list, as both have length 0.
            p.flags |= OneSlot;
            p.hashLength = quint8(slot.size());
            std::copy_n(slot.constData(), slot.size(), p.hash.begin());
        }
        return;
    }
    p.hashLength = 0;
    if (p.extra == 0)
        p.extra = takeExtra();
    // Must come after takeExtra, since index 0 holds no object. An Extra kept from an earlier set
    // still has its old values, so every field is assigned, including those at their defaults.
    Extra &x = *m_Extras[p.extra];
    x.longText = longText;
    x.name = longText ? r.Name : QString();
    x.extension = longText ? r.Extension : QString();
    x.nameKey = r.NameKey;
    x.pathInsideZip = r.PathInsideZip;
    x.archiveTempFileNr = r.ArchiveTempFileNr;
    x.hashAudio = r.HashAudioArray;
    x.hashes = r.HashArray;
    x.sizeKey = r.SizeKey;
    x.modified = r.DateLastModified;
    x.created = r.DateCreated;
    x.picRatio = r.PicRatio;
    x.extensionLength = r.ExtensionLength;
    x.picWidth = r.PicWidth;
    x.picHeight = r.PicHeight;
    x.picFormat = r.PicFormat;
    x.cutStart = r.CutFromFileStart;
    x.cutEnd = r.CutFromFileEnd;
    x.audioDuration = r.AudioDuration;
    x.audioBitRate = r.AudioBitRate;
    x.audioSamplingRate = r.AudioSamplingRate;
    x.volumeSerial = r.VolumeSerialNumber;
    x.indexHigh = r.FileIndexHigh;
    x.indexLow = r.FileIndexLow;
    x.links = r.NumberOfLinks;
    x.percentMatch = r.PercentMatch;
    x.archiveItem = r.ArchiveItem;
}

// Hands the record over with its Extra and leaves from empty. to is reset first, or the Extra it
// had would stay allocated with no cell pointing to it.
void RecordStore::move(qint32 to, qint32 from)
{
    if (to == from)
        return;
    reset(to);
    m_Packed[to] = std::move(m_Packed[from]);
    // Not reset(from): the cell still has the index that now belongs to to, and dropping it would
    // destroy the moved record's Extra.
    m_Packed[from] = Packed();
}

void RecordStore::reset(qint32 node)
{
    // Has to come before the cell is overwritten, which would lose the index.
    dropExtra(m_Packed[node]);
    m_Packed[node] = Packed();
}

} // namespace velmor
