#include "main/setup/pages/previewpage.h"

#include "main/setup/logcategory.h"
#include "main/setup/setupstate.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

class FakePageHost : public PreviewPageHost
{
public:
    void showContextMenu700(const QPoint &, bool add, bool remove) override
    {
        menus << u"%1 %2"_s.arg(add).arg(remove);
    }
    QString inputBox(const QString &, const QString &) override { return answer; }
    QStringList menus;
    QString answer;
};

int indexOf(const ExtensionListBox &box, const QString &text)
{
    for (int i = 0; i < box.count(); ++i)
        if (box.itemText(i) == text)
            return i;
    return -1;
}

bool ticked(PreviewExtensionLists &lists, PreviewList list, const char *ext)
{
    const int i = indexOf(lists.box(list), QString::fromLatin1(ext));
    return i >= 0 && lists.box(list).ticked(i);
}

} // namespace

TEST(PreviewPage, TicksMenusAndCommands)
{
    PreviewExtensionLists lists;
    for (int l = 0; l < PreviewListCount; ++l)
        lists.fillDefaults(PreviewList(l));
    FakePageHost host;
    QWidget pageWidget;
    PreviewPage page(lists, host, &pageWidget);
    pageWidget.resize(720, 520);
    pageWidget.show();
    test::saveGrab(&pageWidget, u"preview_page"_s);

    // A tick by the user hands the extension over; one by code does not.
    ASSERT_TRUE(ticked(lists, PreviewList::WMP, "mp3"));
    QListWidget *vlc = page.listBox(PreviewList::VLC);
    const int mp3 = indexOf(lists.box(PreviewList::VLC), u"mp3"_s);
    ASSERT_GE(mp3, 0);
    vlc->item(mp3)->setCheckState(Qt::Unchecked);
    page.m_bPluginListUserInput = false;
    vlc->item(mp3)->setCheckState(Qt::Checked);
    EXPECT_TRUE(ticked(lists, PreviewList::WMP, "mp3"));
    page.m_bPluginListUserInput = true;
    vlc->item(mp3)->setCheckState(Qt::Unchecked);
    vlc->item(mp3)->setCheckState(Qt::Checked);
    page.m_bPluginListUserInput = false;
    EXPECT_FALSE(ticked(lists, PreviewList::WMP, "mp3"));

    // Delete on the picture list does nothing; on another list it removes the selected item.
    QListWidget *pics = page.listBox(PreviewList::Pictures);
    const int picCount = pics->count();
    pics->setCurrentRow(0);
    QTest::keyClick(pics, Qt::Key_Delete);
    EXPECT_EQ(pics->count(), picCount);
    QListWidget *text = page.listBox(PreviewList::Text);
    const int textCount = text->count();
    text->setCurrentRow(0);
    QTest::keyClick(text, Qt::Key_Delete);
    EXPECT_EQ(text->count(), textCount - 1);

    // The context menu: Add and Remove off on the picture list, Remove off without an item.
    QTest::mouseClick(pics->viewport(), Qt::RightButton, {}, pics->visualItemRect(pics->item(0)).center());
    QTest::mouseClick(text->viewport(), Qt::RightButton, {}, QPoint(5, text->viewport()->height() - 3));
    QTest::mouseClick(text->viewport(), Qt::RightButton, {}, text->visualItemRect(text->item(0)).center());
    EXPECT_EQ(host.menus, (QStringList { u"0 0"_s, u"1 0"_s, u"1 1"_s }));
    EXPECT_EQ(page.m_PluginListContext, PreviewList::Text);

    // Add: blank does nothing; a new extension is added ticked and unticked elsewhere.
    host.answer = u"  "_s;
    const int before = lists.box(PreviewList::Text).count();
    page.runCommand(701);
    EXPECT_EQ(lists.box(PreviewList::Text).count(), before);
    ASSERT_TRUE(ticked(lists, PreviewList::Browser, "htm"));
    host.answer = u" htm "_s;
    page.runCommand(701);
    EXPECT_TRUE(ticked(lists, PreviewList::Text, "htm"));
    EXPECT_FALSE(ticked(lists, PreviewList::Browser, "htm"));

    // Untick all, tick all on the VLC list: every VLC extension leaves the WMP list.
    page.m_PluginListContext = PreviewList::VLC;
    page.runCommand(705);
    EXPECT_FALSE(ticked(lists, PreviewList::VLC, "mp3"));
    page.runCommand(704);
    EXPECT_TRUE(ticked(lists, PreviewList::VLC, "mp3"));
    for (const ExtensionItem &item : lists.box(PreviewList::WMP).items())
        EXPECT_FALSE(item.ticked && indexOf(lists.box(PreviewList::VLC), item.text) >= 0)
            << item.text.toStdString();

    // Reset of the text list brings the defaults back.
    page.m_PluginListContext = PreviewList::Text;
    page.runCommand(703);
    EXPECT_EQ(page.listBox(PreviewList::Text)->count(), lists.box(PreviewList::Text).count());
    EXPECT_EQ(page.listBox(PreviewList::Text)->count(), textCount);
}

