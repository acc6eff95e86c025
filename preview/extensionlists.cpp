/*
 * Keeps the extension lists that decide which viewer shows a file. Each list is a sorted box of
 * tickable items; the lists overlap, so ticking an extension in one box unticks it in others. On
 * start, flags in the configuration file tell which boxes to fill with defaults, and viewer
 * commands move single extensions later. PreviewExtensionTexts flattens the boxes into strings
 * like "/jpg/png/" and looks up files in those, so it has to be rebuilt after a change to the
 * boxes before the change has effect.
 */
#include "preview/extensionlists.h"

#include "platform/formats/inifile.h"
#include "platform/files/pathhelpers.h"

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Indexed by the enum's value in previewListSpec, so the rows must stand in the order of
// PreviewList.
const PreviewListSpec kSpecs[PreviewListCount] = {
    { PreviewList::Text, "lstTextansicht", "Dateiansicht", 3569, "WordPad", false, false,
        "txt/log/bat/ini/cfg/diz/nfo/css/asp/php/rtf/wri/xml/inf/url/reg/lst/eml/err/csv/1st/vbs", true },
    { PreviewList::Browser, "lstBrowserAnsicht", "Browseransicht", 3568, "Internet Explorer", false, false,
        "bmp/cab/dib/emf/gif/ico/png/jpeg/jpg/htm/html/pdf/doc/docx/xls/xlsx/ppt/pps/svg/swf/txt/wmf/zip",
        true },
    { PreviewList::Pictures, "lstPics", "PICendungen", 3962, "Bildbetrachter", false, true,
        "3fr/arw/bmp/cr2/crw/cut/dcr/dib/dng/emf/erf/gif/hdp/heic/heif/ico/iff/j2c/j2k/jp2/jpe/jpg/jpeg/jpx/"
        "jfif/kdc/mdc/mef/mos/mrw/nef/orf/pbm/pcx/pef/pgm/png/ppm/psd/raf/ras/raw/rw2/srw/tga/tif/tiff/rle/"
        "wbmp/webp/wmf/x3f",
        true },
    { PreviewList::WMP, "lstWMP", "WMPendungen", 3924, "Windows Media Player", false, false,
        "au/aif/aifc/aiff/asf/avi/m1v/mid/midi/mov/mp4/mp3/mpeg/mpg/mp2/mpa/mpe/rmi/snd/wav/wm/wma/wmv",
        true },
    { PreviewList::VLC, "lstVLC", "VLCendungen", 5400, "VLC Media Player", true, false,
        "3g2/3ga/3gp/3gp2/3gpp/669/a52/aac/ac3/adt/adts/au/aif/aifc/aiff/amr/amv/aob/ape/asf/asx/avi/bik/caf/"
        "divx/drc/dts/dv/dvr-ms/evo/f4v/flac/flv/gvi/gxf/it/m1v/m2t/m2ts/m2v/m4a/m4p/m4v/mid/mka/mkv/mlp/mod/"
        "mov/mp1/mp2/mp2v/mp3/mp4/mp4v/mpa/mpc/mpe/mpeg/mpeg1/mpeg2/mpeg4/mpg/mpga/mpv2/mts/mtv/mxf/nsv/nuv/"
        "oga/ogg/ogm/ogv/ogx/oma/opus/qcp/ra/rec/rm/rmi/rmvb/rpl/s3m/sdp/snd/spx/thp/tod/tp/ts/tta/tts/vob/"
        "voc/vqf/vro/w64/wav/webm/wma/wmv/wtv/wv/xa/xesc/xm",
        false },
};

// The order in which the cross-list rules visit the lists.
constexpr PreviewList kVisitOrder[]
    = { PreviewList::Text, PreviewList::Browser, PreviewList::WMP, PreviewList::VLC, PreviewList::Pictures };

// One fill that is done on start as long as the stored value of key equals pending; done is what
// gets written in its place.
struct StartFlag
{
    const char *key;
    const char *pending;
    const char *done;
    PreviewList list;
};
// FirstPIC runs the other way round ("0" pending); stored files rely on it.
constexpr StartFlag kStartFlags[] = {
    { "FirstPIC", "0", "1", PreviewList::Pictures },
    { "Update15", "1", "0", PreviewList::Browser },
    { "First", "1", "0", PreviewList::Text },
    { "FirstWMP", "1", "0", PreviewList::WMP },
    { "FirstVLC", "1", "0", PreviewList::VLC },
};

} // namespace

