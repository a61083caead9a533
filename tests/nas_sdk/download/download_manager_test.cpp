/*
 * Starts the download manager with a test device and database, and checks that its five services
 * register once and that jobs left running go back to waiting, both at start-up and at logout. The
 * fixture signs in before each test and ends the manager before the base fixture is torn down.
 * Jobs are written straight through the task DAO, and the resets are awaited by polling the engine
 * status.
 */
#include "nas_sdk/database/task_dao.h"
#include "nas_sdk/download/download_manager.h"
#include "nas_sdk/photo_library/memory_photo_library.h"
#include "nas_sdk/util/worker_context.h"


#include <chrono>
#include "nas_sdk/worker/port_registry.h"
#include "tests/nas_sdk/download/upload_stream_test_support.h"

namespace {

using network_test::await;
using upload_test::runUntil;

// The order counts: the start-up test takes the entry at index 1 as the upload service.
const std::vector<QString> serviceNames {
    QStringLiteral("DownloadServiceIsolate"),
    QStringLiteral("UploadServiceIsolate"),
    QStringLiteral("BackupServiceIsolate"),
    QStringLiteral("UploadFolderServiceIsolate"),
    QStringLiteral("DownloadFolderServiceIsolate"),
};

class DownloadManagerTest : public network_test::NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        // The photo backup reads a library of the test's own, not the user's pictures.
        PhotoLibrary::install(std::make_shared<MemoryPhotoLibrary>());
        // A fatal assertion in the base set-up returns from that function only, so this one must
        // ask before it uses the device.
        if (!HasFatalFailure()) {
            login(userOf(device.options().sessionId, device.options().serial));
        }
    }

    void TearDown() override
    {
        // The services end first, while the database still answers; each lets its start-up
        // resets finish on its own worker.
        drainEvents();
        WorkerContext::current().instances().remove<DownloadManager>();
        NetworkTest::TearDown();
        PhotoLibrary::install(nullptr);
    }

    // A task of `action` with its root job, taken up by a service (running) and paused.
    qint64 runningJob(JobAction action, const QString& name)
    {
        TaskDao& tasks = database().dao<TaskDao>();
        // The job is then looked up by action and waiting status, not by an id from its creation,
        // so another waiting job of the same action could be picked in its place.
        const auto created = await(tasks.createTask(
            {TaskCreate(action, QStringLiteral("/dst"), DuplicateOperation::none, true, name, 10, QStringLiteral("/src"))}));
        EXPECT_TRUE(created.ok());
        const auto job = await(tasks.getJob(action, true, {TaskletStatus::waiting}));
        EXPECT_TRUE(job.ok() && job.value().has_value());
        const qint64 id = job.value()->id();
        EXPECT_TRUE(await(tasks.runJob(id)).ok());
        // Paused by the user, so that the services leave it alone after the reset.
        EXPECT_TRUE(await(tasks.pauseJob(id)).ok());
        return id;
    }

    // A failed read or a missing row gives `complete`, which a wait for `waiting` does not accept,
    // so the polling goes on.
    TaskletStatus engineStatus(qint64 id)
    {
        const auto job = await(database().dao<TaskDao>().getJobById(id));
        return job.ok() && job.value() ? job.value()->job.iStatus : TaskletStatus::complete;
    }
};

TEST_F(DownloadManagerTest, StartsTheFiveServicesOnceEach)
{
    await(DownloadManager::ensureInitialized());
    std::vector<SendPort> ports;
    for (const QString& name : serviceNames) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<SendPort> port = PortRegistry::lookup(name);
        ASSERT_TRUE(port.has_value());
        ports.push_back(*port);
    }
    // A second call must leave the services as they are: each name still leads to the port noted
    // after the first.
    await(DownloadManager::ensureInitialized());
    for (std::size_t i = 0; i < serviceNames.size(); ++i) {
        EXPECT_EQ(PortRegistry::lookup(serviceNames[i]), ports[i]) << serviceNames[i].toStdString();
    }
    EXPECT_EQ(DownloadManager::instance().uploadService.sendPort(), ports[1]);
}

TEST_F(DownloadManagerTest, JobsLeftTakenUpGoBackToWaitingAtStartAndAtSignOut)
{
    const qint64 upload = runningJob(JobAction::upload, QStringLiteral("up.bin"));
    const qint64 download = runningJob(JobAction::download, QStringLiteral("down.bin"));
    await(DownloadManager::ensureInitialized());
    ASSERT_TRUE(runUntil([&] { return engineStatus(upload) == TaskletStatus::waiting && engineStatus(download) == TaskletStatus::waiting; }));

    // Both jobs are taken up again so that the logout has something to reset. Otherwise the last
    // wait would pass at once on the status left by the start-up.
    ASSERT_TRUE(await(database().dao<TaskDao>().runJob(upload)).ok());
    ASSERT_TRUE(await(database().dao<TaskDao>().runJob(download)).ok());
    ASSERT_TRUE(await(database().userDao().logout()).ok());
    ASSERT_TRUE(runUntil([&] { return engineStatus(upload) == TaskletStatus::waiting && engineStatus(download) == TaskletStatus::waiting; }));
}

} // namespace
