// Device-side copy, move and delete against the fake device: the following of the device task
// with the progress card and how each way out ends it (finished, failed task, failed request,
// cancel, background), each event once; the outcomes of a move; the clash question and its
// resend; select-all with the device's count and the exclusion of the target; odd answers.
#include "tests/app/file/file_test_support.h"

#include "app/pages/file/file_operations.h"
#include "app/pages/widgets/file_dialogs/dialog_file_item.h"
#include "app/pages/widgets/file_dialogs/dialog_file_opt_widget.h"
#include "app/pages/widgets/file_dialogs/dialog_file_tree_widget.h"
#include "app/pages/widgets/file_dialogs/file_child_choose_view_page.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/error/error_extension.h"

#include <QListView>

#include <QLabel>
#include <QProgressBar>

namespace {

using namespace file_test;

// Holds one FileOperations over the base fixture's dialogs, figures and clock. A test starts an
// operation, waits for detailAnswers to rise, then reads what came of it from the card, the
// figures, the recorded events, the toasts and the device's own files.
class FileOperationsTest : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the lines below would run on a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        operations = std::make_unique<FileOperations>(FileOperations::Services {dialogs, figures, &clock, countingDetail()});
        // Two files in one folder and an empty second folder are the starting point of each test
        // here. The two files are what make the card go from 2 remaining to 1.
        put(QStringLiteral("/a/one.txt"), "1");
        put(QStringLiteral("/a/two.txt"), "22");
        makeFolder(QStringLiteral("/b"));
    }
    void TearDown() override
    {
        // The operations were given a plain pointer to the fixture's clock, so they are destroyed
        // before the base fixture takes its parts down.
        operations.reset();
        FileTest::TearDown();
    }

    // Serves moves as well as copies. The select-all fields keep their defaults, so a test that
    // needs them sets isAllSelect and dir on the result.
    FileOperations::Request copyOf(QStringList paths, QString target)
    {
        FileOperations::Request request;
        request.paths = std::move(paths);
        request.target = std::move(target);
        return request;
    }
    // Gives an empty string both when the card is closed and when it has no label of that name.
    // Comparing with a real text then fails the check instead of following a null pointer.
    QString cardText(const QString& name) const
    {
        QWidget* card = host->content(FileDialogs::progressTag);
        const auto* label = card != nullptr ? card->findChild<QLabel*>(name) : nullptr;
        return label != nullptr ? label->text() : QString();
    }
    // Gives the same answer to each detail request from now on, so the task appears to stand
    // still. A test using it has to end the operation some other way, here with the background
    // button. The handler captures the answer by value because it outlives this call.
    void answerDetailsWith(Json detail)
    {
        device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/task/getTempTaskDetail"),
            [detail](const DeviceRequest&) { return DeviceEnvelope::success(detail); });
    }

    std::unique_ptr<FileOperations> operations;
};

// Follows one copy through its polls: the first answer shows 2 files remaining, the next one,
// after a tick, shows 1 remaining and 50 percent, and the end clears both figures.
TEST_F(FileOperationsTest, CopyShowsItsProgressUntilTheDeviceFinishes)
{
    // The operation goes on while the test body runs, so the card can be inspected between two
    // polls; done() tells when it has ended.
    auto copying = start(operations->fileCopy(copyOf({QStringLiteral("/a/one.txt"), QStringLiteral("/a/two.txt")},
        QStringLiteral("/b"))));
    ASSERT_TRUE(waitUntil([&] { return detailAnswers == 1; }));
    // The answer is counted before its figures need have reached the widgets, so pending events
    // are run before the labels are read.
    drainEvents();
    ASSERT_TRUE(isOpen(FileDialogs::progressTag));
    EXPECT_EQ(cardText(QStringLiteral("title")), QStringLiteral("Copying"));
    EXPECT_EQ(cardText(QStringLiteral("count")), QStringLiteral("Remaining：2files"));
    EXPECT_EQ(cardText(QStringLiteral("cannotStop")), QStringLiteral("Task in progress, cannot stop"));

    tick();
    ASSERT_TRUE(waitUntil([&] { return detailAnswers == 2; }));
    drainEvents();
    EXPECT_EQ(cardText(QStringLiteral("count")), QStringLiteral("Remaining：1files"));
    EXPECT_EQ(figures->progress.value(), 50);
    // One of two files is done, which gives 50. The shared figure and the bar are checked
    // separately, since the bar could lag behind the value it shows.
    EXPECT_EQ(host->content(FileDialogs::progressTag)->findChild<QProgressBar*>(QStringLiteral("progress"))->value(), 50);

    ASSERT_TRUE(runUntil([&] { return copying.done(); }));
    EXPECT_FALSE(isOpen(FileDialogs::progressTag));
    EXPECT_TRUE(toasted(QStringLiteral("Copy successfully")));
    // The whole list is compared, so a missing event, a repeated one or a changed order fails.
    EXPECT_EQ(events->names, (std::vector<std::string> {"FileOperationEvent", "FileCopyEvent"}));
    EXPECT_EQ(events->targets, (std::vector<QString> {"/b"}));
    // The figures outlive a single operation. If they kept the last values, the next card would
    // open with the numbers of this copy.
    EXPECT_EQ(figures->progress.value(), 0);
    EXPECT_EQ(figures->remainingFiles.value(), 0);
    EXPECT_TRUE(exists(QStringLiteral("/b/two.txt")));
    // The source has to survive, which is what tells this copy apart from a move.
    EXPECT_TRUE(exists(QStringLiteral("/a/two.txt")));
}

