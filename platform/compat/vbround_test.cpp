/*
 * Checks half-to-even rounding, its saturation and NaN results, and the twips conversions, which
 * round the same way.
 */
#include "platform/compat/vbround.h"
#include "platform/compat/twips.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmor;

TEST(VbRound, HalvesGoToTheEvenNeighbour)
{
    // Each row goes through all three functions, so the expected values must fit qint32.
    const std::pair<double, qint64> whole[] = {
        { 0.5, 0 },
        { 1.5, 2 },
        { 2.5, 2 },
        { 3.5, 4 },
        { -0.5, 0 },
        { -1.5, -2 },
        { -2.5, -2 },
        { 2.4999999, 2 },
        { 2.5000001, 3 },
        { -2.6, -3 },
        { 0, 0 },
    };
    for (const auto &[value, expected] : whole) {
        EXPECT_EQ(RoundHalfEvenToInt64(value), expected) << value;
        // -0.5 may come back as negative zero, which still compares equal to 0.
        EXPECT_EQ(RoundHalfEven(value), double(expected)) << value;
        EXPECT_EQ(RoundHalfEvenToInt32(value), qint32(expected)) << value;
    }
    // 0.125 and 0.375 are stored exactly, so 12.5 and 37.5 are real ties and go to 12 and 38.
    EXPECT_EQ(RoundHalfEven(0.125, 2), 0.12);
    EXPECT_EQ(RoundHalfEven(0.375, 2), 0.38);
    // 2.675 is stored a hair below the half and 1.005 as well: no tie.
    EXPECT_EQ(RoundHalfEven(2.675, 2), 2.67);
    EXPECT_EQ(RoundHalfEven(1.005, 2), 1.0);
    EXPECT_EQ(RoundHalfEven(1.2345, 3), 1.234);
    EXPECT_EQ(RoundHalfEvenToInt32(1e12), std::numeric_limits<qint32>::max());
    EXPECT_EQ(RoundHalfEvenToInt32(-1e12), std::numeric_limits<qint32>::min());
    EXPECT_EQ(RoundHalfEvenToInt64(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(Twips, FifteenToAPixelAt96Dpi)
{
    EXPECT_EQ(TwipsToPixels(4455), 297);
    EXPECT_EQ(TwipsToPixels(1305), 87);
    EXPECT_EQ(TwipsToPixels(22.5), 2); // 1.5 pixels, half to even
    // 37.5 twips are 2.5 pixels, which also end at 2.
    EXPECT_EQ(TwipsToPixels(37.5), 2);
    EXPECT_EQ(TwipsToPixels(1440, 144), 144);
    EXPECT_EQ(PixelsToTwips(10), 150.0);
    // At 192 dpi a pixel is 7.5 twips, half of the 15 at 96 dpi.
    EXPECT_EQ(PixelsToTwips(10, 192), 75.0);
}
