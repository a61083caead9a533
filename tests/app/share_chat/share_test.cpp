/*
 * Tests the logic behind the shares page without its widgets: the paged list of shares, the folder
 * listing inside a share, the flow of the add dialog and a few plain rules. A view model fetches
 * the shares, one of its items opens a ShareSdk, and each move there only sets the path, so
 * loadFileList must follow to fetch the rows. AddShareFlow works on a ShareSdk handed to it and
 * does that loading itself. Event bus messages tie these parts to the file views, and the fake
 * device's request log shows what was really asked.
 */
#include "tests/app/file_lists/file_lists_test_support.h"

#include "app/pages/file/file_events.h"
#include "app/pages/file/share_events.h"
#include "app/pages/share/add_share_flow.h"
#include "app/pages/share/share_rules.h"
#include "app/pages/share/share_sdk.h"
#include "app/pages/share/share_view_model.h"
#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/api/library/nas_share.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "tests/support/fake_device/request_fields.h"
#include "tests/support/fake_device/share_endpoints.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace file_lists_test;

class ShareTest : public ListTest {
protected:
    // The endpoints bring a second user, U1001, with two shares of their own, so a list is never
    // empty here even before a test shares something.
    void SetUp() override
    {
        ListTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        shares = std::make_unique<ShareEndpoints>(device);
    }

    std::unique_ptr<ShareViewModel> makeViewModel()
    {
        ShareViewModel::Services services;
        services.prompts = prompts();
        return std::make_unique<ShareViewModel>(std::move(services));
    }

    // The file is put first because it brings the folder into being. The assertion leaves only
    // this helper, so a test that calls it goes on after a failure.
    void share(const QString& path)
    {
        put(path + QStringLiteral("/inside.txt"));
        ASSERT_TRUE(await(NasShare::addToShare(path)).status) << path.toStdString();
    }

    static QStringList names(const QList<SdkFileItem>& entries)
    {
        QStringList all;
        for (const SdkFileItem& entry : entries) {
            all.append(entry.fileName());
        }
        return all;
    }

    // ASSERT cannot be used in a function that returns a value, so a missing name is recorded as a
    // failure and an item without fields is returned to let the test run to its end.
    SdkShareListItem itemNamed(const ShareViewModel& model, const QString& name) const
    {
        for (const SdkShareListItem& item : model.data()) {
            if (item.name() == name) {
                return item;
            }
        }
        ADD_FAILURE() << "no shared item " << name.toStdString();
        return SdkShareListItem(Json::object());
    }

    std::unique_ptr<ShareEndpoints> shares;
};

struct SharePagingCase {
    const char* name;
    // Counts every share in the list, the second user's two included.
    int shared;
    qsizetype afterLoadMore;
    bool moreAfterFirstPage;
};

class SharePaging : public ShareTest, public ::testing::WithParamInterface<SharePagingCase> {};

// The device gives no total, so the list takes a full page of 30 as a sign that more may follow
// and a shorter one as the end.
TEST_P(SharePaging, AShortPageEndsTheList)
{
    const SharePagingCase& paging = GetParam();
    // Two shares are there from the start, so 28 or 29 are added to reach 30 or 31.
    shares->addOtherShares(paging.shared - 2);
    const auto model = makeViewModel();
    await(model->refresh());
    EXPECT_TRUE(model->isLoaded.value());
    EXPECT_EQ(model->getCount(), 30);
    EXPECT_EQ(model->hasMore(), paging.moreAfterFirstPage);
    await(model->loadMore());
    EXPECT_EQ(model->getCount(), paging.afterLoadMore);
    EXPECT_FALSE(model->hasMore());
}

// With 30 shares the first page is full although nothing follows, so one more request is needed,
// and its empty page ends the list at 30. With 31 the second page holds a single item, which is
// short of 30 and ends it too.
INSTANTIATE_TEST_SUITE_P(Counts, SharePaging,
    ::testing::Values(SharePagingCase {"of30", 30, 30, true}, SharePagingCase {"of31", 31, 31, true}),
    [](const ::testing::TestParamInfo<SharePagingCase>& named) { return std::string(named.param.name); });

