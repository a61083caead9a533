// The texts of a transfer row: progress and percentage, the status and size texts, the speed
// line, the completion line and the error text of each failure, in both languages.
#include "tests/nas_task/task_test_fixture.h"

#include "nas_task/controller/task_error_description.h"
#include "nas_core/format/file_size.h"
#include "nas_core/format/time_left.h"
#include "nas_task/controller/task_row_texts.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace task_rows;

// Builds transfer jobs in memory and compares the texts, icons and fractions derived from them
// with literal expectations. jobOf makes a file job from the action, byte counts, status, speed
// and error a test cares about, so the row tests need neither a database nor a device. RowTexts
// puts the shared interface language back to English around each test, because some tests switch
// to Chinese halfway. ErrorTexts reuses that fixture and adds a parameter, so each error is
// described first in English and then in Chinese.
JobDetail jobOf(JobAction action, qint64 done, qint64 size, TaskletStatus status = TaskletStatus::running,
    qint64 speed = 0, QString error = {})
{
    JobDetail job;
    job.task.action = action;
    job.job.isFile = true;
    job.job.name = QStringLiteral("a.jpg");
    job.job.done = done;
    job.job.size = size;
    job.job.speed = speed;
    // All three status fields get the same value, so a result does not depend on which of them a
    // row function reads.
    job.job.iStatus = status;
    job.job.rStatus = status;
    job.job.mStatus = status;
    job.job.errMsg = std::move(error);
    // A fixed day keeps the completion texts predictable: they show 2024/3/7, without zero padding
    // and without the time.
    job.job.updateTs = QDateTime(QDate(2024, 3, 7), QTime(9, 5, 0));
    return job;
}

class RowTexts : public ::testing::Test {
protected:
    void SetUp() override { task_test::setLanguage(false); }
    // TearDown also runs after a failed assertion, so a test that stops in Chinese cannot change
    // the texts the next one sees.
    void TearDown() override { task_test::setLanguage(false); }
};

TEST_F(RowTexts, PercentageOfEmptyHalfAndFinishedJobs)
{
    // With size 0 there is nothing to divide by, so the fraction has to be 0 and the text 0.00%.
    EXPECT_EQ(statusText(jobOf(JobAction::upload, 0, 0), RowKind::task), QStringLiteral("Uploaded 0.00%"));
    EXPECT_EQ(progressOf(0, 0, RowKind::subTask), 0.0);
    // A finished job reads 100% without decimals, while 452 of 1000 below keeps two: 0.452 becomes
    // 45.20%.
    EXPECT_EQ(statusText(jobOf(JobAction::download, 2048, 2048), RowKind::task), QStringLiteral("Downloaded 100%"));
    EXPECT_EQ(statusText(jobOf(JobAction::upload, 452, 1000), RowKind::subTask), QStringLiteral("Uploaded 45.20%"));
    // A task row needs some bytes done; an entry only a size.
    EXPECT_EQ(progressOf(0, 10, RowKind::task), 0.0);
    EXPECT_EQ(progressOf(5, 10, RowKind::subTask), 0.5);
}

TEST_F(RowTexts, CancelledTaskRowsSayCancelledEntriesKeepTheirDirection)
{
    // One job is read as both kinds of row: 500 of 1000 is 50.00% in each, and only the leading
    // word differs.
    const JobDetail cancelled = jobOf(JobAction::upload, 500, 1000, TaskletStatus::cancel);
    EXPECT_EQ(statusText(cancelled, RowKind::task), QStringLiteral("Cancelled 50.00%"));
    EXPECT_EQ(statusText(cancelled, RowKind::subTask), QStringLiteral("Uploaded 50.00%"));
    EXPECT_EQ(completionText(cancelled), QStringLiteral(" 2024/3/7 Cancelled"));
    EXPECT_EQ(completionText(jobOf(JobAction::download, 1, 1, TaskletStatus::complete)), QStringLiteral(" 2024/3/7 Downloaded"));
    EXPECT_EQ(completionText(jobOf(JobAction::upload, 1, 1, TaskletStatus::complete)), QStringLiteral(" 2024/3/7 Uploaded"));
    // These jobs carry the default running status, so the icon expected here follows the direction
    // alone.
    EXPECT_EQ(completionIcon(jobOf(JobAction::download, 1, 1)), QStringLiteral("task/icon_task_downloaded"));
    EXPECT_EQ(completionIcon(jobOf(JobAction::upload, 1, 1)), QStringLiteral("task/icon_task_upload"));
}

TEST_F(RowTexts, SizeTextIsDoneOverSize)
{
    EXPECT_EQ(sizeText(0, 0), QStringLiteral("0 B/0 B"));
    // Units step by 1024: 1536 / 1024 gives 1.50 KB, and each side of the slash picks its own
    // unit.
    EXPECT_EQ(sizeText(1536, 3 * 1024 * 1024), QStringLiteral("1.50 KB/3.00 MB"));
}

