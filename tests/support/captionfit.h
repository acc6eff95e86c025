#pragma once

#include <QStringList>

using namespace Qt::StringLiterals;

class QWidget;

namespace velmor::test {

// Every visible caption below root (labels, buttons, check boxes, group-box
// titles) that is narrower than its sizeHint(), as "objectName 'text': width
// < hint" lines; empty when all fit. Run it on a shown window, at scale 1 and
// under QT_SCALE_FACTOR=2, so that texts cut off at high DPI show up.
QStringList captionsCutOff(const QWidget *root);

// The texts below root that show cut off beside the captions: the current text of a
// combo box narrower than it, and every cell of an item view's visible rows (and
// its header's captions) whose column is narrower than the cell's text, and
// every menu-bar title that does not show its whole caption.
QStringList textsCutOff(const QWidget *root);

} // namespace velmor::test

// Fails the current test for each caption that does not fit.
#define EXPECT_CAPTIONS_FIT(root)                                                                            \
    do {                                                                                                     \
        const QStringList velmorCutOff = ::velmor::test::captionsCutOff(root);                               \
        EXPECT_TRUE(velmorCutOff.isEmpty()) << velmorCutOff.join(u"\n"_s).toStdString();                     \
    } while (false)

// Fails the current test for each text of a combo box or an item view that does not fit.
#define EXPECT_TEXTS_FIT(root)                                                                               \
    do {                                                                                                     \
        const QStringList velmorCutOff = ::velmor::test::textsCutOff(root);                                  \
        EXPECT_TRUE(velmorCutOff.isEmpty()) << velmorCutOff.join(u"\n"_s).toStdString();                     \
    } while (false)
