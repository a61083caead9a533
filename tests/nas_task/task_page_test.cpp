// The task page offscreen against a real database: tabs and their bulk buttons, the folder
// navigator and the location line, the confirmations of cancel and clear, the rows' buttons,
// the pager, the connection bar, and the page's texts after a live language switch.
#include "tests/nas_task/task_test_fixture.h"

#include "nas_core/dialog/toast_layer.h"
#include "nas_core/style/text_styles.h"
#include "nas_router/router.h"
#include "nas_task/controller/job_list_model.h"
#include "nas_task/controller/task_file_opt_sdk.h"
#include "nas_task/controller/task_sdk.h"
#include "nas_task/pages/location_line.h"
#include "nas_task/pages/net_connection_widget.h"
#include "nas_task/pages/sub_task_list.h"
#include "nas_task/pages/task_container.h"
#include "nas_task/pages/task_delete_confirm.h"
#include "nas_task/pages/task_list.h"
#include "nas_task/pages/task_list_footer.h"
#include "nas_task/pages/task_page.h"
#include "nas_task/pages/task_row_layout.h"
#include "nas_task/pages/task_tab_bar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using network_test::await;
using task_test::valueOf;
using transfer_rules::RowButton;

// Opens the task page in an offscreen window over the fixture's database, works it through clicks
// and page calls, and checks both the widgets and the stored jobs. Database changes reach the
// lists through watched queries, whose rest between loads runs on the manual clock, so tests wait
// with until(), which moves that clock. Jobs are usually created before openPage(), and the two
// controllers are registered before the page is built. Row clicks are aimed with the layout code's
// own button rectangles, so they depend on what the list's model currently holds.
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
        // The page is a child of the fixture's window but owned here. Destroying it first takes it
        // off its parent, which would otherwise delete it a second time.
        page.reset();
        TaskTest::TearDown();
    }

    // There is no outer router here, so a test that has to leave the page for another route builds
    // its own.
    PageContext context() { return PageContext {.router = nullptr, .dialogs = host, .controllers = &registry}; }

    void openPage()
    {
        TransferControl::Services services;
        // Replaces the opening of a folder on the desktop with a record of the request, so tests
        // can tell whether one was made.
        services.openLocalFolder = [this](const QUrl& folder) {
            openedFolders.append(folder);
            return true;
        };
        page = std::make_unique<TaskPage>(context(), window.get(), std::move(services));
        // Without animations a change of page does not depend on a running transition; the fixed
        // size below keeps click positions and text widths repeatable.
        page->navigator()->setAnimationsEnabled(false);
        page->setGeometry(0, 0, 1250, 720);
        page->show();
        drainEvents();
    }

    // Lets the lists load (their rest between loads runs on the manual clock) until `done`.
    template <class Condition>
    bool until(Condition done)
    {
        // Up to 40 rounds of 250 ms give a condition about 10 s of real time, while the manual
        // clock moves up to 40 s. The condition is tested before the clock is touched, so one that
        // already holds costs no time.
        for (int round = 0; round < 40; ++round) {
            if (QTest::qWaitFor(done, 250)) {
                return true;
            }
            clock.advance(1s);
        }
        // The last round ends by moving the clock, so the condition gets one more look.
        return done();
    }

    TaskList* list(int tab) const
    {
        // The lists are found by object name, "body0" for the first tab and so on; the result is
        // null where no TaskList carries that name.
        return page->navigator()->findChild<TaskList*>(QStringLiteral("body%1").arg(tab));
    }
    QStringList bulkNames() const
    {
        QStringList names;
        for (const QPushButton* button : page->bulkButtons()) {
            // The object names are text keys such as "task.pauseAll", so they stay the same when
            // the language changes.
            names.append(button->objectName());
        }
        return names;
    }
    QPushButton* bulk(const QString& key) const
    {
        // Searches the buttons the page offers at the moment, so the same key can give a button on
        // one tab and null on another: "task.clearAll" exists on the finished tab but not on the
        // upload tab.
        for (QPushButton* button : page->bulkButtons()) {
            if (button->objectName() == key) {
                return button;
            }
        }
        return nullptr;
    }
    // Clicks a row's button as a person would, at its place in the list.
    void clickRowButton(JobListWidget* target, qint64 jobId, RowButton which)
    {
        const int row = target->model().rowOf(jobId);
        ASSERT_GE(row, 0);
        const QRect rect = target->view()->visualRect(target->model().index(row));
        // The rectangles are computed from the row's present state and are relative to the
        // viewport, which is therefore the widget that gets the click. If the model has not caught
        // up with the database, the wanted button may be absent or elsewhere.
        for (const auto& face : task_row_layout::buttonsOf(target->model().at(row), target->kind(), rect)) {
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
        // A job that no longer exists reads as waiting, so tests of a removal ask jobOf() instead.
        return job ? job->rStatus() : TaskletStatus::waiting;
    }

    std::shared_ptr<TaskSdk> controller;
    std::shared_ptr<TaskFileOptSdk> fileOpt;
    std::unique_ptr<TaskPage> page;
    QList<QUrl> openedFolders;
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
    // A click on a tab has to reach four places: the controller's index, the selected look of the
    // tabs, the bulk buttons and the container that shows the lists.
    EXPECT_EQ(controller->currentIndex.value(), 2);
    EXPECT_TRUE(buttons[2]->isSelected());
    EXPECT_FALSE(buttons[0]->isSelected());
    EXPECT_EQ(bulkNames(), QStringList {QStringLiteral("task.clearAll")});
    EXPECT_EQ(bulk(QStringLiteral("task.clearAll"))->text(), QStringLiteral("Clear all"));
    auto* container = page->navigator()->findChild<TaskContainer*>();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->currentIndex(), 2);

    buttons[3]->click();
    // The file handling tab has no bulk buttons at all, while the download tab has three like the
    // upload tab.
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

    // The rows and the count behind the badge are separate values, so the test waits until both
    // have arrived.
    ASSERT_TRUE(until([&] { return list(0)->model().rowCount() == 2 && controller->uploadCount.value() == 2; }));
    EXPECT_EQ(controller->finishedCount.value(), 1);
    EXPECT_EQ(page->tabBar()->buttons()[0]->badge(), 2);
    EXPECT_EQ(page->tabBar()->buttons()[2]->badge(), 1);
    EXPECT_EQ(page->tabBar()->buttons()[3]->badge(), 0);
    EXPECT_FALSE(list(0)->model().isLoading());
    // One page of rows: the pager shows its single page.
    EXPECT_TRUE(list(0)->footer()->isVisible());

    // A new task reaches the open list through its watched query.
    createTask(JobAction::upload, QStringLiteral("d.jpg"));
    ASSERT_TRUE(until([&] { return list(0)->model().rowCount() == 3; }));
    // The newest task is listed first, so the one just added takes row 0.
    EXPECT_EQ(list(0)->model().at(0).name(), QStringLiteral("d.jpg"));
}

