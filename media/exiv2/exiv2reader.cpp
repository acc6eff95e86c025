/*
 * Turns exiv2's metadata into PropertyItem records numbered the GDI+ way. ReadExifItems opens the
 * picture and reads its metadata, readItems sorts the entries by group and renumbers some of them,
 * and itemOf copies each value. Exceptions from exiv2 end in ReadExifItems, which turns them into
 * a false result.
 */
#include "media/exiv2/exiv2reader.h"

#include <exiv2/exiv2.hpp>

#include <map>
#include <mutex>

namespace velmor {

namespace {

// exiv2 group → GDI+ ids: IFD1 tags under the thumbnail ids, Interop's two under theirs.
quint32 thumbnailId(quint16 tag)
{
    // Tag 0x011A, for example, becomes 0x502D. Zero means the tag has no thumbnail id, and
    // readItems then drops the entry.
    static const std::map<quint16, quint32> ids = { { 0x0100, 0x5020 }, { 0x0101, 0x5021 },
        { 0x0102, 0x5022 }, { 0x0103, 0x5023 }, { 0x0106, 0x5024 }, { 0x010E, 0x5025 }, { 0x010F, 0x5026 },
        { 0x0110, 0x5027 }, { 0x0111, 0x5028 }, { 0x0112, 0x5029 }, { 0x0115, 0x502A }, { 0x0116, 0x502B },
        { 0x0117, 0x502C }, { 0x011A, 0x502D }, { 0x011B, 0x502E }, { 0x011C, 0x502F }, { 0x0128, 0x5030 },
        { 0x012D, 0x5031 }, { 0x0131, 0x5032 }, { 0x0132, 0x5033 }, { 0x013B, 0x5034 }, { 0x013E, 0x5035 },
        { 0x013F, 0x5036 }, { 0x0211, 0x5037 }, { 0x0212, 0x5038 }, { 0x0213, 0x5039 }, { 0x0214, 0x503A },
        { 0x8298, 0x503B } };
    const auto it = ids.find(tag);
    return it == ids.end() ? 0 : it->second;
}

void muteExiv2()
{
    // The exiv2 log level is global to the library, so setting it once is enough, and call_once
    // covers readers on several threads.
    static std::once_flag once;
    std::call_once(once, [] { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); });
}

PropertyItem itemOf(quint32 id, const Exiv2::Exifdatum &datum)
{
    PropertyItem item;
    item.Id = id;
    item.Type = quint16(datum.typeId());
    const long size = datum.size();
    // Values of 64 MiB (67,108,864 bytes) or more are not copied, which bounds the allocation a
    // size in the file can cause. Such an item, like an empty one, keeps its id and type with an
    // empty Value.
    if (size > 0 && size < (1L << 26)) {
        item.Value.resize(size);
        // Numbers are written little-endian whatever byte order the picture uses, so code decoding
        // Value needs to handle one order.
        datum.copy(reinterpret_cast<Exiv2::byte *>(item.Value.data()), Exiv2::littleEndian);
    }
    return item;
}

QList<PropertyItem> readItems(const Exiv2::ExifData &exif)
{
    // One list per group fixes the order of the result, even if exiv2 yields the groups in another
    // order; within a group the order stays as read.
    QList<PropertyItem> ifd0, photo, gps, iop, ifd1;
    for (const Exiv2::Exifdatum &d : exif) {
        const quint16 tag = d.tag();
        const std::string group = d.groupName();
        if (group == "Image") {
            ifd0.append(itemOf(tag, d));
        } else if (group == "Photo") {
            photo.append(itemOf(tag, d));
        } else if (group == "GPSInfo") {
            gps.append(itemOf(tag, d));
        } else if (group == "Iop") {
            // Interop tags 1 and 2 would collide with GPS tags 1 and 2 in the joined list, so they
            // move to 0x5041 and 0x5042. Other Interop tags keep their number.
            iop.append(itemOf(tag == 0x0001 ? 0x5041 : tag == 0x0002 ? 0x5042 : tag, d));
        } else if (group == "Thumbnail") {
            if (tag == 0x0201) {
                // The thumbnail's JPEG itself, as GDI+ lists it.
                Exiv2::ExifThumbC thumb(exif);
                const Exiv2::DataBuf data = thumb.copy();
                PropertyItem item { 0x501B, 1, {} };
                // Without thumbnail data the item is still listed, with an empty Value.
                if (data.size_ > 0)
                    item.Value = QByteArray(reinterpret_cast<const char *>(data.pData_), data.size_);
                ifd1.append(item);
            } else if (const quint32 id = thumbnailId(tag)) {
                ifd1.append(itemOf(id, d));
            }
        } else if (group == "MakerNote" && d.tagName() == "Offset") {
            // A decoded maker note still counts as the one maker-note item.
            photo.append(PropertyItem { 0x927C, 7, QByteArray(1, '\0') });
        }
    }
    return ifd0 + photo + gps + iop + ifd1;
}

} // namespace

bool ReadExifItems(const char *path, QList<PropertyItem> &items)
{
    muteExiv2();
    // exiv2 reports failures by exceptions derived from std::exception. Catching them here keeps
    // them from passing through the C entry point that calls this function.
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
        if (!image.get())
            return false;
        // exifData is filled by this call; before it the container is empty.
        image->readMetadata();
        items = readItems(image->exifData());
    } catch (const std::exception &) {
        // A failure part way through must not leave the caller with items from an earlier read.
        items.clear();
        return false;
    }
    return true;
}

} // namespace velmor