// Two of these need no step while the copy runs: finished is the plain course, and taskFailed is
// arranged on the device before the copy starts. The other three are brought about after the first
// detail answer.
enum class Ending { finished, taskFailed, requestFailed, cancelled, backgrounded };

// One row of the table: how the copy is brought to its end, and the exact events and toast that
// must follow.
struct EndingCase {
    std::string name;
    Ending ending;
    std::vector<std::string> events;
    QString toast; // "" for none
};

// The fixture already derives from the test base class, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second test base.
class WatcherEndings : public FileOperationsTest, public ::testing::WithParamInterface<EndingCase> {};

// Each case first waits for one good detail answer, so the card is open and the operation is
// polling when its way out is taken.
TEST_P(WatcherEndings, EachWayOutClosesTheCardAndFiresItsEventsOnce)
{
    const EndingCase& wanted = GetParam();
    if (wanted.ending == Ending::taskFailed) {
        // The failure applies to the next task, so it is set before the copy starts. The lock
        // lives only in this block and is released before the device has to work on the copy.
        const auto held = device.storage().lock();
        device.storage().tasks().failNextTask("The disk went away");
    }
    auto copying = start(operations->fileCopy(copyOf({QStringLiteral("/a/one.txt"), QStringLiteral("/a/two.txt")},
        QStringLiteral("/b"))));
    ASSERT_TRUE(waitUntil([&] { return detailAnswers == 1; }));
    drainEvents();
    switch (wanted.ending) {
    case Ending::requestFailed:
        // Set after one good answer, so it is a later poll that fails. The status is still 200 and
        // the failure sits in the envelope, which means the operation must read the body to notice
        // it.
        device.misbehave(PathPattern::exact("/orvanas/task/getTempTaskDetail"),
            Misbehaviour::statusAnswer(200, DeviceEnvelope::text(DeviceEnvelope::make(false, "MSG_SERVER_ERROR", {}))));
        break;
    case Ending::cancelled:
        clickIn(FileDialogs::progressTag, QStringLiteral("cancel"));
        // Shows that the button reached the device. The card is looked at only after that, while
        // the operation has yet to end.
        ASSERT_TRUE(waitUntil([&] { return requestsTo("/task/cancelTempTask") == 1; }));
        drainEvents();
        EXPECT_TRUE(isOpen(FileDialogs::progressTag)); // the operation closes it, not the button
        break;
    case Ending::backgrounded:
        clickIn(FileDialogs::progressTag, QStringLiteral("background"));
        // Unlike cancel, this button closes the card at once. It also sets stopWatching, and the
        // operation itself ends later, in the runUntil below.
        EXPECT_FALSE(isOpen(FileDialogs::progressTag));
        EXPECT_TRUE(figures->stopWatching);
        break;
    case Ending::finished:
    case Ending::taskFailed:
        break;
    }
    ASSERT_TRUE(runUntil([&] { return copying.done(); }));
    EXPECT_FALSE(isOpen(FileDialogs::progressTag));
    // FileOperationEvent comes only with the finished and the backgrounded copy, while
    // FileCopyEvent is expected once from each of the five endings.
    EXPECT_EQ(events->names, wanted.events);
    if (wanted.toast.isEmpty()) {
        // The message after an expectation is evaluated only when it fails, so front() is not
        // reached on an empty list.
        EXPECT_TRUE(toasts.empty()) << toasts.front().toStdString();
    } else {
        // A leading '@' marks an error code instead of a text: "@MSG_SERVER_ERROR" loses its first
        // character and getErrorCode gives the text expected for MSG_SERVER_ERROR.
        const QString expected = wanted.toast.startsWith(QLatin1Char('@')) ? ErrorExtension::getErrorCode(wanted.toast.mid(1))
                                                                            : wanted.toast;
        EXPECT_EQ(toasts, (std::vector<QString> {expected}));
    }
}

