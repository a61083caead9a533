// The user repository's signed-in state: following the current user row, sign-in and sign-out,
// the account list, the base domain and the values derived from the user.
#include "tests/nas_sdk/repository/repository_test_support.h"

#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/repository/thumbnail.h"

#include <algorithm>

namespace {

using namespace repository_test;

const QString passwordMd5 = QStringLiteral("5f933566e6a228758725650790720349");

class UserRepositoryTest : public RepositoryTest {
protected:
    SdkUserInfo deviceUser() const { return userOf(device.options().sessionId, device.options().serial); }

    // The cloud service's base-domain answer from now on.
    void answerDomain(const std::string& domain)
    {
        // The handler copies the domain because it runs after this function has returned. Calling
        // this again for the same path relies on the later route taking the place of the earlier
        // one.
        cloud->addRoute(HttpMethod::post, PathPattern::exact("/tools/getBaseConfig"),
            [domain](const DeviceRequest&) { return DeviceEnvelope::success({{"domain", domain}}); },
            RouteOptions {RouteAccess::open});
    }

    std::size_t requestsTo(const FakeDevice& fake, const std::string& path) const
    {
        // The list is held in a local so that begin() and end() belong to the same object. The
        // count compares the path alone, whatever the method or query.
        const auto received = fake.requests();
        return static_cast<std::size_t>(std::count_if(received.begin(), received.end(),
            [&path](const RecordedRequest& request) { return request.path == path; }));
    }
};

// Without a user every getter must still answer: empty strings, false, and -1 for the status. The
// disk share is a plain 0.0 here, although with a user it does not go below 0.05, as the disk test
// shows.
TEST_F(UserRepositoryTest, NobodySignedInReadsAsEmptyValues)
{
    startRepository();
    EXPECT_FALSE(repository->isLogin());
    EXPECT_EQ(repository->sid(), QString());
    EXPECT_EQ(repository->sn(), QString());
    EXPECT_EQ(repository->uname(), QString());
    EXPECT_EQ(repository->getUserLogoUri(), QString());
    EXPECT_EQ(repository->status(), -1);
    EXPECT_FALSE(repository->isAdminUser());
    EXPECT_FALSE(repository->isDiskFull());
    EXPECT_EQ(repository->getTotalPercent(), 0.0);
    repository->initWebSocketFunction();
    EXPECT_EQ(repository->portalSocket(), nullptr) << "no portal socket without a user";
}

TEST_F(UserRepositoryTest, RestoredFromTheCurrentRowAndFollowingItsChanges)
{
    // The row is written before the repository starts, so the values below have to be there
    // without any waiting. A repository that filled itself later would fail at the first
    // assertion.
    login(userOf(QStringLiteral("restored-sid"), QStringLiteral("SN-RESTORED")));
    startRepository();
    ASSERT_TRUE(repository->isLogin()) << "filled before anyone reads it";
    EXPECT_EQ(repository->sid(), QStringLiteral("restored-sid"));
    EXPECT_EQ(repository->sn(), QStringLiteral("SN-RESTORED"));
    EXPECT_TRUE(repository->isAdminUser());

    // Another worker's sign-in (here the DAO itself) reaches the repository through the watch.
    login(deviceUser());
    // A change made after the start arrives later through the event loop, so it is waited for,
    // unlike the restored values above.
    ASSERT_TRUE(waitUntil([this] { return repository->sid() == device.options().sessionId; }));

    repository->setDisplayName(QStringLiteral("Shown name"));
    // Order matters inside logout(): the request needs the session id, so it must go out before
    // the row is cleared. The device's last request is checked for that id, and the count of 1
    // rules out a second attempt.
    await(repository->logout());
    EXPECT_EQ(requestsTo(device, "/orvanas/user/logout"), 1U);
    EXPECT_EQ(device.requests().back().queryValue("sid"), device.options().sessionId.toStdString())
        << "the device is told while the session is still stored";
    // The display name is gone as soon as logout() has finished, while isLogin() follows the table
    // and may need a moment more.
    EXPECT_EQ(repository->displayName(), QString());
    ASSERT_TRUE(waitUntil([this] { return !repository->isLogin(); }));
    EXPECT_EQ(storedUser(), std::nullopt);
}

TEST_F(UserRepositoryTest, LogoutCompletesWhenTheDeviceIsUnreachable)
{
    login(deviceUser());
    startRepository();
    // The device stops after the user is in place, so the request of logout() fails. The sign-out
    // must still clear the local user, or nobody could sign out while away from the device.
    device.stop();
    await(repository->logout());
    ASSERT_TRUE(waitUntil([this] { return !repository->isLogin(); }));
}

// Three sign-ins follow one another: a refused one that must leave no row, one with a code that
// sets the captcha flag, and one with a password that clears it again.
TEST_F(UserRepositoryTest, SignInStoresTheUserAndTheCaptchaFlag)
{
    startRepository();
    portal->addRoute(HttpMethod::post, PathPattern::exact("/orvanas/user/login"),
        [](const DeviceRequest&) { return DeviceEnvelope::failure("MSG_INVALID_USERPWD"); }, RouteOptions {RouteAccess::open});
    const auto refused = await(repository->login(QStringLiteral("tester"), passwordMd5));
    EXPECT_FALSE(refused.status);
    EXPECT_EQ(refused.msg, QStringLiteral("MSG_INVALID_USERPWD"));
    EXPECT_EQ(storedUser(), std::nullopt) << "a refused sign-in stores nothing";

    // The portal answers with its own user record, which is why the stored session id is compared
    // with the portal's options and not with the device's.
    const Json accepted = portal->userRecord();
    portal->addRoute(HttpMethod::post, PathPattern::exact("/orvanas/user/login"),
        [accepted](const DeviceRequest&) { return DeviceEnvelope::success(accepted); }, RouteOptions {RouteAccess::open});
    NasUser::LoginOptions withCode;
    withCode.svrmode_captcha = QStringLiteral("246810");
    // The password is empty here; the code in the options is what marks this as a captcha sign-in.
    const auto signedIn = await(repository->login(QStringLiteral("tester"), QString(), withCode));
    ASSERT_TRUE(signedIn.status);
    const auto stored = storedUser();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->sessionId, portal->options().sessionId);
    // The flag is read before the repository has been seen to follow the new row, so it must be
    // stored by the time login() has finished.
    EXPECT_TRUE(await(repository->isCaptchaLogin()));
    ASSERT_TRUE(waitUntil([this] { return repository->isLogin(); })) << "the watch brings the user";

