// The task page offscreen against a real database: tabs and their bulk buttons, the folder
// navigator and the location line, the confirmations of cancel and clear, the rows' buttons,
// the pager and the connection bar.
#include "tests/nas_task/task_test_fixture.h"

#include "nas_router/router.h"
#include "nas_core/dialog/toast_layer.h"
#include "nas_task/controller/task_file_opt_sdk.h"
#include "nas_task/controller/task_sdk.h"
#include "nas_task/pages/job_list_model.h"
#include "nas_task/pages/job_locate.h"
#include "nas_task/pages/net_connection_widget.h"
#include "nas_task/pages/task_container.h"
#include "nas_task/pages/task_delete_confirm.h"
#include "nas_task/pages/task_list.h"
#include "nas_task/pages/task_list_footer.h"
#include "nas_task/pages/task_page.h"
#include "nas_task/pages/task_tab_bar.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using network_test::await;
using task_test::valueOf;

class TaskPageTest : public task_test::TaskTest {
protected:
    void SetUp() override
    {
        TaskTest::SetUp();
        controller = TaskSdk::registerIn(registry);
        fileOpt = TaskFileOptSdk::registerIn(registry);
    }

    void TearDown() override
    {
        job_locate::setFolderOpener({});
        page.reset();
        TaskTest::TearDown();
    }

    void openPage()
    {
        page = std::make_unique<TaskPage>(registry, window.get());
        page->navigator()->setAnimationsEnabled(false);
        page->setGeometry(0, 0, 1250, 720);
        page->show();
        drainEvents();
    }

    // Lets the lists load (their rest between loads runs on the manual clock) until `done`.
    template <class Condition>
    bool until(Condition done)
    {
        for (int round = 0; round < 40; ++round) {
            if (QTest::qWaitFor(done, 250)) {
                return true;
            }
            clock.advance(1s);
        }
        return done();
    }

    TaskList* list(int tab) const
    {
        return page->navigator()->findChild<TaskList*>(QStringLiteral("body%1").arg(tab));
    }
    QStringList bulkNames() const
    {
        QStringList names;
        for (const QPushButton* button : page->bulkButtons()) {
            names.append(button->objectName());
        }
        return names;
    }
    QPushButton* bulk(const QString& key) const
    {
        for (QPushButton* button : page->bulkButtons()) {
            if (button->objectName() == key) {
                return button;
            }
        }
        return nullptr;
    }
    // Clicks a row's button as a person would, at its place in the list.
    void clickRowButton(JobListWidget* target, qint64 jobId, task_row_layout::RowButton which, bool subTask)
    {
        const int row = target->model().rowOf(jobId);
        ASSERT_GE(row, 0);
        const QRect rect = target->view()->visualRect(target->model().index(row));
        for (const auto& face : task_row_layout::buttonsOf(target->model().at(row), subTask, rect)) {
            if (face.button == which) {
                QTest::mouseClick(target->view()->viewport(), Qt::LeftButton, {}, face.rect.center());
                return;
            }
        }
        ADD_FAILURE() << "row has no such button";
    }
    TaskletStatus statusOf(qint64 id)
    {
        const auto job = jobOf(id);
        return job ? job->rStatus() : TaskletStatus::waiting;
    }

    std::shared_ptr<TaskSdk> controller;
    std::shared_ptr<TaskFileOptSdk> fileOpt;
    std::unique_ptr<TaskPage> page;
};

