// The 139 cloud as a library source: the account, the sign-in through the fake device's page,
// the links that count, the binding and the folder added, against the fake device.
#include "tests/app/poster/poster_sources_support.h"

#include "app/pages/poster/mobile_cloud/poster_add_storage_cloud.h"
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_sdk.h"
#include "nas_cloud_drive/cloud_sign_in_hub.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/util/sp_util.h"

#include <QDirIterator>
#include <QSignalSpy>

namespace {

using namespace poster_test;
using Json = nlohmann::ordered_json;
using UserState = PosterMobileCloudSdk::UserState;
using RowOutcome = PosterAddStorageCloud::RowOutcome;
using ConfirmOutcome = PosterMobileCloudSdk::ConfirmOutcome;
using Verdict = CloudSignInHub::Verdict;

// Differs from the account number the fake device signs in with, so sources stored under it belong
// to somebody else.
const std::string otherAccount = "13900000000";

// Adds the sign-in hub, the cloud controller and the add-storage dialog to the fixture with the
// fake device. The hub exists from SetUp on, while the controller and the dialog are built when a
// test asks for them.
class PosterMobileCloudTest : public PosterSourcesTest {
protected:
    void SetUp() override
    {
        PosterSourcesTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failed base SetUp has to
        // be noticed here before its members are used.
        if (HasFatalFailure()) {
            return;
        }
        // The hub reads the test's clock, which lets a test expire a sign-in without waiting.
        hub = std::make_unique<CloudSignInHub>(&clock);
        // The settings move into the temporary folder before their first use, so the tests leave
        // the user's own file alone.
        SpUtil::setFileForTesting(temporary.filePath(QStringLiteral("config/sp.conf")));
        ASSERT_NE(await(SpUtil::getInstance()), nullptr);
        // The fake device serves its sign-in page from this machine, and without this setting the
        // dialog refuses to open it.
        SpUtil::settings()->setValue(QStringLiteral("cloud/allowLoopbackSignIn"), QStringLiteral("true"));
    }
    // Goes from user to used: the dialog holds the controller, and the controller holds a plain
    // pointer to the hub, which therefore has to outlive it. The settings are unloaded last.
    void releaseControllers() override
    {
        storage.reset();
        cloud.reset();
        hub.reset();
        SpUtil::unloadForTesting();
    }

