#pragma once

#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace velmor {

using namespace Qt::StringLiterals;

// The five extension lists that choose a file's viewer, in the order of the
// main window's tables.
enum class PreviewList { Text = 0, Browser = 1, Pictures = 2, WMP = 3, VLC = 4 };
inline constexpr int PreviewListCount = 5;

struct PreviewListSpec
{
    PreviewList list;
    const char *listBoxName; // the list box's control name
    const char *settingsSection;
    qint32 labelId;
    const char *labelDefault;
    bool everyItemCounts; // VLC: ticks hand extensions over but do not decide membership
    bool closed; // pictures: no add or remove from the page or the result window
    const char *defaults; // "/"-separated, in filling order
    bool defaultsTicked;
};
const PreviewListSpec &previewListSpec(PreviewList list);

struct ExtensionItem
{
    QString text; // as entered: trimmed, letter case kept
    bool ticked = false;
};

// A sorted check-box list box without a widget: items stay in alphabetical
// order without regard to case, so an index changes as items are added.
class ExtensionListBox
{
public:
    explicit ExtensionListBox(QString name = {})
        : m_name(std::move(name))
    { }

    const QString &name() const { return m_name; }
    void clear();
    // Inserts at the sorted place (after equal texts) and returns the index.
    int addItem(const QString &text);
    void removeItem(int index);
    int count() const { return int(m_items.size()); }
    const QString &itemText(int index) const { return m_items.at(index).text; }
    bool ticked(int index) const { return m_items.at(index).ticked; }
    void setTicked(int index, bool on) { m_items[index].ticked = on; }
    const QList<ExtensionItem> &items() const { return m_items; }

    int listIndex = -1;
    int topIndex = 0;
    bool rightToLeft = false;

private:
    QString m_name;
    QList<ExtensionItem> m_items;
};

// "/" + every counted item in lower case + "/"; "/" when none counts.
QString PreviewExtensionList(const ExtensionListBox &box, bool everyItemCounts);

// The live lists of the preview page and the rules that keep them: ticking in
// one list unticks the extension in the others, the defaults and the
// first-start filling.
class PreviewExtensionLists
{
public:
    PreviewExtensionLists();

    ExtensionListBox &box(PreviewList list) { return m_boxes[int(list)]; }
    const ExtensionListBox &box(PreviewList list) const { return m_boxes[int(list)]; }

    // Unticks txt in the four other lists; the given list keeps its tick.
    void DateiEndungenPruefen(const QString &txt, PreviewList list);
    // txt is trimmed in place. Ticks an existing item of the list (and stops)
    // or, with addedNewItem, adds it ticked; true only when it was added.
    bool TextendungHinzufuegen(QString &txt, PreviewList list, bool addedNewItem);
    // Dateivorschau_TXT/_IE/_PICS/_WMP/_VLC: refills one list with its defaults.
    void fillDefaults(PreviewList list);

    struct StartHooks
    {
        // Update15's other steps: the standard folder filters, the exclusive
        // folder-filter mode, the standard file filters.
        std::function<void()> addStandardFilters;
    };
    // Init_Dateivorschau: runs the fillers whose "Start" flag in configFile
    // is pending, writing the done value first. Language id 1 is Arabic.
    void Init_Dateivorschau(const QString &configFile, int languageId, const StartHooks &hooks = {});

    QString previewText(PreviewList list) const;

private:
    std::array<ExtensionListBox, PreviewListCount> m_boxes;
};

// The result window's viewer-list commands on the file at path: 311 text,
// 312 web browser, 318 WMP, 422 pictures (ticks only what the list holds),
// 241 VLC hand the extension to that list; 240 removes the first item of it
// from the text, WMP, VLC and web-browser lists. True when the preview's
// texts must be rebuilt and the file shown again; false for a file without
// extension, an unknown command, or a removal that found nothing.
bool ApplyViewerListCommand(PreviewExtensionLists &lists, int command, const QString &path);

// The five texts the preview window looks files up in (Init_File_Preview_Endungen).
struct PreviewExtensionTexts
{
    QString m_ExtText = u"/"_s;
    QString m_ExtBrowser = u"/"_s;
    QString m_ExtPictures = u"/"_s;
    QString m_ExtWMP = u"/"_s;
    QString m_ExtVLC = u"/"_s;

    void rebuild(const PreviewExtensionLists &lists);
    // "/" + lower-case extension + "/"; "//" without a dot.
    static QString extensionKey(const QString &path);
    // The viewer mode by extension: browser 2, text 1, pictures 3, WMP 4,
    // VLC 5, in that order of lookup; 0 when no list holds it.
    int modeForKey(const QString &key) const;
};

} // namespace velmor
