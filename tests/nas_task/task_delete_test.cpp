// Removing transfer records: the question first, then only the rows it was asked for; the
// close icon and "Cancel" change nothing.
#include "tests/nas_task/task_test_fixture.h"

#include "nas_task/pages/task_delete_confirm.h"

namespace {

using network_test::await;

using task_test::valueOf;

// Starts a deletion coroutine, answers the confirmation dialog it opens, and then looks in the
// database for what is left. The answer() helper carries that sequence: the dialog must be open
// before the click, and the coroutine is awaited only afterwards. The tests differ in which jobs
// exist, which deletion is started and which button is pressed.
class TaskDelete : public task_test::TaskTest {
protected:
    // Runs `deletion` while the dialog is answered with the named button.
    void answer(QCoro::Task<> deletion, const QString& button)
    {
        // The coroutine was already started when it was passed in; running the pending events lets
        // its dialog appear before the check.
        drainEvents();
        ASSERT_TRUE(host->isOpen(TaskDeleteConfirm::tag));
        clickDialog(TaskDeleteConfirm::tag, button);
        // Awaited after the click, because the deletion cannot finish while its question is
        // unanswered.
        await(std::move(deletion));
        EXPECT_FALSE(host->isOpen(TaskDeleteConfirm::tag));
    }
};

TEST_F(TaskDelete, ClearAllRemovesOnlyTasksWhoseEveryJobFinished)
{
    const qint64 finished = createTask(JobAction::upload, QStringLiteral("done.jpg"));
    valueOf(await(dao().completeJob(finished)));
    const qint64 folder = createTask(JobAction::upload, QStringLiteral("album"), false, 0);
    const auto files = expand(folder, {{QStringLiteral("1.jpg"), 10}, {QStringLiteral("2.jpg"), 10}});
    // One of the two entries stays unfinished, so the folder does not count as finished and keeps
    // even its completed entry.
    valueOf(await(dao().completeJob(files.at(0))));
    const qint64 waiting = createTask(JobAction::download, QStringLiteral("wait.jpg"));

    answer(deleteAllTask({JobAction::upload, JobAction::download}, {TaskletStatus::cancel, TaskletStatus::complete}),
        QStringLiteral("ok"));

    EXPECT_FALSE(jobOf(finished).has_value());
    EXPECT_TRUE(jobOf(folder).has_value());
    EXPECT_TRUE(jobOf(files.at(0)).has_value());
    EXPECT_TRUE(jobOf(waiting).has_value());
    // The folder with its entries counts as one task and the waiting download as the other.
    EXPECT_EQ(taskCount(), 2);
}

TEST_F(TaskDelete, DeletingAFolderTaskRemovesEverythingInIt)
{
    const qint64 folder = createTask(JobAction::upload, QStringLiteral("album"), false, 0);
    const auto files = expand(folder, {{QStringLiteral("1.jpg"), 10}, {QStringLiteral("2.jpg"), 10}});
    // The whole folder is cancelled first, then its record is deleted; the entries must go with
    // it.
    valueOf(await(dao().cancelJob(folder)));

    answer(deleteTask(*jobOf(folder)), QStringLiteral("ok"));

    EXPECT_FALSE(jobOf(folder).has_value());
    EXPECT_FALSE(jobOf(files.at(1)).has_value());
    EXPECT_EQ(taskCount(), 0);
}

TEST_F(TaskDelete, DeletingOneEntryKeepsTheRestOfTheFolder)
{
    const qint64 folder = createTask(JobAction::download, QStringLiteral("album"), false, 0);
    const auto files = expand(folder, {{QStringLiteral("1.jpg"), 10}, {QStringLiteral("2.jpg"), 10}});
    valueOf(await(dao().completeJob(files.at(0))));

    answer(deleteSubTask(*jobOf(files.at(0))), QStringLiteral("ok"));

    EXPECT_FALSE(jobOf(files.at(0)).has_value());
    EXPECT_TRUE(jobOf(files.at(1)).has_value());
    // The two entries had 20 together; without the deleted one the folder's size is the 10 of
    // 2.jpg.
    EXPECT_EQ(jobOf(folder)->job.size, 10);
}

class TaskDeleteRefused : public TaskDelete, public ::testing::WithParamInterface<const char*> {};

TEST_P(TaskDeleteRefused, ChangesNothing)
{
    const qint64 finished = createTask(JobAction::upload, QStringLiteral("done.jpg"));
    valueOf(await(dao().completeJob(finished)));

    // The same record is put to both questions, single and bulk, with the same refusing button, so
    // its survival at the end covers both paths.
    answer(deleteTask(*jobOf(finished)), QString::fromLatin1(GetParam()));
    answer(deleteAllTask({JobAction::upload}, {TaskletStatus::complete}), QString::fromLatin1(GetParam()));

    EXPECT_TRUE(jobOf(finished).has_value());
}

// The generator names each case after its button, giving ".../close" and ".../cancel" in place of
// an index. Such names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Buttons, TaskDeleteRefused, ::testing::Values("close", "cancel"),
    [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

TEST_F(TaskDelete, DialogShowsItsTexts)
{
    // The coroutine is kept in a variable so that it stays suspended at its question while the
    // dialog's widgets are inspected.
    auto deletion = deleteAllTask({JobAction::upload}, {TaskletStatus::complete});
    drainEvents();
    QWidget* content = host->content(TaskDeleteConfirm::tag);
    ASSERT_NE(content, nullptr);
    QStringList texts;
    for (const auto* label : content->findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Confirm clear?")));
    EXPECT_EQ(content->findChild<QAbstractButton*>(QStringLiteral("ok"))->text(), QStringLiteral("OK"));
    EXPECT_EQ(content->findChild<QAbstractButton*>(QStringLiteral("cancel"))->text(), QStringLiteral("Cancel"));
    // Answering the dialog lets the coroutine run to its end, so the test does not leave it
    // waiting.
    clickDialog(TaskDeleteConfirm::tag, QStringLiteral("close"));
    await(std::move(deletion));
}

} // namespace
