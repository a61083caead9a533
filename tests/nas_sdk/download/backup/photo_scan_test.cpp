/*
 * Feeds an in-memory library to the scan and checks which backup rows it stores. A test puts
 * assets, creates the executor, which starts scanning without a call to run(), waits in settle()
 * and then reads the rows. Later changes of the library or an explicit run() must add only what is
 * new.
 */
#include "nas_sdk/download/service/backup/photo_manager_reload_executor.h"
#include "tests/nas_sdk/download/backup/backup_test_support.h"

namespace {

using namespace backup_test;

class PhotoScanTest : public BackupTest {
protected:
    // Describes an asset without creating a local file, since the scan stores only what the record
    // says. The title is the last part of the id: "Camera/a.jpg" gives "a.jpg".
    PhotoAsset asset(const QString& id, const QString& folder, qint64 size, bool live)
    {
        PhotoAsset made;
        made.id = id;
        made.title = QFileInfo(id).fileName();
        made.relativePath = folder;
        made.size = size;
        made.subtype = live ? PhotoAsset::subtypeLivePhoto : 0;
        return made;
    }

    // Waits twice because the end of one pass can leave events that start another; draining lets
    // that pass begin, and the second wait sees it end.
    void settle(const PhotoManagerReloadExecutor& scan)
    {
        ASSERT_TRUE(runUntil([&] { return !scan.isRunning(); }));
        drainEvents();
        ASSERT_TRUE(runUntil([&] { return !scan.isRunning(); }));
    }
};

TEST_F(PhotoScanTest, RowsGetTheDestinationSizeAndLiveFlagAndASecondScanInsertsNothing)
{
    library->put(asset(QStringLiteral("Camera/a.jpg"), QStringLiteral("/Camera/"), 10, false));
    library->put(asset(QStringLiteral("b.jpg"), QString(), 20, true));
    PhotoManagerReloadExecutor scan(library);
    settle(scan);
    EXPECT_TRUE(library->isNotifying());

    std::vector<BackupData> first = rows();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].assetId, QStringLiteral("Camera/a.jpg"));
    // The folder "/Camera/" loses its leading slash and is joined between the backup folder and
    // the title.
    EXPECT_EQ(first[0].dst, QStringLiteral("/DCIM/U1000/Camera/a.jpg"));
    EXPECT_EQ(first[0].size, 10);
    EXPECT_FALSE(first[0].isLivePhoto);
    EXPECT_EQ(first[1].dst, QStringLiteral("/DCIM/U1000/b.jpg"));
    EXPECT_TRUE(first[1].isLivePhoto);
    EXPECT_EQ(first[1].status, TaskletStatus::waiting);

    // A row the backup moved on stays as it is when the library is scanned again.
    ASSERT_TRUE(await(database().dao<BackupDao>().cancelTask({first[0].id})).ok());
    // Read again after the cancel, so the comparison below fails if the second scan resets the
    // status as well as if it adds a row.
    first = rows();
    scan.run();
    settle(scan);
    EXPECT_EQ(rows(), first);
}

TEST_F(PhotoScanTest, AChangeOfTheLibraryAddsTheNewAsset)
{
    library->put(asset(QStringLiteral("a.jpg"), QString(), 1, false));
    PhotoManagerReloadExecutor scan(library);
    settle(scan);
    ASSERT_EQ(rows().size(), 1u);
    library->put(asset(QStringLiteral("c.jpg"), QString(), 3, false));
    settle(scan);
    // The change may reach the scan only after settle() has returned, so the row count itself is
    // polled.
    ASSERT_TRUE(runUntil([&] { return rows().size() == 2u; }));
    EXPECT_EQ(rows().back().assetId, QStringLiteral("c.jpg"));
}

TEST_F(PhotoScanTest, NobodySignedInOrNoBackupFolderStoresNothing)
{
    library->put(asset(QStringLiteral("a.jpg"), QString(), 1, false));
    {
        // First a signed-in user with an empty backup folder. The block ends this scan before the
        // logout, so the second half starts with a fresh executor.
        SdkUserInfo user = userOf(device.options().sessionId, device.options().serial);
        user.dcimDir.clear();
        ASSERT_TRUE(await(database().userDao().updateUserInfo(user)).ok());
        PhotoManagerReloadExecutor scan(library);
        settle(scan);
        EXPECT_TRUE(rows().empty());
    }
    ASSERT_TRUE(await(database().userDao().logout()).ok());
    PhotoManagerReloadExecutor scan(library);
    settle(scan);
    EXPECT_TRUE(rows().empty());
}

} // namespace