    PosterMobileCloudSdk& makeCloud()
    {
        makeSdk();
        PosterMobileCloudSdk::Services services;
        services.wall = sdk;
        services.hub = hub.get();
        // Records the address and reports success in place of starting a browser, so a test can
        // compare what would have been opened.
        services.openUrl = [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
        cloud = std::make_shared<PosterMobileCloudSdk>(std::move(services));
        return *cloud;
    }
    PosterAddStorageCloud& openStorage()
    {
        // A test that has called makeCloud keeps that controller; otherwise one is made here. The
        // pause afterwards lets the requests started by opening the dialog finish.
        if (cloud == nullptr) {
            makeCloud();
        }
        storage = std::make_unique<PosterAddStorageCloud>(cloud);
        storage->open();
        settleFor();
        return *storage;
    }
    void addSourceOf(const std::string& account, std::int64_t taskId, const std::string& fsId)
    {
        // The catalogue takes its sources as a whole list, so the present ones are read, extended
        // by one and stored again.
        Json list = library->catalog().scrapeList();
        list.push_back(Json {{"task_id", taskId}, {"name", fsId}, {"absolute_path", fsId}, {"status", 2},
            {"storage_type", "Mobile139"}, {"storage_user", account}, {"video_count", 1}, {"scrape_count", 1},
            {"detail", Json::object()}});
        library->catalog().setSources(list);
    }
    QStringList deviceSourcePaths()
    {
        QStringList paths;
        for (const SdkScrapeListData& source : deviceSources()) {
            paths << source.absolute_path();
        }
        return paths;
    }
    // The device's answer once the account's authorisation has expired.
    void expireAccount()
    {
        device.misbehave(PathPattern::exact("/orvanas/pan/getUserInfo"),
            Misbehaviour {Misbehaviour::Kind::answer, {}, 0, 200,
                R"({"status":false,"msg":"INVALID_THIRD_PARTY_ACCESS","data":{}})", "application/json"});
    }
    // Read from the fake device at each call, so the link belongs to the latest sign-in and must
    // be fetched after that sign-in has begun.
    QUrl callbackLink() const { return QUrl(QString::fromStdString(pan->latestCallbackLink())); }

    std::unique_ptr<CloudSignInHub> hub;
    std::shared_ptr<PosterMobileCloudSdk> cloud;
    std::unique_ptr<PosterAddStorageCloud> storage;
    QList<QUrl> opened;
};

// Takes one controller through unbound, bound, expired, failed and unbound again. The order
// matters, because the expired and failed reads are checked for keeping the bound state that came
// before them.
TEST_F(PosterMobileCloudTest, TheAccountInEveryState)
{
    PosterMobileCloudSdk& sdk139 = makeCloud();
    EXPECT_EQ(await(sdk139.getUserInfo()), UserState::unbound);
    EXPECT_FALSE(sdk139.isBound.value());

    pan->setAccount(PanEndpoints::mobile139, PanAccount::bound);
    EXPECT_EQ(await(sdk139.getUserInfo()), UserState::bound);
    EXPECT_TRUE(sdk139.isBound.value());
    EXPECT_EQ(sdk139.userInfo().msisdn().toStdString(), PanEndpoints::mobileAccountNumber);

    expireAccount();
    EXPECT_EQ(await(sdk139.getUserInfo()), UserState::expired);
    EXPECT_TRUE(sdk139.isExpired.value());
    device.behave();
    EXPECT_TRUE(sdk139.isBound.value()) << "an expired or failed read keeps what was known";

    // Any other refusal in an HTTP 200 answer counts as failed; only the message about third-party
    // access used above counts as expired.
    device.misbehave(PathPattern::exact("/orvanas/pan/getUserInfo"),
        Misbehaviour {Misbehaviour::Kind::answer, {}, 0, 200, R"({"status":false,"msg":"MSG_X","data":{}})", "application/json"});
    EXPECT_EQ(await(sdk139.getUserInfo()), UserState::failed);
    EXPECT_TRUE(sdk139.isBound.value());
    device.behave();
    // Only a successful read that says unbound clears the flag.
    pan->setAccount(PanEndpoints::mobile139, PanAccount::unbound);
    EXPECT_EQ(await(sdk139.getUserInfo()), UserState::unbound);
    EXPECT_FALSE(sdk139.isBound.value());

    // Of the four entries, the two spellings of Mobile139 are kept, while the Baidu one and the
    // one without a panType are dropped, which leaves 2.
    device.misbehave(PathPattern::exact("/orvanas/pan/panList"),
        Misbehaviour {Misbehaviour::Kind::answer, {}, 0, 200,
            R"({"status":true,"msg":"","data":[{"panType":"Mobile139"},{"panType":"MOBILE139"},{"panType":"Baidu"},{"x":1}]})",
            "application/json"});
    await(sdk139.getPanList());
    EXPECT_EQ(sdk139.panList.size(), 2) << "the 139 kind in any letter case";
}

// Follows a sign-in from start to end: the dialog opens the page, the hub accepts the callback
// link, the account is bound, the sources of other accounts are removed and the dialog asks for
// its browser. The same account then signs in once more.
TEST_F(PosterMobileCloudTest, BindingThroughTheFakePageKeepsTheAccountsOwnSources)
{
    // Added before the dialog opens, so that the binding has a foreign source to remove.
    addSourceOf(otherAccount, 50, "m-other");
    PosterAddStorageCloud& dialog = openStorage();
    QSignalSpy browser(&dialog, &PosterAddStorageCloud::browserWanted);
    const auto row = await(dialog.chooseMobileCloud());
    ASSERT_EQ(row.outcome, RowOutcome::signInOpened);
    EXPECT_TRUE(CloudPlatform::isMobilePlatform());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().toString().toStdString(), pan->latestLoginUrl());
    ASSERT_TRUE(hub->isPending());

