/*
 * Checks the runtime controls through their public methods, through properties set by name, and
 * through simulated keys, clicks and wheel turns. Signal spies count the notifications, since much
 * of the contract is about when a change made by code fires a handler and when it stays silent.
 * The later tests need a shown window, because focus, scrolling and grabbed pictures depend on
 * layout. TurnWheel() supplies the wheel events for the scrolling test.
 */
#include "controls/common/memberaccess.h"
#include "tests/support/temptree.h"
#include "tests/support/testenv.h"
#include "ui/runtime/controls/backstagebutton.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/commandbuttonw.h"
#include "ui/runtime/controls/dtpicker.h"
#include "ui/runtime/controls/frame.h"
#include "ui/runtime/controls/framew.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/runtime/controls/picturebox.h"
#include "ui/runtime/controls/slider.h"
#include "ui/runtime/controls/spinbox.h"
#include "ui/runtime/controls/tabstrip.h"
#include "ui/runtime/controls/textboxw.h"

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

TEST(Controls, TypeNamesAreTheClassNames)
{
    QWidget host;
    // The host on the stack owns the controls and deletes them when the test ends.
    const std::pair<QWidget *, const char *> cases[] = {
        { new LabelW(&host), "LabelW" },
        { new TextBoxW(&host), "TextBoxW" },
        { new CheckBoxW(&host), "CheckBoxW" },
        { new OptionButtonW(&host), "OptionButtonW" },
        { new ComboBoxW(&host), "ComboBoxW" },
        { new ListBoxW(&host), "ListBoxW" },
        { new FrameW(&host), "FrameW" },
        { new Frame(&host), "Frame" },
        { new CommandButtonW(&host), "CommandButtonW" },
        { new BackstageButton(&host), "BackstageButton" },
        { new PictureBox(&host), "PictureBox" },
        { new Slider(&host), "Slider" },
        { new DTPicker(&host), "DTPicker" },
        { new SpinBox(&host), "SpinBox" },
        { new TabStrip(&host), "TabStrip" },
    };
    for (const auto &[w, name] : cases) {
        // Type names are compared without the namespace, as the bare class name.
        EXPECT_EQ(layout::typeName(w), QString::fromLatin1(name));
        // Every control takes the colour and enabled properties by name.
        EXPECT_TRUE(layout::setMember(w, u"BackColor"_s, 0x202020)) << name;
        EXPECT_TRUE(layout::setMember(w, u"ForeColor"_s, 0xFFFFFF)) << name;
        // Written as "BackColor" and read as "backcolor": the lookup by name ignores case.
        EXPECT_EQ(layout::getMember(w, u"backcolor"_s)->toLongLong(), 0x202020) << name;
        EXPECT_FALSE(layout::isControlArrayMember(w)) << name;
    }
    // Having an index is what makes a control an array member, so the same control fails the check
    // above and passes it here.
    vb::setIndex(cases[0].first, 3);
    EXPECT_TRUE(layout::isControlArrayMember(cases[0].first));
    EXPECT_EQ(vb::indexOf(cases[0].first), 3);
}

TEST(Controls, CheckBoxValueAndClick)
{
    CheckBoxW box(u"Option"_s);
    QSignalSpy clicks(&box, &CheckBoxW::Click);
    EXPECT_EQ(box.Value(), 0);
    box.setValue(1); // by code: the handler runs as for a click
    EXPECT_EQ(clicks.count(), 1);
    box.setValue(1); // no change, no click
    EXPECT_EQ(clicks.count(), 1);
    // A change to greyed fires as well, which makes this the second Click.
    box.setValue(2);
    EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
    box.click(); // greyed goes to ticked
    EXPECT_EQ(box.Value(), 1);
    box.click();
    EXPECT_EQ(box.Value(), 0);
    box.click();
    EXPECT_EQ(box.Value(), 1); // never through greyed
    // Two from the changes to 1 and 2 by code and three from the mouse-like clicks; the repeated 1
    // adds none.
    EXPECT_EQ(clicks.count(), 5);
    // Back to 0 first, so that setting 1 by name is a real change.
    box.setValue(0);
    EXPECT_TRUE(layout::setMember(&box, u"value"_s, 1));
    EXPECT_EQ(box.Value(), 1);
}