TEST_F(TaskPageTest, TabsCarryTheirTitlesAndBulkButtons)
{
    openPage();
    const auto& buttons = page->tabBar()->buttons();
    ASSERT_EQ(buttons.size(), 4U);
    EXPECT_EQ(buttons[0]->title(), QStringLiteral("Upload"));
    EXPECT_EQ(buttons[3]->title(), QStringLiteral("File handling"));
    EXPECT_TRUE(buttons[0]->isSelected());
    EXPECT_EQ(bulkNames(), (QStringList {QStringLiteral("task.allStarted"), QStringLiteral("task.pauseAll"),
                               QStringLiteral("task.cancelAll")}));

    buttons[2]->click();
    EXPECT_EQ(controller->currentIndex.value(), 2);
    EXPECT_TRUE(buttons[2]->isSelected());
    EXPECT_FALSE(buttons[0]->isSelected());
    EXPECT_EQ(bulkNames(), QStringList {QStringLiteral("task.clearAll")});
    EXPECT_EQ(bulk(QStringLiteral("task.clearAll"))->text(), QStringLiteral("Clear all"));
    auto* container = page->navigator()->findChild<TaskContainer*>();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->currentIndex(), 2);

    buttons[3]->click();
    EXPECT_TRUE(bulkNames().isEmpty());
    buttons[1]->click();
    EXPECT_EQ(bulkNames().size(), 3);
    EXPECT_TRUE(page->locationLine()->text().contains(QStringLiteral("Download")));
}

TEST_F(TaskPageTest, ListsShowTheirTasksAndBadges)
{
    createTask(JobAction::upload, QStringLiteral("a.jpg"));
    createTask(JobAction::upload, QStringLiteral("b.jpg"));
    const qint64 finished = createTask(JobAction::download, QStringLiteral("c.jpg"));
    valueOf(await(dao().completeJob(finished)));
    openPage();

    ASSERT_TRUE(until([&] { return list(0)->model().rowCount() == 2 && controller->uploadCount.value() == 2; }));
    EXPECT_EQ(controller->finishedCount.value(), 1);
    EXPECT_EQ(page->tabBar()->buttons()[0]->badge(), 2);
    EXPECT_EQ(page->tabBar()->buttons()[2]->badge(), 1);
    EXPECT_EQ(page->tabBar()->buttons()[3]->badge(), 0);
    EXPECT_FALSE(list(0)->isLoading());
    // One page of rows: the pager shows its single page.
    EXPECT_TRUE(list(0)->footer()->isVisible());

    // A new task reaches the open list through its watched query.
    createTask(JobAction::upload, QStringLiteral("d.jpg"));
    ASSERT_TRUE(until([&] { return list(0)->model().rowCount() == 3; }));
    EXPECT_EQ(list(0)->model().at(0).name(), QStringLiteral("d.jpg"));
}

TEST_F(TaskPageTest, EmptyListHidesThePager)
{
    openPage();
    ASSERT_TRUE(until([&] { return !list(0)->isLoading(); }));
    EXPECT_EQ(list(0)->total(), 0);
    EXPECT_FALSE(list(0)->footer()->isVisible());
    EXPECT_EQ(list(0)->page(), 1);
}

TEST_F(TaskPageTest, RowButtonsPauseResumeAndStopWithConfirmation)
{
    const qint64 job = createTask(JobAction::upload, QStringLiteral("a.jpg"));
    openPage();
    ASSERT_TRUE(until([&] { return list(0)->model().rowCount() == 1; }));

    clickRowButton(list(0), job, task_row_layout::RowButton::startPause, false);
    ASSERT_TRUE(until([&] { return statusOf(job) == TaskletStatus::pause; }));
    ASSERT_TRUE(until([&] { return list(0)->model().at(0).rStatus() == TaskletStatus::pause; }));
    clickRowButton(list(0), job, task_row_layout::RowButton::startPause, false);
    ASSERT_TRUE(until([&] { return statusOf(job) == TaskletStatus::waiting; }));
    ASSERT_TRUE(until([&] { return list(0)->model().at(0).rStatus() == TaskletStatus::waiting; }));

    clickRowButton(list(0), job, task_row_layout::RowButton::remove, false);
    drainEvents();
    ASSERT_TRUE(host->isOpen(QStringLiteral("normalDialog")));
    answerConfirmation(false);
    settle();
    EXPECT_EQ(statusOf(job), TaskletStatus::waiting);
    clickRowButton(list(0), job, task_row_layout::RowButton::remove, false);
    drainEvents();
    answerConfirmation(true);
    ASSERT_TRUE(until([&] { return statusOf(job) == TaskletStatus::cancel; }));
}

