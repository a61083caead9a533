/*
 * Checks that a thrown task error can be caught as a standard exception, with the error's name as
 * its text.
 */
#include "nas_sdk/transfer/task_exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TaskExceptionTest, CarriesItsErrorAndTextIsTheName)
{
    try {
        throw TaskException(TaskError::sourceNotExists);
    } catch (const std::exception& caught) {
        EXPECT_EQ(std::string(caught.what()), "sourceNotExists");
        // The standard base gives only the text; the cast is needed to reach the error value.
        const auto* task = dynamic_cast<const TaskException*>(&caught);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->error, TaskError::sourceNotExists);
        EXPECT_EQ(task->toString(), QStringLiteral("sourceNotExists"));
    }
}

} // namespace
