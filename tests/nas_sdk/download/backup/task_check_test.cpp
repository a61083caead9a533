/*
 * Checks how waiting and sent rows are compared with the device before any upload: a file already
 * there cancels its row, and a missing or partial one prepares it with the offset to resume from.
 * A test sets up device files and rows first and then creates the executor, which begins by itself
 * once the database reports. Results are read from the stored status, and the number of existence
 * requests shows whether the device was asked at all.
 */
#include "nas_sdk/download/service/backup/backup_gate.h"
#include "nas_sdk/download/service/backup/task_check_executor.h"
#include "tests/nas_sdk/download/backup/backup_test_support.h"
#include "tests/support/fake_device/misbehaviour.h"

#include <ostream>

namespace {

using namespace backup_test;

class TaskCheckTest : public BackupTest {
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The executor needs an upload manager, but these tests do not look at upload messages, so
        // the callback drops them.
        uploads = std::make_unique<UploadManager>([](const UploadStreamMessage&) { });
        uploads->onServerAddress(QUrl(device.uploadStreamUrl()));
    }

    void TearDown() override
    {
        // The executor was given a reference to the upload manager, so it has to be destroyed
        // first.
        check.reset();
        uploads.reset();
        BackupTest::TearDown();
    }

    // Starts the check (it runs on the first reports of the database) and waits until a pass
    // has ended, `done` holds and no pass runs.
    void runCheck(const std::function<bool()>& done = [] { return true; })
    {
        check = std::make_unique<TaskCheckExecutor>(*uploads, gate);
        // isRunning() is also false before the first pass begins, which is why an ended pass is
        // required as well.
        ASSERT_TRUE(runUntil([&] { return check->passesEnded() > 0 && !check->isRunning() && done(); }));
        drainEvents();
        ASSERT_TRUE(runUntil([&] { return !check->isRunning(); }));
    }

    const qint64 prepared = taskletStatusCode(TaskletStatus::prepared);
    const qint64 cancelled = taskletStatusCode(TaskletStatus::cancel);

    BackupGate gate;
    std::unique_ptr<UploadManager> uploads;
    std::unique_ptr<TaskCheckExecutor> check;
};

struct CheckCase {
    const char* name;
    qint64 size;
    bool live;
    qint64 deviceLength;    // -1: no device file
    bool videoOnDevice;
    bool partialOnDevice;   // the device reports the file as not there (still being written)
    qint64 status;          // expected code
    // The byte from which the upload continues, as stored in the row; 0 for a fresh start.
    qint64 done;
};

// The case's name where the test's name shows its parameter.
void PrintTo(const CheckCase& c, std::ostream* out)
{
    *out << c.name;
}

class TaskCheckCaseTest : public TaskCheckTest, public ::testing::WithParamInterface<CheckCase> { };

TEST_P(TaskCheckCaseTest, CancelsWhatIsThereAndPreparesTheRestWithItsOffset)
{
    const CheckCase& c = GetParam();
    const QString dst = dcimDir + QStringLiteral("/photo.jpg");
    if (c.deviceLength >= 0) {
        deviceFile(dst, c.deviceLength);
    }
    if (c.videoOnDevice) {
        deviceFile(dst + QStringLiteral(".livp.mov"), 3);
    }
    // The file keeps its length on the device, but the existence check now answers 0 for it, so a
    // resume offset can be considered.
    if (c.partialOnDevice) {
        partial.insert(dst);
    }
    const qint64 id = addRow(QStringLiteral("photo.jpg"), c.size, c.live, dst);
    // A new row has code 0, so any other value means that the check has decided about it.
    runCheck([&] { return statusCode(id) != 0; });
    EXPECT_EQ(statusCode(id), c.status);
    EXPECT_EQ(rowOf(QStringLiteral("photo.jpg")).done, c.done);
}

// A row is cancelled (10) only when everything is there; a live photo that lacks its picture or
// its video is prepared (1) from byte 0. Of the partial copies only 7 of 10 MiB is resumed, at 7 *
// 1,048,576 = 7,340,032. The copies of 3 of 5 MiB and 5 of 10 MiB start over, as does one of 8 MiB
// for a 7 MiB file.
INSTANTIATE_TEST_SUITE_P(Table, TaskCheckCaseTest,
    ::testing::Values(
        CheckCase {"photo_on_device", 10, false, 10, false, false, 10, 0},
        CheckCase {"photo_missing", 10, false, -1, false, false, 1, 0},
        CheckCase {"live_photo_with_both_parts", 10, true, 10, true, false, 10, 0},
        CheckCase {"live_photo_without_video", 10, true, 10, false, false, 1, 0},
        CheckCase {"live_photo_video_only", 10, true, -1, true, false, 1, 0},
        CheckCase {"small_photo_from_zero", 5 * MiB, false, 3 * MiB, false, true, 1, 0},
        CheckCase {"resumes_a_7_mib_copy", 10 * MiB, false, 7 * MiB, false, true, 1, 7'340'032},
        CheckCase {"a_5_mib_copy_starts_over", 10 * MiB, false, 5 * MiB, false, true, 1, 0},
        CheckCase {"a_longer_copy_starts_over", 7 * MiB, false, 8 * MiB, false, true, 1, 0}),
    [](const ::testing::TestParamInfo<CheckCase>& param) { return std::string(param.param.name); });

