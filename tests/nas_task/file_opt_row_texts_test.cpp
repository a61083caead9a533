// The rows of the device's file operations: names, icons, operation names, counts, rates and
// which cells show, per kind of operation.
#include "tests/nas_task/task_test_fixture.h"

#include "nas_task/controller/file_opt_row_texts.h"
#include "nas_task/controller/task_file_opt_sdk.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;
using namespace file_opt_rows;

// Builds a row from just the fields a test names, so absent fields are covered too.
SdkFormattingInfo operation(Json fields)
{
    return SdkFormattingInfo(fields);
}

// The language is a process-wide setting. It is put back to English both before and after each
// test, so that a test that switches to Chinese, even one that stops early, does not change the
// texts of the next.
class FileOptRows : public ::testing::Test {
protected:
    void SetUp() override { task_test::setLanguage(false); }
    void TearDown() override { task_test::setLanguage(false); }
};

TEST_F(FileOptRows, CopyOfThreeFilesWithTwoDone)
{
    const auto copy = operation({{"task_id", "t1"}, {"type", "COPY"}, {"action", "Copying"}, {"status", true},
        {"progress", 66}, {"byteRateKilo", 1.5}, {"total_num", 3}, {"finish_num", 2},
        {"pathL_sub", Json::array({"/photos/a.jpg", "/photos/b.jpg"})}});
    EXPECT_EQ(name(copy), QStringLiteral("photos/a.jpg and other files"));
    EXPECT_EQ(tooltip(copy), QStringLiteral("photos/a.jpg"));
    EXPECT_EQ(icon(copy), QStringLiteral("filelogo/icon_image"));
    EXPECT_EQ(operationName(copy), QStringLiteral("Copying"));
    // Three in total less two finished leaves 1.
    EXPECT_EQ(countText(copy), QStringLiteral("Remaining：1files"));
    // The rate comes in thousands of bytes and is shown in units of 1024: 1.5 * 1000 / 1024 =
    // 1.46.
    EXPECT_EQ(rateText(copy), QStringLiteral("1.46 KB/s"));
    EXPECT_EQ(progress(copy), 66);
    EXPECT_TRUE(showsRate(copy));
    EXPECT_TRUE(showsStop(copy));
    EXPECT_FALSE(failed(copy));

    // The same row is read again after the switch, so its texts must be made at each call and not
    // stored in the row.
    task_test::setLanguage(true);
    EXPECT_EQ(name(copy), QStringLiteral("photos/a.jpg 等多个文件"));
    EXPECT_EQ(countText(copy), QStringLiteral("剩余：1个文件"));
}

TEST_F(FileOptRows, UnpackShowsSpinnerNoStopAndOneFileLeft)
{
    const auto unzip = operation({{"type", "UNZIP"}, {"action", "Working"}, {"status", true},
        {"path", "/box/archive.zip"}, {"total_num", 9}});
    EXPECT_TRUE(isUnzip(unzip));
    EXPECT_FALSE(showsStop(unzip));
    EXPECT_EQ(name(unzip), QStringLiteral("box/archive.zip"));
    EXPECT_EQ(icon(unzip), QStringLiteral("filelogo/icon_zip"));
    EXPECT_EQ(operationName(unzip), nas_file_manager::t().task().extracting());
    // An unpack counts as one file, whatever total_num says; here it is 9.
    EXPECT_EQ(countText(unzip), QStringLiteral("Remaining：1files"));
    EXPECT_FALSE(finished(unzip));
    const auto done = operation({{"type", "UNZIP"}, {"action", "Finished"}, {"status", true}, {"path", "/box/a.zip"}});
    EXPECT_TRUE(finished(done));
    EXPECT_EQ(operationName(done), nas_file_manager::t().mine().decompressionSuccess());
}

TEST_F(FileOptRows, DeleteAndMoveTexts)
{
    const auto remove = operation({{"type", "RM"}, {"action", "Deleting"}, {"status", false}, {"finish_num", 4},
        {"total_num", 1}, {"pathL_sub", Json::array({"/old"})}});
    EXPECT_FALSE(showsRate(remove));
    EXPECT_TRUE(failed(remove));
    // With a single path the name has no "and other files", and the leading slash is dropped.
    EXPECT_EQ(name(remove), QStringLiteral("old"));
    EXPECT_EQ(icon(remove), QStringLiteral("file/icon_file_normal"));
    // A delete shows how many files are done, not how many are left: 4, where total less finished
    // would give -3.
    EXPECT_EQ(countText(remove), QStringLiteral("Deleting：4files"));
    EXPECT_EQ(operationName(remove), nas_file_manager::t().task().deleting());

    const auto move = operation({{"type", "MOVE"}, {"action", "Finished"}, {"finish_num", 2}});
    // A finished move also shows the files done, and needs no total_num for it.
    EXPECT_EQ(countText(move), QStringLiteral("Complete：2files"));
    EXPECT_EQ(operationName(move), nas_file_manager::t().file().successfulMove());
    // Without any path the name is empty and the icon falls back to the default one, unlike "/old"
    // above, which has a name but no extension.
    EXPECT_EQ(name(move), QString());
    EXPECT_EQ(icon(move), QStringLiteral("filelogo/icon_default_icon"));

    const auto other = operation({{"type", "FORMAT"}, {"action", "Finished"}, {"total_num", 5}, {"finish_num", 1}});
    // A type without texts of its own gets the general "completed" wording and the count of files
    // left, 5 - 1 = 4, even when finished.
    EXPECT_EQ(operationName(other), nas_file_manager::t().mine().completed());
    EXPECT_EQ(countText(other), QStringLiteral("Remaining：4files"));
}

TEST_F(FileOptRows, RateTexts)
{
    EXPECT_EQ(TaskFileOptSdk::formatBytes(0.0), QString());
    EXPECT_EQ(TaskFileOptSdk::formatBytes(1.5), QStringLiteral("1.46 KB/s"));
    // Below 1024 bytes the value stays in bytes: 0.5 * 1000 = 500. Zero gives an empty text, not
    // "0 B/s".
    EXPECT_EQ(TaskFileOptSdk::formatBytes(0.5), QStringLiteral("500 B/s"));
    // A rate that is no number reads as none.
    EXPECT_EQ(rateText(operation({{"byteRateKilo", "fast"}})), QString());
}

} // namespace
