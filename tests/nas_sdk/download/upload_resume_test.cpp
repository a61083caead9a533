/*
 * Checks the two small calculations behind a repeated upload: the byte it restarts from, and the
 * wait before its next try. They are called directly with plain numbers, times included, so no
 * device or clock takes part.
 */
#include "nas_sdk/download/upload/retry_book.h"
#include "nas_sdk/download/upload/upload_resume.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;

TEST(UploadResume, TheDeviceLengthIsAskedOnlyForLargeFilesThatThisJobStarted)
{
    const qint64 t = 6 * 1024 * 1024;
    EXPECT_FALSE(UploadResume::asksDeviceLength(t - 1, t, DuplicateOperation::none, 100));
    EXPECT_TRUE(UploadResume::asksDeviceLength(t, t, DuplicateOperation::none, 100));
    EXPECT_TRUE(UploadResume::asksDeviceLength(t + 1, t, DuplicateOperation::skip, 1));
    EXPECT_FALSE(UploadResume::asksDeviceLength(t + 1, t, DuplicateOperation::override, 100));
    EXPECT_FALSE(UploadResume::asksDeviceLength(t + 1, t, DuplicateOperation::none, 0));
}

TEST(UploadResume, TheOffsetNeverReachesTheSize)
{
    EXPECT_EQ(UploadResume::offset(100, std::nullopt), 0);
    EXPECT_EQ(UploadResume::offset(100, 0), 0);
    EXPECT_EQ(UploadResume::offset(100, 40), 40);
    EXPECT_EQ(UploadResume::offset(100, 100), 0);
    EXPECT_EQ(UploadResume::offset(100, 150), 0);
    EXPECT_EQ(UploadResume::offset(100, -5), 0);
}

TEST(RetryBook, DelaysGrowFromTheFirstAndTheLastTryGivesUp)
{
    RetryBook book(milliseconds(1000), milliseconds(3000), 4);
    EXPECT_EQ(book.failed(1, 0), milliseconds(1000));
    EXPECT_FALSE(book.isDue(1, 999));
    EXPECT_TRUE(book.isDue(1, 1000));
    EXPECT_TRUE(book.isDue(2, 0));
    // The second failure, at 1000, waits 2000, so the next line expects the job to be due at 1000
    // + 2000 = 3000.
    EXPECT_EQ(book.failed(1, 1000), milliseconds(2000));
    EXPECT_EQ(book.nextDueMs(), 3000);
    EXPECT_EQ(book.failed(1, 3000), milliseconds(3000));
    // The fourth failure uses up the limit of 4: no delay comes back and the entry is forgotten,
    // so the id reads as due even at time 0.
    EXPECT_EQ(book.failed(1, 6000), std::nullopt);
    EXPECT_TRUE(book.isDue(1, 0));
    EXPECT_EQ(book.nextDueMs(), std::nullopt);
}

} // namespace
