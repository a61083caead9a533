// Uploads and downloads from the file manager: the rows they write to the transfer queue (a
// real database) and how often, the conflict question, files the device lacks, empty files,
// live photos, names the transfer services refuse, and the folder chooser asked once a batch.
#include "tests/app/file/file_test_support.h"

#include "app/pages/file/file_sdk.h"
#include "app/pages/file/file_transfers.h"
#include "app/pages/file/local_file_chooser.h"
#include "app/pages/file/usb_model.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/task_dao.h"

#include <QTemporaryDir>

namespace {

using namespace file_test;

// The chooser of a user who picks what the test says.
class PickingChooser final : public LocalFileChooser {
public:
    QStringList files;
    std::optional<QString> folder;
    // Counts both kinds of question together, so a test that expects 0 rules out the file picker
    // and the folder picker at once.
    int asked = 0;

    QCoro::Task<QStringList> pickFiles() override
    {
        ++asked;
        co_return files;
    }
    QCoro::Task<std::optional<QString>> pickFolder() override
    {
        ++asked;
        co_return folder;
    }
};

// The database's queue, counting its writes.
class CountingQueue final : public TransferQueue {
public:
    // Calls of enqueue, not requests: a list of five requests raises it by one, which is how the
    // tests tell one batched write from five single ones.
    int writes = 0;
    QCoro::Task<TransferQueueOutcome> enqueue(QList<TransferRequest> requests) override
    {
        // Counted before the real queue is asked, so a write that the database refuses would still
        // show up here.
        ++writes;
        auto writing = inner_->enqueue(std::move(requests));
        const TransferQueueOutcome outcome = co_await std::move(writing);
        co_return outcome;
    }

private:
    std::shared_ptr<TransferQueue> inner_ = TransferQueue::inDatabase();
};

// The columns the tests compare, gathered from the job and its task into one value. The tests fill
// it by position, so a new or moved field has to be matched in rows() and in every expected row;
// the defaulted comparison then takes it in by itself.
struct Row {
    JobAction action;
    QString name;
    qint64 size;
    QString src;
    QString dst;
    bool isFile;
    DuplicateOperation duplication;
    QString uname;
    bool operator==(const Row&) const = default;
};

class FileTransfersTest : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so this check keeps the
        // rest from being built on a half-made fixture.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(local.isValid());
        chooser = std::make_shared<PickingChooser>();
        queue = std::make_shared<CountingQueue>();
        // The SDK and the transfers share one chooser and one queue, so the counts cover work
        // started through either. The disk check reads diskFull when it is called, which lets a
        // test change the flag after SetUp.
        FileSdk::Services services {std::make_shared<UsbModel>(), dialogs, chooser, queue, [this] { return diskFull; }};
        sdk = std::make_unique<FileSdk>(services);
        // The transfers get a bare pointer to the SDK, so the SDK has to outlive them.
        transfers = std::make_unique<FileTransfers>(FileTransfers::Services {dialogs, chooser, queue, sdk.get(), {}});
    }
    void TearDown() override
    {
        // Torn down in the reverse order of building: the transfers go first because they point
        // into the SDK, and both go before the base fixture takes its parts down.
        transfers.reset();
        sdk.reset();
        FileTest::TearDown();
    }

    // Reads the queue back from the database and sorts it by name, so whole lists can be compared
    // whatever order the query returns. The rows of one test need different names, since the sort
    // has no second key to settle a tie.
    std::vector<Row> rows()
    {
        const auto listed = await(database().dao<TaskDao>().getTaskList({}, {}));
        // A fatal assertion can't be used in a function that returns a value, so a failed query is
        // only recorded here and the code goes on to read the value.
        EXPECT_TRUE(listed.ok());
        std::vector<Row> found;
        for (const JobDetail& job : listed.value()) {
            found.push_back(Row {job.task.action, job.job.name, job.job.size, job.task.src, job.task.dst, job.job.isFile,
                job.task.duplication, job.task.uname});
        }
        std::sort(found.begin(), found.end(), [](const Row& a, const Row& b) { return a.name < b.name; });
        return found;
    }
    // Writes a file of exactly this many bytes and returns its full path. The QFile closes as it
    // goes out of scope, so the content is on disk before an upload looks at the size.
    QString localFile(const QString& name, int bytes)
    {
        QFile file(local.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'u'));
        return file.fileName();
    }
    // Answers the conflict question once it shows.
    void answerConflict(bool overwrite)
    {
        // The upload reaches its question only while the event loop runs, so a click before the
        // dialog is open would find nothing to press. If the wait fails, this assertion leaves the
        // helper but not the test that called it.
        ASSERT_TRUE(waitUntil([&] { return isOpen(FileDialogs::normalDialogTag); }));
        clickIn(FileDialogs::normalDialogTag, overwrite ? QStringLiteral("confirm") : QStringLiteral("cancel"));
    }

    QTemporaryDir local;
    std::shared_ptr<PickingChooser> chooser;
    std::shared_ptr<CountingQueue> queue;
    std::unique_ptr<FileSdk> sdk;
    std::unique_ptr<FileTransfers> transfers;
    // The answer of the SDK's disk check; false lets uploads through.
    bool diskFull = false;
};

