/*
 * Checks the error text with and without its code, and that code -1 is replaced by errno in the
 * caller's variable.
 */
#include "platform/apierror.h"

#include <cerrno>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(ApiError, CodesAndLastError)
{
    int code = 0;
    // Code 0 returns before withCode is looked at, so its text keeps the "#0".
    EXPECT_EQ(GetAPIErrorText(false, code), u"#0 - No information available"_s);
    code = ENOENT;
    EXPECT_EQ(GetAPIErrorText(true, code), u"#2 - No such file or directory"_s);
    EXPECT_EQ(ErrnoText(ENOENT), u"#2 - No such file or directory"_s);
    errno = EACCES;
    code = -1;
    GetAPIErrorText(true, code);
    EXPECT_EQ(code, EACCES);
}
