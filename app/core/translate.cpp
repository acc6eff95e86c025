/*
 * Answers text lookups from the language table, computes the program's colour scheme, and
 * translates a window's controls while attaching their tooltips. TranslateAllObjects reads each
 * control's Tag, sets its caption, and moves its tooltip into a slot array shared by all windows.
 * The slot list, its owner list and the next free index persist between calls and have to change
 * together. Init_ColorScheme resets the colour globals first and then overlays the chosen mode,
 * using the theme tables and the caller's boxes.
 */
#include "app/core/translate.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/globals.h"
#include "ui/toolkit/windowcolors.h"

#include <QCursor>
#include <QEvent>
#include <QTimerEvent>
#include <QMetaProperty>
#include <QToolTip>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace velmor {

CStringCollection g_TextTable;

namespace {

constexpr qint32 kGerman = 7;
constexpr qint32 kArabic = 1;

// Slot i belongs to the window named in g_ToolTipOwners[i].
std::vector<std::unique_ptr<CTooltip>> g_ToolTips;
QStringList g_ToolTipOwners;
qint32 g_NextToolTipSlot = 0;

// Keeps both lists the same length, so an index valid in one is valid in the other. Shrinking
// destroys the tooltips past the new end; growing adds empty slots that the caller has to fill.
void resizeSlots(qsizetype size)
{
    g_ToolTips.resize(static_cast<size_t>(size));
    while (g_ToolTipOwners.size() > size)
        g_ToolTipOwners.removeLast();
    while (g_ToolTipOwners.size() < size)
        g_ToolTipOwners.append(QString());
}

bool isTranslatedKind(const QString &type)
{
    static const QStringList kinds = { u"krFrame"_s, u"ListView"_s, u"BackstageButton"_s, u"OptionButtonW"_s,
        u"Slider"_s, u"PictureBox"_s, u"LabelW"_s, u"CommandButtonW"_s, u"FrameW"_s, u"CheckBoxW"_s,
        u"TextBoxW"_s, u"DTPicker"_s, u"SpinBox"_s };
    return kinds.contains(type);
}

// Sees only properties declared with Q_PROPERTY. A dynamic property, such as the "Tag" set by
// SetControlKind, is not found here.
bool hasProperty(const QObject *o, const char *name)
{
    return o->metaObject()->indexOfProperty(name) >= 0;
}

// The property that holds a control's text: Caption, or Text for a text box;
// the Qt widgets' own names stand in until the common controls exist.
const char *textProperty(const QObject *control, bool textBox)
{
    static const char *const kTextBox[] = { "Text", "plainText", "text" };
    static const char *const kCaption[] = { "Caption", "text", "title" };
    // The first declared name wins, so the order of the names matters. Both arrays need the same
    // length: with different lengths the conditional would decay to a pointer, and the loop would
    // not compile.
    for (const char *name : textBox ? kTextBox : kCaption) {
        if (hasProperty(control, name))
            return name;
    }
    throw RuntimeError(438, u"Object doesn't support this property or method"_s);
}

// On failure id is overwritten with 0. For the Tag "447T-" the left side gives 447 and true, while
// the "-" on the right gives false.
bool parseId(const QString &text, qint32 &id)
{
    bool ok = false;
    id = text.trimmed().toInt(&ok);
    return ok && !text.trimmed().isEmpty();
}

} // namespace

QString TextTableLookup(qint32 id)
{
    if (g_LanguageId == kGerman || id <= 0 || g_TextTable.Count() == 0)
        return {};
    // Any exception from the table counts as "no text", so a language file without the key, say
    // "T447" for id 447, does not disturb the caller.
    try {
        return g_TextTable.Item(QString(u"T"_s + QString::number(id)));
    } catch (...) {
        return {};
    }
}

void InstallTextLookup()
{
    SetTextLookup(&TextTableLookup);
}

void InstallWindowColors()
{
    // The lambda reads the globals at each call, so a later Init_ColorScheme takes effect without
    // installing the source again.
    SetWindowColorsSource([] { return WindowColors{g_ColorSchemeActive, g_ColorSchemeBack, g_ColorSchemeText}; });
}

