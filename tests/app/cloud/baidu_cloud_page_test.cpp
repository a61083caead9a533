// The Baidu browse page and its task panel, real widgets offscreen against the fake device.
#include "tests/app/cloud/cloud_page_fixture.h"

#include "app/pages/cloud/baidu_cloud_page.h"
#include "app/pages/cloud/baidu_state.h"
#include "app/pages/cloud/baidu_task_page.h"
#include "app/pages/cloud/cloud_binding_widgets.h"
#include "app/pages/cloud/cloud_breadcrumb.h"
#include "app/pages/cloud/cloud_folder_model.h"
#include "app/pages/cloud/long_press.h"
#include "app/pages/cloud/cloud_task_item.h"
#include "nas_cloud_drive/cloud_sign_in_hub.h"
#include "nas_core/widgets/my_button.h"
#include "tests/support/fake_device/pan_endpoints.h"

#include "nas_core/dialog/dialog_host.h"
#include "tests/support/event_drain.h"

#include <QFileInfo>
#include <QVBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTableView>

#include <chrono>

namespace {

using namespace app_test;
using namespace std::chrono_literals;

using BaiduCloudPageTest = CloudPageFixture<BaiduCloudPage>;

// Sign-in has two halves: signIn() opens the login page and leaves the hub pending, and the
// callback link delivered to the hub completes the binding.
TEST_F(BaiduCloudPageTest, BindsThroughTheSignInPageAndListsTheRoot)
{
    // Without this setting the fake's loopback login page is refused, as the next test shows.
    SpUtil::settings()->setValue(QStringLiteral("cloud/allowLoopbackSignIn"), QStringLiteral("true"));
    BaiduCloudPage& shown = open();
    ASSERT_TRUE(waitUntil([&] { return shown.notBound()->isVisible(); }));

    auto signing = shown.signIn();
    await(std::move(signing));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().toString().toStdString(), pan->latestLoginUrl());
    ASSERT_TRUE(hub->isPending());

    EXPECT_EQ(hub->deliver(QUrl(QString::fromStdString(pan->latestCallbackLink()))), CloudSignInHub::Verdict::accepted);
    // The binding alone is not enough: the table must also be visible with the six root entries
    // loaded.
    ASSERT_TRUE(waitUntil([&] { return shown.controller().isBound.value() && shown.table()->isVisible()
                                    && shown.table()->model()->rowCount() == 6; }));
    EXPECT_TRUE(shown.userCard()->isVisible());
}

// The same steps without the loopback setting: no page is opened, the hub does not wait for a
// callback, and the user gets a single toast.
TEST_F(BaiduCloudPageTest, SignInPagesOverPlainHttpAreNotOpened)
{
    BaiduCloudPage& shown = open();
    auto signing = shown.signIn();
    await(std::move(signing));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(hub->isPending());
    EXPECT_EQ(toasts.size(), 1);
}

TEST_F(BaiduCloudPageTest, BreadcrumbsFollowThePathAndTheRootPopsEverything)
{
    pan->setAccount("Baidu", PanAccount::bound);
    BaiduCloudPage& shown = open({{QStringLiteral("path"), QStringLiteral("/Films/Extras")}});
    // Waiting for the row count as well as settled() ties the checks below to the loaded folder,
    // which holds one entry.
    ASSERT_TRUE(waitUntil([&] { return settled() && shown.table()->model()->rowCount() == 1; }));
    ASSERT_EQ(shown.breadcrumb()->parts().size(), 2);
    // Each part's key is the full path up to it, so "/Films/Extras" gives two parts and the first
    // leads to "/Films".
    EXPECT_EQ(shown.breadcrumb()->parts().at(0).key, QStringLiteral("/Films"));

    // "/Films" is not on the stack (opened with path): it replaces the stack.
    shown.goTo(QStringLiteral("/Films"));
    EXPECT_EQ(shown.folderStack(), QList<QString> {QStringLiteral("/Films")});
    // Opens a deeper folder first, so that going to the root has something to remove; just "/" may
    // remain.
    shown.openFolder(QStringLiteral("/Films/Extras"));
    shown.goTo(QStringLiteral("/"));
    EXPECT_EQ(shown.folderStack(), QList<QString> {QStringLiteral("/")});
    ASSERT_TRUE(waitUntil([&] { return settled() && shown.table()->model()->rowCount() == 6; }));
    // The root itself is not a part, so the breadcrumb is empty there.
    EXPECT_TRUE(shown.breadcrumb()->parts().isEmpty());
}

