#pragma once

#include <QStringList>

class QWidget;

namespace velmor::test {

// Every visible caption below root (labels, buttons, check boxes, group-box
// titles) that is narrower than its sizeHint(), as "objectName 'text': width
// < hint" lines; empty when all fit. Run it on a shown window, at scale 1 and
// under QT_SCALE_FACTOR=2, so that texts cut off at high DPI show up.
QStringList captionsCutOff(const QWidget *root);

} // namespace velmor::test

// Fails the current test for each caption that does not fit.
#define EXPECT_CAPTIONS_FIT(root)                                                                            \
    do {                                                                                                     \
        const QStringList velmorCutOff = ::velmor::test::captionsCutOff(root);                               \
        EXPECT_TRUE(velmorCutOff.isEmpty()) << velmorCutOff.join(QStringLiteral("\n")).toStdString();        \
    } while (false)