namespace {

// The defaults are the row colours of the standard mode. Bytes run blue, green, red: 0xFF9933 is
// RGB(51,153,255), and 0xFF0000 is pure blue.
struct RowColors
{
    quint32 selectedBack = 0xFF9933;
    quint32 userSelectedBack = 0x3D9291;
    quint32 groupBack = 0xF8F8E4;
    quint32 groupText = 0x000000;
    quint32 archiveText = 0x2B6868;
    quint32 referenceText = 0x666060;
    quint32 hardlinkText = 0xFF0000;
};

struct DarkRow
{
    quint32 back, text, accent;
    bool themeColors; // the accent (or back, for 9) replaces table A
    quint32 themeBack;
};

// Table B by theme index; -1 marks the row colours that change.
void applyDarkRow(qint32 theme, RowColors &rows)
{
    static const DarkRow table[22] = {
        { 0xF2D5C2, 0, 0xEEC7AC, true, 0xEEC7AC },
        { 0xE9C8A7, 0, 0xE3BA91, true, 0xE3BA91 },
        { 0xE9C8A7, 0, 0xE3BA91, true, 0xE3BA91 },
        { 0xC5C5C5, 0, 0xB7B7B7, true, 0xB7B7B7 },
        { 0xC5C5C5, 0, 0xB7B7B7, true, 0xB7B7B7 },
        { 0xC5C5C5, 0, 0xB7B7B7, true, 0xB7B7B7 },
        { 0xE6C6AC, 0, 0xE1BC9D, true, 0xE1BC9D },
        { 0xDBCCC5, 0, 0xD3C0B8, true, 0xD3C0B8 },
        { 0xE5D7D7, 0, 0xDBC8C8, false, 0 },
        { 0xDEB092, 0, 0xDDA377, true, 0xDEB092 },
        { 0xE5D7D7, 0, 0xDBC8C8, false, 0 },
        { 0xE6CEBB, 0, 0xDCBBA0, false, 0 },
        { 0xD5AC33, 0, 0xDDBC59, false, 0 },
        { 0xEBBE9E, 0, 0xF2AC82, false, 0 },
        { 0xE5D6CF, 0, 0xD9C4B9, false, 0 },
        { 0xD2D2D2, 0, 0xB7B7B7, false, 0 },
        { 0xC1AA9C, 0, 0xB69B8B, false, 0 },
        { 0x9D9D9D, 0, 0xACACAC, false, 0 },
        { 0x535353, 0xFFFFFF, 0x707070, false, 0 },
        { 0x535353, 0xFFFFFF, 0x707070, false, 0 },
        { 0x363636, 0xFFFFFF, 0x5C5C5C, false, 0 },
        { 0x302D2D, 0xFFFFFF, 0x4A4646, false, 0 },
    };
    // Outside the table only window background and text change; frame, face and row colours keep
    // the standard values the caller set beforehand.
    if (theme < 0 || theme > 21) {
        g_BackColor = 0xA0A0A0;
        g_TextColor = 0x000000;
        return;
    }
    const DarkRow &r = table[theme];
    g_BackColor = r.back;
    g_TextColor = r.text;
    g_FaceColor = g_FrameColor = rows.groupBack = r.accent;
    // True for themes 0 to 7 and 9. The others keep the theme colours that Init_ColorScheme took
    // from ThemeColorsOf, so this has to run after that assignment.
    if (r.themeColors) {
        g_ThemeBackColor = r.themeBack;
        g_ThemeTextColor = 0x000000;
    }
    if (theme == 13)
        rows.archiveText = 0x347C7C;
    if (theme == 17) {
        rows.archiveText = 0x296363;
        rows.referenceText = 0xCECECE;
    }
    // These themes have white text on a dark background, so the row texts are replaced by lighter
    // ones. Theme 20, for example, draws group rows in white on 0x5C5C5C.
    if (theme >= 18) {
        rows.groupText = 0xFFFFFF;
        rows.archiveText = 0x419C9C;
        rows.referenceText = 0xC2C2C1;
        rows.hardlinkText = 0xFF9933;
    }
}

} // namespace

ColorBox ThemeColorsOf(qint32 themeIndex)
{
    static const quint32 back[22] = { 0xFFFFFF, 0xF2F2F2, 0xF2EEEE, 0xF0F0F0, 0xF0F0F0, 0xF1F1F1, 0xF5E9DF,
        0xFAF3F0, 0xE5D7D7, 0xFFDBBF, 0xE5D7D7, 0xE6CEBB, 0xF3E3DE, 0xF5BE9E, 0xE9DBD6, 0xDBCDC7, 0xCFBCB1,
        0xB2B2B2, 0x535353, 0x535353, 0x363636, 0x302D2D };
    if (themeIndex < 0 || themeIndex > 21)
        return { 0xF0F0F0, 0x000000 };
    return { back[themeIndex], themeIndex >= 18 ? 0xFFFFFFu : 0x000000u };
}

