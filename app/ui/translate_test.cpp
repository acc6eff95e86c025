/*
 * Checks text lookup and window translation against the real global text table, slot list and
 * language id. The window tests fill the table, build a small window of tagged Qt widgets, run
 * TranslateAllObjects and read texts, Tags and slots back. The fixture resets these globals before
 * and after each test, so one test leaves no entries or slots to the next.
 */
#include "app/ui/translate.h"

#include "platform/compat/tl.h"
#include "platform/globals.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QToolTip>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

class Translation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_TextTable.Clear();
        ResetToolTipSlots();
        // 9 is neither of the two ids the translation treats apart: 7 keeps the designed captions,
        // 1 adds right-to-left.
        g_LanguageId = 9;
        InstallTextLookup();
    }
    void TearDown() override
    {
        g_TextTable.Clear();
        ResetToolTipSlots();
        g_LanguageId = 0;
        SetTextLookup({});
    }
    static void addText(qint32 id, const QString &text)
    {
        // Entries are keyed by T and the number, so id 447 is stored as T447.
        g_TextTable.Add(text, u"T"_s + QString::number(id));
    }

    template<class W>
    static W *control(QWidget *parent, const QString &type, const QString &tag, const QString &text = {},
        const QString &tip = {})
    {
        auto *w = new W(parent);
        SetControlKind(w, type, tag);
        // Decided at compile time: a QFrame has no setText and is built without a text.
        if constexpr (requires { w->setText(text); })
            w->setText(text);
        w->setToolTip(tip);
        return w;
    }
};

} // namespace

TEST_F(Translation, LookupFollowsLanguageTableAndIds)
{
    addText(447, u"Report to '%1'.%!Thanks"_s);
    addText(12, QString());
    EXPECT_EQ(TL(447, u"Bericht an '%1'."_s, u"a@b"_s), u"Report to 'a@b'.\r\nThanks"_s);
    EXPECT_EQ(TL(12, u"Leer"_s), u"Leer"_s) << "an empty entry falls back to the German text";
    EXPECT_EQ(TL(13, u"Fehlt"_s), u"Fehlt"_s);
    EXPECT_EQ(TL(0, u"Null"_s), u"Null"_s);
    EXPECT_EQ(TL(-447, u"Minus"_s), u"Minus"_s);

    // Entry 447 is still in the table, yet German takes the designed text; %! turns into a line
    // break there too.
    g_LanguageId = 7;
    EXPECT_EQ(TL(447, u"Bericht an %1%!Danke"_s, u"x"_s), u"Bericht an x\r\nDanke"_s);
}

TEST_F(Translation, ParametersAreReplacedInOnePass)
{
    addText(5, u"%1|%2|%10"_s);
    QStringList params { u"has %2"_s, u"two"_s };
    for (int i = 3; i <= 10; ++i)
        params.append(u"p"_s + QString::number(i));
    // The %2 brought in by the first parameter stays as it is, and %10 is read as ten, not as %1
    // and a zero.
    EXPECT_EQ(TLList(5, QString(), params), u"has %2|two|p10"_s);
    // With two parameters there is no tenth, so %10 falls back to %1 and a 0: the value %2 gives
    // %20.
    EXPECT_EQ(TL(5, QString(), u"%2"_s, u"B"_s), u"%2|B|%20"_s);
}

TEST_F(Translation, TagsTranslateCaptionsTextsAndTooltips)
{
    addText(1489, u"Caption"_s);
    addText(2165, u"Tooltip"_s);
    addText(12, u"Text"_s);
    QWidget window;
    window.setObjectName(u"frmTest"_s);
    auto *captionOnly
        = control<QLabel>(&window, u"LabelW"_s, u"1489T-"_s, u"Beschriftung"_s, u"eigener Tipp"_s);
    auto *tipOnly = control<QPushButton>(&window, u"CommandButtonW"_s, u"-T2165"_s, u"Knopf"_s, u"Tipp"_s);
    auto *untouched = control<QCheckBox>(&window, u"CheckBoxW"_s, u"-T-"_s, u"Box"_s, u"bleibt"_s);
    auto *noTag = control<QLabel>(&window, u"LabelW"_s, QString(), u"ohne"_s);
    auto *textBox = control<QLineEdit>(&window, u"TextBoxW"_s, u"12T-"_s, u"Inhalt"_s);
    // ComboBoxW is not among the translated kinds, so even a full Tag has no effect.
    auto *otherKind = control<QLabel>(&window, u"ComboBoxW"_s, u"1489T2165"_s, u"anders"_s, u"x"_s);

    TranslateAllObjects(&window);

    EXPECT_EQ(captionOnly->text(), u"Caption"_s);
    EXPECT_EQ(captionOnly->toolTip(), u"eigener Tipp"_s);
    EXPECT_EQ(captionOnly->property("Tag").toString(), u"1489T-"_s);
    EXPECT_EQ(tipOnly->text(), u"Knopf"_s);
    EXPECT_EQ(tipOnly->toolTip(), QString()) << "only the attached tooltip shows";
    EXPECT_EQ(tipOnly->property("Tag").toString(), u"T0"_s);
    ASSERT_EQ(ToolTipSlotCount(), 1);
    EXPECT_EQ(ToolTipSlot(0)->TipText, u"Tooltip"_s);
    EXPECT_EQ(ToolTipSlot(0)->control(), tipOnly);
    EXPECT_EQ(ToolTipSlot(0)->DelayTime, 500);
    EXPECT_EQ(ToolTipSlotOwner(0), u"frmTest"_s);
    EXPECT_EQ(untouched->text(), u"Box"_s);
    EXPECT_EQ(untouched->toolTip(), u"bleibt"_s);
    EXPECT_EQ(noTag->text(), u"ohne"_s);
    EXPECT_EQ(textBox->text(), u"Text"_s);
    EXPECT_EQ(otherKind->text(), u"anders"_s);
    EXPECT_EQ(otherKind->toolTip(), u"x"_s);
    // The window is named frmTest; the count finds it in other letter case.
    EXPECT_EQ(FormCount(u"FRMTEST"_s), 1);
}