// Through its base, as a settings file loads and saves it: the state's rows
// fill the store with their ticks as stored, the page shows them, and a store
// gives back every list's rows; the commands go into a table by id.
TEST(PreviewPage, LoadsStoresAndAddsItsCommandsThroughTheBase)
{
    PreviewExtensionLists lists;
    lists.fillDefaults(PreviewList::Text);
    PreviewPageHost host;
    QWidget pageWidget;
    SetupPage *page = new PreviewPage(lists, host, &pageWidget);
    SetupState state;
    state.previewLists.insert(u"VLCendungen"_s, { { u"mp3"_s, u"-1"_s }, { u"Ogg"_s, u"0"_s } });
    state.previewLists.insert(u"WMPendungen"_s, { { u"mp3"_s, u"-1"_s } });
    page->load(state);
    EXPECT_EQ(lists.box(PreviewList::Text).count(), 0); // a list the state lacks is empty
    ASSERT_EQ(lists.box(PreviewList::VLC).count(), 2);
    EXPECT_TRUE(lists.box(PreviewList::VLC).ticked(0));
    EXPECT_FALSE(lists.box(PreviewList::VLC).ticked(1));
    EXPECT_TRUE(lists.box(PreviewList::WMP).ticked(0)); // no hand-over between the lists
    auto *preview = static_cast<PreviewPage *>(page);
    EXPECT_EQ(preview->listBox(PreviewList::VLC)->count(), 2);
    EXPECT_EQ(preview->listBox(PreviewList::VLC)->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(preview->view()->parentWidget(), &pageWidget);

    lists.box(PreviewList::VLC).setTicked(1, true);
    SetupState stored;
    page->store(stored);
    EXPECT_EQ(stored.previewLists.value(u"VLCendungen"_s),
        (SetupState::Rows { { u"mp3"_s, u"-1"_s }, { u"Ogg"_s, u"-1"_s } }));
    EXPECT_EQ(stored.previewLists.value(u"WMPendungen"_s), (SetupState::Rows { { u"mp3"_s, u"-1"_s } }));
    EXPECT_TRUE(stored.previewLists.contains(u"Dateiansicht"_s));
    EXPECT_TRUE(stored.previewLists.value(u"Dateiansicht"_s).isEmpty());

    MainCommandTable table(lcSetup);
    page->addCommands(table);
    EXPECT_EQ(table.ids(),
        (QList<MainCommand> { MainCommand::PreviewAddExtension, MainCommand::PreviewRemoveExtension,
            MainCommand::PreviewResetExtensions, MainCommand::PreviewSelectAll,
            MainCommand::PreviewDeselectAll }));
    // 703 on the list whose menu was opened last brings its defaults back.
    preview->m_PluginListContext = PreviewList::Text;
    EXPECT_TRUE(table.run(MainCommand::PreviewResetExtensions, nullptr));
    EXPECT_GT(lists.box(PreviewList::Text).count(), 0);
    EXPECT_EQ(preview->listBox(PreviewList::Text)->count(), lists.box(PreviewList::Text).count());
}
