/*
 * Runs the filters page by itself on two bare widgets, with scripted answers in place of the input
 * dialog and the message box. The first test feeds Filter_Add_by_Input one table row at a time and
 * compares the stored rows, the number of questions and the number of messages. The second sends
 * the menu key to lvwFilter_KeyUp and records which menu id reaches the showMenuAtKey service.
 */
#include "main/setup/pages/filterspage.h"

#include "main/setup/setupfolderpicker.h"
#include "platform/compat/msgboxhook.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/listview.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

struct Picker final : SetupFolderPicker
{
    QString AskText(QWidget *, const QString &, const QString &, const QString &) override
    {
        ++asked;
        // A used-up list gives a null string, which the page takes as giving up, so a case with
        // too few answers still ends.
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QStringList answers;
    qint32 asked = 0;
};

QStringList Texts(const SetupFilterList &rows)
{
    QStringList texts;
    for (const FilterListRow &r : rows.Rows())
        texts << r.text;
    return texts;
}

} // namespace

TEST(FiltersPage, AFilterIsAskedForAgainWhileItsWildcardsAreMalformed)
{
    // The page on its own: no other page or container is built.
    QWidget files, folders;
    Picker picker;
    FiltersPage::Services services;
    services.picker = [&]() -> SetupFolderPicker & { return picker; };
    FiltersPage page(&files, &folders, std::move(services));
    // In the first case "[bad" is refused with one message, then " *.tmp " is accepted and stored
    // trimmed: two questions, one message, one row. With wildcards taken as text "[bad" is
    // accepted at once.
    const struct
    {
        bool folderList;
        bool wildcardsAsText;
        QStringList answers;
        QStringList rows;
        qint32 asked;
        qsizetype messages;
    } cases[] = {
        { false, false, { u"[bad"_s, u" *.tmp "_s }, { u"*.tmp"_s }, 2, 1 },
        { false, true, { u"[bad"_s }, { u"[bad"_s }, 1, 0 },
        { true, false, { u"[a"_s, u"[b"_s, QString() }, {}, 3, 2 }, // given up
        { true, false, { u"*/cache/*"_s }, { u"*/cache/*"_s }, 1, 0 },
    };
    for (const auto &c : cases) {
        page.Filter_Remove_All(c.folderList);
        page.chkOptFilterPlatzhalterVerwenden[c.folderList ? 0 : 1]->setValue(c.wildcardsAsText ? 1 : 0);
        picker.answers = c.answers;
        picker.asked = 0;
        // Created anew for each case, so count() covers this one call.
        ScriptedMsgBox script;
        page.Filter_Add_by_Input(c.folderList);
        const QString row = c.answers.first();
        EXPECT_EQ(Texts(page.FilterRows(c.folderList)), c.rows) << row.toStdString();
        EXPECT_EQ(picker.asked, c.asked) << row.toStdString();
        EXPECT_EQ(script.count(), c.messages) << row.toStdString();
        ListView *view = c.folderList ? page.lvwFoF : page.lvwFiF;
        ASSERT_EQ(view->ListCount(), c.rows.size()) << row.toStdString();
        // The view's positions start at 1.
        for (qint32 i = 1; i <= view->ListCount(); ++i)
            EXPECT_TRUE(view->ListItemAt(i)->Checked()) << row.toStdString();
    }
    page.chkOptFilterPlatzhalterVerwenden[1]->setValue(0);
}

TEST(FiltersPage, TheMenuKeyOpensTheMenuOfTheSelection)
{
    QWidget files, folders;
    QList<qint32> menus;
    FiltersPage::Services services;
    services.showMenuAtKey = [&](QWidget *, qint32 menuId) { menus << menuId; };
    FiltersPage page(&files, &folders, std::move(services));
    QString text = u"*.bak"_s;
    page.Filter_Add_File_to_List(text, true); // the new row is selected
    page.lvwFilter_KeyUp(false, 93, 0);
    // Select(0) clears the selection, so the same key now asks for menu 900 instead of 200. The
    // folder list, still empty, asks for 1000.
    page.FileFilterRows().Select(0);
    page.lvwFilter_KeyUp(false, 93, 0);
    page.lvwFilter_KeyUp(true, 93, 0);
    EXPECT_EQ(menus, (QList<qint32> { 200, 900, 1000 }));
}