    EXPECT_EQ(hub->deliver(callbackLink()), Verdict::accepted);
    // Accepting the link only starts the binding, which goes on through the event loop. The signal
    // marks its end, so the account and the sources are checked after it.
    ASSERT_TRUE(browser.wait(10'000));
    EXPECT_TRUE(cloud->isBound.value());
    EXPECT_EQ(cloud->userInfo().msisdn().toStdString(), PanEndpoints::mobileAccountNumber);
    const QStringList paths = deviceSourcePaths();
    EXPECT_FALSE(paths.contains(QStringLiteral("m-other"))) << "another account's source goes";
    EXPECT_TRUE(paths.contains(QStringLiteral("1811234567890"))) << "the same account's source stays";
    EXPECT_TRUE(paths.contains(QStringLiteral("/Movies")));
    EXPECT_GE(library->checkScrapeCount(), 1);

    // The first delivery used up the pending sign-in, so the repeat reaches nobody and the device
    // still sees a single panInit.
    EXPECT_EQ(hub->deliver(callbackLink()), Verdict::nonePending) << "the link serves once";
    EXPECT_EQ(requestsToPath("/pan/panInit"), 1U);

    // A renewal: the same account signs in again and keeps every source.
    const auto again = deviceSourcePaths();
    // A bound account would go straight to the browser, so the flag is cleared to force a new
    // sign-in.
    cloud->isBound = false;
    ASSERT_EQ(await(dialog.chooseMobileCloud()).outcome, RowOutcome::signInOpened);
    EXPECT_EQ(hub->deliver(callbackLink()), Verdict::accepted);
    ASSERT_TRUE(browser.wait(10'000));
    EXPECT_EQ(deviceSourcePaths(), again);

    // Nothing of the sign-in reaches the logs or the settings file.
    const std::string uuid = pan->acceptedSecrets().back();
    // The files searched are the settings file and everything below the logs folder, read after
    // both sign-ins are complete.
    QStringList files {SpUtil::settings()->fileName()};
    QDirIterator logs(temporary.filePath(QStringLiteral("logs")), QDir::Files, QDirIterator::Subdirectories);
    while (logs.hasNext()) {
        files << logs.next();
    }
    for (const QString& name : files) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray text = file.readAll();
        // Searching line by line with a failure that does not stop the test reports each leaking
        // line, cut to 300 characters.
        for (const QByteArray& line : text.split('\n')) {
            if (line.contains("pan-sign-in") || line.contains(PanEndpoints::mobileAccountNumber) || line.contains(QByteArray::fromStdString(uuid))) {
                ADD_FAILURE() << "the sign-in leaks into " << name.toStdString() << ": " << line.left(300).toStdString();
            }
        }
    }
}

TEST_F(PosterMobileCloudTest, OnlyLinksOfItsOwnOpenSignInCount)
{
    PosterAddStorageCloud& dialog = openStorage();
    QSignalSpy browser(&dialog, &PosterAddStorageCloud::browserWanted);
    // With no sign-in open, even a link of the right form is answered with nonePending.
    EXPECT_EQ(hub->deliver(QUrl(QStringLiteral("tarveloobrix://cloud/callback?uuid=x"))), Verdict::nonePending);

    ASSERT_EQ(await(dialog.chooseMobileCloud()).outcome, RowOutcome::signInOpened);
    const QString link = callbackLink().toString();
    // Links that are turned away must not end the open sign-in: after these three it is still
    // there, which is why the real link below is answered with expired and not with nonePending.
    EXPECT_EQ(hub->deliver(QUrl(QStringLiteral("https://elsewhere.invalid/cloud/callback?uuid=x"))), Verdict::wrongForm);
    EXPECT_EQ(hub->deliver(QUrl(QStringLiteral("tarveloobrix://cloud/callback?uuid=someone-else"))), Verdict::otherUuid);
    // 70,000 added characters take the link over the limit of 65,536, although its beginning is
    // the genuine one.
    EXPECT_EQ(hub->deliver(QUrl(link + QString(70'000, QLatin1Char('a')))), Verdict::wrongForm) << "64 KiB links";

    // Ten minutes on the test's clock are enough to expire the sign-in, even for its own link.
    clock.advance(std::chrono::minutes(10));
    EXPECT_EQ(hub->deliver(QUrl(link)), Verdict::expired);
    // An expired sign-in does not block the next one.
    ASSERT_EQ(await(dialog.chooseMobileCloud()).outcome, RowOutcome::signInOpened);
    dialog.close();
    EXPECT_EQ(hub->deliver(QUrl(link)), Verdict::nonePending) << "closing the dialog ends its sign-in";
    settleFor();
    // None of the links was accepted, so the dialog never asked for its browser and no binding
    // reached the device.
    EXPECT_EQ(browser.size(), 0);
    EXPECT_EQ(requestsToPath("/pan/panInit"), 0U);
}

TEST_F(PosterMobileCloudTest, SignInPagesThatMayNotOpenAndExpiredAccounts)
{
    // Takes back what SetUp allowed, before the dialog tries to open the page on this machine. A
    // refusal has to leave nothing opened and no sign-in pending.
    SpUtil::settings()->remove(QStringLiteral("cloud/allowLoopbackSignIn"));
    PosterAddStorageCloud& dialog = openStorage();
    const auto refused = await(dialog.chooseMobileCloud());
    EXPECT_EQ(refused.outcome, RowOutcome::refused);
    EXPECT_FALSE(refused.message.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(hub->isPending());

    // Passing true does not help these: a local file, an address without a scheme and a script are
    // refused all the same.
    for (const char* address : {"file:///etc/passwd", "no-scheme/at-all", "javascript:alert(1)"}) {
        EXPECT_FALSE(CloudSignInHub::mayOpen(QUrl(QString::fromLatin1(address)), true)) << address;
    }

    SpUtil::settings()->setValue(QStringLiteral("cloud/allowLoopbackSignIn"), QStringLiteral("true"));
    pan->setAccount(PanEndpoints::mobile139, PanAccount::bound);
    EXPECT_EQ(await(cloud->getUserInfo()), UserState::bound);
    EXPECT_EQ(await(dialog.chooseMobileCloud()).outcome, RowOutcome::openBrowser) << "bound: the browser opens at once";
    // The bound case is left to the dialog's own browser, so the hook that opens addresses is not
    // called.
    EXPECT_EQ(opened.size(), 0);

    expireAccount();
    EXPECT_EQ(await(cloud->getUserInfo()), UserState::expired);
    // The account still counts as bound after it has expired, so the dialog has to look at the
    // expiry too; going by the bound flag alone, it would open the browser.
    EXPECT_TRUE(cloud->isBound.value());
    EXPECT_EQ(await(dialog.chooseMobileCloud()).outcome, RowOutcome::signInOpened) << "expired: sign in again";
}

// Each confirm gets one step further than the last: nothing chosen, no account, added, and refused
// because the folder is already there. The folder is chosen once, so the choice has to survive
// both a failed and a successful confirm.
TEST_F(PosterMobileCloudTest, ConfirmAddsTheChosenFolderOfTheBoundAccount)
{
    PosterMobileCloudSdk& sdk139 = makeCloud();
    // Counted up front, so that the checks below measure only what confirm itself sends.
    const std::size_t adds = requestsTo("startScrape");
    EXPECT_EQ(await(sdk139.confirm()).outcome, ConfirmOutcome::noSelection);
    sdk139.choose(QStringLiteral("m-lib-007"), QStringLiteral("Season 007"));
    EXPECT_EQ(await(sdk139.confirm()).outcome, ConfirmOutcome::expiredLogin) << "no account bound";
    EXPECT_EQ(requestsTo("startScrape"), adds);

    // The test does not read the account again after this change, so confirm has to find out by
    // itself that it is now bound.
    pan->setAccount(PanEndpoints::mobile139, PanAccount::bound);
    // Both calls are made before either is awaited; the second meets the first still running, and
    // only one startScrape goes out.
    auto first = sdk139.confirm();
    auto second = sdk139.confirm();
    EXPECT_EQ(await(std::move(second)).outcome, ConfirmOutcome::busy);
    EXPECT_EQ(await(std::move(first)).outcome, ConfirmOutcome::added);
    EXPECT_EQ(requestsTo("startScrape"), adds + 1);
    bool found = false;
    for (const SdkScrapeListData& source : deviceSources()) {
        if (source.absolute_path() == QLatin1String("m-lib-007")) {
            found = true;
            // The new source must carry the account it came from, because a later sign-in by
            // another account removes sources by that field.
            EXPECT_EQ(source.storageType(), QStringLiteral("Mobile139"));
            EXPECT_EQ(source.storageUser().toStdString(), PanEndpoints::mobileAccountNumber);
            EXPECT_EQ(source.name(), QStringLiteral("Season 007"));
        }
    }
    EXPECT_TRUE(found);
    const auto twice = await(sdk139.confirm());
    EXPECT_EQ(twice.outcome, ConfirmOutcome::refused);
    EXPECT_FALSE(twice.message.isEmpty());
}

// Starting from an empty registry, one call has to register the library controller as well and use
// that same instance. A second call returns the first result and creates nothing new.
TEST_F(PosterMobileCloudTest, FindsOrRegistersTheLibraryControllerItself)
{
    ControllerRegistry registry;
    const auto made = PosterMobileCloudSdk::findOrRegister(registry);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(registry.find<PosterWallSdk>(), nullptr);
    EXPECT_EQ(made->wall(), registry.find<PosterWallSdk>());
    EXPECT_EQ(PosterMobileCloudSdk::findOrRegister(registry), made);
}

} // namespace