TEST(Controls, OptionButtonsGroupByContainer)
{
    QWidget form;
    // Parents are declared before their children, so the children are destroyed first. In the
    // other order a frame would delete objects that live on the stack.
    FrameW left(&form), right(&form);
    OptionButtonW a(u"a"_s, &left), b(u"b"_s, &left), c(u"c"_s, &right);
    QSignalSpy clicksB(&b, &OptionButtonW::Click);
    a.setValue(true);
    c.setValue(true);
    // Choosing b clears a, which shares its frame, but not c. The order matters: with b set last,
    // a and c are both chosen beforehand.
    b.setValue(true);
    EXPECT_FALSE(a.Value());
    EXPECT_TRUE(b.Value());
    EXPECT_TRUE(c.Value()); // another container, another group
    EXPECT_EQ(clicksB.count(), 1);
    a.click();
    EXPECT_TRUE(a.Value());
    EXPECT_FALSE(b.Value());
    // A click on the chosen option must not clear it, or the group would be left without a choice.
    a.click(); // a chosen option stays chosen
    EXPECT_TRUE(a.Value());
}

TEST(Controls, ComboAndListIndexRules)
{
    ComboBoxW combo;
    combo.setStyle(2);
    QSignalSpy clicks(&combo, &ComboBoxW::Click);
    EXPECT_EQ(combo.ListIndex(), -1);
    combo.AddItem(u"eins"_s);
    combo.AddItem(u"zwei"_s);
    // Data is stored on entry 1 while nothing is chosen, and read back below through the chosen
    // index.
    combo.setItemData(1, 42);
    EXPECT_EQ(combo.ListIndex(), -1); // adding chooses nothing
    EXPECT_EQ(clicks.count(), 0);
    combo.setListIndex(1);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(combo.ItemData(combo.ListIndex()), 42);
    // Going back to no entry is a change of index as well, so Click fires a second time.
    combo.setListIndex(-1);
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(clicks.count(), 2);
    combo.setListIndex(7); // out of range: unchanged
    EXPECT_EQ(combo.ListIndex(), -1);

    ListBoxW list;
    // Sorting is switched on before the entries are added, so each one finds its place on the way
    // in.
    list.setSorted(true);
    list.setStyle(1);
    QSignalSpy checks(&list, &ListBoxW::ItemCheck);
    QSignalSpy listClicks(&list, &ListBoxW::Click);
    list.AddItem(u"b"_s);
    list.AddItem(u"A"_s);
    list.AddItem(u"c"_s);
    EXPECT_EQ(list.List(0), u"A"_s);
    // "A" went in before "b", and "c" came last at place 2; NewIndex reports where the latest
    // entry landed, not how many adds there were.
    EXPECT_EQ(list.NewIndex(), 2);
    EXPECT_EQ(list.ListIndex(), -1);
    // Ticking reports ItemCheck and does not count as Click: the Click count is still 1 after the
    // index is set below.
    list.setSelected(1, true);
    EXPECT_TRUE(list.Selected(1));
    EXPECT_EQ(checks.count(), 1);
    EXPECT_EQ(list.SelCount(), 1);
    list.setListIndex(2);
    EXPECT_EQ(listClicks.count(), 1);
    // A negative number shows that the data keeps its sign.
    list.setItemData(2, -5);
    EXPECT_EQ(list.ItemData(2), -5);
}

