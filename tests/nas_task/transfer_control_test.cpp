// The user's controls of the transfer queue against a real database: the row buttons of task
// rows and folder entries (the existing-target rule included), the bulk buttons at the root and
// inside a folder task, locating a finished transfer, and removing finished records after the
// removal question (the real dialog on the overlay).
#include "tests/nas_task/task_test_fixture.h"

#include "nas_task/controller/transfer_control.h"
#include "nas_task/pages/task_delete_confirm.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <string>

namespace {

using network_test::await;
using task_rows::RowKind;
using task_test::valueOf;
using transfer_rules::RowButton;
using Outcome = TransferControl::Outcome;

// Drives TransferControl as the pages would and reads the result back from the database. The
// control reaches the outside through its Services, which the fixture fills with recorders for
// questions, folders and toasts, while the removal question is the real dialog on the test window.
// A typical test creates jobs through the dao, runs press, runBulk or a delete call, and checks
// both the returned Outcome and the rows left behind. Calls that open the removal dialog go
// through answerRemoval, since they cannot finish until a button is clicked.
class TransferControlTest : public task_test::TaskTest {
protected:
    // A control whose yes/no question answers `answer` (and counts how often it was asked),
    // whose removal question is the real dialog, and whose openers record what they were given.
    std::unique_ptr<TransferControl> makeControl()
    {
        TransferControl::Services services;
        // This lambda is a coroutine: its parameters are copied into the coroutine, but the
        // captured this stays in the lambda object, which must therefore outlive a running
        // question.
        services.confirm = [this](QString title, QString message) -> QCoro::Task<std::optional<bool>> {
            questions.append(title + QLatin1Char('|') + message);
            // The answer is read when the question is asked, so a test can change it between two
            // presses without building a new control.
            const std::optional<bool> given = answer;
            co_return given;
        };
        services.confirmRemoval = [] { return TaskDeleteConfirm::ask(); };
        services.openDeviceFolder = [this](const QString& path) { devicePlaces.append(path); };
        services.openLocalFolder = [this](const QUrl& folder) {
            localPlaces.append(folder);
            // True reports the folder as opened, so locate can end as located without starting a
            // file manager.
            return true;
        };
        services.toast = [this](const QString& text) { toasts.append(text); };
        return std::make_unique<TransferControl>(std::move(services));
    }

    Outcome press(qint64 id, RowKind kind, RowButton button)
    {
        // The job is read anew for each press, so the control decides on the status the previous
        // press left. The id must belong to an existing row.
        const auto job = jobOf(id);
        EXPECT_TRUE(job.has_value());
        return await(control->press(*job, kind, button));
    }

    // Runs `control` while the removal dialog is answered with the named button.
    Outcome answerRemoval(QCoro::Task<Outcome> removal, const QString& button)
    {
        // The removal is already running when it arrives here, and draining the events lets its
        // dialog open. The click has to come before the await: the other way round the await would
        // wait for an answer nobody gives.
        drainEvents();
        EXPECT_TRUE(host->isOpen(TaskDeleteConfirm::tag));
        clickDialog(TaskDeleteConfirm::tag, button);
        const Outcome outcome = await(std::move(removal));
        EXPECT_FALSE(host->isOpen(TaskDeleteConfirm::tag));
        return outcome;
    }

    TaskletStatus statusOf(qint64 id)
    {
        const auto job = jobOf(id);
        // A missing row also reads as waiting, so tests of removal check jobOf for an empty result
        // instead.
        return job ? job->rStatus() : TaskletStatus::waiting;
    }

    void SetUp() override
    {
        // The base goes first because it creates the window and the dialog host on which the
        // removal question appears.
        TaskTest::SetUp();
        control = makeControl();
    }

    void TearDown() override
    {
        // The control goes before the window and the dialog host that its removal question uses.
        control.reset();
        TaskTest::TearDown();
    }

