/*
 * Runs a complete BackupRunner against the fake device and judges it by the stored rows and the
 * files that arrive. A test first prepares assets, rows and the device's script, then calls
 * startRunner(), and from there polls the row's status until the runner has moved it on.
 * BackupStopTest adds a server that never reads, so that an upload is still in flight when the
 * reason under test stops it; the same row must later complete against the real fake device.
 */
#include "nas_sdk/download/service/backup/backup_runner.h"
#include "tests/nas_sdk/download/backup/backup_test_support.h"

#include <ostream>

namespace {

using namespace backup_test;

// These are compared with statusCode(), which reads the column itself, so `waiting` here does not
// cover the states that a BackupData record folds into it.
const qint64 waitingCode = taskletStatusCode(TaskletStatus::waiting);
const qint64 runningCode = taskletStatusCode(TaskletStatus::running);
const qint64 pauseCode = taskletStatusCode(TaskletStatus::pause);
const qint64 completeCode = taskletStatusCode(TaskletStatus::complete);

class BackupRunnerTest : public BackupTest {
protected:
    void TearDown() override
    {
        // The runner has to go while the database and the device still exist. Left to the
        // fixture's destructor, it would outlive BackupTest::TearDown().
        runner.reset();
        BackupTest::TearDown();
    }

    // Called after the rows are in place, so that the runner meets them at its start. The address
    // is handed over directly, which lets a test choose between the fake device and the stalled
    // server.
    void startRunner(const QUrl& uploadStream)
    {
        runner = std::make_unique<BackupRunner>(library);
        runner->uploadManager().onServerAddress(uploadStream);
        ASSERT_TRUE(runUntil([&] { return runner->isStarted(); }));
    }

    // A local file of `size` bytes (sparse) as a picture of the library, with its row.
    qint64 bigAsset(const QString& name, qint64 size)
    {
        // The library entry keeps the one-byte size of this first write; the full length is
        // carried by the row and by the file, which is extended below.
        const PhotoAsset asset = addAsset(name, "x");
        QFile file(asset.file);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.resize(size));
        return addRow(name, size);
    }

    // Idle unless a test calls listen().
    StalledServer stalled;
    std::unique_ptr<BackupRunner> runner;
};

TEST_F(BackupRunnerTest, PhotosAndLivePhotosGoToTheDeviceAndCompleteOnItsWord)
{
    const PhotoAsset photo = addAsset(QStringLiteral("a.jpg"), "hello");
    const PhotoAsset live = addAsset(QStringLiteral("b.jpg"), "live picture", "live video");
    // The asset's id is also its file name, so the default destination of the row is the backup
    // folder plus "a.jpg".
    const qint64 photoRow = addRow(photo.id, photo.size);
    const qint64 liveRow = addRow(live.id, live.size, true);
    startRunner(QUrl(device.uploadStream().url()));
    ASSERT_TRUE(runUntil([&] { return statusCode(photoRow) == completeCode && statusCode(liveRow) == completeCode; }));
    EXPECT_EQ(deviceContent(dcimDir + QStringLiteral("/a.jpg")), QByteArray("hello"));
    EXPECT_EQ(deviceContent(dcimDir + QStringLiteral("/b.jpg")), QByteArray("live picture"));
    // The video of a live photo lands beside its picture, under the picture's full name plus
    // ".livp.mov". It must be there by the time the row reads complete.
    EXPECT_EQ(deviceContent(dcimDir + QStringLiteral("/b.jpg.livp.mov")), QByteArray("live video"));
    EXPECT_EQ(rowOf(photo.id).errMsg, QString());
}

TEST_F(BackupRunnerTest, AnAssetGoneFromTheLibraryPausesItsRow)
{
    // Only a row is added, with no asset behind it, so the runner finds nothing in the library to
    // send.
    const qint64 id = addRow(QStringLiteral("gone.jpg"), 10);
    startRunner(QUrl(device.uploadStream().url()));
    ASSERT_TRUE(runUntil([&] { return statusCode(id) == pauseCode; }));
    EXPECT_EQ(rowOf(QStringLiteral("gone.jpg")).errMsg, QStringLiteral("sourceNotExists"));
}

