// The strategy endpoints: what they send, and how the strategy answer reads.
#include "tests/support/request_shape.h"

#include "nas_sdk/api/strategy/nas_strategy.h"

namespace {

using namespace network_test;

// Covers the strategy endpoints from both sides: the requests they send and the way their answers
// are read. The fixture's answer method installs one envelope for the whole strategy path, and the
// tests at the end read the result through the typed accessors. A second fixture compares recorded
// requests with table rows. languageStrategy supplies the object to send for both the request row
// and the test of a refused change.
class NasStrategyTest : public NetworkTest {
protected:
    void answer(Json envelope)
    {
        // The envelope is moved into the handler and turned into text for each request. Just the
        // body is set, so the other parts of the reply keep their defaults.
        const RouteHandler handler = [envelope = std::move(envelope)](const DeviceRequest&) {
            DeviceAnswer deviceAnswer;
            deviceAnswer.body = DeviceEnvelope::text(envelope);
            return deviceAnswer;
        };
        for (const HttpMethod method : {HttpMethod::get, HttpMethod::post}) {
            // The pattern covers paths below the strategy base, so a single call of answer serves
            // both the GET of getStrategy and the POST of setNasStrategy.
            device.addRoute(method, PathPattern::under("/orvanas/strategy"), handler, RouteOptions {RouteAccess::open});
        }
    }
};

// The strategy object of a changed scrape language, keys and types as the device takes them.
Json languageStrategy()
{
    // The order of the keys matters: the request row expects them back as exact text in this
    // sequence, so moving a key here means changing that text too. strategyId is a number, and the
    // unused fields are sent as "".
    return Json {{"desc", "修改刮削语言"}, {"sn", "FAKE00000000001"},
        {"strategyUpdateTime", "2024-05-06 07:08:09.123"}, {"channel", ""}, {"serverInfo", ""},
        {"nasModuleStrategy", {{"aria2", {{"enabled", true}}}, {"moviewall", {{"enabled", true}, {"language", "EN"}}}}},
        {"application", ""}, {"strategyId", 1}};
}

class StrategyRequestShapeTest : public request_shape::RequestShapeTest {
protected:
    // Without a signed-in user, no session entries join the query, which is why the rows expect an
    // empty one.
    StrategyRequestShapeTest()
        : RequestShapeTest(request_shape::Session::none)
    {
    }
};

TEST_P(StrategyRequestShapeTest, SendsMethodPathAndBody)
{
    expectTheRowsRequest();
}

// The strategy object is itself the whole body and is not wrapped in another key. The adjacent raw
// strings join into one text, so a space between the pieces would break the comparison.
INSTANTIATE_TEST_SUITE_P(Calls, StrategyRequestShapeTest,
    ::testing::Values(request_shape::ShapeCase {"getStrategy", [] { await(NasStrategy::getStrategy()); }, "GET",
                          "/orvanas/strategy/getStrategy", {}, ""},
        request_shape::ShapeCase {"setNasStrategy", [] { await(NasStrategy::setNasStrategy(languageStrategy())); }, "POST",
            "/orvanas/strategy/setNasStrategy", {},
            R"({"desc":"修改刮削语言","sn":"FAKE00000000001","strategyUpdateTime":"2024-05-06 07:08:09.123",)"
            R"("channel":"","serverInfo":"","nasModuleStrategy":{"aria2":{"enabled":true},)"
            R"("moviewall":{"enabled":true,"language":"EN"}},"application":"","strategyId":1})"}),
    request_shape::caseName);

TEST_F(NasStrategyTest, StrategyAnswerReadsBothStrategies)
{
    // "enabled" is the text "TRUE" while baiduCloud is a real boolean. The two strategies give
    // baiduCloud opposite values, so reading one in place of the other would show.
    answer(DeviceEnvelope::make(true, "",
        Json {{"strategyObj_svr",
                  {{"channel", "10011"}, {"nasModuleStrategy", {{"pan", {{"enabled", "TRUE"}, {"baiduCloud", false}}}}}}},
            {"strategy_compose", {{"pan", {{"baiduCloud", true}}}}}}));

    const auto strategy = await(NasStrategy::getStrategy());

    ASSERT_TRUE(strategy.status);
    EXPECT_EQ(strategy.data.strategyObjSvr().channel(), QStringLiteral("10011"));
    // nasModuleStrategy() gives plain JSON, so the test picks the "pan" entry and wraps it in the
    // typed record itself.
    const SdkNasModuleStrategyChild pan(strategy.data.strategyObjSvr().nasModuleStrategy()["pan"]);
    EXPECT_TRUE(pan.enabled());
    EXPECT_FALSE(pan.baiduCloud());
    EXPECT_EQ(strategy.data.strategyCompose().json(), (Json {{"pan", {{"baiduCloud", true}}}}));
}

TEST_F(NasStrategyTest, DataOfAnotherShapeGivesAnEmptyStrategy)
{
    // Joins a failed status with data that is an array, so neither the refusal nor the wrong type
    // may disturb the accessors used below.
    answer(DeviceEnvelope::make(false, "MSG_NOT_FOUND", Json::array({1, 2})));

    const auto strategy = await(NasStrategy::getStrategy());

    EXPECT_FALSE(strategy.status);
    EXPECT_EQ(strategy.msg, QStringLiteral("MSG_NOT_FOUND"));
    EXPECT_EQ(strategy.data.strategyObjSvr().channel(), QString());
    // The missing module strategy reads as an empty object, not as null.
    EXPECT_EQ(strategy.data.strategyObjSvr().nasModuleStrategy(), Json::object());
}

TEST_F(NasStrategyTest, ChangeAnswerCarriesStatusAndMsg)
{
    // The data is a valid empty object, so the failure is carried by the status and the message
    // alone, and the message is what err() turns into permissionError.
    answer(DeviceEnvelope::make(false, "MSG_PERMISSION_ERR", Json::object()));

    const auto changed = await(NasStrategy::setNasStrategy(languageStrategy()));

    EXPECT_FALSE(changed.status);
    EXPECT_EQ(changed.err(), NasError::permissionError);
}

} // namespace
