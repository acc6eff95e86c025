/*
 * Fills a model for tests with one expanded root row, the asked number of groups below it and the
 * asked number of files in each group. Columns, level styles and grid lines are set first, then
 * the rows follow. The values come from the loop counters, so a test can work out a cell
 * beforehand.
 */
#pragma once

#include "ui/runtime/treelist/treelistmodel.h"

namespace velmor::test {

// A result-like grid: root, groups of files, a tree column and three cell columns.
inline void fillGrid(TreeListModel &m, int groups, int files)
{
    using namespace Qt::StringLiterals;
    m.setColumnCount(4);
    TreeListColumn &tree = m.columnRef(0);
    tree.tree = true;
    tree.key = u"__Tree"_s;
    tree.caption = u"Gruppe"_s;
    tree.widthTwips = 3000;
    m.columnRef(1).key = u"path"_s;
    m.columnRef(1).caption = u"Dateipfad"_s;
    m.columnRef(1).widthTwips = 3000;
    m.columnRef(2).key = u"size"_s;
    m.columnRef(2).caption = u"Größe (Bytes)"_s;
    m.columnRef(2).style.numberFormat = u"*###,###,##0*;;;"_s;
    m.columnRef(2).style.alignment = TreeListStyle::AlignRight;
    m.columnRef(3).key = u"similar"_s;
    m.columnRef(3).caption = u"Übereinstimmung"_s;
    m.columnRef(3).style.numberFormat = u"*##0*%;;;"_s;
    m.columnRef(3).style.alignment = TreeListStyle::AlignRight;
    m.levelRef(1).style.checkKind = TreeListStyle::ThreeStateCheckBox;
    m.levelRef(2).style.checkKind = TreeListStyle::TwoStateCheckBox;
    m.setGridLines(3);
    const TreeListRowId root = m.addRow(u"Suchergebnis"_s);
    m.setExpanded(root, true);
    for (int g = 0; g < groups; ++g) {
        const TreeListRowId group = m.addChild(root, u"Gruppe %1"_s.arg(g + 1));
        m.setBackColour(group, 0x00f0e0d0);
        m.setPicture(group, 90);
        // 123456 for the first group, 246912 for the second.
        m.setCell(group, u"size"_s, 123456.0 * (g + 1));
        for (int f = 0; f < files; ++f) {
            const TreeListRowId file = m.addChild(group, u"bild%1.jpg"_s.arg(f));
            // Folders count from 0 and captions from 1: the files of "Gruppe 1" lie in folder 0.
            m.setCell(file, u"path"_s, u"/home/anna/Bilder/%1"_s.arg(g));
            m.setCell(file, u"size"_s, 1234567.0 * (f + 1));
            m.setCell(file, u"similar"_s, 100 - f);
            // The first file of each group is checked, so two or more files give a group of mixed
            // states.
            m.setCheckState(file, f == 0 ? 1 : 0);
        }
    }
}

} // namespace velmor::test
