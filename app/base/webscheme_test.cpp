/*
 * Checks WithWebScheme with a bare host, which gets the prefix, and with both schemes, one in
 * capitals, which must come back letter for letter.
 */
#include "app/base/webscheme.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmor {
namespace {

TEST(WebScheme, HttpGoesInFrontOnlyWithoutAScheme)
{
    EXPECT_EQ(WithWebScheme(u"www.example.org"_s), u"http://www.example.org"_s);
    EXPECT_EQ(WithWebScheme(u"HTTPS://x.org"_s), u"HTTPS://x.org"_s);
    EXPECT_EQ(WithWebScheme(u"http://x.org"_s), u"http://x.org"_s);
}

} // namespace
} // namespace velmor