TEST_F(BaiduCloudPageTest, AFolderOf250PagesOnAndAFailedReadOffersARetry)
{
    pan->setAccount("Baidu", PanAccount::bound);
    BaiduCloudPage& shown = open({{QStringLiteral("path"), QStringLiteral("/Big folder")}});
    ASSERT_TRUE(waitUntil([&] { return settled() && shown.table()->model()->rowCount() == 100; }));
    BaiduState* state = shown.shownState();
    // Pages hold 100 entries: opening reads the first, and these two calls bring the rows to 200
    // and then 250. pageCount() is read anew for each call, because the first reload moves it on.
    // The last page is short, with 50 entries, and noMore is set.
    await(state->reload(state->pageCount()));
    await(state->reload(state->pageCount()));
    EXPECT_EQ(shown.table()->model()->rowCount(), 250);
    EXPECT_TRUE(state->noMore().value());

    // Set only now, so the big folder loads normally and the read of the root is the one that
    // fails.
    pan->setRefusal("getDirList", "MSG_INTERNAL_ERR");
    shown.goTo(QStringLiteral("/"));
    auto* retry = page->findChild<MyButton*>(QStringLiteral("baiduCloudRetry"));
    ASSERT_TRUE(waitUntil([&] { return settled() && retry->isVisible(); }));
    EXPECT_TRUE(shown.message()->isVisible());
    // A failed read must not look like a folder without data, so the text has to differ from that
    // one.
    EXPECT_NE(shown.message()->text(), QStringLiteral("No data available~"));
}

// Follows an import from the selection to the files on the device: the page creates the tasks, the
// panel lists them, and the fake device finishes them once its clock moves on.
TEST_F(BaiduCloudPageTest, AnImportRunsOnTheDeviceAndShowsInThePanel)
{
    pan->setAccount("Baidu", PanAccount::bound);
    BaiduCloudPage& shown = open({{QStringLiteral("path"), QStringLiteral("/Films")}});
    ASSERT_TRUE(waitUntil([&] { return settled() && shown.table()->model()->rowCount() == 2; }));
    // Selects both entries of "/Films", a folder and a video; each becomes a task of its own,
    // hence two rows in the panel.
    shown.shownState()->selectAll(true);

    auto importing = shown.importEntries(shown.shownState()->selectedEntries());
    await(std::move(importing));
    EXPECT_EQ(toasts.value(0), QStringLiteral("The task is created successfully"));
    shown.showTasks(true);
    ASSERT_TRUE(waitUntil([&] { return shown.taskPage()->model().rowCount() == 2; }));

    // The device runs on a manual clock, so ten seconds of transfer pass without a real wait.
    device.storage().clock().advance(10s);
    shown.controller().selectTab(3);
    // The previous tab also had two rows, so the count alone could hold before the switch; the
    // status tells the tabs apart.
    ASSERT_TRUE(waitUntil([&] { return shown.taskPage()->model().rowCount() == 2 && shown.controller().status() == QStringLiteral("Finished"); }));
    // The selected folder keeps its name below the target: "/Films/Extras/clip.mp4" arrives as
    // "/Imported/Extras/clip.mp4", while the single file lands directly in "/Imported".
    EXPECT_TRUE(QFileInfo(device.rootPath() + QStringLiteral("/Imported/Extras/clip.mp4")).isFile());
    EXPECT_TRUE(QFileInfo(device.rootPath() + QStringLiteral("/Imported/Trip.mp4")).isFile());
}

// A row may leave the list only after the device has accepted its removal, so the refused attempts
// come first and the accepted one last.
TEST_F(BaiduCloudPageTest, RefusedDeletesAndClearsKeepTheRows)
{
    pan->setAccount("Baidu", PanAccount::bound);
    BaiduCloudPage& shown = open();
    ASSERT_TRUE(waitUntil([&] { return settled() && shown.table()->model()->rowCount() == 6; }));
    PathInfoL readme;
    readme.fsId = QStringLiteral("b-readme");
    // Created through the API rather than the page, so no toast comes from it and the count of two
    // below covers just the refusals.
    ASSERT_TRUE(await(NasCloud::createDownloadTask(QStringLiteral("/In"), QStringLiteral("Baidu"), {readme})).status);
    device.storage().clock().advance(2s);
    shown.controller().selectTab(3);
    BaiduTaskPage* tasks = shown.taskPage();
    // The load must be over too, or a late answer could replace the list while the commands run.
    ASSERT_TRUE(waitUntil([&] { return tasks->model().rowCount() == 1 && !shown.controller().isLoading.value(); }));
    tasks->list()->setCurrentIndex(tasks->model().index(0));

    pan->setRefusal("removeTasks", "MSG_INTERNAL_ERR");
    // Command 2 deletes the current row, which is why a current index was set above.
    await(tasks->rowCommand(2));
    EXPECT_EQ(shown.controller().taskList.size(), 1);
    await(tasks->clearAll());
    EXPECT_EQ(shown.controller().taskList.size(), 1);
    EXPECT_EQ(toasts.size(), 2);

    // Lifts the refusal; the same command on the same row now succeeds and empties the list.
    pan->setRefusal("removeTasks", std::nullopt);
    await(tasks->rowCommand(2));
    EXPECT_TRUE(shown.controller().taskList.isEmpty());
    EXPECT_EQ(toasts.back(), QStringLiteral("Task deleted successfully"));
}

