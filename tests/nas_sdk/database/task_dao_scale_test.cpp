#include "task_dao_test_support.h"

#include <string>
#include <vector>

namespace {

using namespace task_dao_test;

// The sums come out the same at any size, so the test builds 2,000 files in 10 folders: 20,000
// took most of two seconds under the sanitizers, and neither size crosses the parameter limit
// of a statement. bench/job_tree_bench runs 100,000 files and prints the times.
constexpr int folderCount = 10;
constexpr int filesPerFolder = 200;
constexpr qint64 fileCount = qint64 {folderCount} * filesPerFolder;

// A download of 2,000 files in 10 folders, expanded as the folder download service does: the
// root, then each folder with its files. Checks results only.
TEST_F(TaskDaoTest, ALargeTreeKeepsItsSumsThroughProgressControlsAndDelete)
{
    const qint64 root = createTask(JobAction::download, QStringLiteral("Big"), false, 0);
    std::vector<Entry> folderEntries;
    for (int part = 0; part < folderCount; ++part) {
        folderEntries.push_back({QStringLiteral("Big/%1").arg(part), false, 0});
    }
    const std::vector<qint64> folders = expand(root, folderEntries);
    qint64 totalSize = 0;
    std::vector<qint64> files;
    for (int part = 0; part < folderCount; ++part) {
        std::vector<Entry> entries;
        for (int index = 0; index < filesPerFolder; ++index) {
            const qint64 size = 1 + (part * filesPerFolder + index) % 97;
            entries.push_back({QStringLiteral("Big/%1/f%2").arg(part).arg(index), true, size});
            totalSize += size;
        }
        const auto ids = expand(folders[static_cast<std::size_t>(part)], entries);
        files.insert(files.end(), ids.begin(), ids.end());
    }
    ASSERT_EQ(static_cast<qint64>(files.size()), fileCount);
    EXPECT_EQ(job(root).size, totalSize);
    EXPECT_EQ(count(R"(FROM "job_reference")"), folderCount + 2 * fileCount);

    // Progress of 1,000 running files spread over every folder: the first report goes out at
    // once, the other 999 together in the next second's write.
    const std::size_t step = files.size() / 1000;
    for (std::size_t index = 0; index < 1000; ++index) {
        dao().updateJobProgress({files[index * step], 1, 1, 1});
    }
    settle();
    clock.advance(std::chrono::seconds(1));
    settle();
    EXPECT_EQ(job(root).done, 1000);
    EXPECT_EQ(job(root).speed, 999);
    EXPECT_EQ(job(folders[0]).done, 1000 / folderCount);
    qint64 folderDoneSum = 0;
    for (const qint64 id : folders) {
        folderDoneSum += job(id).done;
    }
    EXPECT_EQ(folderDoneSum, 1000);

    EXPECT_EQ(valueOf(await(dao().pauseJob(root))), 1 + folderCount + fileCount);
    auto tasks = valueOf(await(dao().getTaskList({JobAction::download}, {})));
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].rStatus(), TaskletStatus::pause);
    EXPECT_EQ(valueOf(await(dao().startJob(root))), 1 + folderCount + fileCount);
    EXPECT_EQ(valueOf(await(dao().getTaskList({}, {})))[0].rStatus(), TaskletStatus::waiting);
    EXPECT_EQ(valueOf(await(dao().getSubTasksByJobId(root, 20, 0, {}))).size(), 20u);
    EXPECT_EQ(valueOf(await(dao().getSubTasksCountByJobId(root, {}))), folderCount + fileCount);

    const qint64 folderSize = job(folders[1]).size;
    const qint64 folderDone = job(folders[1]).done;
    expectOk(await(dao().deleteJob({folders[1]})));
    EXPECT_EQ(job(root).size, totalSize - folderSize);
    EXPECT_EQ(job(root).done, 1000 - folderDone);

    expectOk(await(dao().deleteJob({root})));
    EXPECT_EQ(count(R"(FROM "job")"), 0);
    EXPECT_EQ(count(R"(FROM "job_reference")"), 0);
    EXPECT_EQ(count(R"(FROM "task")"), 0);
}

} // namespace