TEST_F(BackupRunnerTest, FullDiskPausesAreLiftedAtStartAndNothingGoesWhileBackupIsOff)
{
    BackupDao& backups = database().dao<BackupDao>();
    const qint64 full = addRow(QStringLiteral("full.jpg"), 10);
    const qint64 gone = addRow(QStringLiteral("gone.jpg"), 10);
    // Both rows are now paused, with different errors. The start must lift only the one caused by
    // the full disk, since a new start does not bring a missing source back.
    ASSERT_TRUE(await(backups.errorTask(full, TaskError::diskNoSpaceError)).ok());
    ASSERT_TRUE(await(backups.errorTask(gone, TaskError::sourceNotExists)).ok());
    // Switched off before the start, so a lifted row stays at waiting where the test can see it
    // instead of going on to the device.
    setConfig(0);
    startRunner(QUrl(device.uploadStream().url()));
    EXPECT_EQ(statusCode(full), waitingCode);
    EXPECT_EQ(rowOf(QStringLiteral("full.jpg")).errMsg, QString());
    EXPECT_EQ(statusCode(gone), pauseCode);
    EXPECT_EQ(rowOf(QStringLiteral("gone.jpg")).errMsg, QStringLiteral("sourceNotExists"));
    // A pass may still be queued at this point. Without draining first, isRunning() could be false
    // merely because that pass has not begun.
    drainEvents();
    ASSERT_TRUE(runUntil([&] { return !runner->checkTaskExecutor()->isRunning(); }));
    EXPECT_EQ(statusCode(full), waitingCode);
    EXPECT_EQ(existenceChecks(), 0u);
}

TEST_F(BackupRunnerTest, AFullDeviceDiskPausesTheRowsUntilASessionSucceeds)
{
    const PhotoAsset refused = addAsset(QStringLiteral("refused.jpg"), "first");
    const qint64 refusedRow = addRow(refused.id, refused.size);
    UploadStreamScript full;
    // The refusal is keyed by row id, so it hits this row alone. The device's message must end up
    // in the row as "diskNoSpaceError".
    full.refuse[refusedRow] = QStringLiteral("MSG_DISK_WRITE_DISABLE");
    device.uploadStream().setScript(full);
    startRunner(QUrl(device.uploadStream().url()));
    ASSERT_TRUE(runUntil([&] { return statusCode(refusedRow) == pauseCode; }));
    EXPECT_EQ(rowOf(refused.id).errMsg, QStringLiteral("diskNoSpaceError"));

    // The disk has room again (and holds nothing of the refused photo): a new photo goes
    // through, and the paused one follows it.
    QFile::remove(device.rootPath() + dcimDir + QStringLiteral("/refused.jpg"));
    device.uploadStream().setScript(UploadStreamScript {});
    const PhotoAsset next = addAsset(QStringLiteral("next.jpg"), "second");
    // The test never touches the paused row again. Its completion therefore shows that the runner
    // lifted the pause by itself once the new row's session had succeeded.
    const qint64 nextRow = addRow(next.id, next.size);
    ASSERT_TRUE(runUntil([&] { return statusCode(nextRow) == completeCode && statusCode(refusedRow) == completeCode; }));
    EXPECT_EQ(deviceContent(dcimDir + QStringLiteral("/refused.jpg")), QByteArray("first"));
    EXPECT_EQ(rowOf(refused.id).errMsg, QString());
}

TEST_F(BackupRunnerTest, ANameTheDeviceFindsTooLongPausesItsRow)
{
    const PhotoAsset photo = addAsset(QStringLiteral("long.jpg"), "long");
    const qint64 id = addRow(photo.id, photo.size);
    UploadStreamScript script;
    // A refusal of another kind: it pauses the row too, but is stored as "fileNameTooLongError",
    // which the row keeps as its own reason.
    script.refuse[id] = QStringLiteral("MSG_FILENAME_TOO_LONG");
    device.uploadStream().setScript(script);
    startRunner(QUrl(device.uploadStream().url()));
    ASSERT_TRUE(runUntil([&] { return statusCode(id) == pauseCode; }));
    EXPECT_EQ(rowOf(photo.id).errMsg, QStringLiteral("fileNameTooLongError"));
}

// Why backup stops, and how it is allowed again.
enum class StopReason { offline, mobileData, signOut, switchedOff };