// The last argument turns each row's name into part of the test's name, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, WatcherEndings,
    ::testing::Values(EndingCase {"Finished", Ending::finished, {"FileOperationEvent", "FileCopyEvent"}, "Copy successfully"},
        EndingCase {"TaskStatusFalse", Ending::taskFailed, {"FileCopyEvent"}, "The disk went away"},
        EndingCase {"FailedRequest", Ending::requestFailed, {"FileCopyEvent"}, "@MSG_SERVER_ERROR"},
        EndingCase {"Cancelled", Ending::cancelled, {"FileCopyEvent"}, ""},
        EndingCase {"Backgrounded", Ending::backgrounded, {"FileOperationEvent", "FileCopyEvent"}, ""}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

// The last two end before any task exists, one by a refusal and one because no folder is chosen.
// The first three reach a task on the device.
enum class MoveWay { finished, taskFailed, backgrounded, refused, noTarget };

// Keeps the answer of fileMove apart from what happened to the file, because the two differ for a
// backgrounded move: the call gives false, yet the file arrives in /b.
struct MoveCase {
    std::string name;
    MoveWay way;
    bool result;
    bool moved;
};

class MoveOutcomes : public FileOperationsTest, public ::testing::WithParamInterface<MoveCase> {};

// Runs the same one-file move in five ways and checks the returned value, the success toast, the
// file and the event against the row.
TEST_P(MoveOutcomes, OnlyAFinishedMoveIsASuccess)
{
    const MoveCase& wanted = GetParam();
    FileOperations::Request request = copyOf({QStringLiteral("/a/one.txt")}, QStringLiteral("/b"));
    if (wanted.way == MoveWay::taskFailed) {
        const auto held = device.storage().lock();
        device.storage().tasks().failNextTask("No room");
    } else if (wanted.way == MoveWay::refused) {
        // /a already holds /a/one.txt, so source folder and target are the same.
        request.target = QStringLiteral("/a");
    } else if (wanted.way == MoveWay::noTarget) {
        // With no target in the request, fileMove has to ask for one, which opens the folder tree.
        request.target.reset();
    }
    auto moving = start(operations->fileMove(request));
    if (wanted.way == MoveWay::noTarget) {
        ASSERT_TRUE(waitUntil([&] { return isOpen(FileDialogs::fileTreeTag); }));
        auto* tree = qobject_cast<DialogFileTreeWidget*>(host->content(FileDialogs::fileTreeTag));
        // The tree is closed only after its first listing has arrived, so the case does not depend
        // on how quickly the device answers.
        ASSERT_TRUE(waitUntil([&] { return !tree->currentPage()->isLoading(); }));
        clickIn(FileDialogs::fileTreeTag, QStringLiteral("close"));
    } else if (wanted.way == MoveWay::backgrounded) {
        // The background button sits on the progress card, so the click has to wait until the task
        // is being followed.
        ASSERT_TRUE(waitUntil([&] { return detailAnswers == 1; }));
        drainEvents();
        clickIn(FileDialogs::progressTag, QStringLiteral("background"));
    }
    ASSERT_TRUE(runUntil([&] { return moving.done(); }));
    // The check of /b/one.txt below needs the final state; without this wait it would depend on
    // how far the task had got.
    settleDevice(); // a backgrounded task goes on on the device
    EXPECT_EQ(moving.value(), wanted.result);
    EXPECT_EQ(toasted(QStringLiteral("Move successful")), wanted.way == MoveWay::finished);
    EXPECT_EQ(exists(QStringLiteral("/b/one.txt")), wanted.moved);
    // A followed move fires its event once even if the task failed or went to the background. A
    // move that got no task fires none.
    const bool followed = wanted.way != MoveWay::refused && wanted.way != MoveWay::noTarget;
    EXPECT_EQ(events->count("FileMoveEvent"), followed ? 1 : 0);
    if (wanted.way == MoveWay::refused) {
        EXPECT_TRUE(toasted(QStringLiteral("Cannot select the same directory to move")));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MoveOutcomes,
    ::testing::Values(MoveCase {"Finished", MoveWay::finished, true, true},
        MoveCase {"TaskFailed", MoveWay::taskFailed, false, false},
        MoveCase {"Backgrounded", MoveWay::backgrounded, false, true},
        MoveCase {"SameFolderRefused", MoveWay::refused, false, false},
        MoveCase {"NoTargetChosen", MoveWay::noTarget, false, false}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

// Goes the whole way round: no target, so the tree asks for one; then the clash question; then a
// second request that differs from the first by the answer.
TEST_F(FileOperationsTest, AClashAsksOnceAndSendsTheSameRequestWithTheAnswer)
{
    // Only one of the two files has a namesake in /b. Hence the question speaks of 2 operated and
    // 1 clash, and skipping leaves one file to be moved.
    put(QStringLiteral("/b/one.txt"), "old");
    FileOperations::Request request;
    request.paths = {QStringLiteral("/a/one.txt"), QStringLiteral("/a/two.txt")};
    auto moving = start(operations->fileMove(request));
    ASSERT_TRUE(waitUntil([&] { return isOpen(FileDialogs::fileTreeTag); }));
    auto* tree = qobject_cast<DialogFileTreeWidget*>(host->content(FileDialogs::fileTreeTag));
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(waitUntil([&] { return tree->currentPage() != nullptr && !tree->currentPage()->isLoading(); }));
    const FolderRowModel& rows = tree->currentPage()->rows();
    const int row = rows.rowOf(QStringLiteral("/b"));
    ASSERT_GE(row, 0);
    // Emits the list's own signal in place of a mouse click, so the row need not be laid out or
    // visible.
    tree->currentPage()->list()->clicked(rows.index(row));
    // Opening /b puts a second page on the tree. Confirming before it is there could send the
    // starting folder as the target.
    ASSERT_TRUE(waitUntil([&] { return tree->pages().size() == 2 && !tree->currentPage()->isLoading(); }));
    clickIn(FileDialogs::fileTreeTag, QStringLiteral("ok"));

    ASSERT_TRUE(waitUntil([&] { return isOpen(FileDialogs::duplicationTag); }));
    QWidget* question = host->content(FileDialogs::duplicationTag);
    EXPECT_EQ(question->findChild<QLabel*>(QStringLiteral("operated"))->text(), QStringLiteral("2 folder is being operated"));
    EXPECT_EQ(question->findChild<QLabel*>(QStringLiteral("clashes"))->text(),
        QStringLiteral("1 file with the same name in the destination. Replace it?"));
    host->topLayer()->clickBackdrop();
    EXPECT_TRUE(isOpen(FileDialogs::duplicationTag)); // a click beside it does nothing
    clickIn(FileDialogs::duplicationTag, QStringLiteral("skip"));

    ASSERT_TRUE(runUntil([&] { return moving.done(); }));
    EXPECT_TRUE(moving.value());
    // The first request carries no duplication_op and brings up the question. The second repeats
    // the same pathL with SKIP added, and the tree is not asked again.
    const auto sent = bodiesTo("/fs/mv");
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_FALSE(sent[0].contains("duplication_op"));
    EXPECT_EQ(sent[1]["duplication_op"], "SKIP");
    EXPECT_EQ(sent[1]["pathL"], sent[0]["pathL"]);
    EXPECT_EQ(sent[1]["dst_dir"], "/b");
    EXPECT_FALSE(isOpen(FileDialogs::fileTreeTag));
    EXPECT_TRUE(exists(QStringLiteral("/a/one.txt")));  // skipped
    EXPECT_FALSE(exists(QStringLiteral("/a/two.txt"))); // moved
}

// In select-all mode the count comes from the folder and not from paths: five files less the one
// excluded gives 4, although the request lists only two.
TEST_F(FileOperationsTest, SelectAllDeleteConfirmsWhatTheDeviceCounts)
{
    for (int index = 0; index < 5; ++index) {
        put(QStringLiteral("/s/f%1.txt").arg(index));
    }
    FileOperations::RemoveRequest request;
    request.paths = {QStringLiteral("/s/f0.txt"), QStringLiteral("/s/f2.txt")}; // what happens to be loaded
    request.needConfirm = true;
    request.isAllSelect = true;
    request.excludeList = {QStringLiteral("f1.txt")};
    request.dir = QStringLiteral("/s");

    // The same request is declined first and then accepted, so the checks in between show that
    // declining sends no delete and fires no event.
    auto declined = start(operations->fileRemove(request));
    ASSERT_TRUE(waitUntil([&] { return isOpen(FileDialogs::normalDialogTag); }));
    QWidget* question = host->content(FileDialogs::normalDialogTag);
    EXPECT_EQ(question->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Confirm deleting 4 item?"));
    EXPECT_EQ(question->findChild<QLabel*>(QStringLiteral("content"))->text(),
        QStringLiteral("Please delete it carefully and find it in the recycle bin within 90 days"));
    clickIn(FileDialogs::normalDialogTag, QStringLiteral("close"));
    ASSERT_TRUE(waitUntil([&] { return declined.done(); }));
    EXPECT_EQ(requestsTo("/fs/handleDirWithExclude"), 0U);
    EXPECT_TRUE(events->names.empty());

    auto removing = start(operations->fileRemove(request));
    ASSERT_TRUE(waitUntil([&] { return isOpen(FileDialogs::normalDialogTag); }));
    clickIn(FileDialogs::normalDialogTag, QStringLiteral("confirm"));
    ASSERT_TRUE(runUntil([&] { return removing.done(); }));
    const auto sent = bodiesTo("/fs/handleDirWithExclude");
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0]["action"], "del");
    EXPECT_EQ(sent[0]["dir"], "/s");
    EXPECT_EQ(sent[0]["excludeL"], Json::array({"f1.txt"}));
    // A delete has no target, and the body says so with an explicit null. The const operator[] of
    // nlohmann's JSON requires the key to exist, so dst_dir must be present for this check to be
    // valid.
    EXPECT_TRUE(sent[0]["dst_dir"].is_null());
    // The excluded file stays, while f4 goes although it was not among the request's paths.
    EXPECT_TRUE(exists(QStringLiteral("/s/f1.txt")));
    EXPECT_FALSE(exists(QStringLiteral("/s/f4.txt")));
    EXPECT_TRUE(toasted(QStringLiteral("Delete successful")));
    EXPECT_EQ(events->names, (std::vector<std::string> {"FileOperationEvent", "FileRemoveEvent"}));
}

// Leaves dir unset, so there is no folder to act on. The user gets one toast and the device no
// request.
TEST_F(FileOperationsTest, SelectAllWithoutItsFolderDeletesNothing)
{
    FileOperations::RemoveRequest request;
    request.isAllSelect = true;
    await(operations->fileRemove(request));
    EXPECT_EQ(requestsTo("/fs/handleDirWithExclude"), 0U);
    EXPECT_EQ(toasts.size(), 1U);
}

// The target /a/x is itself an entry of the selected folder /a. Left in, it would be copied into
// itself as /a/x/x, so its name relative to dir, "x", has to appear in the exclude list.
TEST_F(FileOperationsTest, ASelectAllCopyBelowItselfLeavesTheTargetOut)
{
    makeFolder(QStringLiteral("/a/x"));
    FileOperations::Request request = copyOf({}, QStringLiteral("/a/x"));
    request.isAllSelect = true;
    request.dir = QStringLiteral("/a");
    auto copying = start(operations->fileCopy(request));
    ASSERT_TRUE(runUntil([&] { return copying.done(); }));
    const auto sent = bodiesTo("/fs/handleDirWithExclude");
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0]["excludeL"], Json::array({"x"}));
    EXPECT_TRUE(exists(QStringLiteral("/a/x/one.txt")));
    EXPECT_FALSE(exists(QStringLiteral("/a/x/x")));
}

// The device reports success but gives an empty task id. There is nothing to follow, so no detail
// request may go out, and the card has to close without any event.
TEST_F(FileOperationsTest, AnAnswerWithoutTaskIdClosesTheCardWithTheError)
{
    device.addRoute(HttpMethod::post, PathPattern::exact("/orvanas/fs/cp"),
        [](const DeviceRequest&) { return DeviceEnvelope::success(Json {{"task_id", ""}}); });
    await(operations->fileCopy(copyOf({QStringLiteral("/a/one.txt")}, QStringLiteral("/b"))));
    EXPECT_FALSE(isOpen(FileDialogs::progressTag));
    EXPECT_EQ(toasts.size(), 1U);
    EXPECT_TRUE(events->names.empty());
    EXPECT_EQ(requestsTo("/task/getTempTaskDetail"), 0U);
}

// The warning is still open once the awaited copy has ended, so the operation does not wait for
// the user to dismiss it.
TEST_F(FileOperationsTest, AFullDiskRefusesTheCopyWithAWarning)
{
    device.storage().setWritesRefused(true);
    await(operations->fileCopy(copyOf({QStringLiteral("/a/one.txt")}, QStringLiteral("/b"))));
    ASSERT_TRUE(isOpen(FileDialogs::normalDialogTag));
    EXPECT_EQ(host->content(FileDialogs::normalDialogTag)->findChild<QLabel*>(QStringLiteral("content"))->text(),
        QStringLiteral("Disk is full, please replace the hard disk or free up space before proceeding."));
}

// Each figure is bad in its own way: progress 150 is cut to 100, 3 total less 9 finished would be
// -6 and becomes 0, and a rate that is text counts as 0.0.
TEST_F(FileOperationsTest, OddFiguresAreKeptInRangeAndTheBackgroundButtonEndsATaskThatNeverFinishes)
{
    answerDetailsWith(Json {{"status", true}, {"action", "Copying"}, {"progress", 150}, {"total_num", 3},
        {"finish_num", 9}, {"byteRateKilo", "fast"}, {"bNeedCancel", false}});
    auto copying = start(operations->fileCopy(copyOf({QStringLiteral("/a/one.txt")}, QStringLiteral("/b"))));
    ASSERT_TRUE(waitUntil([&] { return detailAnswers == 1; }));
    drainEvents();
    EXPECT_EQ(figures->progress.value(), 100);
    EXPECT_EQ(figures->remainingFiles.value(), 0);
    EXPECT_EQ(figures->rate.value(), 0.0);
    // Progress already stands at 100 and no files remain, yet each tick must bring another poll.
    // Those figures alone do not end the operation. The count is read before the tick so that a
    // quick answer is not missed.
    for (int cycle = 0; cycle < 5; ++cycle) {
        const int before = detailAnswers;
        tick();
        ASSERT_TRUE(waitUntil([&] { return detailAnswers > before; }));
    }
    EXPECT_FALSE(copying.done());
    clickIn(FileDialogs::progressTag, QStringLiteral("background"));
    ASSERT_TRUE(runUntil([&] { return copying.done(); }));
    EXPECT_EQ(events->count("FileCopyEvent"), 1);
}

// A move counts upwards: with 3 of 10 finished the card says 3 complete, where a copy would show
// what remains. The rate 2048.0 goes to formatBytes unchanged, with no factor of 1024 for the Kilo
// in its name.
TEST_F(FileOperationsTest, AMoveShowsTheFilesDoneAndTheRateAsBytes)
{
    answerDetailsWith(Json {{"status", true}, {"action", "Moving"}, {"progress", 30}, {"total_num", 10},
        {"finish_num", 3}, {"byteRateKilo", 2048.0}, {"bNeedCancel", false}});
    auto moving = start(operations->fileMove(copyOf({QStringLiteral("/a/one.txt")}, QStringLiteral("/b"))));
    ASSERT_TRUE(waitUntil([&] { return detailAnswers == 1; }));
    drainEvents();
    EXPECT_EQ(cardText(QStringLiteral("title")), QStringLiteral("Moving"));
    EXPECT_EQ(cardText(QStringLiteral("count")), QStringLiteral("Complete：3files"));
    EXPECT_EQ(cardText(QStringLiteral("rate")), TaskFileOptSdk::formatBytes(2048.0));
    // The fixed detail answer would keep the move running, so the button is what ends it, and a
    // backgrounded move returns false.
    clickIn(FileDialogs::progressTag, QStringLiteral("background"));
    ASSERT_TRUE(runUntil([&] { return moving.done(); }));
    EXPECT_FALSE(moving.value());
}

} // namespace