// A box made list-only must act and look as one made typed and switched.
TEST(Controls, AListOnlyComboActsAsOneSwitchedLater)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *late = new ComboBoxW;
    late->setStyle(2);
    ComboBoxW *made = ComboBoxW::NewList();
    layout->addWidget(late);
    layout->addWidget(made);
    // Both boxes go through the same steps, so a difference between the two ways of making them
    // fails on one of the two rounds.
    for (ComboBoxW *combo : { late, made }) {
        EXPECT_EQ(combo->Style(), 2);
        EXPECT_FALSE(combo->isEditable());
        EXPECT_EQ(combo->lineEdit(), nullptr);
        EXPECT_EQ(combo->insertPolicy(), QComboBox::NoInsert);
        // The spies belong to one round, so each box starts counting from zero.
        QSignalSpy clicks(combo, &ComboBoxW::Click);
        QSignalSpy changes(combo, &ComboBoxW::Change);
        combo->AddItem(u"eins"_s);
        combo->AddItem(u"zwei"_s);
        EXPECT_EQ(combo->ListIndex(), -1);
        combo->setText(u"ZWEI"_s); // a list-only box takes one of its entries
        EXPECT_EQ(combo->ListIndex(), 1);
        combo->setText(u"drei"_s);
        EXPECT_EQ(combo->Text(), u"zwei"_s);
        // Only "ZWEI" found an entry; "drei" had no match and fired nothing. The counts are taken
        // before the style changes, so signals from that switch are not included.
        EXPECT_EQ(clicks.count(), 1);
        EXPECT_EQ(changes.count(), 0);
        combo->setStyle(0); // and becomes typed as any other
        EXPECT_TRUE(combo->isEditable());
        EXPECT_EQ(combo->Text(), u"zwei"_s);
        // Back to list-only, because the comparison of size and picture below is meant for that
        // style.
        combo->setStyle(2);
    }
    form.show();
    // Sizes and pictures are compared once the layout has placed both boxes in a visible window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(late->sizeHint(), made->sizeHint());
    EXPECT_EQ(late->size(), made->size());
    EXPECT_EQ(late->grab().toImage(), made->grab().toImage());
}

TEST(Controls, ListBoxNearestItemAtPoint)
{
    ListBoxW list;
    // Tall enough that three rows leave empty space at the bottom, where the point at y 290 lies.
    list.resize(200, 300);
    for (const QString &t : { u"a"_s, u"b"_s, u"c"_s })
        list.AddItem(t);
    list.show();
    const QRect second = list.visualItemRect(list.item(1));
    EXPECT_EQ(list.ItemAtPoint(second.center()), 1);
    EXPECT_EQ(list.ItemAtPoint(QPoint(5, 290)), 2); // below the last entry
    ListBoxW empty;
    // With no entries there is no nearest one, so the answer is -1 instead of an index.
    EXPECT_EQ(empty.ItemAtPoint(QPoint(1, 1)), -1);
    QSignalSpy downs(&list, &ListBoxW::MouseDown), ups(&list, &ListBoxW::MouseUp);
    // The click goes to the viewport, since an item view receives its mouse events there, and
    // visualItemRect() uses viewport coordinates too.
    QTest::mouseClick(list.viewport(), Qt::RightButton, Qt::NoModifier, second.center());
    ASSERT_EQ(downs.count(), 1);
    ASSERT_EQ(ups.count(), 1);
    // The first argument is the button, 2 for the right one; the third is the point, which must
    // lead back to the entry clicked.
    EXPECT_EQ(ups.at(0).at(0).toInt(), 2);
    EXPECT_EQ(list.ItemAtPoint(ups.at(0).at(2).toPoint()), 1);
}

TEST(Controls, TextBoxChangeAndDigitsOnly)
{
    TextBoxW box;
    QSignalSpy changes(&box, &TextBoxW::Change);
    box.setText(u"abc"_s);
    EXPECT_EQ(changes.count(), 1);
    // The same text again is no change and must not fire.
    box.setText(u"abc"_s);
    EXPECT_EQ(changes.count(), 1);
    // Switching the filter on also cleans what is already there: "abc" holds no digit, so nothing
    // remains.
    box.setNumbersOnly(true);
    EXPECT_EQ(box.Text(), QString());
    box.setText(u"12a3"_s);
    EXPECT_EQ(box.Text(), u"123"_s);
    // The minus sign is dropped along with the letter: the filter lets digits through, not signed
    // numbers.
    QTest::keyClicks(box.lineEdit(), u"4x-5"_s);
    EXPECT_EQ(box.Text(), u"12345"_s);
    box.lineEdit()->insert(u"z9"_s); // a paste goes through the same filter
    EXPECT_EQ(box.Text(), u"123459"_s);
    // Positions count from 0, so start 1 and length 2 in "123459" select "23".
    box.setSelStart(1);
    box.setSelLength(2);
    EXPECT_EQ(box.SelText(), u"23"_s);

    TextBoxW multi(nullptr, true);
    // The line break must come back unchanged from a multi-line box.
    multi.setText(u"eins\nzwei"_s);
    EXPECT_TRUE(multi.MultiLine());
    EXPECT_EQ(multi.Text(), u"eins\nzwei"_s);
}

