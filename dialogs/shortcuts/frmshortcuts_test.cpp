#include "dialogs/shortcuts/frmshortcuts.h"

#include "dialogs/shortcuts/shortcutkeys.h"
#include "platform/inifile.h"
#include "tests/support/temptree.h"
#include "tests/support/captionfit.h"
#include "tests/support/testenv.h"
#include "ui/runtime/commandbars/commandbars.h"
#include "ui/runtime/treelist/treelistview.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

TEST(FrmShortcuts, KeysFromKeyEventsAndOkSaves)
{
    test::TempTree tree;
    SetDefaultIniFile(tree.path() + u"/config4.ini"_s);
    CommandBars bars;
    CommandBarControl *file = bars.ActiveMenuBar()->Add(controltype::Popup, 0, u"Datei"_s);
    file->PopupBar()->Add(controltype::Button, 12, u"Öffnen"_s);
    file->PopupBar()->Add(controltype::Button, 13, u"Schließen"_s);
    {
        frmShortcuts form(bars);
        form.show();
        form.grid.setCurrentIndex(1);
        QTest::keyClick(form.tvwPV, Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
        form.grid.setCurrentIndex(2);
        QTest::keyClick(form.tvwPV, Qt::Key_7, Qt::AltModifier | Qt::KeypadModifier);
        EXPECT_EQ(form.grid.captionText(form.grid.rowAt(1)), u"Ctrl+Shift+F5"_s);
        EXPECT_EQ(form.grid.captionText(form.grid.rowAt(2)), u"Alt+NUM 7"_s);
        test::saveGrab(&form, u"frmShortcuts"_s);
        EXPECT_CAPTIONS_FIT(&form);
        form.cmdMain[0]->click();
    }
    EXPECT_EQ(LoadShortcutSection(QString()),
              (QList<StoredShortcut> { { u"12,"_s, u"Ctrl+Shift+F5"_s }, { u"13,"_s, u"Alt+NUM 7"_s } }));
    frmShortcuts again(bars); // loads them back; Abbrechen keeps the section
    EXPECT_EQ(again.grid.captionText(again.grid.rowAt(1)), u"Ctrl+Shift+F5"_s);
    again.grid.setCurrentIndex(1);
    QTest::keyClick(again.tvwPV, Qt::Key_Delete, Qt::ControlModifier);
    again.cmdMain[1]->click();
    EXPECT_EQ(LoadShortcutSection(QString()).size(), 2);
    SetDefaultIniFile(QString());
}

} // namespace
} // namespace velmor