const PreviewListSpec &previewListSpec(PreviewList list)
{
    return kSpecs[int(list)];
}

// -1 means that no item is selected.
void ExtensionListBox::clear()
{
    m_items.clear();
    listIndex = -1;
    topIndex = 0;
}

// Inserts in case-insensitive order, behind equal entries, so duplicates are possible. The
// selection stays on its item: adding "doc" to bmp, gif with gif selected returns 1 and moves
// listIndex from 1 to 2.
int ExtensionListBox::addItem(const QString &text)
{
    int at = 0;
    while (at < count() && QString::compare(m_items.at(at).text, text, Qt::CaseInsensitive) <= 0)
        ++at;
    m_items.insert(at, ExtensionItem { text, false });
    if (listIndex >= at)
        ++listIndex;
    return at;
}

// index must be a valid position. Removing the selected item leaves no selection, and removing one
// above it moves the selection up with its item.
void ExtensionListBox::removeItem(int index)
{
    m_items.removeAt(index);
    if (listIndex == index)
        listIndex = -1;
    else if (listIndex > index)
        --listIndex;
}

// The slashes on both ends let a search for "/jpg/" match whole entries only, so "jp" is not found
// inside "jpg". A box with nothing to list gives a single "/".
QString PreviewExtensionList(const ExtensionListBox &box, bool everyItemCounts)
{
    QString text = u"/"_s;
    for (const ExtensionItem &item : box.items()) {
        if (everyItemCounts || item.ticked)
            text += item.text.toLower() + u'/';
    }
    return text;
}

PreviewExtensionLists::PreviewExtensionLists()
{
    for (int i = 0; i < PreviewListCount; ++i)
        m_boxes[i] = ExtensionListBox(QString::fromLatin1(kSpecs[i].listBoxName));
}

// Unticks the extension in the boxes other than list, and selects and scrolls to it there, so the
// user sees what was taken away. The item itself stays in the box.
void PreviewExtensionLists::DateiEndungenPruefen(const QString &txt, PreviewList list)
{
    const QString wanted = txt.toLower();
    for (PreviewList other : kVisitOrder) {
        if (box(other).name() == box(list).name())
            continue;
        ExtensionListBox &b = box(other);
        for (int i = 0; i < b.count(); ++i) {
            if (b.itemText(i).toLower() == wanted) {
                b.setTicked(i, false);
                b.topIndex = i;
                b.listIndex = i;
            }
        }
    }
}

// Ticks the extension in list and unticks it in the boxes visited before. True is returned only
// when a new item was added, not when an existing one was ticked. txt is trimmed in place for the
// caller.
bool PreviewExtensionLists::TextendungHinzufuegen(QString &txt, PreviewList list, bool addedNewItem)
{
    txt = txt.trimmed();
    const QString wanted = txt.toLower();
    for (PreviewList visited : kVisitOrder) {
        ExtensionListBox &b = box(visited);
        for (int i = 0; i < b.count(); ++i) {
            if (b.itemText(i).toLower() != wanted)
                continue;
            // For "wav" and the WMP list, Text and Browser have been visited by now, but VLC and
            // Pictures have not.
            if (visited == list) {
                // Lists later in the order keep their ticks for txt.
                b.setTicked(i, true);
                return false;
            }
            b.setTicked(i, false);
        }
    }
    // The target box does not hold the extension, and matching items in the other boxes are
    // already unticked at this point.
    if (!addedNewItem)
        return false;
    ExtensionListBox &target = box(list);
    const int at = target.addItem(txt);
    target.setTicked(at, true);
    return true;
}

void PreviewExtensionLists::fillDefaults(PreviewList list)
{
    const PreviewListSpec &spec = previewListSpec(list);
    ExtensionListBox &b = box(list);
    b.clear();
    const QStringList entries = QString::fromLatin1(spec.defaults).split(u'/', Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        const int at = b.addItem(entry);
        // Ticked defaults claim their extension from boxes filled earlier. If Browser and Text
        // both tick theirs, "txt", which is in both, ends up ticked in Text only, as Text is
        // filled later.
        if (spec.defaultsTicked) {
            b.setTicked(at, true);
            DateiEndungenPruefen(entry, list);
        }
    }
    b.listIndex = b.count() > 0 ? 0 : -1;
}

