/*
 * Pins down the upper-case text that stands for a file operation, and that toString() gives the
 * lower-case enumerator name instead.
 */
#include "nas_sdk/transfer/file_operation.h"

#include <gtest/gtest.h>

namespace {

TEST(FileOperationTest, WireTexts)
{
    EXPECT_EQ(fileOperationValue(FileOperation::skip), QStringLiteral("SKIP"));
    EXPECT_EQ(fileOperationValue(FileOperation::override), QStringLiteral("OVERRIDE"));
    EXPECT_EQ(fileOperationValue(FileOperation::duplicate), QStringLiteral("DUPLICATE"));
    EXPECT_EQ(toString(FileOperation::duplicate), QStringLiteral("duplicate"));
}

} // namespace