bool Init_ColorScheme(qint32 mode, ColorBoxes &boxes)
{
    // The old state has to be saved before it is cleared, as the standard mode returns it. After a
    // dark call, the first standard call returns true and the next one false.
    g_bDarkModeBefore = g_bDarkMode;
    g_bDarkMode = false;
    // Every mode starts from the standard values, because the branches below replace only some of
    // them. The user mode, for one, leaves face and frame colour as set here.
    g_BackColor = 0xFFFFFF;
    g_TextColor = 0x000000;
    g_FaceColor = 0x8000000F;
    g_FrameColor = 0xC3C3C3;
    const ColorBox theme = ThemeColorsOf(g_ThemeIndex);
    g_ThemeBackColor = theme.back;
    g_ThemeTextColor = theme.text;
    RowColors rows;
    if (mode == ColorModeStandard) {
        // Box 0 is left alone in every mode, so the user's own window colours survive a switch to
        // another mode. Boxes 1 to 6 are filled uniformly first and then get their exceptions.
        for (qint32 i = 1; i <= 6; ++i)
            boxes[i] = { g_BackColor, g_TextColor };
        boxes[3] = { rows.groupBack, rows.groupText };
        boxes[4].text = rows.archiveText;
        boxes[5].text = rows.referenceText;
        boxes[6].text = rows.hardlinkText;
        boxes[1].back = rows.selectedBack;
        boxes[2].back = rows.userSelectedBack;
        return g_bDarkModeBefore;
    }
    g_bDarkMode = true;
    if (mode == ColorModeDark) {
        applyDarkRow(g_ThemeIndex, rows);
    } else {
        // Any mode other than standard and dark lands here. The boxes are input now: they must be
        // read before the lines below write them back.
        g_BackColor = boxes[0].back;
        g_TextColor = boxes[0].text;
        rows.selectedBack = boxes[1].back;
        rows.userSelectedBack = boxes[2].back;
        rows.groupBack = boxes[3].back;
        rows.groupText = boxes[3].text;
        rows.archiveText = boxes[4].text;
        rows.referenceText = boxes[5].text;
        rows.hardlinkText = boxes[6].text;
    }
    boxes[3] = { rows.groupBack, rows.groupText };
    // Selected rows take the window's text colour, and boxes 4 to 6 its background, so whatever
    // the caller had in those fields is overwritten.
    boxes[1] = { rows.selectedBack, g_TextColor };
    boxes[2] = { rows.userSelectedBack, g_TextColor };
    for (qint32 i = 4; i <= 6; ++i)
        boxes[i].back = g_BackColor;
    boxes[4].text = rows.archiveText;
    boxes[5].text = rows.referenceText;
    boxes[6].text = rows.hardlinkText;
    return true;
}

QString ControlTypeName(const QObject *control)
{
    const QVariant kind = control->property("typeName");
    if (kind.isValid() && !kind.toString().isEmpty())
        return kind.toString();
    QString name = QString::fromLatin1(control->metaObject()->className());
    // For "velmor::krFrame" the last "::" is at 6, and mid(8) leaves "krFrame". A plain QLabel
    // stays "QLabel", which isTranslatedKind rejects unless SetControlKind has marked it.
    const qsizetype colon = name.lastIndexOf(u"::"_s);
    if (colon >= 0)
        name = name.mid(colon + 2);
    return name;
}

void SetControlKind(QObject *control, const QString &typeName, const QString &tag)
{
    control->setProperty("typeName", typeName);
    control->setProperty("Tag", tag);
}

