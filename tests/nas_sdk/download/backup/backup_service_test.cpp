#include "nas_sdk/download/download_manager.h"
#include "nas_sdk/util/worker_context.h"
#include "tests/nas_sdk/download/backup/backup_test_support.h"

#include <QDeadlineTimer>

namespace {

using namespace backup_test;

// The photo backup as the program starts it: the scan on this (the UI) worker, the service on
// a worker of its own.
class BackupServiceTest : public BackupTest {
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        PhotoLibrary::install(library);
        // Nothing goes to the device here: the start-up itself is under test.
        setConfig(0);
    }

    void TearDown() override
    {
        // As in the manager's own test: the service's database connections finish before it ends.
        const QDeadlineTimer settle(std::chrono::milliseconds(500));
        runUntil([&settle] { return settle.hasExpired(); });
        WorkerContext::current().instances().remove<DownloadManager>();
        PhotoLibrary::install(nullptr);
        BackupTest::TearDown();
    }
};

TEST_F(BackupServiceTest, StartUpScansTheLibraryAndReturnsRowsLeftTakenUpOrPausedForAFullDisk)
{
    BackupDao& backups = database().dao<BackupDao>();
    const qint64 running = addRow(QStringLiteral("running.jpg"), 10);
    const qint64 full = addRow(QStringLiteral("full.jpg"), 10);
    ASSERT_TRUE(await(backups.modifyBackupStatus(running)).ok());
    ASSERT_TRUE(await(backups.errorTask(full, TaskError::diskNoSpaceError)).ok());
    addAsset(QStringLiteral("new.jpg"), "new");

    await(DownloadManager::ensureInitialized());
    ASSERT_TRUE(runUntil([&] {
        return statusCode(running) == 0 && statusCode(full) == 0 && rows().size() == 3u;
    }));
    EXPECT_EQ(rowOf(QStringLiteral("full.jpg")).errMsg, QString());
    EXPECT_EQ(rowOf(QStringLiteral("new.jpg")).dst, dcimDir + QStringLiteral("/new.jpg"));
}

} // namespace