TEST_F(FileTransfersTest, FiveFilesAreFiveTasksInOneWriteAndOneToast)
{
    for (int index = 0; index < 5; ++index) {
        // The sizes run from 10 to 14 bytes, so a size written to the wrong row would be noticed.
        chooser->files.append(localFile(QStringLiteral("f%1.bin").arg(index), 10 + index));
    }
    // Started rather than awaited: the upload halts at the conflict question, and the test itself
    // has to answer it before the task can finish.
    auto uploading = start(sdk->uploadFile(QStringLiteral("/Backup")));
    // Cancel on this question doesn't call the upload off. It means that existing files are kept,
    // and the rows carry skip.
    answerConflict(false);
    ASSERT_TRUE(waitUntil([&] { return uploading.done(); }));
    EXPECT_EQ(queue->writes, 1);
    const auto written = rows();
    ASSERT_EQ(written.size(), 5U);
    for (int index = 0; index < 5; ++index) {
        // The source is the parent folder and the name stands apart from it, so f0.bin is stored
        // as the temporary folder plus "f0.bin".
        EXPECT_EQ(written[static_cast<std::size_t>(index)],
            (Row {JobAction::upload, QStringLiteral("f%1.bin").arg(index), 10 + index, local.path(), "/Backup", true,
                DuplicateOperation::skip, ""}));
    }
    EXPECT_EQ(toasts, (std::vector<QString> {texts().common().uploadTaskCreatedSuccess()}));
}

TEST_F(FileTransfersTest, AFolderIsOneTaskNamedAfterItFromItsParentWithSizeZero)
{
    // "/Users/a/Photos" splits into the source "/Users/a" and the name "Photos". The test never
    // creates this folder, and the row's size is 0 with isFile false.
    chooser->folder = QStringLiteral("/Users/a/Photos");
    auto uploading = start(sdk->uploadFolder(QStringLiteral("/")));
    answerConflict(true);
    ASSERT_TRUE(waitUntil([&] { return uploading.done(); }));
    EXPECT_EQ(rows(), (std::vector<Row> {{JobAction::upload, "Photos", 0, "/Users/a", "/", false,
                          DuplicateOperation::override, ""}}));
}

TEST_F(FileTransfersTest, ClosingTheQuestionOrAFullDiskQueuesNothing)
{
    chooser->files = {localFile(QStringLiteral("a.bin"), 1)};
    auto closed = start(sdk->uploadFile(QStringLiteral("/")));
    ASSERT_TRUE(waitUntil([&] { return isOpen(FileDialogs::normalDialogTag); }));
    // Closing is the third way out of the question, besides overwrite and skip, and the only one
    // that drops the upload: no row and no toast.
    clickIn(FileDialogs::normalDialogTag, QStringLiteral("close"));
    ASSERT_TRUE(waitUntil([&] { return closed.done(); }));
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(toasts.empty());

    diskFull = true;
    // The first upload has already asked for files, so the count starts again to show that a full
    // disk stops the second before the picker.
    chooser->asked = 0;
    // This one can be awaited, because the upload ends without waiting for an answer; its notice
    // is still open afterwards.
    await(sdk->uploadFile(QStringLiteral("/")));
    EXPECT_EQ(chooser->asked, 0);
    ASSERT_TRUE(isOpen(FileDialogs::normalDialogTag));
    EXPECT_TRUE(rows().empty());
}

TEST_F(FileTransfersTest, DroppedEntriesAskOnceAndQueueInOrder)
{
    const QString file = localFile(QStringLiteral("drop.txt"), 3);
    QDir(local.path()).mkdir(QStringLiteral("dropped"));
    // The third path is never created. It neither stops the two entries before it nor gets a row;
    // it ends in the unsupported type toast.
    auto uploading = start(transfers->upload({file, local.filePath(QStringLiteral("dropped")),
        local.filePath(QStringLiteral("missing"))}, QStringLiteral("/in")));
    answerConflict(true);
    ASSERT_TRUE(waitUntil([&] { return uploading.done(); }));
    // One answer gives both rows the same override. In the sorted list "drop.txt" comes before
    // "dropped", because '.' sorts before 'p'.
    EXPECT_EQ(rows(), (std::vector<Row> {{JobAction::upload, "drop.txt", 3, local.path(), "/in", true, DuplicateOperation::override, ""},
                          {JobAction::upload, "dropped", 0, local.path(), "/in", false, DuplicateOperation::override, ""}}));
    // Here each queued entry has its own success toast, unlike the five picked files, which share
    // one.
    EXPECT_EQ(toasts, (std::vector<QString> {texts().common().uploadTaskCreatedSuccess(),
                          texts().common().uploadTaskCreatedSuccess(), texts().file().unsupportedFileType()}));
}