void TranslateAllObjects(QWidget *window)
{
    if (!window)
        return;
    RegisterLoadedForm(window);

    const QString windowName = window->objectName();
    qsizetype posT = -1;
    QString tagPart;
    qint32 controlIndex = -1;
    qint32 tableCount = 0;
    QString typeName;
    qint32 lowestReusable = -1;
    QString toolTipText;
    QString otherForms;
    ErrorTrap trap(u"TranslateAllObjects"_s, u"z_Translate"_s,
        { debugRef(windowName), debugRef(posT), debugRef(tagPart), debugRef(controlIndex),
            debugRef(tableCount), debugRef(typeName), debugRef(lowestReusable), debugRef(toolTipText),
            debugRef(otherForms), debugRef(g_NextToolTipSlot) });
    trap.run([&] {
        trap.at(10);
        tableCount = g_TextTable.Count();

        trap.at(20);
        if (g_ToolTips.empty()) {
            g_NextToolTipSlot = 0;
        } else {
            // The names of the other loaded windows: a slot whose owner is among
            // them still shows that window's tooltip.
            QStringList others;
            for (const QString &name : LoadedFormNames()) {
                if (name != windowName)
                    others.append(name);
            }
            otherForms = others.join(u',') + (others.isEmpty() ? QString() : u","_s);
            const qint32 top = static_cast<qint32>(g_ToolTips.size()) - 1;
            // Walks down from the top and stops at the first slot of another loaded window. With
            // owners A, B, A, A and B still loaded, translating A gives lowestReusable 2; slot 0
            // stays because it lies below B's.
            for (qint32 i = top; i >= 0; --i) {
                if (others.contains(g_ToolTipOwners.at(i)))
                    break;
                lowestReusable = i;
            }
            if (lowestReusable < 0) {
                g_NextToolTipSlot = top + 1;
            } else if (lowestReusable == 0) {
                // Every slot may be reused. The array is not cut here: the first new tooltip
                // shrinks it to one slot and takes over the tooltip object already in slot 0.
                g_NextToolTipSlot = 0;
            } else {
                resizeSlots(lowestReusable);
                g_NextToolTipSlot = lowestReusable;
            }
        }

        trap.at(30);
        const QList<QWidget *> controls = window->findChildren<QWidget *>();
        for (controlIndex = 0; controlIndex < controls.size(); ++controlIndex) {
            QWidget *control = controls.at(controlIndex);
            typeName = ControlTypeName(control);
            // Comes before the kind test because RichTextBox is not a translated kind and would
            // otherwise be skipped.
            if (g_LanguageId == kArabic && (typeName == u"krFrame"_s || typeName == u"RichTextBox"_s)) {
                control->setProperty("RightToLeft", true);
                control->setLayoutDirection(Qt::RightToLeft);
            }
            if (!isTranslatedKind(typeName))
                continue;
            const QString tag = control->property("Tag").toString();
            if (tag.isEmpty() || tag == u"-T-"_s)
                continue;
            posT = tag.indexOf(u'T');
            if (posT < 0)
                continue;

            trap.at(40);
            tagPart = tag.left(posT);
            qint32 id = 0;
            // With German the caption already in the control stays. textProperty throws if the
            // control has no text property, which leaves the loop.
            if (parseId(tagPart, id) && g_LanguageId != kGerman) {
                const char *prop = textProperty(control, typeName == u"TextBoxW"_s);
                control->setProperty(prop, TL(id, control->property(prop).toString()));
            }

            trap.at(50);
            tagPart = tag.mid(posT + 1);
            // Without a tooltip id the control takes no slot and keeps its Tag.
            if (!parseId(tagPart, id))
                continue;
            toolTipText = control->toolTip();
            if (tableCount > 0)
                toolTipText = TL(id, toolTipText);

            trap.at(60);
            resizeSlots(g_NextToolTipSlot + 1);
            const auto slot = static_cast<size_t>(g_NextToolTipSlot);
            g_ToolTipOwners[g_NextToolTipSlot] = windowName;
            if (!g_ToolTips[slot])
                g_ToolTips[slot] = std::make_unique<CTooltip>();

            trap.at(70);
            SetControlToolTip(control, *g_ToolTips[slot], toolTipText, QString(), false);
            // The text has been taken over above; clearing Qt's own tooltip keeps it from
            // appearing beside the slot's.
            control->setToolTip(QString());
            // From here on the Tag holds the slot number instead of text ids: "447T448" placed in
            // slot 5 becomes "T5".
            control->setProperty("Tag", QString(u"T"_s + QString::number(g_NextToolTipSlot)));
            ++g_NextToolTipSlot;
        }
    });
}

qint32 ToolTipSlotCount()
{
    return static_cast<qint32>(g_ToolTips.size());
}

QString ToolTipSlotOwner(qint32 slot)
{
    // value() gives an empty string for an index out of range, so no check is needed.
    return g_ToolTipOwners.value(slot);
}

CTooltip *ToolTipSlot(qint32 slot)
{
    if (slot < 0 || slot >= ToolTipSlotCount())
        return nullptr;
    // The slot list keeps ownership; the pointer is valid until the slot is cut off or the slots
    // are reset.
    return g_ToolTips[static_cast<size_t>(slot)].get();
}

// Can be lower than ToolTipSlotCount: after a restart at 0 the old slots remain until the first
// new tooltip is attached.
qint32 NextToolTipSlot()
{
    return g_NextToolTipSlot;
}

void ResetToolTipSlots()
{
    g_ToolTips.clear();
    g_ToolTipOwners.clear();
    g_NextToolTipSlot = 0;
}

} // namespace velmor