TEST_F(ShareTest, CancellingAShareRemovesItAtOnceAndTellsTheFileViews)
{
    share(QStringLiteral("/Holiday"));
    const auto model = makeViewModel();
    await(model->refresh());
    ASSERT_EQ(model->getCount(), 3); // the user's one and the second user's two
    int told = 0;
    const auto subscription = NasEventBus::on<FileRemoveShare>([&told](const FileRemoveShare&) { ++told; });
    // The log is emptied after the first load, so any list request found below could only come
    // from cancelling.
    device.clearRequests();
    EXPECT_TRUE(await(model->cancelShare(itemNamed(*model, QStringLiteral("Holiday")))));
    EXPECT_EQ(model->getCount(), 2);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(toasts, std::vector<QString> {QStringLiteral("Successfully cancel sharing")});
    EXPECT_EQ(pagesAskedOf("/share/getShareList").size(), 0U) << "no reload";
    // This asks the device again. The count before it could have come from the local removal
    // alone.
    await(model->loadData(0));
    EXPECT_EQ(model->getCount(), 2) << "the device forgot the share";
}

// The path lies in U1001's space, so the device finds nothing to cancel in the user's own. The
// wording of the reason is left open, and only the success text is ruled out.
TEST_F(ShareTest, AFailedCancelKeepsTheItemAndSaysWhy)
{
    const auto model = makeViewModel();
    await(model->refresh());
    const SdkShareListItem theirs = itemNamed(*model, QStringLiteral("Family trip"));
    EXPECT_FALSE(await(model->cancelShare(theirs))); // not in the user's own space
    EXPECT_EQ(model->getCount(), 2);
    ASSERT_EQ(toasts.size(), 1U);
    EXPECT_NE(toasts.front(), QStringLiteral("Successfully cancel sharing"));
}

TEST_F(ShareTest, AFailedListSaysSoAndARetryRecovers)
{
    // Only the first list request gets the 500 answer, so the second refresh reaches the working
    // endpoint and must also clear the failure flag.
    device.misbehave(PathPattern::exact("/orvanas/share/getShareList"), Misbehaviour::statusAnswer(500, "{}").times(1));
    const auto model = makeViewModel();
    await(model->refresh());
    EXPECT_TRUE(model->loadFailed.value());
    EXPECT_EQ(model->getCount(), 0);
    await(model->refresh());
    EXPECT_FALSE(model->loadFailed.value());
    EXPECT_EQ(model->getCount(), 2);
}

TEST_F(ShareTest, ASecondUsersFolderListsOnlyInsideTheirShare)
{
    const auto model = makeViewModel();
    await(model->refresh());
    ShareSdk sdk;
    // Opening takes the owner over from the item, and later listings are asked for in that user's
    // space. openFolder keeps the owner, as the rows of day1 show.
    ASSERT_TRUE(sdk.openShare(itemNamed(*model, QStringLiteral("Family trip"))));
    EXPECT_EQ(sdk.uname, QStringLiteral("U1001"));
    ASSERT_TRUE(await(sdk.loadFileList(0)));
    EXPECT_EQ(names(sdk.fileList.values()), (QStringList {QStringLiteral("day1"), QStringLiteral("day2")}));
    ASSERT_TRUE(sdk.openFolder(sdk.fileList.values().front()));
    ASSERT_TRUE(await(sdk.loadFileList(0)));
    EXPECT_EQ(names(sdk.fileList.values()), (QStringList {QStringLiteral("beach.png"), QStringLiteral("plan.txt")}));
    EXPECT_EQ(sdk.fileList.values().front().uname(), QStringLiteral("U1001"));
    // These two requests go round ShareSdk and straight to the device, which must itself refuse a
    // folder beside a share and the root above it.
    const auto privateListing = await(NasFS::fileGet(QStringLiteral("/Documents/Private"), 100, 0, QStringLiteral("U1001")));
    EXPECT_FALSE(privateListing.status);
    const auto theirRoot = await(NasFS::fileGet(QStringLiteral("/"), 100, 0, QStringLiteral("U1001")));
    EXPECT_FALSE(theirRoot.status);
}

TEST_F(ShareTest, TheAssistantsFoldersAndUsbDisksNeverShow)
{
    put(QStringLiteral("/ZUVevo/a.png"));
    put(QStringLiteral("/微信备份机器人/b.png"));
    put(QStringLiteral("/Plain/c.txt"));
    ShareSdk sdk;
    ASSERT_TRUE(await(sdk.loadFileList(0)));
    const QStringList shown = names(sdk.fileList.values());
    // Without this check an empty listing would also pass the two that follow.
    EXPECT_TRUE(shown.contains(QStringLiteral("Plain")));
    EXPECT_FALSE(shown.contains(QStringLiteral("ZUVevo")));
    EXPECT_FALSE(shown.contains(QStringLiteral("微信备份机器人")));
}