TEST_F(TaskCheckTest, MoreThanTwentySentRowsAreAskedAboutAndThoseFoundCancelled)
{
    BackupDao& backups = database().dao<BackupDao>();
    std::vector<qint64> sent;
    // 21 rows are one more than the limit of twenty. Those with an even number, 0 to 20, get a
    // file on the device, which makes 11 to cancel and 10 to prepare.
    for (int i = 0; i < 21; ++i) {
        const QString name = QStringLiteral("s%1.jpg").arg(i);
        const qint64 id = addRow(name, 10);
        ASSERT_TRUE(await(backups.taskSent(id)).ok());
        if (i % 2 == 0) {
            deviceFile(dcimDir + QLatin1Char('/') + name, 10);
        }
        sent.push_back(id);
    }
    // One upload in progress keeps the session (and the sent rows) as they are.
    const qint64 running = addRow(QStringLiteral("running.jpg"), 10);
    ASSERT_TRUE(await(backups.modifyBackupStatus(running)).ok());

    // Only the last row is polled; the loop below then checks each of them.
    runCheck([&] { return statusCode(sent.back()) != taskletStatusCode(TaskletStatus::sent); });
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(statusCode(sent[i]), i % 2 == 0 ? cancelled : prepared);
    }
    EXPECT_EQ(statusCode(running), taskletStatusCode(TaskletStatus::running));
    // All 21 paths go out in a single request.
    EXPECT_EQ(existenceChecks(), 1u);
}

TEST_F(TaskCheckTest, TwentySentRowsAreLeftToTheDevicesAnswers)
{
    BackupDao& backups = database().dao<BackupDao>();
    // One row fewer than in the test above, again with an upload in progress: the limit itself
    // does not yet cause a request.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(await(backups.taskSent(addRow(QStringLiteral("s%1.jpg").arg(i), 10))).ok());
    }
    const qint64 running = addRow(QStringLiteral("running.jpg"), 10);
    ASSERT_TRUE(await(backups.modifyBackupStatus(running)).ok());
    runCheck();
    EXPECT_EQ(existenceChecks(), 0u);
}

TEST_F(TaskCheckTest, WithNothingInFlightSentRowsGoBackToWaitingAndAreCheckedAgain)
{
    // A single sent row is far below the limit, but no upload is in progress here, so it has to be
    // checked all the same.
    const qint64 id = addRow(QStringLiteral("a.jpg"), 10);
    ASSERT_TRUE(await(database().dao<BackupDao>().taskSent(id)).ok());
    deviceFile(dcimDir + QStringLiteral("/a.jpg"), 10);
    runCheck([&] { return statusCode(id) == cancelled; });
    EXPECT_EQ(statusCode(id), cancelled);
}

TEST_F(TaskCheckTest, AnIncompleteAnswerIsAskedAgainASecondLater)
{
    // Set before the executor exists, because its first request uses this up.
    incompleteAnswers = 1;
    const qint64 id = addRow(QStringLiteral("a.jpg"), 10);
    check = std::make_unique<TaskCheckExecutor>(*uploads, gate);
    // The row must be untouched while the retry is pending: an answer without its entry says
    // nothing about the file.
    ASSERT_TRUE(runUntil([&] { return check->isWaitingToRetry(); }));
    EXPECT_EQ(statusCode(id), taskletStatusCode(TaskletStatus::waiting));
    EXPECT_EQ(existenceChecks(), 1u);

    // Moves the test's clock by exactly the delay, so no real second passes. The second answer is
    // complete and reports the file as missing, which prepares the row.
    clock.advance(TaskCheckExecutor::retryDelay);
    ASSERT_TRUE(runUntil([&] { return statusCode(id) == prepared; }));
    EXPECT_EQ(existenceChecks(), 2u);
}

TEST_F(TaskCheckTest, WithBackupSwitchedOffNothingIsChecked)
{
    setConfig(0);
    const qint64 id = addRow(QStringLiteral("a.jpg"), 10);
    // A pass still runs and ends with backup off; it just leaves the row alone and sends no
    // request.
    runCheck();
    EXPECT_EQ(statusCode(id), taskletStatusCode(TaskletStatus::waiting));
    EXPECT_EQ(existenceChecks(), 0u);
}

TEST_F(TaskCheckTest, BackupSwitchedOffWhileTheDeviceAnswersPreparesNothing)
{
    const auto answer = std::make_shared<AnswerGate>();
    // Holds back the first answer only, which opens a gap between the question and the result.
    device.misbehave(PathPattern::exact(FakeDevice::apiPath("/fs/fileListExist")), Misbehaviour::holdUntilOpened(answer).times(1));
    const qint64 id = addRow(QStringLiteral("a.jpg"), 10);
    check = std::make_unique<TaskCheckExecutor>(*uploads, gate);
    // Once the device holds the request, the executor has already got past any check made before
    // asking.
    ASSERT_TRUE(runUntil([&] { return answer->held() == 1; }));

    // Written before the answer is released, so the executor finds backup off when it handles the
    // result. The missing file would otherwise have prepared the row.
    setConfig(0);
    answer->open();
    ASSERT_TRUE(runUntil([&] { return check->passesEnded() > 0 && !check->isRunning(); }));
    drainEvents();
    ASSERT_TRUE(runUntil([&] { return !check->isRunning(); }));
    EXPECT_EQ(statusCode(id), taskletStatusCode(TaskletStatus::waiting));
}

} // namespace