    std::unique_ptr<TransferControl> control;
    // Yes is the default; false and an empty answer are both expected to decline.
    std::optional<bool> answer = true;
    QStringList questions;
    QStringList devicePlaces;
    QList<QUrl> localPlaces;
    QStringList toasts;
};

TEST_F(TransferControlTest, StartPauseFollowsTheStatus)
{
    const qint64 job = createTask(JobAction::upload, QStringLiteral("a.jpg"));
    // The spy has to exist before the first press, or the paused signal would be missed and the
    // count would be 1.
    QSignalSpy done(control.get(), &TransferControl::done);

    // A new job is waiting, so the first press pauses it. The second finds it paused and returns
    // it to waiting, which is what the started outcome means here.
    EXPECT_EQ(press(job, RowKind::task, RowButton::startPause), Outcome::paused);
    EXPECT_EQ(statusOf(job), TaskletStatus::pause);
    EXPECT_EQ(press(job, RowKind::task, RowButton::startPause), Outcome::started);
    EXPECT_EQ(statusOf(job), TaskletStatus::waiting);

    ASSERT_EQ(done.count(), 2);
    EXPECT_EQ(done.at(0).at(0).value<Outcome>(), Outcome::paused);
    EXPECT_EQ(done.at(1).at(0).value<Outcome>(), Outcome::started);
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(TransferControlTest, AnEntryOnAnExistingTargetRestartsReplacingIt)
{
    const qint64 folder = createTask(JobAction::upload, QStringLiteral("album"), false, 0);
    const auto files = expand(folder, {{QStringLiteral("1.jpg"), 10}, {QStringLiteral("2.jpg"), 10}});
    set(files.at(0), R"("m_status" = 8, "err_msg" = 'targetExists', "duplication" = 2)");
    set(files.at(1), R"("m_status" = 8, "err_msg" = 'diskNoSpaceError', "duplication" = 2)");

    // The two entries differ in their error and otherwise start alike, so the error alone explains
    // why this one changes to override and the other does not.
    EXPECT_EQ(press(files.at(0), RowKind::subTask, RowButton::startPause), Outcome::started);
    const auto replaced = jobOf(files.at(0));
    ASSERT_TRUE(replaced.has_value());
    EXPECT_EQ(replaced->rStatus(), TaskletStatus::waiting);
    EXPECT_EQ(replaced->job.duplication, DuplicateOperation::override);
    // Restarting also clears the stored error; otherwise the row would keep the reason of its
    // earlier pause.
    EXPECT_EQ(replaced->error(), TaskError::none);

    // Any other error pause restarts as it was decided before.
    EXPECT_EQ(press(files.at(1), RowKind::subTask, RowButton::startPause), Outcome::started);
    const auto restarted = jobOf(files.at(1));
    ASSERT_TRUE(restarted.has_value());
    EXPECT_EQ(restarted->rStatus(), TaskletStatus::waiting);
    EXPECT_EQ(restarted->job.duplication, DuplicateOperation::none);
}

TEST_F(TransferControlTest, AnEntryIsSkippedAtOnceATaskOnlyAfterTheQuestion)
{
    const qint64 folder = createTask(JobAction::upload, QStringLiteral("album"), false, 0);
    const auto files = expand(folder, {{QStringLiteral("1.jpg"), 10}});
    set(files.at(0), R"("m_status" = 8, "err_msg" = 'targetExists')");

    // The entry is cancelled without the stop question, which the empty list below confirms.
    EXPECT_EQ(press(files.at(0), RowKind::subTask, RowButton::remove), Outcome::stopped);
    EXPECT_EQ(statusOf(files.at(0)), TaskletStatus::cancel);
    EXPECT_TRUE(questions.isEmpty());

    const qint64 task = createTask(JobAction::download, QStringLiteral("b.jpg"));
    answer = false;
    EXPECT_EQ(press(task, RowKind::task, RowButton::remove), Outcome::declined);
    EXPECT_EQ(statusOf(task), TaskletStatus::waiting);
    // An empty answer must leave the task as untouched as a plain no.
    answer = std::nullopt;
    EXPECT_EQ(press(task, RowKind::task, RowButton::remove), Outcome::declined);
    EXPECT_EQ(statusOf(task), TaskletStatus::waiting);
    answer = true;
    EXPECT_EQ(press(task, RowKind::task, RowButton::remove), Outcome::stopped);
    EXPECT_EQ(statusOf(task), TaskletStatus::cancel);
    const auto& t = nas_file_manager::t().task();
    // Three presses on the task asked three times with the same title and message, whatever the
    // answer was; the entry added none.
    EXPECT_EQ(questions, QStringList(3, t.stopTask() + QLatin1Char('|') + t.confirmStopTask()));
}

TEST_F(TransferControlTest, FinishedRowsGoAfterTheRemovalQuestion)
{
    const qint64 finished = createTask(JobAction::upload, QStringLiteral("done.jpg"));
    valueOf(await(dao().completeJob(finished)));
    const qint64 folder = createTask(JobAction::download, QStringLiteral("album"), false, 0);
    const auto files = expand(folder, {{QStringLiteral("1.jpg"), 10}, {QStringLiteral("2.jpg"), 10}});
    valueOf(await(dao().completeJob(files.at(0))));

    const auto task = jobOf(finished);
    ASSERT_TRUE(task.has_value());
    // The press is handed over without being awaited, because it stays open until the dialog is
    // answered. Cancelling leaves the row unchanged, so the same job can be pressed again for the
    // ok case.
    EXPECT_EQ(answerRemoval(control->press(*task, RowKind::task, RowButton::remove), QStringLiteral("cancel")),
        Outcome::declined);
    EXPECT_TRUE(jobOf(finished).has_value());
    EXPECT_EQ(answerRemoval(control->press(*task, RowKind::task, RowButton::remove), QStringLiteral("ok")),
        Outcome::removed);
    EXPECT_FALSE(jobOf(finished).has_value());

    const auto entry = jobOf(files.at(0));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(answerRemoval(control->press(*entry, RowKind::subTask, RowButton::remove), QStringLiteral("ok")),
        Outcome::removed);
    // Removing an entry takes only its own row; the unfinished sibling stays.
    EXPECT_FALSE(jobOf(files.at(0)).has_value());
    EXPECT_TRUE(jobOf(files.at(1)).has_value());
    // Finished rows use the removal dialog only, so the stop question must not have been asked.
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(TransferControlTest, LocateShowsTheDeviceFolderOrTheLocalOne)
{
    const qint64 upload = createTask(JobAction::upload, QStringLiteral("a.jpg"));
    valueOf(await(dao().completeJob(upload)));
    EXPECT_EQ(press(upload, RowKind::task, RowButton::locate), Outcome::located);
    // For an upload the destination is a folder on the device, so /dst goes to the device opener.
    EXPECT_EQ(devicePlaces, QStringList {QStringLiteral("/dst")});

    // The download's local folder is missing: the toast says so, nothing is opened.
    const qint64 missing = createTask(JobAction::download, QStringLiteral("c.jpg"));
    valueOf(await(dao().completeJob(missing)));
    // For a download the same /dst is a local path, so this step relies on the test machine having
    // no such folder.
    EXPECT_EQ(press(missing, RowKind::task, RowButton::locate), Outcome::notLocated);
    EXPECT_TRUE(localPlaces.isEmpty());
    EXPECT_EQ(toasts, QStringList {nas_file_manager::t().file().checkLocalFileExists()});

    // The folder is deleted when this object goes out of scope, so it has to live until locate has
    // looked for it.
    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    const auto created = await(dao().createTask({TaskCreate(JobAction::download, local.path(),
        DuplicateOperation::override, true, QStringLiteral("d.jpg"), 10, QStringLiteral("/src"), QString())}));
    ASSERT_TRUE(created.ok());
    const auto downloads = valueOf(await(dao().getTaskList({JobAction::download}, {})));
    ASSERT_FALSE(downloads.empty());
    // Two downloads exist by now; taking the first relies on the list putting the newest in front.
    EXPECT_EQ(control->locate(downloads.front()), Outcome::located);
    EXPECT_EQ(localPlaces, QList<QUrl> {QUrl::fromLocalFile(local.path())});
    // Still one toast, the one from the missing folder: a successful locate adds none.
    EXPECT_EQ(toasts.size(), 1);
}

TEST_F(TransferControlTest, BulkButtonsActOnTheTabOrTheOpenFolder)
{
    const qint64 upload = createTask(JobAction::upload, QStringLiteral("a.jpg"));
    const qint64 download = createTask(JobAction::download, QStringLiteral("b.jpg"));
    const qint64 folder = createTask(JobAction::upload, QStringLiteral("album"), false, 0);
    const auto files = expand(folder, {{QStringLiteral("1.jpg"), 10}});
    const TaskSdk tabs;
    const TaskSdk::TaskPage uploads = tabs.tabs()[TaskSdk::uploadTab];

    // Without a folder the action covers the whole tab: the upload and the entry inside the folder
    // task pause, while the download, which belongs to another tab, keeps waiting.
    EXPECT_EQ(await(control->runBulk(TaskBulkAction::pauseAll, uploads, {}, {})), Outcome::paused);
    EXPECT_EQ(statusOf(upload), TaskletStatus::pause);
    EXPECT_EQ(statusOf(files.at(0)), TaskletStatus::pause);
    EXPECT_EQ(statusOf(download), TaskletStatus::waiting);
    // With a folder given, only its entries resume; the upload paused a moment ago stays paused.
    EXPECT_EQ(await(control->runBulk(TaskBulkAction::resumeAll, uploads, folder, jobOf(folder))), Outcome::started);
    EXPECT_EQ(statusOf(files.at(0)), TaskletStatus::waiting);
    EXPECT_EQ(statusOf(upload), TaskletStatus::pause);

    // Inside a folder task "Cancel all" stops the folder without a question.
    EXPECT_EQ(await(control->runBulk(TaskBulkAction::cancelAll, uploads, folder, jobOf(folder))), Outcome::stopped);
    EXPECT_EQ(statusOf(files.at(0)), TaskletStatus::cancel);
    EXPECT_TRUE(questions.isEmpty());

    // At the root it asks first.
    answer = std::nullopt;
    EXPECT_EQ(await(control->runBulk(TaskBulkAction::cancelAll, uploads, {}, {})), Outcome::declined);
    EXPECT_EQ(statusOf(upload), TaskletStatus::pause);
    answer = true;
    // Cancelling at the root also reaches the paused upload, but still not the download.
    EXPECT_EQ(await(control->runBulk(TaskBulkAction::cancelAll, uploads, {}, {})), Outcome::stopped);
    EXPECT_EQ(statusOf(upload), TaskletStatus::cancel);
    EXPECT_EQ(statusOf(download), TaskletStatus::waiting);
    const auto& t = nas_file_manager::t().task();
    // The two root attempts asked once each, the declined one and the confirmed one; cancelling
    // inside the folder added nothing.
    EXPECT_EQ(questions, QStringList(2, t.cancelTask() + QLatin1Char('|') + t.confirmCancelAll()));

    // "Clear all" in a folder task whose row is gone does nothing and asks nothing.
    const TaskSdk::TaskPage finished = tabs.tabs()[TaskSdk::finishedTab];
    EXPECT_EQ(await(control->runBulk(TaskBulkAction::clearAll, finished, 99999, std::nullopt)), Outcome::nothing);
    EXPECT_FALSE(host->isOpen(TaskDeleteConfirm::tag));
}

TEST_F(TransferControlTest, ClearAllInsideAFolderRemovesTheWholeFolderTask)
{
    const qint64 folder = createTask(JobAction::upload, QStringLiteral("album"), false, 0);
    const auto files = expand(folder, {{QStringLiteral("1.jpg"), 10}, {QStringLiteral("2.jpg"), 10}});
    valueOf(await(dao().completeJob(files.at(0))));
    const TaskSdk tabs;

    // Only one of the two entries is finished, yet the whole folder task goes, including the entry
    // still waiting. At the root, clearing would keep such a folder.
    EXPECT_EQ(answerRemoval(control->runBulk(TaskBulkAction::clearAll, tabs.tabs()[TaskSdk::finishedTab], folder,
                                jobOf(folder)),
                  QStringLiteral("ok")),
        Outcome::removed);
    EXPECT_FALSE(jobOf(folder).has_value());
    EXPECT_FALSE(jobOf(files.at(1)).has_value());
    EXPECT_EQ(taskCount(), 0);
}

TEST_F(TransferControlTest, ClearAllRemovesOnlyTasksWhoseEveryJobFinished)
{
    const qint64 finished = createTask(JobAction::upload, QStringLiteral("done.jpg"));
    valueOf(await(dao().completeJob(finished)));
    const qint64 folder = createTask(JobAction::upload, QStringLiteral("album"), false, 0);
    const auto files = expand(folder, {{QStringLiteral("1.jpg"), 10}, {QStringLiteral("2.jpg"), 10}});
    valueOf(await(dao().completeJob(files.at(0))));
    const qint64 waiting = createTask(JobAction::download, QStringLiteral("wait.jpg"));

    // The folder holds one completed and one waiting entry, so it does not qualify and even its
    // completed entry stays. The count of 2 below is the folder and the waiting download.
    EXPECT_EQ(answerRemoval(control->deleteAllTask({JobAction::upload, JobAction::download},
                                {TaskletStatus::cancel, TaskletStatus::complete}),
                  QStringLiteral("ok")),
        Outcome::removed);

    EXPECT_FALSE(jobOf(finished).has_value());
    EXPECT_TRUE(jobOf(folder).has_value());
    EXPECT_TRUE(jobOf(files.at(0)).has_value());
    EXPECT_TRUE(jobOf(waiting).has_value());
    EXPECT_EQ(taskCount(), 2);
}

TEST_F(TransferControlTest, DeletingAFolderTaskRemovesEverythingInIt)
{
    const qint64 folder = createTask(JobAction::upload, QStringLiteral("album"), false, 0);
    const auto files = expand(folder, {{QStringLiteral("1.jpg"), 10}, {QStringLiteral("2.jpg"), 10}});
    valueOf(await(dao().cancelJob(folder)));

    // The temporary job lives until the end of the whole expression, and answerRemoval awaits the
    // removal inside it, so the job outlasts the coroutine that was given it.
    EXPECT_EQ(answerRemoval(control->deleteTask(*jobOf(folder)), QStringLiteral("ok")), Outcome::removed);

    EXPECT_FALSE(jobOf(folder).has_value());
    EXPECT_FALSE(jobOf(files.at(1)).has_value());
    EXPECT_EQ(taskCount(), 0);
}

TEST_F(TransferControlTest, DeletingOneEntryKeepsTheRestOfTheFolder)
{
    const qint64 folder = createTask(JobAction::download, QStringLiteral("album"), false, 0);
    const auto files = expand(folder, {{QStringLiteral("1.jpg"), 10}, {QStringLiteral("2.jpg"), 10}});
    valueOf(await(dao().completeJob(files.at(0))));

    EXPECT_EQ(answerRemoval(control->deleteSubTask(*jobOf(files.at(0))), QStringLiteral("ok")), Outcome::removed);

    EXPECT_FALSE(jobOf(files.at(0)).has_value());
    EXPECT_TRUE(jobOf(files.at(1)).has_value());
    // The folder's size follows its entries: 10 + 10 minus the removed 10 leaves 10.
    EXPECT_EQ(jobOf(folder)->job.size, 10);
}

TEST_F(TransferControlTest, WithoutARemovalQuestionNothingIsRemoved)
{
    const qint64 finished = createTask(JobAction::upload, QStringLiteral("done.jpg"));
    valueOf(await(dao().completeJob(finished)));
    // This control has no services at all. Without a way to ask, deleting must end as declined,
    // not go ahead unconfirmed.
    TransferControl bare({});
    EXPECT_EQ(await(bare.deleteTask(*jobOf(finished))), Outcome::declined);
    EXPECT_FALSE(host->isOpen(TaskDeleteConfirm::tag));
    EXPECT_TRUE(jobOf(finished).has_value());
}

// The fixture already derives from the test base class, so the parameter comes in through the
// interface class alone.
class TaskDeleteRefused : public TransferControlTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TaskDeleteRefused, ChangesNothing)
{
    const qint64 finished = createTask(JobAction::upload, QStringLiteral("done.jpg"));
    valueOf(await(dao().completeJob(finished)));

    // Both ways of deleting are refused with the same button, and the single row must survive
    // both.
    EXPECT_EQ(answerRemoval(control->deleteTask(*jobOf(finished)), QString::fromLatin1(GetParam())), Outcome::declined);
    EXPECT_EQ(answerRemoval(control->deleteAllTask({JobAction::upload}, {TaskletStatus::complete}),
                  QString::fromLatin1(GetParam())),
        Outcome::declined);

    EXPECT_TRUE(jobOf(finished).has_value());
}

// Each value serves twice, as the object name of the button to click and as the test's name
// suffix.
INSTANTIATE_TEST_SUITE_P(Buttons, TaskDeleteRefused, ::testing::Values("close", "cancel"),
    [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

TEST_F(TransferControlTest, RemovalDialogShowsItsTextsInEitherLanguage)
{
    // The task is kept, not awaited, so the dialog stays open while its texts are read. The
    // question appears even though this test created no task.
    auto deletion = control->deleteAllTask({JobAction::upload}, {TaskletStatus::complete});
    drainEvents();
    QWidget* content = host->content(TaskDeleteConfirm::tag);
    ASSERT_NE(content, nullptr);
    // The labels are collected anew on each call, because their texts change with the language.
    const auto labels = [content] {
        QStringList texts;
        for (const auto* label : content->findChildren<QLabel*>()) {
            texts.append(label->text());
        }
        return texts;
    };
    EXPECT_TRUE(labels().contains(QStringLiteral("Confirm clear?")));
    EXPECT_EQ(content->findChild<QAbstractButton*>(QStringLiteral("ok"))->text(), QStringLiteral("OK"));
    EXPECT_EQ(content->findChild<QAbstractButton*>(QStringLiteral("cancel"))->text(), QStringLiteral("Cancel"));

    task_test::setLanguage(true);
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack
    // and the dialog has handled it before the next check.
    QCoreApplication::sendEvent(content, &change);
    EXPECT_TRUE(labels().contains(QStringLiteral("确定要清除吗？")));
    EXPECT_EQ(content->findChild<QAbstractButton*>(QStringLiteral("ok"))->text(), QStringLiteral("确定"));
    EXPECT_EQ(content->findChild<QAbstractButton*>(QStringLiteral("cancel"))->text(), QStringLiteral("取消"));

    // The dialog must be answered and the task awaited, or the pending removal would still be open
    // when the fixture takes the window down.
    clickDialog(TaskDeleteConfirm::tag, QStringLiteral("close"));
    EXPECT_EQ(await(std::move(deletion)), Outcome::declined);
}

} // namespace