// The switch has no default, so a compiler that checks enum switches can point out a new reason
// without a name. The last return serves values outside the enum.
std::string reasonName(const ::testing::TestParamInfo<StopReason>& param)
{
    switch (param.param) {
    case StopReason::offline:
        return "offline";
    case StopReason::mobileData:
        return "mobile_data";
    case StopReason::signOut:
        return "sign_out";
    case StopReason::switchedOff:
        return "switched_off";
    }
    return "unknown";
}

// The reason where the test's name shows its parameter.
void PrintTo(StopReason reason, std::ostream* out)
{
    *out << reasonName(::testing::TestParamInfo<StopReason>(reason, 0));
}

// stop() and allowAgain() form a pair for each reason: what the first takes away, the second must
// give back, or the row never completes. A new reason needs a case in both.
class BackupStopTest : public BackupRunnerTest, public ::testing::WithParamInterface<StopReason> {
protected:
    void stop()
    {
        switch (GetParam()) {
        case StopReason::offline:
        case StopReason::mobileData:
            // SetUp() grants backup without the mobile data switch, so a change to mobile is
            // enough to forbid it. The value is set before the signal, because a listener reads it
            // when the signal arrives.
            connectivity->set(GetParam() == StopReason::offline ? NetworkConnectivity::none : NetworkConnectivity::mobile);
            emit runner->gate().connectivityChanged();
            break;
        case StopReason::signOut:
            ASSERT_TRUE(await(database().userDao().logout()).ok());
            break;
        case StopReason::switchedOff:
            setConfig(0);
            break;
        }
    }

    void allowAgain()
    {
        switch (GetParam()) {
        case StopReason::offline:
            connectivity->set(NetworkConnectivity::wifi);
            emit runner->gate().connectivityChanged();
            break;
        case StopReason::mobileData:
            // The connection stays mobile; backup is allowed again by adding the second switch,
            // not by a return to wifi.
            setConfig(Schema::configBackupOn | Schema::configBackupOnMobileData);
            break;
        case StopReason::signOut: {
            // The same session and serial as in SetUp(), with the backup folder filled in before
            // the login. No setConfig() follows, so backup must already be on in the record that
            // becomes current.
            SdkUserInfo user = userOf(device.options().sessionId, device.options().serial);
            user.dcimDir = dcimDir;
            login(user);
            break;
        }
        case StopReason::switchedOff:
            setConfig(Schema::configBackupOn);
            break;
        }
    }
};

TEST_P(BackupStopTest, TheUploadInProgressStopsAndItsRowWaitsWithoutAnError)
{
    ASSERT_TRUE(stalled.listen());
    // The server takes almost nothing of these 32 MiB, so the bytes back up in the connection and
    // the row stays at running until stop() is called.
    const qint64 id = bigAsset(QStringLiteral("big.jpg"), 32 * MiB);
    startRunner(stalled.url());
    ASSERT_TRUE(runUntil([&] { return statusCode(id) == runningCode; }));

    stop();
    // Both conditions are needed: the row alone could be back at waiting while the executor is
    // still winding up the cancelled upload.
    ASSERT_TRUE(runUntil([&] { return statusCode(id) == waitingCode && !runner->uploadExecutor()->isRunning(); }));
    EXPECT_EQ(rowOf(QStringLiteral("big.jpg")).errMsg, QString());

    // Allowed again, the row is checked and sent.
    runner->uploadManager().onServerAddress(QUrl(device.uploadStream().url()));
    // Must follow the change of address. Once allowed, the runner may take the row up at once, and
    // it would otherwise go to the stalled server again.
    allowAgain();
    ASSERT_TRUE(runUntil([&] { return statusCode(id) == completeCode; }));
    EXPECT_EQ(QFileInfo(device.rootPath() + dcimDir + QStringLiteral("/big.jpg")).size(), 32 * MiB);
    EXPECT_EQ(rowOf(QStringLiteral("big.jpg")).errMsg, QString());
}

INSTANTIATE_TEST_SUITE_P(Reasons, BackupStopTest,
    ::testing::Values(StopReason::offline, StopReason::mobileData, StopReason::signOut, StopReason::switchedOff), reasonName);

} // namespace
