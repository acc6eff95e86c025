/*
 * Lists and extracts the members of an archive behind one interface, with the implementation
 * chosen by the archive's kind. One class hands its calls to cKRarchive; the other walks the
 * archive with libarchive, once to the end to build the item list and then again from the start to
 * extract. For the latter, OpenArchive has to succeed before Extract can find an item, and
 * setExtractNewFilename has to name the file that Extract will create. The open reader is
 * described by m_a, m_Fd and m_Next together, so a change to one of them has to keep the others in
 * step.
 */
#include "search/archives/memberarchive.h"

#include "archive/cKRarchive.h"
#include "platform/compat/oledate.h"
#include "platform/files/filename.h"
#include "platform/files/openforreading.h"
#include "search/archives/unrar/entrycopy.h"

#include "search/archives/unrar/libarchivecalls.h"

#include <QDateTime>
#include <QVariantList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

class KrMemberArchive final : public MemberArchive
{
public:
    void setEvents(cKRarchiveEvents *events) override { m_a.setEvents(events); }
    bool OpenArchive(const QString &path) override { return m_a.OpenArchive(path); }
    int FileCount() const override { return m_a.FileCount(); }
    QVariant FileInfo(int index) const override { return m_a.FileInfo(index); }
    void setExtractCreateFilepath(bool value) override { m_a.setExtractCreateFilepath(value); }
    void setPreserveDirectoryStructure(bool value) override { m_a.setPreserveDirectoryStructure(value); }
    void setExtractNewFilename(const QString &value) override { m_a.setExtractNewFilename(value); }
    bool Extract(const QString &targetFolder, const QString &filter, int index) override
    {
        // An index in range goes straight to ExtractItem and the filter is ignored. With 5 items,
        // index 4 takes this way, while 5 or -1 falls back to the lookup by filter.
        if (index >= 0 && index < m_a.FileCount())
            return m_a.ExtractItem(targetFolder, index);
        return m_a.Extract(targetFolder, filter);
    }
    QString LastError() const override { return m_a.LastError(); }
    bool IsSolid() const override { return m_a.IsSolid(); }
    int SolidBlock(int index) const override { return m_a.SolidBlock(index); }
    bool ExtractItemsTo(const QList<QPair<int, QString>> &items) override
    {
        return m_a.ExtractItemsTo(items);
    }

private:
    cKRarchive m_a;
};

// The seconds count from 1970 in UTC; QDateTime turns them into local time before they become a
// date held as a double.
double oleDate(time_t t)
{
    return DateTimeToOleDate(QDateTime::fromSecsSinceEpoch(qint64(t)));
}

// A cbr through libarchive (RAR4, RAR5 or ZIP inside). libarchive reads
// forwards only, so the reader stays open after an extraction: extracting in
// listing order, as the scan does, reads the archive once.
class LibArchiveMembers final : public MemberArchive
{
public:
    ~LibArchiveMembers() override { closeReader(); }