TEST_F(TaskPageTest, CancelAllAsksAtTheRootAndNotInsideAFolder)
{
    const qint64 first = createTask(JobAction::upload, QStringLiteral("a.jpg"));
    const qint64 folder = createTask(JobAction::upload, QStringLiteral("album"), false, 0);
    const auto files = expand(folder, {{QStringLiteral("1.jpg"), 10}});
    openPage();

    bulk(QStringLiteral("task.cancelAll"))->click();
    drainEvents();
    ASSERT_TRUE(host->isOpen(QStringLiteral("normalDialog")));
    clickDialog(QStringLiteral("normalDialog"), QStringLiteral("close"));
    settle();
    EXPECT_EQ(statusOf(first), TaskletStatus::waiting);

    page->openFolder(folder, controller->tabs()[0].statuses);
    ASSERT_TRUE(until([&] { return page->openedJobId() == std::optional<qint64>(folder); }));
    bulk(QStringLiteral("task.cancelAll"))->click();
    ASSERT_TRUE(until([&] { return statusOf(files.at(0)) == TaskletStatus::cancel; }));
    EXPECT_FALSE(host->isOpen(QStringLiteral("normalDialog")));
    EXPECT_EQ(statusOf(first), TaskletStatus::waiting);

    page->backToLists();
    ASSERT_TRUE(until([&] { return !page->openedJobId().has_value(); }));
    bulk(QStringLiteral("task.cancelAll"))->click();
    drainEvents();
    answerConfirmation(true);
    ASSERT_TRUE(until([&] { return statusOf(first) == TaskletStatus::cancel; }));
}

TEST_F(TaskPageTest, FolderNavigationAndTheLocationLine)
{
    const qint64 folder = createTask(JobAction::upload, QStringLiteral("album"), false, 0);
    expand(folder, {{QStringLiteral("1.jpg"), 10}, {QStringLiteral("2.jpg"), 20}});
    openPage();
    ASSERT_TRUE(until([&] { return list(0)->model().rowCount() == 1; }));

    // A press on the folder row opens its entries.
    const QRect row = list(0)->view()->visualRect(list(0)->model().index(0));
    QTest::mouseClick(list(0)->view()->viewport(), Qt::LeftButton, {}, row.topLeft() + QPoint(60, 20));
    ASSERT_TRUE(until([&] { return page->openedJobId() == std::optional<qint64>(folder); }));
    EXPECT_EQ(page->navigator()->depth(), 2);
    EXPECT_EQ(page->openedJobPath(), std::optional<QString>(QStringLiteral("/src/album")));
    const QString zwsp = QString(QChar(0x200B));
    EXPECT_TRUE(page->locationLine()->text().contains(QStringLiteral(" / a") + zwsp + QStringLiteral("l")));
    auto* entries = qobject_cast<JobListWidget*>(page->navigator()->currentPage());
    ASSERT_NE(entries, nullptr);
    ASSERT_TRUE(until([&] { return entries->model().rowCount() == 2; }));

    // The tab title in the location line only leads back to the lists.
    page->backToLists();
    ASSERT_TRUE(until([&] { return !page->openedJobId().has_value(); }));
    EXPECT_EQ(controller->currentIndex.value(), 0);
    EXPECT_EQ(page->navigator()->depth(), 1);

    // A tab leaves the folder and selects itself.
    page->openFolder(folder, {});
    ASSERT_TRUE(until([&] { return page->openedJobId().has_value(); }));
    page->tabBar()->buttons()[1]->click();
    ASSERT_TRUE(until([&] { return !page->openedJobId().has_value(); }));
    EXPECT_EQ(page->navigator()->currentName(), QStringLiteral("/"));
    EXPECT_EQ(controller->currentIndex.value(), 1);
}

