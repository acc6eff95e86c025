#include "platform/apierror.h"

#include <cerrno>

#include <gtest/gtest.h>

using namespace velmor;

TEST(ApiError, CodesAndLastError)
{
    int code = 0;
    EXPECT_EQ(GetAPIErrorText(false, code), QStringLiteral("#0 - No information available"));
    code = ENOENT;
    EXPECT_EQ(GetAPIErrorText(true, code), QStringLiteral("#2 - No such file or directory"));
    EXPECT_EQ(ErrnoText(ENOENT), QStringLiteral("#2 - No such file or directory"));
    errno = EACCES;
    code = -1;
    GetAPIErrorText(true, code);
    EXPECT_EQ(code, EACCES);
}