TEST_F(BaiduCloudPageTest, AFullTransferQueueShowsTheLimitAndOtherRefusalsAFailure)
{
    pan->setAccount("Baidu", PanAccount::bound);
    BaiduCloudPage& shown = open({{QStringLiteral("path"), QStringLiteral("/Films")}});
    ASSERT_TRUE(waitUntil([&] { return settled() && shown.table()->model()->rowCount() == 2; }));

    // This code stands for a full transfer queue here: the page shows a dialog instead of a toast
    // and clears the selection.
    pan->setRefusal("createDownloadTask", "MSG_PAN_ERR");
    shown.shownState()->selectAll(true);
    auto importing = shown.importEntries(shown.shownState()->selectedEntries());
    await(std::move(importing));
    EXPECT_EQ(confirmations, QStringList {QStringLiteral("Baidu NetDisk Tips | Transfer limit reached. Complete current task first.")});
    EXPECT_TRUE(shown.shownState()->selected.value().isEmpty());

    // Only the 139 cloud reports a full queue this way.
    pan->setRefusal("createDownloadTask", "CLOUD_STORAGE_REQUEST_ERROR");
    // The first attempt emptied the selection, so it is made again.
    shown.shownState()->selectAll(true);
    auto again = shown.importEntries(shown.shownState()->selectedEntries());
    await(std::move(again));
    // Still the one dialog from the first attempt; the second refusal shows up as a toast.
    EXPECT_EQ(confirmations.size(), 1);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(toasts.front().startsWith(QStringLiteral("Failed to create task")));
}

// Covers two things on one long list: scrolling to the end loads the next page of 100 tasks, and a
// click on a row's icon sends that icon's command.
TEST_F(BaiduCloudPageTest, TheTaskListPagesOnNearItsEndAndRowIconsSendTheirCommand)
{
    pan->setAccount("Baidu", PanAccount::bound);
    BaiduCloudPage& shown = open();
    ASSERT_TRUE(waitUntil([&] { return settled() && shown.table()->model()->rowCount() == 6; }));
    PathInfoL big;
    big.fsId = QStringLiteral("b-big");
    // Marked as a folder, so this one entry yields enough tasks to fill two pages.
    big.isdir = 1;
    ASSERT_TRUE(await(NasCloud::createDownloadTask(QStringLiteral("/In"), QStringLiteral("Baidu"), {big})).status);
    shown.showTasks(true);
    BaiduTaskPage* tasks = shown.taskPage();
    ASSERT_TRUE(waitUntil([&] { return tasks->model().rowCount() == 100 && !shown.controller().isLoading.value(); }));

    QScrollBar* bar = tasks->list()->verticalScrollBar();
    // The view lays its rows out later; while the maximum is 0, setting the bar to it would not
    // move it, and no scroll would ask for more.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return tasks->model().rowCount() == 200; }));
    // Pages count from 0, so 1 means that the second page is the latest.
    EXPECT_EQ(shown.controller().page(), 1);

    // The first row's pause icon (the "Active" tab offers pause and open-folder).
    const QRect row = tasks->list()->visualRect(tasks->model().index(0));
    // Back to the top before the icon positions are computed: visualRect() is relative to the
    // viewport, and the first row has to be in view for the click.
    bar->setValue(0);
    const QList<QRect> icons = CloudTaskItem::actionRects(tasks->list()->visualRect(tasks->model().index(0)), 2);
    ASSERT_FALSE(row.isEmpty());
    QTest::mouseClick(tasks->list()->viewport(), Qt::LeftButton, {}, icons.front().center());
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts.back(), QStringLiteral("Paused successfully"));
}