TEST_F(TaskPageTest, EmptyListHidesThePager)
{
    openPage();
    // Waiting for the load to end matters here: a total of 0 would also be seen before anything
    // was loaded.
    ASSERT_TRUE(until([&] { return !list(0)->model().isLoading(); }));
    EXPECT_EQ(list(0)->model().total(), 0);
    EXPECT_FALSE(list(0)->footer()->isVisible());
    EXPECT_EQ(list(0)->model().page(), 1);
}

TEST_F(TaskPageTest, AnEmptyTabSaysSoAndOffersNoBulkAction)
{
    openPage();
    ASSERT_TRUE(until([&] { return !list(0)->model().isLoading(); }));
    EXPECT_TRUE(list(0)->emptyState()->isVisible());
    EXPECT_FALSE(list(0)->view()->isVisible());
    // With nothing to act on, the three buttons of the upload tab stay in place but are disabled.
    for (const QPushButton* button : page->bulkButtons()) {
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    }

    // A task fills the list and the buttons act again.
    createTask(JobAction::upload, QStringLiteral("a.jpg"));
    ASSERT_TRUE(until([&] { return list(0)->model().rowCount() == 1; }));
    EXPECT_FALSE(list(0)->emptyState()->isVisible());
    EXPECT_TRUE(list(0)->view()->isVisible());
    for (const QPushButton* button : page->bulkButtons()) {
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    }
    // Another tab's buttons follow that tab's list.
    page->selectTab(TaskSdk::finishedTab);
    ASSERT_TRUE(until([&] { return !list(TaskSdk::finishedTab)->model().isLoading(); }));
    // The button is looked up afresh on each try, because bulk() answers for the tab selected at
    // that moment. It is waited for, as its state follows the list's load.
    ASSERT_TRUE(until([&] { return !bulk(QStringLiteral("task.clearAll"))->isEnabled(); }));
}