struct CrumbCase {
    const char* name;
    QString sharedPath;
    QStringList opened; // folder names opened below the share, in order
    // Crumb 0 is the share itself and 1 the first folder opened below it.
    int crumb;          // the crumb clicked
    QString expectedPath;
    // The clicked crumb stays and those behind it go, so this is crumb + 1.
    qsizetype expectedCrumbs;
};

class ShareCrumbs : public ShareTest, public ::testing::WithParamInterface<CrumbCase> {};

TEST_P(ShareCrumbs, ACrumbLeadsBackToTheFolderItOpened)
{
    const CrumbCase& crumbs = GetParam();
    // Together the two files give day1, day1/trip and trip below the share, enough for every case
    // of the table.
    put(crumbs.sharedPath + QStringLiteral("/day1/trip/x.txt"));
    put(crumbs.sharedPath + QStringLiteral("/trip/x.txt"));
    ASSERT_TRUE(await(NasShare::addToShare(crumbs.sharedPath)).status);
    const auto model = makeViewModel();
    await(model->refresh());
    ShareSdk sdk;
    // The list shows a share by the last part of its path, so "/photos/trip" is looked up as
    // "trip".
    ASSERT_TRUE(sdk.openShare(itemNamed(*model, RequestFields::nameOf(crumbs.sharedPath))));
    ASSERT_TRUE(await(sdk.loadFileList(0)));
    for (const QString& name : crumbs.opened) {
        // A copy of the rows is kept so that the iterator found in it stays valid while openFolder
        // changes the listing. Each folder must be loaded before the next name can be found.
        const QList<SdkFileItem> entries = sdk.fileList.values();
        const auto found = std::find_if(entries.begin(), entries.end(), [&name](const SdkFileItem& e) { return e.fileName() == name; });
        ASSERT_NE(found, entries.end()) << name.toStdString();
        ASSERT_TRUE(sdk.openFolder(*found));
        ASSERT_TRUE(await(sdk.loadFileList(0)));
    }
    ASSERT_TRUE(sdk.openCrumb(crumbs.crumb));
    EXPECT_EQ(sdk.currentPath.value(), crumbs.expectedPath);
    EXPECT_EQ(sdk.breadcrumbs.value().size(), crumbs.expectedCrumbs);
    // Loading again shows that the path built from the crumb exists on the device, and not only
    // that its text matches.
    ASSERT_TRUE(await(sdk.loadFileList(0)));
    EXPECT_FALSE(sdk.loadFailed.value());
    EXPECT_FALSE(sdk.fileList.values().isEmpty());
}

// In withPrefix the user stands in /photos/trip/day1/trip, and crumb 1 must lead to
// /photos/trip/day1 without losing the "/photos" in front. In twoFoldersOfOneName the user stands
// in /photos/trip/trip, where finding the target by the name "trip" could stop at the wrong one of
// the two.
INSTANTIATE_TEST_SUITE_P(Paths, ShareCrumbs,
    ::testing::Values(CrumbCase {"noPrefix", QStringLiteral("/trip"), {QStringLiteral("day1")}, 0, QStringLiteral("/trip"), 1},
        CrumbCase {"withPrefix", QStringLiteral("/photos/trip"), {QStringLiteral("day1"), QStringLiteral("trip")}, 1,
            QStringLiteral("/photos/trip/day1"), 2},
        CrumbCase {"twoFoldersOfOneName", QStringLiteral("/photos/trip"), {QStringLiteral("trip")}, 0,
            QStringLiteral("/photos/trip"), 1}),
    [](const ::testing::TestParamInfo<CrumbCase>& named) { return std::string(named.param.name); });

// A relative path and one with ".." in it are both refused before anything changes, so path and
// crumbs stay as they were in a new object.
TEST_F(ShareTest, APathThatIsNoAbsolutePathIsNotOpened)
{
    ShareSdk sdk;
    EXPECT_FALSE(sdk.openShare(SdkShareListItem(Json {{"name", "x"}, {"file_path", "x/y"}, {"uname", "U1000"}})));
    EXPECT_FALSE(sdk.openShare(SdkShareListItem(Json {{"name", "x"}, {"file_path", "/a/../b"}, {"uname", "U1000"}})));
    EXPECT_EQ(sdk.currentPath.value(), QStringLiteral("/"));
    EXPECT_TRUE(sdk.breadcrumbs.value().isEmpty());
}

