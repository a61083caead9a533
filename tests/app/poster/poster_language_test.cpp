// The scraping language written into the device's switches, against the fake device.
#include "tests/app/poster/poster_sources_support.h"

#include "app/pages/poster/language/poster_language_sdk.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/repository/user_repository.h"

namespace {

using namespace poster_test;
using Json = nlohmann::ordered_json;
using Outcome = PosterLanguageSdk::Outcome;

// Adds the language handler and the switches it writes to the fixture with the fake device. Both
// stay null until a test calls makeLanguage.
class PosterLanguageTest : public PosterSourcesTest {
protected:
    PosterLanguageSdk& makeLanguage()
    {
        strategy = std::make_shared<StrategyModel>();
        PosterLanguageSdk::Services services;
        services.users = repository;
        services.strategy = strategy;
        // 1,704,067,200 seconds is 2024-01-01 00:00:00 UTC; the remaining 123,456 microseconds
        // give the written time a fraction that a test can recognise.
        services.now = [] {
            return std::chrono::system_clock::time_point(std::chrono::microseconds(1'704'067'200'123'456));
        };
        language = std::make_unique<PosterLanguageSdk>(std::move(services));
        return *language;
    }
    void releaseControllers() override
    {
        // The handler was given the switches, so it goes before them.
        language.reset();
        strategy.reset();
    }

    std::shared_ptr<StrategyModel> strategy;
    std::unique_ptr<PosterLanguageSdk> language;
};

TEST(PosterLanguageBody, FieldOrderAndTheTimeText)
{
    const Json merged {{"aria2", {{"enabled", false}}}, {"moviewall", {{"enabled", false}, {"language", "EN"}, {"country", "EN"}}}};
    const Json body = PosterLanguageSdk::requestBody(merged, QStringLiteral("CN"), QStringLiteral("SN1"), QStringLiteral("T"));
    std::vector<std::string> keys;
    // The ordered JSON type keeps keys in the order they were inserted, so this loop sees the
    // order in which the body was built. The default type would sort them and hide it.
    for (const auto& [key, value] : body.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string> {"desc", "sn", "strategyUpdateTime", "channel", "serverInfo",
                        "nasModuleStrategy", "application", "strategyId"}));
    EXPECT_EQ(body["desc"], "修改刮削语言");
    EXPECT_EQ(body["strategyId"], 1);
    EXPECT_EQ(body["nasModuleStrategy"]["aria2"], merged["aria2"]) << "other modules as read";
    // Only two fields differ from the input: enabled goes from false to true and language from EN
    // to CN, while country stays EN.
    EXPECT_EQ(body["nasModuleStrategy"]["moviewall"],
        (Json {{"enabled", true}, {"language", "CN"}, {"country", "EN"}}));
    const Json without = PosterLanguageSdk::requestBody(Json {{"aria2", true}}, QStringLiteral("CN"), {}, {});
    EXPECT_EQ(without["nasModuleStrategy"], (Json {{"aria2", true}})) << "no moviewall entry: sent unchanged";

    // QDateTime stops at milliseconds, so the microseconds below them come as a separate number.
    // 12 ms with 7 gives .012007, each part padded to three digits, while 0 adds nothing after
    // .012.
    const QDateTime at(QDate(2024, 3, 5), QTime(7, 8, 9, 12));
    EXPECT_EQ(PosterLanguageSdk::strategyUpdateTime(at, 0), QStringLiteral("2024-03-05 07:08:09.012"));
    EXPECT_EQ(PosterLanguageSdk::strategyUpdateTime(at, 7), QStringLiteral("2024-03-05 07:08:09.012007"));
    EXPECT_EQ(PosterLanguageSdk::strategyUpdateTime(at, 456), QStringLiteral("2024-03-05 07:08:09.012456"));
}

TEST_F(PosterLanguageTest, OnlyTheLibrarysModuleChangesAndTheSwitchesReload)
{
    PosterLanguageSdk& handler = makeLanguage();
    // The switches are loaded before the write so that the reload at the end shows as a change
    // from EN to CN.
    await(strategy->loadData());
    ASSERT_EQ(strategy->movieWallLanguage(), QStringLiteral("EN"));

    // Another client changes a switch after this one read them: the write must not undo it.
    Json changed = sources->strategy();
    changed["strategyObj_svr"]["nasModuleStrategy"]["aria2"]["enabled"] = false;
    // Taken after the other client's change, so the body expected below is the device's current
    // modules with just two moviewall fields altered.
    const Json modules = changed["strategyObj_svr"]["nasModuleStrategy"];
    sources->setStrategy(changed);
    const auto set = await(handler.handleSettingLanguage(QStringLiteral("CN")));
    ASSERT_EQ(set.outcome, Outcome::set);
    const Json written = sources->lastStrategyWrite();
    EXPECT_EQ(written["nasModuleStrategy"]["aria2"]["enabled"], false) << "the fresh read, not a stale copy";
    Json expected = modules;
    expected["moviewall"]["language"] = "CN";
    expected["moviewall"]["enabled"] = true;
    EXPECT_EQ(written["nasModuleStrategy"], expected);
    EXPECT_EQ(written["sn"], device.options().serial.toStdString());
    // Only the length of 26 characters and the fraction are compared, so the check does not depend
    // on the machine's time zone.
    EXPECT_EQ(written["strategyUpdateTime"].get<std::string>().size(), std::string("2024-01-01 00:00:00.123456").size());
    EXPECT_TRUE(written["strategyUpdateTime"].get<std::string>().ends_with(".123456"));
    EXPECT_EQ(strategy->movieWallLanguage(), QStringLiteral("CN")) << "the switches reloaded";

    const auto again = await(handler.handleSettingLanguage(QStringLiteral("CN")));
    EXPECT_EQ(again.outcome, Outcome::set) << "the current language is sent again";
    // One write for each of the two calls: choosing the language already set is not skipped.
    EXPECT_EQ(requestsToPath("/strategy/setNasStrategy"), 2U);
}

TEST_F(PosterLanguageTest, RefusalsAndFailedReadsSendOrKeepNothing)
{
    PosterLanguageSdk& handler = makeLanguage();
    await(strategy->loadData());
    // The failure is inside an HTTP 200 answer, as status false. The handler reads the switches
    // before it writes, so a failed read has to end the call with no write sent.
    device.misbehave(PathPattern::exact("/orvanas/strategy/getStrategy"),
        Misbehaviour {Misbehaviour::Kind::answer, {}, 0, 200, R"({"status":false,"msg":"MSG_X","data":{}})", "application/json"});
    const auto unread = await(handler.handleSettingLanguage(QStringLiteral("CN")));
    EXPECT_EQ(unread.outcome, Outcome::reloadFailed);
    EXPECT_FALSE(unread.message.isEmpty());
    device.behave();
    EXPECT_EQ(requestsToPath("/strategy/setNasStrategy"), 0U);

    sources->refuseStrategyWrites(true);
    const auto refused = await(handler.handleSettingLanguage(QStringLiteral("CN")));
    EXPECT_EQ(refused.outcome, Outcome::refused);
    EXPECT_FALSE(refused.message.isEmpty());
    // After a refused write the switches held here still show the old language.
    EXPECT_EQ(strategy->movieWallLanguage(), QStringLiteral("EN"));
    sources->refuseStrategyWrites(false);

    // The first call is not awaited yet, so it is still under way when the second is made. The
    // second is turned away as busy and does not queue behind it.
    auto first = handler.handleSettingLanguage(QStringLiteral("EN"));
    auto second = handler.handleSettingLanguage(QStringLiteral("CN"));
    EXPECT_EQ(await(std::move(second)).outcome, Outcome::busy);
    EXPECT_EQ(await(std::move(first)).outcome, Outcome::set);

    SdkUserInfo member = userOf(device.options().sessionId, device.options().serial);
    member.uname = QStringLiteral("U1001");
    login(member);
    // The new login takes effect asynchronously; without this wait the next call could still count
    // as the administrator's.
    ASSERT_TRUE(waitUntil([this] { return !repository->isAdminUser(); }));
    // An earlier step in this test has already written, so the refusal is measured against the
    // count at this point and not against zero.
    const std::size_t writes = requestsToPath("/strategy/setNasStrategy");
    EXPECT_EQ(await(handler.handleSettingLanguage(QStringLiteral("CN"))).outcome, Outcome::notAdministrator);
    EXPECT_EQ(requestsToPath("/strategy/setNasStrategy"), writes);
}

} // namespace