// The long press is driven by the manual clock, with the button held down until the menu has been
// checked.
TEST_F(BaiduCloudPageTest, ALongPressOpensTheEntryMenuAndKeepsTheSelection)
{
    pan->setAccount("Baidu", PanAccount::bound);
    BaiduCloudPage& shown = open();
    ASSERT_TRUE(waitUntil([&] { return settled() && shown.table()->model()->rowCount() == 6; }));
    // Selects the readme, a different row from the one pressed below, so a press that changed the
    // selection would show.
    shown.shownState()->toggle(shown.shownState()->items().at(3));
    const QRect films = shown.table()->visualRect(shown.table()->model()->index(0, CloudFolderModel::nameColumn));

    QTest::mousePress(shown.table()->viewport(), Qt::LeftButton, {}, films.center());
    EXPECT_EQ(shown.findChild<QMenu*>(), nullptr);
    // Moves the clock by exactly the hold time; before that, the press alone must not have made a
    // menu.
    clock.advance(LongPress::defaultHold);
    auto* menu = shown.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Download to TarveloObrix"));
    // The menu belongs to the pressed row, yet the selection still holds the readme alone.
    EXPECT_EQ(shown.shownState()->selected.value(), QSet<QString> {QStringLiteral("b-readme")});
    menu->close();
    QTest::mouseRelease(shown.table()->viewport(), Qt::LeftButton, {}, films.center());
}

// One row of the action table: a status code, whether the active tab is shown, and the icons
// expected, in order.
struct RowActionCase {
    const char* name;
    int statusCode;
    bool activeTab;
    QList<CloudTaskItem::Action> actions;
};

class TaskRowActions : public ::testing::TestWithParam<RowActionCase> {};

// Lists are compared with their order, which matters because a click finds its icon by position,
// as the paging test does with the first one.
TEST_P(TaskRowActions, FollowTheTabAndTheStatusCode)
{
    EXPECT_EQ(CloudTaskItem::actionsOf(GetParam().statusCode, GetParam().activeTab), GetParam().actions);
}

// Code 10 appears twice to show that the tab counts as well as the code: the active tab offers
// pause and start, the other one start and remove.
INSTANTIATE_TEST_SUITE_P(Codes, TaskRowActions,
    ::testing::Values(RowActionCase {"RunningOnActive", 1, true, {CloudTaskItem::pause, CloudTaskItem::openFolder}},
        RowActionCase {"StartableOnActive", 10, true, {CloudTaskItem::pause, CloudTaskItem::start}},
        RowActionCase {"StoppedStartable", 10, false, {CloudTaskItem::start, CloudTaskItem::remove}},
        RowActionCase {"FailedRetry", 13, false, {CloudTaskItem::start, CloudTaskItem::remove}},
        RowActionCase {"Finished", 2, false, {CloudTaskItem::remove, CloudTaskItem::openFolder}}),
    [](const ::testing::TestParamInfo<RowActionCase>& param) { return std::string(param.param.name); });

// A task count and the badge text expected for it.
struct BadgeCase {
    qint64 count;
    const char* text;
};

class TaskBadges : public ::testing::TestWithParam<BadgeCase> {};

TEST_P(TaskBadges, ShowTheCount)
{
    EXPECT_EQ(BaiduTaskPage::badgeText(GetParam().count), QString::fromLatin1(GetParam().text));
}

// The cap lies between 999, shown as it is, and 1000, shown as "999+"; a count of 0 gives no text.
// Tests are named after the count because googletest names cannot be empty or contain "+".
INSTANTIATE_TEST_SUITE_P(Counts, TaskBadges, ::testing::Values(BadgeCase {0, ""}, BadgeCase {999, "999"}, BadgeCase {1000, "999+"}),
    [](const ::testing::TestParamInfo<BadgeCase>& param) { return "Count" + std::to_string(param.param.count); });

// A path without a slash falls back to the root. Progress is a whole percentage: 90 of 200 gives
// 45, 50 of 10 is held at 100, and a size of 0 gives 0 where a plain division would fail.
TEST(CloudTaskRows, FolderAndProgressOfBadValues)
{
    EXPECT_EQ(CloudTaskModel::folderOf(QStringLiteral("/Download/a/b.mp4")), QStringLiteral("/Download/a"));
    EXPECT_EQ(CloudTaskModel::folderOf(QStringLiteral("b.mp4")), QStringLiteral("/"));
    EXPECT_EQ(CloudTaskModel::progressOf(SdkPanTaskList(nlohmann::ordered_json {{"size", 0}, {"cur_size", 5}})), 0);
    EXPECT_EQ(CloudTaskModel::progressOf(SdkPanTaskList(nlohmann::ordered_json {{"size", 10}, {"cur_size", 50}})), 100);
    EXPECT_EQ(CloudTaskModel::progressOf(SdkPanTaskList(nlohmann::ordered_json {{"size", 200}, {"cur_size", 90}})), 45);
}

} // namespace