TEST_F(FileTransfersTest, DownloadRowsOfAFileAnEmptyFileALivePhotoAndAFolder)
{
    put(QStringLiteral("/p/a.jpg"), "12345");
    put(QStringLiteral("/p/empty.txt"), "");
    put(QStringLiteral("/p/live.heic.livp.mov"), "mov");
    makeFolder(QStringLiteral("/p/sub"));
    const QString into = local.path();
    // The item claims 999 bytes but the row has 5, the length of "12345": for a file the size
    // comes from the device, not from the caller.
    await(transfers->download(DownloadItem {QStringLiteral("/p/a.jpg"), true, 999, std::nullopt}, into));
    await(transfers->download(DownloadItem {QStringLiteral("/p/empty.txt"), true, 0, std::nullopt}, into));
    // The item names live.heic with 7 bytes, while the row holds live.heic.livp.mov with 3, the
    // size of "mov". So both the name and the size of a live photo come from the file that lies
    // beside the listed path.
    const SdkFileItem live(Json {{"absolute_path", "/p/live.heic"}, {"is_file", true}, {"has_livp", true}, {"file_size", 7}});
    await(transfers->download(DownloadItem::of(live), into));
    // A folder keeps the size it was given, 42, and its user goes into uname; the items without a
    // user leave that column empty.
    await(transfers->download(DownloadItem {QStringLiteral("/p/sub"), false, 42, QStringLiteral("U1001")}, into));
    EXPECT_EQ(rows(), (std::vector<Row> {{JobAction::download, "a.jpg", 5, "/p", into, true, DuplicateOperation::none, ""},
                          {JobAction::download, "empty.txt", 0, "/p", into, true, DuplicateOperation::none, ""},
                          {JobAction::download, "live.heic.livp.mov", 3, "/p", into, true, DuplicateOperation::none, ""},
                          {JobAction::download, "sub", 42, "/p", into, false, DuplicateOperation::none, "U1001"}}));
    EXPECT_EQ(toasts.size(), 4U);
    // Each call names its destination, so the chooser has no part in it.
    EXPECT_EQ(chooser->asked, 0);
}

TEST_F(FileTransfersTest, AFileTheDeviceLacksIsRefusedAndAMissingAnswerToo)
{
    await(transfers->download(DownloadItem {QStringLiteral("/p/none.jpg"), true, 5, std::nullopt}, local.path()));
    // From here on the device answers file requests with 502. b.jpg does exist, so the second
    // refusal comes from the failed answer and not from a missing file, yet the user reads the
    // same text.
    device.misbehave(PathPattern::under("/orvanas/fs/file"), Misbehaviour::statusAnswer(502, "{}"));
    put(QStringLiteral("/p/b.jpg"), "b");
    await(transfers->download(DownloadItem {QStringLiteral("/p/b.jpg"), true, 1, std::nullopt}, local.path()));
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(toasts, (std::vector<QString> {QStringLiteral("File does not exist"), QStringLiteral("File does not exist")}));
}

TEST_F(FileTransfersTest, ABatchAsksForTheFolderOnceAndWritesOnce)
{
    put(QStringLiteral("/p/1.txt"), "1");
    put(QStringLiteral("/p/2.txt"), "22");
    chooser->folder = local.path();
    // The middle item is missing on the device. It is left out with its own toast, and the other
    // two still go into the queue in a single write.
    await(transfers->downloadBatch({DownloadItem {QStringLiteral("/p/1.txt"), true, 0, std::nullopt},
        DownloadItem {QStringLiteral("/p/gone.txt"), true, 0, std::nullopt},
        DownloadItem {QStringLiteral("/p/2.txt"), true, 0, std::nullopt}}));
    EXPECT_EQ(chooser->asked, 1);
    EXPECT_EQ(queue->writes, 1);
    EXPECT_EQ(rows().size(), 2U);
    EXPECT_EQ(toasts, (std::vector<QString> {QStringLiteral("File does not exist"), texts().common().downloadTaskCreatedSuccess()}));

    // Cleared so that the last comparison sees only the toast of the refused name.
    toasts.clear();
    // The last part of this path is "..", which is refused as a name before anything is queued:
    // the count of rows stays at 2.
    await(transfers->download(DownloadItem {QStringLiteral("/.."), false, 0, std::nullopt}, local.path()));
    EXPECT_EQ(rows().size(), 2U);
    EXPECT_EQ(toasts, (std::vector<QString> {texts().file().cannotContainSpecialCharacters()}));
}

} // namespace