TEST_F(ShareTest, AnOlderListingsAnswerIsDropped)
{
    put(QStringLiteral("/Slow/a.txt"));
    put(QStringLiteral("/Fast/b.txt"));
    // The gate holds back the answer for /Slow until the test opens it, which makes the order of
    // the two answers certain instead of a matter of timing.
    const auto gate = std::make_shared<AnswerGate>();
    device.misbehave(PathPattern::exact("/orvanas/fs/file/Slow"), Misbehaviour::holdUntilOpened(gate).times(1));
    ShareSdk sdk;
    ASSERT_TRUE(sdk.enterOwnFolder(QStringLiteral("/Slow")));
    // Not awaited, so this request is still open when the user moves on to /Fast.
    auto slow = sdk.loadFileList(0);
    ASSERT_TRUE(sdk.enterOwnFolder(QStringLiteral("/Fast")));
    ASSERT_TRUE(await(sdk.loadFileList(0)));
    gate->open();
    // A late answer counts as not loaded and must leave the rows of /Fast alone.
    EXPECT_FALSE(await(std::move(slow)));
    EXPECT_EQ(names(sdk.fileList.values()), QStringList {QStringLiteral("b.txt")});
}

TEST_F(ShareTest, ADeviceMoveOrDeleteReloadsTheFolder)
{
    put(QStringLiteral("/Folder/a.txt"));
    ShareSdk sdk;
    ASSERT_TRUE(sdk.enterOwnFolder(QStringLiteral("/Folder")));
    ASSERT_TRUE(await(sdk.loadFileList(0)));
    // This file appears behind the listing's back, so only a reload can bring the rows to two.
    put(QStringLiteral("/Folder/b.txt"));
    // The spy has to listen before the event is fired, or a quick change could be missed.
    QSignalSpy changes(&sdk.fileList, &Observable::changed);
    // The deleted path need not be among the rows. It is enough that it lies in the folder now
    // open.
    NasEventBus::fire(FileRemoveEvent({QStringLiteral("/Folder/gone")}));
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_EQ(sdk.fileList.values().size(), 2);
}

