/*
 * Walks a window's controls, swaps their texts for those of the current language and moves their
 * tooltips into slots shared by the whole program. A control is picked by its kind name and its
 * Tag, which holds a caption id, the letter T and a tooltip id. TranslateAllObjects first works
 * out from the loaded window names where free slots start, then fills them one by one. Slots,
 * owner names and the next free number are file globals; resizeSlots keeps the two lists in step.
 */
#include "app/ui/translate.h"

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

namespace {

constexpr qint32 kGerman = 7;
constexpr qint32 kArabic = 1;

// Slot i belongs to the window named in g_ToolTipOwners[i].
std::vector<std::unique_ptr<CTooltip>> g_ToolTips;
QStringList g_ToolTipOwners;
qint32 g_NextToolTipSlot = 0;

// Keeps both lists at one length, so an index valid in one is valid in the other. Shrinking
// destroys the CTooltip objects of the cut slots; new slots start with a null tooltip and no
// owner.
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

bool hasProperty(const QObject *o, const char *name)
{
    return o->metaObject()->indexOfProperty(name) >= 0;
}

// The property that holds a control's text: Caption, or Text for a text box;
// the Qt widgets' own names stand in until the common controls exist.
const char *textProperty(const QObject *control, bool textBox)
{
    // The first name the control declares wins: a QLineEdit ends at text, a QGroupBox at title.
    static const char *const kTextBox[] = { "Text", "plainText", "text" };
    static const char *const kCaption[] = { "Caption", "text", "title" };
    for (const char *name : textBox ? kTextBox : kCaption) {
        if (hasProperty(control, name))
            return name;
    }
    throw RuntimeError(438, u"Object doesn't support this property or method"_s);
}

// A dash or an empty part is no number and gives false, which is how a Tag leaves out one side. On
// failure id is 0.
bool parseId(const QString &text, qint32 &id)
{
    bool ok = false;
    id = text.trimmed().toInt(&ok);
    return ok && !text.trimmed().isEmpty();
}

} // namespace

void InstallWindowColors()
{
    // The globals are read inside the lambda, so a scheme changed later is picked up at the next
    // call.
    SetWindowColorsSource([] {
        return WindowColors { g_ColorSchemeActive, g_ColorSchemeBack, g_ColorSchemeText };
    });
}

QString ControlTypeName(const QObject *control)
{
    const QVariant kind = control->property("typeName");
    if (kind.isValid() && !kind.toString().isEmpty())
        return kind.toString();
    QString name = QString::fromLatin1(control->metaObject()->className());
    // velmor::krFrame becomes krFrame; a name without a namespace stays whole.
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
                // The window's own name is left out, so slots from its earlier load count as free.
                if (name != windowName)
                    others.append(name);
            }
            otherForms = others.join(u',') + (others.isEmpty() ? QString() : u","_s);
            const qint32 top = static_cast<qint32>(g_ToolTips.size()) - 1;
            // Only a free run at the top end can be reused, as slot numbers of living windows must
            // not shift. Owners A A B B with A reloading stop at once and A appends at 4; owners B
            // B A A give 2, and the list is cut to two slots.
            for (qint32 i = top; i >= 0; --i) {
                if (others.contains(g_ToolTipOwners.at(i)))
                    break;
                lowestReusable = i;
            }
            if (lowestReusable < 0) {
                g_NextToolTipSlot = top + 1;
            } else if (lowestReusable == 0) {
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
            // Done ahead of the kind and Tag tests, because a RichTextBox is no translated kind
            // and would be skipped below.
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
            // 1489T2165 gives caption id 1489 here. The current text is handed over as the
            // fallback for an id without an entry.
            if (parseId(tagPart, id) && g_LanguageId != kGerman) {
                const char *prop = textProperty(control, typeName == u"TextBoxW"_s);
                control->setProperty(prop, TL(id, control->property(prop).toString()));
            }

            trap.at(50);
            tagPart = tag.mid(posT + 1);
            if (!parseId(tagPart, id))
                continue;
            toolTipText = control->toolTip();
            if (tableCount > 0)
                toolTipText = TL(id, toolTipText);

            trap.at(60);
            // Makes this slot the last one. When reuse starts at 0 the old slots are still there,
            // and the first tooltip cuts them down to one.
            resizeSlots(g_NextToolTipSlot + 1);
            const auto slot = static_cast<size_t>(g_NextToolTipSlot);
            g_ToolTipOwners[g_NextToolTipSlot] = windowName;
            if (!g_ToolTips[slot])
                g_ToolTips[slot] = std::make_unique<CTooltip>();

            trap.at(70);
            SetControlToolTip(control, *g_ToolTips[slot], toolTipText, QString(), false);
            // The text was read above and now lives in the slot; left in place, Qt would show its
            // own tooltip as well.
            control->setToolTip(QString());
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
    return g_ToolTipOwners.value(slot);
}

// The slot keeps ownership; the pointer dies when the slot is cut or reset.
CTooltip *ToolTipSlot(qint32 slot)
{
    if (slot < 0 || slot >= ToolTipSlotCount())
        return nullptr;
    return g_ToolTips[static_cast<size_t>(slot)].get();
}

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