TEST_F(TaskPageTest, RowButtonsPauseResumeAndStopWithConfirmation)
{
    const qint64 job = createTask(JobAction::upload, QStringLiteral("a.jpg"));
    openPage();
    ASSERT_TRUE(until([&] { return list(0)->model().rowCount() == 1; }));

    clickRowButton(list(0), job, RowButton::startPause);
    // The first click takes the job from waiting to pause, the second back to waiting; one button
    // serves both directions.
    ASSERT_TRUE(until([&] { return statusOf(job) == TaskletStatus::pause; }));
    // The database changes first and the row follows. The next click is placed from the row's own
    // state, so the test waits for the model as well.
    ASSERT_TRUE(until([&] { return list(0)->model().at(0).rStatus() == TaskletStatus::pause; }));
    clickRowButton(list(0), job, RowButton::startPause);
    ASSERT_TRUE(until([&] { return statusOf(job) == TaskletStatus::waiting; }));
    ASSERT_TRUE(until([&] { return list(0)->model().at(0).rStatus() == TaskletStatus::waiting; }));

    clickRowButton(list(0), job, RowButton::remove);
    drainEvents();
    ASSERT_TRUE(host->isOpen(QStringLiteral("normalDialog")));
    answerConfirmation(false);
    // A refusal should change nothing, so there is no condition to wait for; settling gives a
    // wrong cancellation time to show before the status is read.
    settle();
    EXPECT_EQ(statusOf(job), TaskletStatus::waiting);
    clickRowButton(list(0), job, RowButton::remove);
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
    // The close icon counts as a refusal: the job must still be waiting afterwards.
    clickDialog(QStringLiteral("normalDialog"), QStringLiteral("close"));
    settle();
    EXPECT_EQ(statusOf(first), TaskletStatus::waiting);

    page->openFolder(folder, controller->tabs()[0].statuses);
    ASSERT_TRUE(until([&] { return page->openedJobId() == std::optional<qint64>(folder); }));
    bulk(QStringLiteral("task.cancelAll"))->click();
    // Inside a folder the same button acts at once and only on that folder's entries, so the task
    // outside it stays waiting.
    ASSERT_TRUE(until([&] { return statusOf(files.at(0)) == TaskletStatus::cancel; }));
    EXPECT_FALSE(host->isOpen(QStringLiteral("normalDialog")));
    EXPECT_EQ(statusOf(first), TaskletStatus::waiting);

    page->backToLists();
    ASSERT_TRUE(until([&] { return !page->openedJobId().has_value(); }));
    // Back at the lists the question returns, and this time it is accepted, which finally cancels
    // the task that survived both earlier rounds.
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
    // The point lies 60 pixels in from the left edge and 20 down, on the row itself and not on one
    // of its buttons, which would act on the job instead of opening it.
    QTest::mouseClick(list(0)->view()->viewport(), Qt::LeftButton, {}, row.topLeft() + QPoint(60, 20));
    ASSERT_TRUE(until([&] { return page->openedJobId() == std::optional<qint64>(folder); }));
    // Two levels are the lists at the root and the opened folder above them.
    EXPECT_EQ(page->navigator()->depth(), 2);
    EXPECT_EQ(page->openedJobPath(), std::optional<QString>(QStringLiteral("/src/album")));
    const QString zwsp = QString(QChar(0x200B));
    // A zero-width space stands between the letters of the name, so a search for plain "album"
    // would not match the line's text.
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
    // From inside a folder one click on a tab does two things: the navigator returns to its root
    // "/", and the controller takes the new index.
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
    // No job has this id. The page still opens a folder level and remembers the id, but
    // openedJob() is empty and nothing follows the last separator of the location line.
    page->openFolder(99999, {});
    ASSERT_TRUE(until([&] { return page->openedJobId() == std::optional<qint64>(99999); }));
    EXPECT_FALSE(page->openedJob().has_value());
    EXPECT_TRUE(page->locationLine()->text().endsWith(QStringLiteral("</a> / ")));
    bulk(QStringLiteral("task.clearAll"))->click();
    drainEvents();
    // The finished tab is selected and a finished job exists, yet with an unknown folder open the
    // button neither asks nor deletes.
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
    // The dialog here is the delete confirmation, not the "normalDialog" that asks before a
    // cancel.
    ASSERT_TRUE(host->isOpen(TaskDeleteConfirm::tag));
    clickDialog(TaskDeleteConfirm::tag, QStringLiteral("ok"));
    ASSERT_TRUE(until([&] { return !jobOf(finished).has_value(); }));
    EXPECT_TRUE(jobOf(waiting).has_value());
    // The record is gone from the database first; the row disappears once the watched query has
    // delivered the new result.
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
    clickRowButton(list(2), download, RowButton::locate);
    drainEvents();
    // The recorder installed in openPage() stays empty, which shows that the missing folder was
    // noticed before any attempt to open it.
    EXPECT_TRUE(openedFolders.isEmpty());
    ASSERT_NE(host->toasts()->current(), nullptr);
    EXPECT_EQ(host->toasts()->current()->text(), nas_file_manager::t().file().checkLocalFileExists());

    clickRowButton(list(2), download, RowButton::remove);
    drainEvents();
    ASSERT_TRUE(host->isOpen(TaskDeleteConfirm::tag));
    clickDialog(TaskDeleteConfirm::tag, QStringLiteral("ok"));
    // Deleting the record does not depend on the local folder, so it works right after locating
    // has failed.
    ASSERT_TRUE(until([&] { return !jobOf(download).has_value(); }));
}

