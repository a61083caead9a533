#include "tests/nas_sdk/download/transfer_service_test_support.h"

#include <QFileInfo>

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace transfer_test;

class DownloadPauseTest : public TransferServiceTest {
protected:
    qint64 downloadJob(const QString& name, qint64 size)
    {
        writeFile(devicePath(QStringLiteral("/down/") + name), pattern(size));
        return createJob(TaskCreate(JobAction::download, local.path(), DuplicateOperation::none, true, name, size,
            QStringLiteral("/down")));
    }

    std::size_t downloadsAsked() const { return requestsTo("/orvanas/fs/download"); }
};

// Three downloads whose answers never come take every slot; pausing them must stop them and give
// the slots back, so the waiting fourth runs to its end.
TEST_F(DownloadPauseTest, PausedHungDownloadsGiveTheirSlotsToTheNextJob)
{
    device.misbehave(PathPattern::under("/orvanas/fs/download/down/hung"), Misbehaviour::hangUntilStopped());
    std::vector<qint64> hung;
    for (int i = 0; i < 3; ++i) {
        hung.push_back(downloadJob(QStringLiteral("hung/h%1.bin").arg(i), 100));
    }
    const qint64 next = downloadJob(QStringLiteral("next.bin"), 100);

    start(downloads);
    ASSERT_TRUE(runUntil([&] { return downloadsAsked() >= 3; }));
    EXPECT_EQ(job(next).job.rStatus, TaskletStatus::waiting);

    for (const qint64 id : hung) {
        ASSERT_TRUE(await(tasks().pauseJob(id)).ok());
    }

    ASSERT_TRUE(reaches(next, TaskletStatus::complete));
    for (const qint64 id : hung) {
        EXPECT_EQ(job(id).job.rStatus, TaskletStatus::pause);
    }
    EXPECT_EQ(downloadsAsked(), 4u);
}

// Jobs paused at once after they are written race with the service taking them up; every one
// ends paused, none is downloaded, and the slots stay free for a later job.
TEST_F(DownloadPauseTest, AJobPausedWhileBeingTakenUpIsNotDownloaded)
{
    device.misbehave(PathPattern::under("/orvanas/fs/download/down/race"), Misbehaviour::hangUntilStopped());
    start(downloads);
    std::vector<qint64> paused;
    for (int i = 0; i < 12; ++i) {
        const qint64 id = downloadJob(QStringLiteral("race/r%1.bin").arg(i), 100);
        ASSERT_TRUE(await(tasks().pauseJob(id)).ok());
        paused.push_back(id);
    }
    const qint64 later = downloadJob(QStringLiteral("later.bin"), 100);

    ASSERT_TRUE(reaches(later, TaskletStatus::complete));
    for (std::size_t i = 0; i < paused.size(); ++i) {
        EXPECT_EQ(job(paused[i]).job.rStatus, TaskletStatus::pause);
        EXPECT_FALSE(QFileInfo::exists(local.filePath(QStringLiteral("race/r%1.bin").arg(i))));
    }
}

// What the user does to the fourth job while the three before it hold every slot.
struct QueuedStopCase {
    const char* name;
    TaskletStatus expected; // waiting: the job is gone
};

void PrintTo(const QueuedStopCase& c, std::ostream* out)
{
    *out << c.name;
}

class DownloadQueuedStopTable : public DownloadPauseTest, public ::testing::WithParamInterface<QueuedStopCase> { };