void PreviewExtensionLists::Init_Dateivorschau(
    const QString &configFile, int languageId, const StartHooks &hooks)
{
    if (languageId == 1) {
        for (PreviewList l : { PreviewList::Browser, PreviewList::Pictures, PreviewList::WMP,
                 PreviewList::Text, PreviewList::VLC })
            box(l).rightToLeft = true;
    }
    const QString section = u"Start"_s;
    for (const StartFlag &flag : kStartFlags) {
        const QString key = QString::fromLatin1(flag.key);
        const QString pending = QString::fromLatin1(flag.pending);
        // Any value other than the pending one means the box keeps what it has.
        if (ProfileGetItemWide(section, key, pending, configFile) != pending)
            continue;
        // Done before the action, so a failing filler is not repeated next start.
        ProfileWriteItemWide(section, key, QString::fromLatin1(flag.done), configFile);
        fillDefaults(flag.list);
        if (flag.list == PreviewList::Browser && hooks.addStandardFilters)
            hooks.addStandardFilters();
    }
}

QString PreviewExtensionLists::previewText(PreviewList list) const
{
    return PreviewExtensionList(box(list), previewListSpec(list).everyItemCounts);
}

// Carries out a viewer menu command for the extension of path. False means nothing was done: no
// extension, an unknown command, or a removal that found no match.
bool ApplyViewerListCommand(PreviewExtensionLists &lists, int command, const QString &path)
{
    QString ext = xGetExtension(xGetFileName(path)).toLower();
    if (ext.isEmpty())
        return false;
    // Command 240 takes the extension out of the boxes named below; Pictures is not among them.
    if (command == 240) {
        bool removed = false;
        for (PreviewList l :
            { PreviewList::Text, PreviewList::WMP, PreviewList::VLC, PreviewList::Browser }) {
            ExtensionListBox &b = lists.box(l);
            for (int i = 0; i < b.count(); ++i) {
                if (b.itemText(i).toLower() == ext) {
                    b.removeItem(i);
                    removed = true;
                    // Leaves after the first match: removal shifts the later items, so i would no
                    // longer point at the next one.
                    break;
                }
            }
        }
        return removed;
    }
    PreviewList target;
    switch (command) {
    case 311:
        target = PreviewList::Text;
        break;
    case 312:
        target = PreviewList::Browser;
        break;
    case 318:
        target = PreviewList::WMP;
        break;
    case 422:
        target = PreviewList::Pictures;
        break;
    case 241:
        target = PreviewList::VLC;
        break;
    default:
        return false;
    }
    // A closed list takes no new items, so only an extension it already holds can be ticked there.
    lists.TextendungHinzufuegen(ext, target, !previewListSpec(target).closed);
    // Needed as well, because the call above stops at the target and leaves later boxes ticked.
    lists.DateiEndungenPruefen(ext, target);
    return true;
}

// Takes a snapshot; the strings do not follow later changes to lists.
void PreviewExtensionTexts::rebuild(const PreviewExtensionLists &lists)
{
    m_ExtText = lists.previewText(PreviewList::Text);
    m_ExtBrowser = lists.previewText(PreviewList::Browser);
    m_ExtPictures = lists.previewText(PreviewList::Pictures);
    m_ExtWMP = lists.previewText(PreviewList::WMP);
    m_ExtVLC = lists.previewText(PreviewList::VLC);
}

QString PreviewExtensionTexts::extensionKey(const QString &path)
{
    // From the name only: "/" is both our separator and the lists' delimiter,
    // so a dotted folder must not give a key like "/txt/log/".
    const QString ext = xGetExtension(xGetFileName(path));
    return u'/' + ext.toLower() + u'/';
}

// An extension found in several texts goes to the first one tested, Browser before Text before
// Pictures, WMP and VLC. The result 0 means that no list claims it.
int PreviewExtensionTexts::modeForKey(const QString &key) const
{
    const QString k = key.toLower();
    // The key of a name without an extension.
    if (k == u"//"_s)
        return 0;
    if (m_ExtBrowser.contains(k))
        return 2;
    if (m_ExtText.contains(k))
        return 1;
    if (m_ExtPictures.contains(k))
        return 3;
    if (m_ExtWMP.contains(k))
        return 4;
    if (m_ExtVLC.contains(k))
        return 5;
    return 0;
}

} // namespace velmor