TEST_F(TaskPageTest, ConnectionBarShowsOnlyWhileDisconnected)
{
    openPage();
    NetConnectionWidget* bar = page->connectionBar();
    EXPECT_FALSE(bar->isVisible());
    // The status is handed to the bar directly, so the test needs no real loss of connection.
    bar->takeStatus(ServerDisconnectType::localToPortal);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->text(), QStringLiteral("The network is not available and is trying to reconnect"));
    bar->takeStatus(ServerDisconnectType::none);
    EXPECT_FALSE(bar->isVisible());
    // The connection was restored in between, so the bar is built anew and shows the text of the
    // new case.
    bar->takeStatus(ServerDisconnectType::localToNas);
    EXPECT_EQ(bar->text(),
        QStringLiteral("Unable to connect to the device, please check if the device is running properly."));
}

TEST_F(TaskPageTest, AnEntryOnAnExistingTargetOffersOverrideAndSkip)
{
    const qint64 folder = createTask(JobAction::upload, QStringLiteral("album"), false, 0);
    // Both entries are then given the same error, but only the first also gets a duplication
    // value. The columns are written before the page opens, so the first load already sees them.
    const auto files = expand(folder, {{QStringLiteral("1.jpg"), 10}, {QStringLiteral("2.jpg"), 10}});
    set(files.at(0), R"("m_status" = 8, "err_msg" = 'targetExists', "duplication" = 2)");
    set(files.at(1), R"("m_status" = 8, "err_msg" = 'targetExists')");
    openPage();
    page->openFolder(folder, {});
    ASSERT_TRUE(until([&] { return page->openedJobId() == std::optional<qint64>(folder); }));
    auto* entries = qobject_cast<SubTaskList*>(page->navigator()->currentPage());
    ASSERT_NE(entries, nullptr);
    ASSERT_TRUE(until([&] { return entries->model().rowCount() == 2; }));

    // The row is looked up by job id, so the test does not rest on the order in which the entries
    // are listed.
    const int row = entries->model().rowOf(files.at(0));
    const QRect rect = entries->view()->visualRect(entries->model().index(row));
    const auto faces = task_row_layout::buttonsOf(entries->model().at(row), entries->kind(), rect);
    // An entry that failed on an existing target shows two text buttons. They keep the roles of
    // the usual ones: "Override" is startPause and "Skip" is remove, which is how they are clicked
    // below.
    ASSERT_EQ(faces.size(), 2U);
    EXPECT_EQ(faces[0].text, QStringLiteral("Override"));
    EXPECT_EQ(faces[1].text, QStringLiteral("Skip"));
    // Each label fits its button (it is not cut to "Over…").
    const QFontMetrics label(NasTextStyles::font(task_row_layout::textButtonSize));
    for (const auto& face : faces) {
        EXPECT_GE(face.rect.width(), label.horizontalAdvance(face.text)) << face.text.toStdString();
    }

    clickRowButton(entries, files.at(0), RowButton::startPause);
    // Overriding puts the entry back in the queue as waiting and stores the decision with the job.
    ASSERT_TRUE(until([&] { return statusOf(files.at(0)) == TaskletStatus::waiting; }));
    EXPECT_EQ(jobOf(files.at(0))->job.duplication, DuplicateOperation::override);

    // "Skip" cancels the entry at once, without a question.
    clickRowButton(entries, files.at(1), RowButton::remove);
    ASSERT_TRUE(until([&] { return statusOf(files.at(1)) == TaskletStatus::cancel; }));
    EXPECT_FALSE(host->isOpen(QStringLiteral("normalDialog")));
}

