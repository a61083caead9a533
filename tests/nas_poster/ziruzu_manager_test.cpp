/*
 * Loads the membership state through a manager and checks the flag and the day count it then
 * publishes. The fixture signs a user in through the repository, and the manager gets that
 * repository together with the test clock. With no fetch function set, the manager asks the fake
 * device, whose recorded requests can be counted. With answering() in place, a coroutine hands it
 * a fixed envelope and the device is left out.
 */
#include "tests/nas_sdk/repository/repository_test_support.h"

#include "nas_poster/ziruzu/nas_task_utils.h"
#include "nas_poster/ziruzu/ziruzu_manager.h"
#include "tests/support/fake_device/media_library_endpoints.h"

#include <QSignalSpy>

#include <optional>

namespace {

using namespace repository_test;
using namespace std::chrono_literals;
using Json = SdkObject::Json;

class ZirUzuManagerTest : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        // A fatal assertion in the base SetUp() ends only that function, so this check keeps the
        // endpoints from being built on a half-made fixture.
        if (HasFatalFailure()) {
            return;
        }
        library.emplace(device, 0);
    }

    void TearDown() override
    {
        // The endpoints were built on the device, so it stops serving before they are destroyed.
        device.stop();
        library.reset();
        RepositoryTest::TearDown();
    }

    void signIn()
    {
        login(userOf(device.options().sessionId, device.options().serial));
        startRepository();
        // A failed wait leaves only this helper: the test body still runs on, with the failure
        // recorded.
        ASSERT_TRUE(waitUntil([this] { return repository->isLogin(); }));
    }

    // A manager whose answer is `data` (none: a failed envelope), asked of no device.
    ZirUzuManager::Services answering(std::optional<Json> data)
    {
        ZirUzuManager::Services services;
        services.users = repository;
        services.clock = &clock;
        // The data is captured by value because the manager calls this function after answering()
        // has returned.
        services.fetch = [data]() -> QCoro::Task<SdkResponse<HSInfo>> {
            SdkResponse<HSInfo> answer;
            answer.status = data.has_value();
            answer.msg = data.has_value() ? QString() : QStringLiteral("MSG_INVALID_PARAMETER");
            answer.data = HSInfo::fromJson(data.value_or(Json::object()));
            co_return answer;
        };
        return services;
    }

    std::size_t memberRequests() const
    {
        std::size_t count = 0;
        for (const RecordedRequest& request : device.requests()) {
            count += request.path == "/orvanas/hs/get_hs_member_info" ? 1 : 0;
        }
        return count;
    }

    std::optional<MediaLibraryEndpoints> library;
};

TEST_F(ZirUzuManagerTest, ReadsTheMembershipFromTheDevice)
{
    signIn();
    // 49 hours are two days and one hour. The expected count of 2 shows that a day merely begun is
    // not counted.
    const QDateTime expiry = clock.now().addSecs(49 * 3600);
    library->setMemberInfo(Json {{"info", {{"isVip", "true"}, {"vipExpireTime", expiry.toString(Qt::ISODate).toStdString()}}}});
    ZirUzuManager::Services services;
    services.users = repository;
    services.clock = &clock;
    ZirUzuManager manager(services);
    QSignalSpy vip(&manager.isVip, &Observable::changed);
    await(manager.load());
    EXPECT_EQ(memberRequests(), 1U);
    EXPECT_TRUE(manager.isVip.value()) << "a text \"true\" reads as true";
    EXPECT_EQ(manager.remainingDay.value(), 2);
    EXPECT_EQ(vip.count(), 1);
    ASSERT_TRUE(manager.hsMemberInfo().has_value());
}

TEST_F(ZirUzuManagerTest, AsksNothingWithoutASignedInUser)
{
    startRepository();
    ZirUzuManager::Services services;
    services.users = repository;
    services.clock = &clock;
    ZirUzuManager manager(services);
    await(manager.load());
    // The load ends before any member request is sent, and both values keep their defaults.
    EXPECT_EQ(memberRequests(), 0U);
    EXPECT_FALSE(manager.isVip.value());
    EXPECT_EQ(manager.remainingDay.value(), 0);
}

struct AnswerCase {
    const char* name;
    std::optional<Json> data;
    bool vip;
    int days;
};

class ZirUzuAnswers : public ZirUzuManagerTest, public ::testing::WithParamInterface<AnswerCase> {};

// The -3 of the last case shows that a past expiry gives a negative count that is not cut off at
// 0. An expiry that is no date leaves the days at 0 but does not stop the flag from being taken.
TEST_P(ZirUzuAnswers, TakesOnlyASuccessfulAnswerWithInfo)
{
    signIn();
    ZirUzuManager manager(answering(GetParam().data));
    await(manager.load());
    EXPECT_EQ(manager.isVip.value(), GetParam().vip);
    EXPECT_EQ(manager.remainingDay.value(), GetParam().days);
}

INSTANTIATE_TEST_SUITE_P(Table, ZirUzuAnswers,
    ::testing::Values(AnswerCase {"no_expiry_leaves_days_0", Json {{"info", {{"isVip", true}}}}, true, 0},
        AnswerCase {"failed_envelope_changes_nothing", std::nullopt, false, 0},
        AnswerCase {"no_info_map", Json {{"info", "vip"}}, false, 0},
        AnswerCase {"expiry_no_date", Json {{"info", {{"isVip", true}, {"vipExpireTime", "soon"}}}}, true, 0},
        AnswerCase {"expiry_past", Json {{"info", {{"isVip", false}, {"vipExpireTime", "2023-12-28T12:00:00Z"}}}}, false, -3}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