TEST(Controls, EnabledReachesEveryChildEachTime)
{
    FrameW frame;
    auto *inner = new CheckBoxW(&frame);
    auto *deeper = new PictureBox(&frame);
    auto *leaf = new LabelW(deeper);
    // Disabled on its own beforehand: Qt's setEnabled(true) on a parent would leave such a child
    // disabled, so this shows that setEnabledAll() sets the children one by one.
    leaf->setEnabled(false);
    frame.setEnabledAll(false);
    EXPECT_FALSE(inner->Enabled());
    frame.setEnabledAll(true);
    EXPECT_TRUE(inner->Enabled());
    EXPECT_TRUE(leaf->Enabled()); // set on every child, also one disabled before
    // Setting the property by name must reach the leaf two levels down, as the method does.
    EXPECT_TRUE(layout::setMember(&frame, u"Enabled"_s, false));
    EXPECT_FALSE(leaf->isEnabled());
    EXPECT_FALSE(leaf->Enabled());
}

TEST(Controls, ChangeByCodeFiresTheHandler)
{
    Slider slider;
    SpinBox spin;
    DTPicker picker;
    TabStrip tabs;
    QSignalSpy s1(&slider, &Slider::Change), s2(&spin, &SpinBox::Change), s3(&picker, &DTPicker::Change),
        s4(&tabs, &TabStrip::Click);
    // The range is set before the value; the count of 1 below shows that widening it fires no
    // Change.
    slider.setMaximum(10);
    slider.setValue(5);
    spin.setValue(7);
    // The whole part counts days from 30 December 1899 and the fraction is the part of the day, so
    // .5 is noon.
    picker.setValue(45000.5); // 2023-03-15 12:00
    EXPECT_EQ(picker.date(), QDate(2023, 3, 15));
    EXPECT_DOUBLE_EQ(picker.Value(), 45000.5);
    tabs.AddTab(u"Eins"_s, u"k1"_s);
    tabs.AddTab(u"Zwei"_s, u"k2"_s);
    // Tabs count from 1, so 2 is the second tab; its key "k2" is also found as "K2".
    tabs.setSelectedItem(2);
    EXPECT_EQ(tabs.TabOfKey(u"K2"_s), 2);
    EXPECT_EQ(s1.count(), 1);
    EXPECT_EQ(s2.count(), 1);
    // At least one, not exactly one: the picker and the tab strip may signal more than once on the
    // way to the final state.
    EXPECT_GE(s3.count(), 1);
    EXPECT_GE(s4.count(), 1);
    CommandButtonW button(u"OK"_s);
    QSignalSpy clicked(&button, &CommandButtonW::Click);
    // Setting Value by name fires once and the click fires once, which makes two.
    layout::setMember(&button, u"Value"_s, true);
    button.click();
    EXPECT_EQ(clicked.count(), 2);
}

namespace {

// One notch of the wheel turned towards the user over w's middle, as the window system sends it.
void TurnWheel(QWidget *w)
{
    const QPointF at = QRectF(w->rect()).center();
    // An angle delta of 120 is one notch of a common wheel; the minus sign turns it towards the
    // user, which scrolls down.
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    // Only a wheel event from the window system travels on to the parents.
    QSpontaneKeyEvent::setSpontaneous(&e);
    // notify() is called directly because sendEvent() would clear the spontaneous mark again.
    qApp->notify(w, &e);
}

} // namespace