TEST_F(ShareTest, TheAddDialogOffersOwnFoldersOnlyWithOneMark)
{
    put(QStringLiteral("/Alpha/file.txt"));
    put(QStringLiteral("/Beta/Inner/file.txt"));
    put(QStringLiteral("/loose.txt"));
    put(QStringLiteral("/ZUVevo/a.png"));
    ShareSdk sdk;
    AddShareFlow::Services services;
    services.prompts = prompts();
    AddShareFlow flow(sdk, std::move(services));
    await(flow.list());
    EXPECT_FALSE(flow.canGoBack());
    // Neither the loose file nor the assistant's folder is offered, so index 0 is Alpha and index
    // 1 is Beta for the marks below.
    EXPECT_EQ(names(sdk.fileList.values()), (QStringList {QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    flow.toggleMark(0);
    // Marking a second row moves the mark, and toggling the marked row again takes it away, back
    // to -1 and an empty path.
    flow.toggleMark(1);
    EXPECT_EQ(sdk.selectedIndex.value(), 1);
    EXPECT_EQ(flow.selectedPath(), QStringLiteral("/Beta"));
    flow.toggleMark(1);
    EXPECT_EQ(sdk.selectedIndex.value(), -1);
    EXPECT_TRUE(flow.selectedPath().isEmpty());
    // Marked again first, so that opening the folder has a mark to clear.
    flow.toggleMark(1);
    await(flow.open(1));
    EXPECT_EQ(sdk.currentPath.value(), QStringLiteral("/Beta"));
    EXPECT_EQ(sdk.selectedIndex.value(), -1) << "moving clears the mark";
    EXPECT_EQ(names(sdk.fileList.values()), QStringList {QStringLiteral("Inner")});
    await(flow.open(0));
    EXPECT_TRUE(sdk.fileList.values().isEmpty()) << "a folder of files only offers nothing";
    // Two steps lead from /Beta/Inner over /Beta to the root.
    await(flow.back());
    await(flow.back());
    EXPECT_EQ(sdk.currentPath.value(), QStringLiteral("/"));
    await(flow.back()); // at "/" nothing happens
    EXPECT_EQ(sdk.currentPath.value(), QStringLiteral("/"));
}

TEST_F(ShareTest, OkWithoutAMarkAsksForOneAndOkTwiceSharesOnce)
{
    put(QStringLiteral("/Alpha/file.txt"));
    ShareSdk sdk;
    AddShareFlow::Services services;
    services.prompts = prompts();
    AddShareFlow flow(sdk, std::move(services));
    await(flow.list());
    int added = 0;
    int told = 0;
    const auto subscription = NasEventBus::on<AddToShareSuccessEvent>([&told](const AddToShareSuccessEvent&) { ++told; });
    // The callback must not run here. The count is checked only at the end, where a call from this
    // attempt would make it 2.
    EXPECT_EQ(await(flow.confirm([&added] { ++added; })), AddShareFlow::Outcome::nothingMarked);
    EXPECT_EQ(toasts, std::vector<QString> {QStringLiteral("Please select at least one folder")});
    flow.toggleMark(0);
    device.clearRequests();
    // Left unawaited to stand for a second click while the first request is on its way. The second
    // call is answered with busy at once and neither sends a request nor runs its callback.
    auto first = flow.confirm([&added] { ++added; });
    EXPECT_EQ(await(flow.confirm([&added] { ++added; })), AddShareFlow::Outcome::busy);
    EXPECT_EQ(await(std::move(first)), AddShareFlow::Outcome::added);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(told, 1);
    int asked = 0;
    for (const RecordedRequest& request : device.requests()) {
        asked += request.path == "/orvanas/share/addToShare" ? 1 : 0;
    }
    EXPECT_EQ(asked, 1);
    const auto model = makeViewModel();
    await(model->refresh());
    // Read back from the device: the new share belongs to the signed-in user, U1000.
    EXPECT_EQ(itemNamed(*model, QStringLiteral("Alpha")).uname(), QStringLiteral("U1000"));
}

TEST_F(ShareTest, TheAddDialogPagesOnPastAHundredEntries)
{
    for (int i = 0; i < 130; ++i) {
        // Folders, because the add dialog leaves files out. Three digits with leading zeros give
        // F000 to F129.
        QDir().mkpath(device.rootPath() + QStringLiteral("/Many/F%1").arg(i, 3, 10, QLatin1Char('0')));
    }
    ShareSdk sdk;
    AddShareFlow flow(sdk);
    ASSERT_TRUE(sdk.enterOwnFolder(QStringLiteral("/Many")));
    await(flow.list());
    // The first page stops at 100 entries, and the remaining 30 come as a short page, which ends
    // the list.
    EXPECT_EQ(sdk.fileList.values().size(), 100);
    EXPECT_TRUE(sdk.hasMore());
    await(sdk.loadMoreList());
    EXPECT_EQ(sdk.fileList.values().size(), 130);
    EXPECT_FALSE(sdk.hasMore());
}

// The same path is given to a folder of the user's own and to one in U1001's space, so neither
// name nor path alone can tell the two files apart.
TEST_F(ShareTest, ALocalCopyIsMarkedByOwnerAndPathNotByName)
{
    put(QStringLiteral("/Family trip/day1/plan.txt"));
    ShareSdk sdk;
    ASSERT_TRUE(sdk.enterOwnFolder(QStringLiteral("/Family trip/day1")));
    ASSERT_TRUE(await(sdk.loadFileList(0)));
    ASSERT_EQ(sdk.fileList.size(), 1);
    sdk.setDownloadStatus(QStringLiteral("U1001"), QStringLiteral("/Family trip/day1/plan.txt"), 1);
    EXPECT_NE(sdk.fileList.at(0).downloadStatus(), 1) << "the other user's file of the same path is another file";
    // With the owner taken from the row itself, the same call does find it.
    sdk.setDownloadStatus(sdk.fileList.at(0).uname(), QStringLiteral("/Family trip/day1/plan.txt"), 1);
    EXPECT_EQ(sdk.fileList.at(0).downloadStatus(), 1);
}

// Language and owner both count: false adds 45 in Chinese, from 100 to 145, but 50 in English,
// from 150 to 200.
TEST(ShareRules, MenuWidthsByLanguageAndOwner)
{
    EXPECT_EQ(ShareRules::menuWidth(QStringLiteral("zh"), true), 100);
    EXPECT_EQ(ShareRules::menuWidth(QStringLiteral("zh"), false), 145);
    EXPECT_EQ(ShareRules::menuWidth(QStringLiteral("en"), true), 150);
    EXPECT_EQ(ShareRules::menuWidth(QStringLiteral("en"), false), 200);
}

// The suffix goes behind the whole file name, so b.jpg keeps its ending and becomes
// b.jpg.livp.mov. A photo without the flag keeps its path.
TEST(ShareRules, ALivePhotoDownloadsItsClip)
{
    const SdkFileItem live(Json {{"absolute_path", "/a/b.jpg"}, {"has_livp", true}, {"is_file", true}});
    const SdkFileItem plain(Json {{"absolute_path", "/a/c.jpg"}, {"has_livp", false}, {"is_file", true}});
    EXPECT_EQ(ShareRules::downloadPathOf(live), QStringLiteral("/a/b.jpg.livp.mov"));
    EXPECT_EQ(ShareRules::downloadPathOf(plain), QStringLiteral("/a/c.jpg"));
}

} // namespace