    // The accepting route is still in place, so the sign-in succeeds again and the flag is the
    // difference that counts.
    ASSERT_TRUE(await(repository->login(QStringLiteral("tester"), passwordMd5)).status);
    EXPECT_FALSE(await(repository->isCaptchaLogin())) << "a password sign-in clears the flag";
}

// The second list is the first one filtered by is_admin, in the same order. Of the five accounts
// U1001, U1003 and U1004 are not administrators, which gives three entries with U1001 in front.
TEST_F(UserRepositoryTest, TheAccountListKeepsTheNonAdministratorsApart)
{
    login(deviceUser());
    startRepository();
    Json accounts = Json::array();
    for (const auto& [name, isAdmin] : std::vector<std::pair<std::string, bool>> {
             {"U1000", true}, {"U1001", false}, {"U1002", true}, {"U1003", false}, {"U1004", false}}) {
        accounts.push_back({{"name", name}, {"is_admin", isAdmin}});
    }
    device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/user/getUserList"),
        [accounts](const DeviceRequest&) { return DeviceEnvelope::success(accounts); });
    await(repository->getUserList());
    ASSERT_EQ(repository->userList().size(), 5);
    ASSERT_EQ(repository->subUserList().size(), 3);
    EXPECT_EQ(repository->subUserList().front().name(), QStringLiteral("U1001"));

    device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/user/getUserList"),
        [](const DeviceRequest&) { return DeviceEnvelope::failure("MSG_INTERNAL_ERR"); });
    // The call reports nothing the test could check, so the failure shows in the lists alone. An
    // error must not be taken for an empty list, which would make the accounts vanish from the
    // page.
    await(repository->getUserList());
    EXPECT_EQ(repository->userList().size(), 5) << "a failure keeps both lists";
    EXPECT_EQ(repository->subUserList().size(), 3);
}

