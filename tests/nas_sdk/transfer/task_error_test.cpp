/*
 * Checks that task errors convert to their names and back, with none for unknown text, and that a
 * skipped transfer reports full progress.
 */
#include "nas_sdk/transfer/send_progress_message.h"
#include "nas_sdk/transfer/task_error.h"

#include <gtest/gtest.h>

namespace {

TEST(TaskErrorTest, NamesReadBack)
{
    // Counts on the enumerators running from 0 without gaps and on none being the last of them.
    for (int i = 0; i <= static_cast<int>(TaskError::none); ++i) {
        const auto error = static_cast<TaskError>(i);
        SCOPED_TRACE(toString(error).toStdString());
        EXPECT_EQ(taskErrorFrom(toString(error)), error);
    }
    EXPECT_EQ(toString(TaskError::fileNameTooLongError), QStringLiteral("fileNameTooLongError"));
}

TEST(TaskErrorTest, AnyOtherTextIsNone)
{
    for (const QString& text : {QString(), QStringLiteral("none"), QStringLiteral("NetworkError"),
                                QStringLiteral(" networkError"), QStringLiteral("TaskError.networkError")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(taskErrorFrom(text), TaskError::none);
    }
}

TEST(SendProgressMessageTest, SkippedReportsEverythingDone)
{
    // The size passed in, 100, fills both of the last two fields.
    EXPECT_EQ(SendProgressMessage::skipped(7, 100), (SendProgressMessage{7, 0, 100, 100}));
}

} // namespace