TEST_F(TaskPageTest, LocatingAnUploadOpensTheFilePageOnTheRouterOfThePage)
{
    const qint64 upload = createTask(JobAction::upload, QStringLiteral("a.jpg"));
    valueOf(await(dao().completeJob(upload)));
    // A real router takes the place of openPage() here, because locating an upload leaves the task
    // page. It is a local child of the window and is destroyed at the end of the test body, before
    // the window.
    Router outer(registry, host, window.get());
    outer.setAnimationsEnabled(false);
    outer.setGeometry(0, 0, 1250, 720);
    TaskPage* hosted = nullptr;
    QString openedPath;
    outer.addRoutes({RouteEntry {QStringLiteral("/home"),
                         [&hosted](const RouteContext& route) {
                             hosted = new TaskPage(route.page());
                             hosted->navigator()->setAnimationsEnabled(false);
                             return hosted;
                         }},
        RouteEntry {QStringLiteral("/file"), [&openedPath](const RouteContext& route) {
                        openedPath = route.query.value(QStringLiteral("path"));
                        return new QWidget;
                    }}});
    outer.push(QStringLiteral("/home"));
    // The qualified call selects QWidget's own show(), whatever Router declares under that name.
    outer.QWidget::show();
    ASSERT_NE(hosted, nullptr);
    hosted->selectTab(TaskSdk::finishedTab);
    auto* finished = hosted->navigator()->findChild<TaskList*>(QStringLiteral("body2"));
    ASSERT_NE(finished, nullptr);
    ASSERT_TRUE(until([&] { return finished->model().rowCount() == 1; }));

    clickRowButton(finished, upload, RowButton::locate);
    // The comparison is by prefix, so parameters after the route's name do not matter.
    ASSERT_TRUE(until([&] { return outer.currentName().startsWith(QStringLiteral("/file")); }));
    // The file page receives the folder that holds the uploaded file, not the path of the file
    // itself.
    EXPECT_EQ(openedPath, QStringLiteral("/dst"));
    // The file page was pushed on top of "/home" and did not replace it, so the way back to the
    // task page remains.
    EXPECT_EQ(outer.depth(), 2);
}

