#include "tests/nas_sdk/download/transfer_service_test_support.h"

#include <QFileInfo>

#include <cstddef>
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
