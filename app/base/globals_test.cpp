/*
 * Checks the version text and the caption against the program globals they are built from.
 */
#include "app/base/globals.h"
#include "platform/globals.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(Globals, VersionTextShowsTheRevisionOnlyAboveZero)
{
    EXPECT_EQ(AppVersionText(4, 5, 0), u"4.5"_s);
    EXPECT_EQ(AppVersionText(4, 5, 3), u"4.5.3"_s);
    // Compared with the build's own macros, so the checks hold for whichever version is built.
    SetVersionGlobals();
    EXPECT_EQ(g_AppMajor, VELMOR_VERSION_MAJOR);
    EXPECT_EQ(g_AppMinor, VELMOR_VERSION_MINOR);
    EXPECT_EQ(g_AppRevision, VELMOR_VERSION_PATCH);
    EXPECT_EQ(g_AppVersion, AppVersionText(VELMOR_VERSION_MAJOR, VELMOR_VERSION_MINOR, VELMOR_VERSION_PATCH));
}

TEST(Globals, CaptionMarksPortableBetaAndReleaseCandidate)
{
    struct Case
    {
        bool portable;
        qint32 beta;
        qint32 rc;
        const char *caption;
    };
    const Case cases[] = {
        { false, 0, 0, "Velmor 4.5" },
        { true, 0, 0, "Velmor 4.5 PE" },
        { true, 1, 2, "Velmor 4.5 PE [BETA]" }, // beta wins over the candidate number
        { false, 0, 3, "Velmor 4.5 RC3" },
    };
    // Set by hand so that the expected captions do not depend on the build's version; each row
    // then sets the three marks before the caption is read.
    g_AppVersion = u"4.5"_s;
    for (const Case &c : cases) {
        g_IsPortable = c.portable;
        g_IsBeta = c.beta;
        g_RCNumber = c.rc;
        EXPECT_EQ(AppCaptionText(), QLatin1String(c.caption));
    }
}