TEST_F(Translation, GermanKeepsCaptionsButAttachesDesignedTooltips)
{
    g_LanguageId = 7;
    addText(1489, u"Caption"_s);
    addText(2165, u"Tooltip"_s);
    QWidget window;
    window.setObjectName(u"frmTest"_s);
    // The Tag has both ids: the caption lookup is skipped for German, while the tooltip still goes
    // through TL.
    auto *label = control<QLabel>(&window, u"LabelW"_s, u"1489T2165"_s, u"Beschriftung"_s, u"Tipp"_s);
    TranslateAllObjects(&window);
    EXPECT_EQ(label->text(), u"Beschriftung"_s);
    ASSERT_EQ(ToolTipSlotCount(), 1);
    // The table holds entries, but German texts come from the designed ones.
    EXPECT_EQ(ToolTipSlot(0)->TipText, u"Tipp"_s);
    EXPECT_EQ(label->property("Tag").toString(), u"T0"_s);
}

TEST_F(Translation, ArabicSetsRightToLeftOnFramesAndRichTextBoxes)
{
    g_LanguageId = 1;
    QWidget window;
    window.setObjectName(u"frmTest"_s);
    auto *frame = control<QFrame>(&window, u"krFrame"_s, u"-T-"_s);
    // No Tag at all: the direction is set before Tags are looked at.
    auto *rich = control<QTextEdit>(&window, u"RichTextBox"_s, QString());
    auto *label = control<QLabel>(&window, u"LabelW"_s, u"-T-"_s);
    TranslateAllObjects(&window);
    EXPECT_TRUE(frame->property("RightToLeft").toBool());
    EXPECT_TRUE(rich->property("RightToLeft").toBool());
    EXPECT_EQ(rich->layoutDirection(), Qt::RightToLeft);
    EXPECT_FALSE(label->property("RightToLeft").toBool());
}

TEST_F(Translation, ReloadedWindowReusesItsSlotsUnlessALaterWindowHoldsThem)
{
    addText(1, u"one"_s);
    addText(2, u"two"_s);
    // Each window made here takes two slots, one per label.
    const auto makeWindow = [&](const QString &name) {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(name);
        control<QLabel>(w.get(), u"LabelW"_s, u"-T1"_s);
        control<QLabel>(w.get(), u"LabelW"_s, u"-T2"_s);
        TranslateAllObjects(w.get());
        return w;
    };

    auto a = makeWindow(u"frmA"_s);
    // Destroyed before the rebuild: in a plain assignment the new window would be made while the
    // old one is still alive.
    a.reset();
    a = makeWindow(u"frmA"_s);
    EXPECT_EQ(ToolTipSlotCount(), 2) << "the reloaded window took its own slots again";
    EXPECT_EQ(NextToolTipSlot(), 2);

    auto b = makeWindow(u"frmB"_s);
    EXPECT_EQ(ToolTipSlotCount(), 4);
    QList<QWidget *> bControls;
    for (int i = 2; i < 4; ++i)
        bControls.append(ToolTipSlot(i)->control());

    a.reset();
    // Owners are now A A B B. The top slot belongs to the loaded frmB, so frmA gets 4 and 5 and
    // its old slots 0 and 1 stay unused.
    a = makeWindow(u"frmA"_s);
    ASSERT_EQ(ToolTipSlotCount(), 6) << "frmB still shows its tooltips: frmA appends";
    EXPECT_EQ(ToolTipSlotOwner(4), u"frmA"_s);
    EXPECT_EQ(ToolTipSlotOwner(2), u"frmB"_s);
    EXPECT_EQ(ToolTipSlot(2)->control(), bControls.at(0));
    EXPECT_EQ(ToolTipSlot(3)->control(), bControls.at(1));
    EXPECT_EQ(LoadedFormNames(), (QStringList { u"frmB"_s, u"frmA"_s }));

    // With frmB gone, frmA's reload cuts back to the first free run.
    b.reset();
    a.reset();
    // All six slots belong to frmB, which is gone, or to frmA itself, so reuse starts at 0 and the
    // two labels leave two slots.
    a = makeWindow(u"frmA"_s);
    EXPECT_EQ(ToolTipSlotCount(), 2);
}

TEST_F(Translation, ControlKindFallsBackToClassName)
{
    QLabel plain;
    EXPECT_EQ(ControlTypeName(&plain), u"QLabel"_s);
    // The typeName property, once set, goes before the class name.
    SetControlKind(&plain, u"LabelW"_s, u"1T-"_s);
    EXPECT_EQ(ControlTypeName(&plain), u"LabelW"_s);
}