// A value control on a scrolling page turns with the wheel only while it has the
// focus; without it the wheel scrolls the page and leaves the value alone.
TEST(Controls, TheWheelScrollsThePageOverAnUnfocusedValueControl)
{
    QScrollArea area;
    area.resize(300, 200);
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *combo = ComboBoxW::NewList();
    for (const auto &t : { u"eins"_s, u"zwei"_s, u"drei"_s })
        combo->AddItem(t);
    combo->setListIndex(0);
    auto *spin = new SpinBox;
    spin->setValue(5);
    auto *slider = new Slider;
    slider->setRange(0, 10);
    slider->setValue(5);
    auto *picker = new DTPicker;
    picker->setValue(45000.0);
    auto *other = new TextBoxW;
    for (QWidget *w : std::initializer_list<QWidget *> { combo, spin, slider, picker, other })
        v->addWidget(w);
    // Without this space the page could fit the 200-pixel view and leave the scroll bar no range.
    v->addSpacing(2000);
    area.setWidget(page);
    area.show();
    // The text box takes the focus so that none of the four controls under test has it when the
    // window opens.
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QScrollBar *bar = area.verticalScrollBar();
    // Texts and numbers are gathered into one list, so that a single comparison after the loop
    // covers all four controls.
    const auto values = [&] {
        return QStringList { combo->Text(), spin->text(), QString::number(slider->value()), picker->text() };
    };
    const QStringList before = values();
    for (QWidget *w : std::initializer_list<QWidget *> { combo, spin, slider, picker }) {
        SCOPED_TRACE(w->metaObject()->className());
        // StrongFocus takes the focus by Tab or click but not by wheel. With WheelFocus, which
        // Qt's combo and spin boxes have by default, a turn of the wheel would focus the control.
        EXPECT_EQ(w->focusPolicy(), Qt::StrongFocus);
        const int scrolled = bar->value();
        TurnWheel(w);
        EXPECT_GT(bar->value(), scrolled);
        EXPECT_FALSE(w->hasFocus());
        // Back to the top, so the next control starts with room to scroll and the last check finds
        // the page at 0.
        bar->setValue(0);
    }
    EXPECT_EQ(values(), before);

    // With the focus the control takes the wheel and the page stays.
    combo->setFocus();
    ASSERT_TRUE(combo->hasFocus());
    TurnWheel(combo);
    // One notch towards the user moves from entry 0 to entry 1, while the bar stays where the loop
    // left it.
    EXPECT_EQ(combo->ListIndex(), 1);
    EXPECT_EQ(bar->value(), 0);
}

TEST(Controls, GrabShowsTheControls)
{
    QWidget form;
    form.setObjectName(u"frmControls"_s);
    auto *grid = new QGridLayout(&form);
    auto *label = new LabelW(&form);
    // The tags must appear as plain characters; treated as rich text they would vanish and make
    // the words bold.
    label->setCaption(u"Beschriftung <b>nicht fett</b>"_s);
    auto *text = new TextBoxW(&form);
    text->setText(u"Text"_s);
    auto *check = new CheckBoxW(u"Auswahl"_s, &form);
    // The controls are put into states other than their defaults, such as greyed, chosen and
    // ticked, so that the picture shows these too.
    check->setValue(2);
    auto *frame = new FrameW(u"Gruppe"_s, &form);
    auto *frameGrid = new QVBoxLayout(frame);
    auto *o1 = new OptionButtonW(u"Eins"_s, frame);
    auto *o2 = new OptionButtonW(u"Zwei"_s, frame);
    frameGrid->addWidget(o1);
    frameGrid->addWidget(o2);
    o2->setValue(true);
    auto *combo = new ComboBoxW(&form);
    combo->AddItem(u"Eintrag"_s);
    combo->setListIndex(0);
    auto *list = new ListBoxW(&form);
    list->setStyle(1);
    list->AddItem(u"Zeile 1"_s);
    list->AddItem(u"Zeile 2"_s);
    list->setSelected(0, true);
    auto *button = new CommandButtonW(u"OK"_s, &form);
    button->setIconId(34);
    auto *slider = new Slider(&form);
    auto *spin = new SpinBox(&form);
    auto *picker = new DTPicker(&form);
    auto *tabs = new TabStrip(&form);
    tabs->AddTab(u"Seite 1"_s);
    tabs->AddTab(u"Seite 2"_s);
    grid->addWidget(tabs, 0, 0, 1, 2);
    grid->addWidget(label, 1, 0);
    grid->addWidget(text, 1, 1);
    grid->addWidget(check, 2, 0);
    grid->addWidget(combo, 2, 1);
    grid->addWidget(frame, 3, 0);
    grid->addWidget(list, 3, 1);
    grid->addWidget(slider, 4, 0);
    grid->addWidget(spin, 4, 1);
    grid->addWidget(picker, 5, 0);
    grid->addWidget(button, 5, 1);
    form.resize(460, 360);
    form.show();
    // The picture itself is not compared with a stored one; the test asserts the label's raw text
    // and a non-empty result from saving.
    EXPECT_EQ(label->text(), u"Beschriftung <b>nicht fett</b>"_s);
    EXPECT_FALSE(test::saveGrab(&form, u"runtime_controls"_s).isEmpty());
}