TEST_F(TaskPageTest, LiveLanguageSwitchRetranslatesTheWholePage)
{
    openPage();
    // The bar is brought up before the switch, so that its text is on screen and has to be
    // translated too.
    page->connectionBar()->takeStatus(ServerDisconnectType::localToPortal);
    ASSERT_TRUE(until([&] { return !list(0)->model().isLoading(); }));

    task_test::setLanguage(true);
    QEvent change(QEvent::LanguageChange);
    // The language is set first, since the page reads its texts while it handles the event.
    // sendEvent() returns after the handling, so the checks can follow without waiting.
    QCoreApplication::sendEvent(page.get(), &change);

    EXPECT_EQ(page->tabBar()->buttons()[0]->title(), QStringLiteral("上传列表"));
    EXPECT_EQ(page->tabBar()->buttons()[0]->text(), QStringLiteral("上传列表"));
    EXPECT_EQ(bulk(QStringLiteral("task.allStarted"))->text(), QStringLiteral("全部开始"));
    EXPECT_EQ(bulk(QStringLiteral("task.pauseAll"))->text(), QStringLiteral("全部暂停"));
    EXPECT_EQ(bulk(QStringLiteral("task.cancelAll"))->text(), QStringLiteral("全部取消"));
    EXPECT_EQ(page->locationLine()->shownText(), QStringLiteral("当前位置：上传列表"));
    EXPECT_EQ(page->connectionBar()->text(), QStringLiteral("网络不可用，正在尝试重连"));
    EXPECT_EQ(list(0)->loadingLabel()->text(), QStringLiteral("加载中"));

    // The bar keeps the case it was built for; only its language follows.
    page->connectionBar()->takeStatus(ServerDisconnectType::localToNas);
    // Unlike in the connection bar test there was no `none` in between, so a second kind of
    // disconnection leaves the text of localToPortal standing.
    EXPECT_EQ(page->connectionBar()->text(), QStringLiteral("网络不可用，正在尝试重连"));

    // Switching back checks the other direction and also leaves English set for the tests that
    // follow.
    task_test::setLanguage(false);
    QCoreApplication::sendEvent(page.get(), &change);
    EXPECT_EQ(bulk(QStringLiteral("task.allStarted"))->text(), QStringLiteral("Resume all"));
    EXPECT_EQ(page->locationLine()->shownText(), QStringLiteral("Current location：Upload"));
    EXPECT_EQ(page->connectionBar()->text(), QStringLiteral("The network is not available and is trying to reconnect"));
}

TEST_F(TaskPageTest, ALongFolderNameIsCutAndNeverWidensThePage)
{
    // The name has 8 + 300 + 4 = 312 characters, with a distinct start and end, so the checks can
    // tell where it was cut.
    const QString name = QStringLiteral("holiday_") + QString(300, QLatin1Char('x')) + QStringLiteral("_end");
    const qint64 folder = createTask(JobAction::upload, name, false, 0);
    openPage();
    auto* scroll = page->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // The width with the folder's row shown, before the folder opens.
    ASSERT_TRUE(until([&] { return list(0)->model().rowCount() == 1 && !list(0)->model().isLoading(); }));
    drainEvents();
    // The minimum width of the scrolled content is taken with the long name already in the list,
    // so a later difference can only come from the opened folder and its location line.
    const int widthBefore = scroll->widget()->minimumSizeHint().width();

    page->openFolder(folder, {});
    ASSERT_TRUE(until([&] { return page->openedJobId() == std::optional<qint64>(folder); }));
    drainEvents();

    LocationLine* line = page->locationLine();
    const QString shown = line->shownText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Current location：Upload / h")));
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    // The text begins with the name's "h" and ends with its "d", so the ellipsis replaced
    // characters in the middle.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("d"))) << "cut in the middle";
    // The cut text has to fit the line's own drawing area; merely being shorter than the full name
    // would not be enough.
    EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), line->contentsRect().width());
    EXPECT_EQ(scroll->widget()->minimumSizeHint().width(), widthBefore);
    // A maximum of 0 means that there is nothing to scroll sideways, so the content fits the
    // page's 1250 pixels.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);

    // A wider window shows more of the name.
    page->setGeometry(0, 0, 1600, 720);
    drainEvents();
    // 350 more pixels must give a longer text, which shows that the cut is worked out again on a
    // resize and not fixed when the folder opens.
    EXPECT_GT(line->shownText().size(), shown.size());
}
} // namespace