TEST_F(TaskPageTest, MissingFolderJobShowsAnEmptyNameAndClearDoesNothing)
{
    const qint64 finished = createTask(JobAction::upload, QStringLiteral("done.jpg"));
    valueOf(await(dao().completeJob(finished)));
    openPage();
    page->selectTab(TaskSdk::finishedTab);
    page->openFolder(99999, {});
    ASSERT_TRUE(until([&] { return page->openedJobId() == std::optional<qint64>(99999); }));
    EXPECT_FALSE(page->openedJob().has_value());
    EXPECT_TRUE(page->locationLine()->text().endsWith(QStringLiteral("</a> / ")));
    bulk(QStringLiteral("task.clearAll"))->click();
    drainEvents();
    EXPECT_FALSE(host->isOpen(TaskDeleteConfirm::tag));
    EXPECT_TRUE(jobOf(finished).has_value());
}

TEST_F(TaskPageTest, ClearAllOnTheFinishedTabAsksThenRemovesFinishedTasks)
{
    const qint64 finished = createTask(JobAction::upload, QStringLiteral("done.jpg"));
    valueOf(await(dao().completeJob(finished)));
    const qint64 waiting = createTask(JobAction::upload, QStringLiteral("wait.jpg"));
    openPage();
    page->tabBar()->buttons()[2]->click();
    ASSERT_TRUE(until([&] { return list(2)->model().rowCount() == 1; }));

    bulk(QStringLiteral("task.clearAll"))->click();
    drainEvents();
    ASSERT_TRUE(host->isOpen(TaskDeleteConfirm::tag));
    clickDialog(TaskDeleteConfirm::tag, QStringLiteral("ok"));
    ASSERT_TRUE(until([&] { return !jobOf(finished).has_value(); }));
    EXPECT_TRUE(jobOf(waiting).has_value());
    ASSERT_TRUE(until([&] { return list(2)->model().rowCount() == 0; }));
}

TEST_F(TaskPageTest, FinishedRowDeletesThroughTheDialogAndLocatesItsFolder)
{
    const qint64 download = createTask(JobAction::download, QStringLiteral("c.jpg"));
    valueOf(await(dao().completeJob(download)));
    openPage();
    page->selectTab(TaskSdk::finishedTab);
    ASSERT_TRUE(until([&] { return list(2)->model().rowCount() == 1; }));

    // The download's local folder is missing: the toast says so, nothing is opened.
    QList<QUrl> opened;
    job_locate::setFolderOpener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    clickRowButton(list(2), download, task_row_layout::RowButton::locate, false);
    drainEvents();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_NE(host->toasts()->current(), nullptr);
    EXPECT_EQ(host->toasts()->current()->text(), nas_file_manager::t().file().checkLocalFileExists());

    clickRowButton(list(2), download, task_row_layout::RowButton::remove, false);
    drainEvents();
    ASSERT_TRUE(host->isOpen(TaskDeleteConfirm::tag));
    clickDialog(TaskDeleteConfirm::tag, QStringLiteral("ok"));
    ASSERT_TRUE(until([&] { return !jobOf(download).has_value(); }));
}

TEST_F(TaskPageTest, ConnectionBarShowsOnlyWhileDisconnected)
{
    openPage();
    NetConnectionWidget* bar = page->connectionBar();
    EXPECT_FALSE(bar->isVisible());
    bar->takeStatus(ServerDisconnectType::localToPortal);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->text(), QStringLiteral("The network is not available and is trying to reconnect"));
    bar->takeStatus(ServerDisconnectType::none);
    EXPECT_FALSE(bar->isVisible());
    bar->takeStatus(ServerDisconnectType::localToNas);
    EXPECT_EQ(bar->text(),
        QStringLiteral("Unable to connect to the device, please check if the device is running properly."));
}

TEST(TaskPageLayout, LocatePlaceIsTheFolderOfAFileAndTheFolderItself)
{
    JobDetail file;
    file.task.action = JobAction::upload;
    file.task.dst = QStringLiteral("/photos");
    file.job.isFile = true;
    file.job.name = QStringLiteral("trip/a.jpg");
    EXPECT_EQ(job_locate::placeOf(file), QStringLiteral("/photos/trip"));
    JobDetail folder = file;
    folder.job.isFile = false;
    folder.job.name = QStringLiteral("trip");
    EXPECT_EQ(job_locate::placeOf(folder), QStringLiteral("/photos/trip"));
}

} // namespace
