/*
 * Runs captionsCutOff on a window with one fitting, one squeezed and one hidden caption, and
 * expects only the squeezed one back.
 */
#include "tests/support/captionfit.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The shared check itself: a squeezed caption is named, fitting and hidden ones are not.
TEST(CaptionFit, NamesOnlyVisibleCaptionsNarrowerThanTheirHint)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *fits = new QLabel(u"Suchergebnis speichern"_s);
    layout->addWidget(fits);
    // Has a parent but no place in the layout, so the layout does not undo the 20 by 20 geometry
    // set after show().
    auto *squeezed
        = new QCheckBox(u"Beim Beenden nachfragen ob das Suchergebnis gespeichert werden soll"_s, &window);
    squeezed->setObjectName(u"chkSqueezed"_s);
    auto *hidden = new QLabel(u"Dateivorschau in einem separaten Fenster anzeigen"_s, &window);
    window.show();
    squeezed->setGeometry(0, 0, 20, 20);
    hidden->setGeometry(0, 0, 20, 20);
    hidden->hide();

    const QStringList cut = velmor::test::captionsCutOff(&window);
    ASSERT_EQ(cut.size(), 1) << cut.join(u'\n').toStdString();
    EXPECT_TRUE(cut[0].startsWith(u"chkSqueezed '"_s));

    // With the squeezed box hidden too, nothing visible is left too narrow.
    squeezed->hide();
    EXPECT_CAPTIONS_FIT(&window);
}