    void setEvents(cKRarchiveEvents *events) override { m_Events = events; }
    bool OpenArchive(const QString &path) override
    {
        m_Path = path;
        // Emptied before the open, so that a failed open leaves no items of an earlier archive
        // behind.
        m_Items.clear();
        if (!openReader())
            return false;
        archive_entry *e = nullptr;
        int r;
        // ARCHIVE_WARN still comes with a usable header, so the loop goes on. Each header gives
        // exactly one item, which makes an item's index equal to its header's place in the
        // archive; Extract relies on this when it counts headers.
        while ((r = LibArchive().archive_read_next_header(m_a, &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
            Item item;
            // libarchive returns null when it cannot give the name as UTF-8; the raw bytes are
            // then decoded as a file name. With neither, the path stays empty.
            if (const char *utf8 = LibArchive().archive_entry_pathname_utf8(e))
                item.path = QString::fromUtf8(utf8);
            else if (const char *raw = LibArchive().archive_entry_pathname(e))
                item.path = FileNameFromBytes(raw);
            const unsigned type = LibArchive().archive_entry_filetype(e);
            // A directory gets 16 and a regular file 128; any other type, such as a symbolic link,
            // gets 16 | 1024 = 1040 and so carries the directory bit too.
            item.attributes = type == AE_IFDIR ? 16 : type == AE_IFREG ? 128 : 16 | 1024;
            item.size = double(LibArchive().archive_entry_size(e));
            item.encrypted = LibArchive().archive_entry_is_encrypted(e);
            item.modified = oleDate(LibArchive().archive_entry_mtime(e));
            // Where the archive stores no creation time, the modification time fills the field.
            item.created = LibArchive().archive_entry_birthtime_is_set(e)
                ? oleDate(LibArchive().archive_entry_birthtime(e))
                : item.modified;
            m_Items.push_back(item);
        }
        const bool ok = r == ARCHIVE_EOF;
        // The text is fetched before closeReader frees the handle it comes from. An error halfway
        // also drops the items read so far, so a listing is either complete or empty.
        if (!ok)
            m_LastError = errorText();
        closeReader();
        if (!ok)
            m_Items.clear();
        return ok;
    }
    int FileCount() const override { return int(m_Items.size()); }
    QVariant FileInfo(int index) const override
    {
        if (index < 0 || index >= FileCount())
            return {};
        const Item &i = m_Items[size_t(index)];
        // Positions 4 and 5 are fixed fillers, and 7 and 8 both hold the modification time;
        // callers pick by position, so the order must stay.
        return QVariantList { i.path, i.attributes, i.size, i.encrypted, 0, QString(), i.created, i.modified,
            i.modified };
    }
    // The folder options have no effect here: the output path comes whole from
    // setExtractNewFilename, and Extract ignores its target folder.
    void setExtractCreateFilepath(bool) override { }
    void setPreserveDirectoryStructure(bool) override { }
    void setExtractNewFilename(const QString &value) override { m_NewName = value; }
    bool Extract(const QString &, const QString &filter, int index) override
    {
        m_LastError.clear();
        // The index is used only if its path equals the filter exactly; otherwise the items are
        // searched from the first one on.
        if (index < 0 || index >= FileCount() || m_Items[size_t(index)].path != filter) {
            index = -1;
            const bool wholePath = filter.contains(u'/');
            for (int i = 0; i < FileCount() && index < 0; ++i) {
                const QString &p = m_Items[size_t(i)].path;
                // A filter with a slash is compared with the whole path, one without it with the
                // last part only, both without regard to case. "b.jpg" finds "a/B.jpg", but
                // "a/b.jpg" does not find "c/b.jpg". Among duplicates the first item wins.
                if ((wholePath ? p : p.mid(p.lastIndexOf(u'/') + 1)).compare(filter, Qt::CaseInsensitive)
                    == 0)
                    index = i;
            }
        }
        if (index < 0) {
            m_LastError = u"Item not found: "_s + filter;
            return false;
        }
        if (m_NewName.isEmpty()) {
            m_LastError = u"Cannot create file: no name"_s;
            return false;
        }
        // An item before m_Next already lies behind the reader. With m_Next at 5, items 5 and 7
        // can be reached from here, while item 4 needs a new reader from the start.
        if (!m_a || index < m_Next) {
            closeReader();
            if (!openReader())
                return false;
        }
        archive_entry *e = nullptr;
        // libarchive passes over the data of the members in between. With m_Next 2 and index 4,
        // headers 2, 3 and 4 are read and m_Next ends at 5. Since index is not below m_Next here,
        // the loop runs at least once and e is set after it.
        while (m_Next <= index) {
            const int r = LibArchive().archive_read_next_header(m_a, &e);
            if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
                m_LastError = errorText();
                closeReader();
                return false;
            }
            ++m_Next;
        }
        // Refused before the output file is created. The reader stays open, as the next header
        // call passes over this member's data.
        if (LibArchive().archive_entry_is_encrypted(e)) {
            m_LastError = u"Data Error. Wrong password?"_s;
            return false;
        }
        return write(index);
    }
    QString LastError() const override { return m_LastError; }

private:
    struct Item
    {
        QString path;
        qint32 attributes = 128;
        double size = 0;
        bool encrypted = false;
        double created = 0;
        double modified = 0;
    };

    bool openReader()
    {
        QString why;
        m_Fd = OpenRegularFileForReading(m_Path, LinkRule::Follow, why);
        if (m_Fd < 0) {
            m_LastError = u"Cannot open "_s + m_Path;
            return false;
        }
        // Tested before the first call into the library, because the calls can be used only once
        // it is loaded.
        if (!LibArchive().loaded) {
            m_LastError = LibArchiveMissingText();
            closeReader();
            return false;
        }
        m_a = LibArchive().archive_read_new();
        LibArchive().archive_read_support_format_rar(m_a);
        LibArchive().archive_read_support_format_rar5(m_a);
        LibArchive().archive_read_support_format_zip(m_a);
        LibArchive().archive_read_support_format_7zip(m_a);
        LibArchive().archive_read_support_format_tar(m_a);
        LibArchive().archive_read_support_filter_all(m_a);
        if (LibArchive().archive_read_open_fd(m_a, m_Fd, 64 * 1024) != ARCHIVE_OK) {
            m_LastError = u"Archive not supported"_s;
            closeReader();
            return false;
        }
        m_Next = 0;
        return true;
    }
    // Frees the handle before closing the descriptor it reads from; libarchive does not close a
    // descriptor given to archive_read_open_fd. The members are reset, so a second call does
    // nothing.
    void closeReader()
    {
        if (m_a)
            LibArchive().archive_read_free(m_a);
        m_a = nullptr;
        if (m_Fd >= 0)
            ::close(m_Fd);
        m_Fd = -1;
        m_Next = 0;
    }
    QString errorText() const
    {
        const char *t = m_a ? LibArchive().archive_error_string(m_a) : nullptr;
        return t ? QString::fromUtf8(t) : u"Data Error"_s;
    }

    // Copies the data of the entry whose header Extract has just read. Once the file has been
    // created, any failure removes it again.
    bool write(int index)
    {
        const QByteArray name = FileNameToBytes(m_NewName);
        // O_EXCL makes an existing file or link at that name an error instead of overwriting it,
        // so the unlink below can only hit a file created here.
        const int out = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0) {
            m_LastError = u"Cannot create file: "_s + m_NewName;
            return false;
        }
        const double total = m_Items[size_t(index)].size;
        double done = 0;
        // The block is counted before the report, so the progress includes the data just written.
        // Without an events object nothing can cancel.
        const EntryCopy copied = CopyArchiveEntry(m_a, out, [&](const void *, size_t size) {
            done += double(size);
            bool cancel = false;
            if (m_Events)
                m_Events->Progress(index, done, total, cancel);
            return !cancel;
        });
        bool ok = copied == EntryCopy::Done;
        // The first letter is left out of the search, so "Unsupported" and "unsupported" both
        // match.
        if (copied == EntryCopy::ReadFailed)
            m_LastError = errorText().contains(u"nsupported") ? u"Unsupported Method"_s : u"Data Error"_s;
        else if (copied == EntryCopy::WriteFailed)
            m_LastError = u"Write error"_s;
        else if (copied == EntryCopy::Cancelled)
            m_LastError = u"User cancelled"_s;
        // Blocks are written at their offsets, so a member that ends in a hole would come out
        // short. With a size of 100 and the last block ending at 80, this adds 20 zero bytes.
        if (ok && ::ftruncate(out, off_t(total)) != 0)
            ok = false;
        ::close(out);
        if (!ok) {
            ::unlink(name.constData());
            closeReader(); // the reader stands inside the member
        }
        return ok;
    }

    QString m_Path;
    // Stays in force for later extractions until another name is set.
    QString m_NewName;
    QString m_LastError;
    std::vector<Item> m_Items;
    // Not owned and may be null; it has to outlive its use by Extract.
    cKRarchiveEvents *m_Events = nullptr;
    archive *m_a = nullptr;
    int m_Fd = -1;
    int m_Next = 0; // the index of the header the reader reads next
};

} // namespace

std::unique_ptr<MemberArchive> CreateMemberArchive(quint8 kind)
{
    if (kind == 10)
        return std::make_unique<LibArchiveMembers>();
    return std::make_unique<KrMemberArchive>();
}

} // namespace velmor