TEST_F(UserRepositoryTest, TheBaseDomainBecomesTheDefaultOriginOnlyWhenItIsAHost)
{
    startRepository();
    // Taken before any domain arrives, for two later checks: the origin still equals it after the
    // refused answer, and the portal address still equals it after the accepted one.
    const QUrl portalUri = await(NasEndpoints::load())->portalUri();
    answerDomain("base.example.test/other?x=1");
    // The answer holds a valid host followed by "/other?x=1". It must be refused as a whole and
    // not cut down to its host, so the domain stays unset and the origin stays on the portal.
    await(repository->getOptimalDomain());
    EXPECT_EQ(repository->domain(), std::nullopt) << "a domain with a path or query is refused";
    EXPECT_EQ(NasEndpoints::current()->originServerUri(), portalUri);

    answerDomain("base.example.test");
    await(repository->getOptimalDomain());
    EXPECT_EQ(repository->domain(), QStringLiteral("base.example.test"));
    // The answer is a bare host; the scheme https is added when it becomes the origin.
    EXPECT_EQ(NasEndpoints::current()->originServerUri(), QUrl(QStringLiteral("https://base.example.test")));
    EXPECT_EQ(NasEndpoints::current()->portalUri(), portalUri) << "sign-in keeps the portal host";
    EXPECT_TRUE(Thumbnail(QStringLiteral("/a.jpg"))
                    .srt(QStringLiteral("U1000"))
                    .startsWith(QStringLiteral("https://base.example.test/orvanas/")))
        << "the address builders follow the new default origin";

    cloud->addRoute(HttpMethod::post, PathPattern::exact("/tools/getBaseConfig"),
        [](const DeviceRequest&) { return DeviceEnvelope::failure("MSG_INTERNAL_ERR"); }, RouteOptions {RouteAccess::open});
    // The last accepted domain must survive a failing answer. Falling back to the portal here
    // would change every address built from the default origin.
    await(repository->getOptimalDomain());
    EXPECT_EQ(repository->domain(), QStringLiteral("base.example.test")) << "a failure changes nothing";
    EXPECT_EQ(NasEndpoints::current()->originServerUri(), QUrl(QStringLiteral("https://base.example.test")));
}

TEST_F(UserRepositoryTest, DiskFiguresAndTheAvatar)
{
    // The figures do not add up on purpose, so each getter shows which field it uses. Size less
    // used is 1000000 - 795201 = 204799 MB, just below the limit of 204800. Size less free is
    // 1000000 - 990000 = 10000 MB, a share of 0.01, which is raised to 0.05.
    SdkUserInfo user = deviceUser();
    user.profilePhoto = QStringLiteral("/.avatar/U1000.png");
    user.sessionId = QStringLiteral("s&id");
    user.disksizeMbytes = 1000000;
    user.usedMbytes = 795201;
    user.diskfreeMbytes = 990000;
    login(user);
    startRepository();
    EXPECT_TRUE(repository->isDiskNearFull()) << "204799 MB left";
    EXPECT_TRUE(repository->isDiskHalf());
    EXPECT_DOUBLE_EQ(repository->getTotalPercent(), 0.05) << "the bar never looks empty";
    // The sizes are in megabytes and divided by 1024: 1000000 / 1024 = 976.5625, shown with two
    // decimals.
    EXPECT_EQ(repository->totalBytes(), QStringLiteral("976.56GB"));
    const QString defaultOrigin = await(NasEndpoints::load())->originServerUri().toString();
    EXPECT_EQ(repository->getUserLogoUri(), defaultOrigin + QStringLiteral("/.avatar/U1000.png?sid=s%26id"))
        << "no direct address: the default origin; the session value encoded";

    // One megabyte less in use leaves exactly 204800 MB, and that no longer counts as nearly full.
    // The two records together fix the limit from both sides.
    user.usedMbytes = 795200;
    user.diskfreeMbytes = -1;
    login(user);
    // The repository still holds the first record until the new row arrives, so the changed figure
    // itself is waited for. Waiting for isLogin() would end at once.
    ASSERT_TRUE(waitUntil([this] { return repository->userInfo()->usedMbytes == 795200; }));
    EXPECT_FALSE(repository->isDiskNearFull()) << "204800 MB left";
    EXPECT_DOUBLE_EQ(repository->getTotalPercent(), 1.0) << "a free size of -1 counts as 0";
    // The used size comes from size less free, not from usedMbytes: 1000000 - 0 gives 976.56GB,
    // whereas 795200 MB would read about 776.56GB.
    EXPECT_EQ(repository->totalUsedBytes(), QStringLiteral("976.56GB"));
}

} // namespace