// The fourth job is read with the first three and waits for a slot; paused, cancelled or removed
// meanwhile, it is never moved into place, and the slots go on to the next job.
TEST_P(DownloadQueuedStopTable, AJobStoppedWhileWaitingForASlotIsNeverDownloaded)
{
    const QueuedStopCase& c = GetParam();
    const auto gate = std::make_shared<AnswerGate>();
    device.misbehave(PathPattern::under("/orvanas/fs/download/down/held"), Misbehaviour::holdUntilOpened(gate));
    std::vector<qint64> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(downloadJob(QStringLiteral("held/h%1.bin").arg(i), 100));
    }
    const qint64 queued = downloadJob(QStringLiteral("queued.bin"), 100);
    const qint64 after = downloadJob(QStringLiteral("after.bin"), 100);

    start(downloads);
    ASSERT_TRUE(runUntil([&] { return gate->held() >= 3; }));
    EXPECT_EQ(job(queued).job.rStatus, TaskletStatus::waiting);
    switch (c.expected) {
    case TaskletStatus::pause:
        ASSERT_TRUE(await(tasks().pauseJob(queued)).ok());
        break;
    case TaskletStatus::cancel:
        ASSERT_TRUE(await(tasks().cancelJob(queued)).ok());
        break;
    default:
        ASSERT_TRUE(await(tasks().deleteJob({queued})).ok());
        break;
    }
    gate->open();

    for (const qint64 id : held) {
        ASSERT_TRUE(reaches(id, TaskletStatus::complete));
    }
    ASSERT_TRUE(reaches(after, TaskletStatus::complete));
    drainEvents();
    EXPECT_FALSE(QFileInfo::exists(local.filePath(QStringLiteral("queued.bin"))));
    const auto row = await(tasks().getJobById(queued));
    ASSERT_TRUE(row.ok());
    if (c.expected == TaskletStatus::waiting) {
        EXPECT_FALSE(row.value().has_value());
    } else {
        ASSERT_TRUE(row.value().has_value());
        EXPECT_EQ(row.value()->job.rStatus, c.expected);
        EXPECT_TRUE(row.value()->job.errMsg.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Stops, DownloadQueuedStopTable,
    ::testing::Values(QueuedStopCase {"paused", TaskletStatus::pause}, QueuedStopCase {"cancelled", TaskletStatus::cancel},
        QueuedStopCase {"removed", TaskletStatus::waiting}),
    [](const ::testing::TestParamInfo<QueuedStopCase>& param) { return std::string(param.param.name); });

// Three downloads stop part-way (their device keeps the connections open and sends nothing more)
// and are cancelled: each stops where it was, keeps its partial file, and gives its slot back.
TEST_F(DownloadPauseTest, CancelledMidTransferTheDownloadsStopKeepTheirPartsAndFreeTheirSlots)
{
    constexpr qint64 size = 2 << 20;
    // Past the stream's first hand-off to the file (256 KiB).
    constexpr qint64 sentBeforeStalling = 512 * 1024;
    device.misbehave(PathPattern::under("/orvanas/fs/download/down/mid"), Misbehaviour::stallBodyAfter(sentBeforeStalling));
    std::vector<qint64> cancelled;
    for (int i = 0; i < 3; ++i) {
        cancelled.push_back(downloadJob(QStringLiteral("mid/m%1.bin").arg(i), size));
    }
    const qint64 next = downloadJob(QStringLiteral("next.bin"), 100);
    const auto partSize = [this, &cancelled](int i) {
        return QFileInfo(local.filePath(QStringLiteral("mid/m%1.bin.%2.part").arg(i).arg(cancelled[i]))).size();
    };

    start(downloads);
    ASSERT_TRUE(runUntil([&] { return partSize(0) > 0 && partSize(1) > 0 && partSize(2) > 0; }))
        << "every one has bytes on disk, and then waits for more";
    EXPECT_EQ(job(next).job.rStatus, TaskletStatus::waiting);
    std::vector<qint64> sizes;
    for (int i = 0; i < 3; ++i) {
        sizes.push_back(partSize(i));
    }

    for (const qint64 id : cancelled) {
        ASSERT_TRUE(await(tasks().cancelJob(id)).ok());
    }

    ASSERT_TRUE(reaches(next, TaskletStatus::complete)) << "the slots are free again";
    for (int i = 0; i < 3; ++i) {
        const JobDetail row = job(cancelled[i]);
        EXPECT_EQ(row.job.rStatus, TaskletStatus::cancel);
        EXPECT_TRUE(row.job.errMsg.isEmpty());
        EXPECT_GE(partSize(i), sizes[i]) << "the part as far as it got";
        EXPECT_LE(partSize(i), sentBeforeStalling);
        EXPECT_FALSE(QFileInfo::exists(local.filePath(QStringLiteral("mid/m%1.bin").arg(i))));
    }
    EXPECT_EQ(downloadsAsked(), 4u) << "a cancelled download is not asked again";
}

} // namespace