TEST_F(RowTexts, SpeedLineWhileActive)
{
    const auto waiting = speedLineOf(jobOf(JobAction::upload, 0, 1000, TaskletStatus::waiting));
    // The optional is dereferenced below, so the test must stop here when it is empty.
    ASSERT_TRUE(waiting.has_value());
    EXPECT_EQ(waiting->speed, QStringLiteral("0 B/s"));
    EXPECT_EQ(waiting->remaining, QString());

    // The remaining time counts only the bytes left: 100 * 1024 at 1024 B/s is 100 seconds, shown
    // as 01:40.
    const auto running = speedLineOf(jobOf(JobAction::upload, 1000, 1000 + 100 * 1024, TaskletStatus::running, 1024));
    ASSERT_TRUE(running.has_value());
    EXPECT_EQ(running->speed, QStringLiteral("1.00 KB/s"));
    EXPECT_EQ(running->remaining, QStringLiteral(" - Remaining 01:40"));

    // A speed of 5 is still set, yet a paused job has no speed line: the status decides.
    EXPECT_FALSE(speedLineOf(jobOf(JobAction::upload, 0, 1000, TaskletStatus::pause, 5)).has_value());
    EXPECT_FALSE(speedLineOf(jobOf(JobAction::upload, 1000, 1000, TaskletStatus::complete)).has_value());

    task_test::setLanguage(true);
    // 108000 bytes at 10 B/s take 10800 seconds, exactly 3 hours.
    const auto chinese = speedLineOf(jobOf(JobAction::upload, 0, 3 * 3600 * 10, TaskletStatus::running, 10));
    ASSERT_TRUE(chinese.has_value());
    EXPECT_EQ(chinese->remaining, QStringLiteral(" - 剩余3小时"));
}

TEST_F(RowTexts, TimeLeftSteps)
{
    // At speed 0 no time can be computed, so the text is empty.
    EXPECT_EQ(timeLeft(100, 0), QString());
    EXPECT_EQ(timeLeft(65, 1), QStringLiteral("01:05"));
    // From an hour upwards only the largest whole unit is shown: the extra second here and the 5
    // seconds over two days are dropped.
    EXPECT_EQ(timeLeft(3601, 1), QStringLiteral("1小时"));
    EXPECT_EQ(timeLeft(2 * 86400 + 5, 1), QStringLiteral("2天"));
}

TEST_F(RowTexts, ErrorLineOnlyForPausedFailures)
{
    // An error line needs both a paused job and an error; each of the first two cases lacks one of
    // them.
    EXPECT_FALSE(errorLineOf(jobOf(JobAction::upload, 0, 1, TaskletStatus::pause)).has_value());
    EXPECT_FALSE(errorLineOf(jobOf(JobAction::upload, 0, 1, TaskletStatus::running, 0, QStringLiteral("networkError"))).has_value());
    EXPECT_EQ(errorLineOf(jobOf(JobAction::upload, 0, 1, TaskletStatus::pause, 0, QStringLiteral("diskNoSpaceError"))),
        QStringLiteral("Disk(s) space is insufficient."));
}

struct ErrorCase {
    TaskError error;
    QString english;
    QString chinese;
};

void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << toString(c.error).toStdString();
}

class ErrorTexts : public RowTexts, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorTexts, InBothLanguages)
{
    // SetUp left the interface in English, so this check has to come before the switch to Chinese.
    EXPECT_EQ(TaskErrorDescription::description(GetParam().error), GetParam().english);
    task_test::setLanguage(true);
    EXPECT_EQ(TaskErrorDescription::description(GetParam().error), GetParam().chinese);
}

// The last three cases expect no text in either language. QString compares null and empty strings
// as equal, so both would pass.
INSTANTIATE_TEST_SUITE_P(Each, ErrorTexts,
    ::testing::Values(ErrorCase {TaskError::unknown, QStringLiteral("Unknown error"), QStringLiteral("未知错误")},
        ErrorCase {TaskError::sourceAccessError, QStringLiteral("无访问权限"), QStringLiteral("无访问权限")},
        ErrorCase {TaskError::sourceNotExists, QStringLiteral("The source file does not exist."), QStringLiteral("源文件不存在")},
        ErrorCase {TaskError::serverError, QStringLiteral("Server error, please try again."), QStringLiteral("服务异常，请重试")},
        ErrorCase {TaskError::networkError, QStringLiteral("Network error, please try again."), QStringLiteral("网络异常，请重试")},
        ErrorCase {TaskError::diskNoSpaceError, QStringLiteral("Disk(s) space is insufficient."), QStringLiteral("磁盘空间不足")},
        ErrorCase {TaskError::fileNameTooLongError, QStringLiteral("文件名过长"), QStringLiteral("文件名过长")},
        ErrorCase {TaskError::folderTooLarge, QStringLiteral("The folder is too large or too deep to download."),
            QStringLiteral("文件夹过大或层级过深，无法下载")},
        ErrorCase {TaskError::targetExists, QStringLiteral("Resource already exists"), QStringLiteral("资源已存在")},
        ErrorCase {TaskError::networkDisconnect, QStringLiteral("Network error, please check device network."),
            QStringLiteral("网络异常，请检查设备网络")},
        ErrorCase {TaskError::taskCancel, QString(), QString()}, ErrorCase {TaskError::needLogin, QString(), QString()},
        ErrorCase {TaskError::none, QString(), QString()}),
    [](const ::testing::TestParamInfo<ErrorCase>& param) { return toString(param.param.error).toStdString(); });

TEST_F(RowTexts, IconsByKindAndExtension)
{
    EXPECT_EQ(rowIcon(false, QStringLiteral("photos")), QStringLiteral("file/icon_file_normal"));
    // The extension is matched without regard to case, and a name without a dot falls back to the
    // default icon.
    EXPECT_EQ(rowIcon(true, QStringLiteral("A.JPG")), QStringLiteral("filelogo/icon_t_jpg"));
    EXPECT_EQ(rowIcon(true, QStringLiteral("notes")), QStringLiteral("filelogo/icon_default_icon"));
    // Only the part after the last dot counts; a name that ends in a dot has no extension.
    EXPECT_EQ(extensionOf(QStringLiteral("archive.tar.gz")), QStringLiteral("gz"));
    EXPECT_EQ(extensionOf(QStringLiteral("ends.")), QString());
}

} // namespace
