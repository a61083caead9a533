// The feature switches: their defaults, and what a strategy from the device makes of them.
#include "tests/support/network_test_support.h"

#include "nas_sdk/model/strategy_model.h"

#include <atomic>
#include <future>
#include <ostream>
#include <string>
#include <utility>

namespace {

using namespace network_test;

// Everything a reader sees of the model.
struct Switches {
    // These initial values are the model's expected defaults, so Switches {} stands for an
    // untouched model and a case names only what differs. A changed default in the model has to be
    // changed here too.
    bool vrux = true;
    bool videoPlayback = true;
    bool aria2 = true;
    bool verySync = true;
    bool aiPhoto = true;
    bool ipc = true;
    bool zirUzu = true;
    bool zuVevo = true;
    // Off by default, unlike the module switches around it, because it depends on the channel the
    // device reports.
    bool vruxChannel = false;
    bool panCloud = true;
    bool baiduCloud = true;
    bool sniffDown = true;
    QString movieWallLanguage = QStringLiteral("CN");
    QString country = QStringLiteral("EN");
    bool countryCN = false;

    friend bool operator==(const Switches&, const Switches&) = default;
};

void PrintTo(const Switches& s, std::ostream* out)
{
    *out << "vrux " << s.vrux << " videoPlayback " << s.videoPlayback << " aria2 " << s.aria2 << " verySync "
         << s.verySync << " aiPhoto " << s.aiPhoto << " ipc " << s.ipc << " zirUzu " << s.zirUzu << " zuVevo "
         << s.zuVevo << " vruxChannel " << s.vruxChannel << " panCloud " << s.panCloud << " baiduCloud "
         << s.baiduCloud << " sniffDown " << s.sniffDown << " language " << s.movieWallLanguage.toStdString()
         << " country " << s.country.toStdString() << " countryCN " << s.countryCN;
}

Switches switchesOf(const StrategyModel& model)
{
    // Filled by position, so the order must match the fields of Switches. The first twelve are all
    // bool, and two swapped ones would compile without complaint.
    return Switches {model.isVRUXEnable(), model.isVideoPlaybackEnable(), model.isAria2Enable(),
        model.isVerySyncEnable(), model.isAiPhotoEnable(), model.isIPCEnable(), model.isZirUzuEnable(),
        model.isZuVevoEnable(), model.isVRUXChannel(), model.isPanCloud(), model.isBaiduCloudEnable(),
        model.isSniffDownEnable(), model.movieWallLanguage(), model.country(), model.isCountryCN()};
}

// The data of a strategy answer: the device's strategy with its channel and module strategy,
// and the composed strategy.
Json strategyData(Json module, Json compose, Json channel = nullptr)
{
    // A null channel leaves the key out altogether, which stands for a device that reports none. A
    // null module strategy, by contrast, would still be sent as a null.
    Json device {{"nasModuleStrategy", std::move(module)}};
    if (!channel.is_null()) {
        device["channel"] = std::move(channel);
    }
    return Json {{"strategyObj_svr", std::move(device)}, {"strategy_compose", std::move(compose)}};
}

// A strategy that switches every module off.
Json everythingOff()
{
    // Each value here is chosen to differ from its default, the channel, language and country
    // included. A test that starts from this state can therefore tell for each field of Switches
    // whether the defaults came back.
    Json module = Json::object();
    for (const char* key : {"vrux", "videoPlayback", "aria2", "verysync", "aiPhotoAlbum", "ipc", "hs", "zuvevo",
             "sniffDown"}) {
        module[key] = {{"enabled", false}};
    }
    // Set apart from the loop because pan carries two flags, and a missing baiduCloud would itself
    // count as off.
    module["pan"] = {{"enabled", false}, {"baiduCloud", false}};
    module["moviewall"] = {{"language", "EN"}, {"country", "ZH"}};
    return strategyData(std::move(module), Json::object(), "10011");
}

class StrategyModelTest : public NetworkTest {
protected:
    // Every strategy request is answered with `answer` from now on.
    void answerWith(DeviceAnswer answer)
    {
        // The answer is stored in the handler and copied out per request, so repeated loads get
        // the same one until the next call sets another.
        device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/strategy/getStrategy"),
            [answer = std::move(answer)](const DeviceRequest&) { return answer; }, RouteOptions {RouteAccess::open});
    }
    void answerWithStrategy(Json data) { answerWith(DeviceEnvelope::success(std::move(data))); }

    void load()
    {
        // Returns only after the load has finished, so tests can read the switches right after it.
        auto task = model.loadData();
        await(std::move(task));
    }

    // GoogleTest builds a new fixture for each test, so each starts with a model that has loaded
    // nothing. As a member of the derived class it is destroyed before the members of NetworkTest.
    StrategyModel model;
};

TEST_F(StrategyModelTest, DefaultsTurnEveryModuleOn)
{
    EXPECT_EQ(switchesOf(model), Switches {});
    // An absent merged map means that nothing has been loaded, which differs from an empty one.
    EXPECT_FALSE(model.mergedMap().has_value());
    EXPECT_EQ(model.pageSize(), 0);
}

struct LoadCase {
    const char* name;
    Json data;
    Switches expected;
};

TEST_F(StrategyModelTest, LoadAppliesTheMergedStrategy)
{
    // A module that neither strategy names keeps its default, but one that is present needs
    // enabled to be true or the text "true" in any case of letters. The number 1, a missing flag
    // or a module that is no map switches it off. The composed strategy is merged in first, so its
    // "true" turns a disabled verysync back on. A moviewall without country gives an empty
    // country, not the default "EN". Data of an unexpected shape leaves the defaults.
    const LoadCase cases[] = {
        {"the composed strategy switches a module off",
            strategyData({{"aria2", {{"enabled", true}}}}, {{"aria2", {{"enabled", false}}}}), {.aria2 = false}},
        {"cloud drives stay on without Baidu Netdisk",
            strategyData({{"pan", {{"enabled", true}, {"baiduCloud", true}}}}, {{"pan", {{"baiduCloud", false}}}}),
            {.baiduCloud = false}},
        {"a module only the composed strategy has",
            strategyData(Json::object(), {{"ipc", {{"enabled", false}}}, {"hs", {{"enabled", true}}}}), {.ipc = false}},
        {"enabled as a text in capitals is on, the number 1 is off",
            strategyData({{"vrux", {{"enabled", "TRUE"}}}, {"zuvevo", {{"enabled", 1}}}}, Json::object()),
            {.zuVevo = false}},
        {"a module without enabled is off",
            strategyData({{"sniffDown", Json::object()}, {"videoPlayback", "on"}}, Json::object()),
            {.videoPlayback = false, .sniffDown = false}},
        {"pan without baiduCloud switches Baidu Netdisk off",
            strategyData({{"pan", {{"enabled", true}}}}, Json::object()), {.baiduCloud = false}},
        {"channel 10011", strategyData(Json::object(), Json::object(), "10011"), {.vruxChannel = true}},
        {"channel 10012", strategyData(Json::object(), Json::object(), "10012"), {}},
        {"the media library's language and a Chinese device",
            strategyData({{"moviewall", {{"language", "EN"}, {"country", "ZH"}}}}, Json::object()),
            {.movieWallLanguage = QStringLiteral("EN"), .country = QStringLiteral("ZH"), .countryCN = true}},
        {"moviewall without country",
            strategyData({{"moviewall", {{"language", "JP"}}}}, Json::object()),
            {.movieWallLanguage = QStringLiteral("JP"), .country = QString()}},
        {"keys of other modules are ignored",
            strategyData({{"unknown", {{"enabled", false}}}, {"aiPhotoAlbum", {{"enabled", false}}}}, Json::object()),
            {.aiPhoto = false}},
        {"the composed strategy switches verysync back on",
            strategyData({{"verysync", {{"enabled", false}}}}, {{"verysync", {{"enabled", "true"}}}}), {}},
        {"no strategies at all", Json::object(), {}},
        {"data of another shape", Json::array({1, 2}), {}},
    };
    // All the cases run on one model. A switch turned off by one case must be on again in the next
    // although that answer does not mention it, so each load has to start from the defaults.
    for (const LoadCase& load : cases) {
        SCOPED_TRACE(load.name);
        answerWithStrategy(load.data);

        // The loop variable hides the fixture's method of the same name, hence the explicit this.
        this->load();

        EXPECT_EQ(switchesOf(model), load.expected);
    }
}

TEST_F(StrategyModelTest, MergedMapIsTheComposedStrategyOverTheDevicesOwn)
{
    // The composed strategy overrides only baiduCloud inside pan and adds ipc. The text below
    // therefore keeps pan's enabled flag and the device's key order, with ipc at the end.
    answerWithStrategy(strategyData({{"pan", {{"enabled", true}, {"baiduCloud", true}}}, {"aria2", {{"enabled", true}}}},
        {{"pan", {{"baiduCloud", false}}}, {"ipc", {{"enabled", false}}}}));

    load();

    ASSERT_TRUE(model.mergedMap().has_value());
    EXPECT_EQ(model.mergedMap()->dump(),
        R"({"pan":{"enabled":true,"baiduCloud":false},"aria2":{"enabled":true},"ipc":{"enabled":false}})");
    ASSERT_EQ(device.requests().size(), 1U);
    EXPECT_EQ(device.requests().front().method, "GET");
}

TEST_F(StrategyModelTest, ResetRestoresTheDefaultsAndKeepsTheMergedMap)
{
    answerWithStrategy(everythingOff());
    load();
    // Makes sure that no switch is at its default before the reset; otherwise the check after it
    // could pass without the reset doing anything.
    ASSERT_EQ(switchesOf(model), (Switches {false, false, false, false, false, false, false, false, true, false,
                                     false, false, QStringLiteral("EN"), QStringLiteral("ZH"), true}));
    const auto merged = model.mergedMap();

    model.reset();

    EXPECT_EQ(switchesOf(model), Switches {});
    // Only the switches go back: the last merged strategy stays readable after a reset.
    EXPECT_EQ(model.mergedMap(), merged);
}

TEST_F(StrategyModelTest, ReadersSeeTheDefaultsWhileALoadRuns)
{
    answerWithStrategy(everythingOff());
    load();
    int aria2Changes = 0;
    // Subscribed after the first load, so its change is not counted. The handler is kept in a
    // variable because the subscription ends with it.
    const auto subscription = model.bindableIsAria2Enable().onValueChanged([&aria2Changes] { ++aria2Changes; });

    // loadData resets the switches before it first waits, so the defaults are visible here
    // although the event loop has not run. That is the first change, off to on; applying the
    // answer is the second, on to off.
    auto task = model.loadData();
    EXPECT_EQ(switchesOf(model), Switches {});
    EXPECT_EQ(aria2Changes, 1);
    await(std::move(task));

    EXPECT_FALSE(model.isAria2Enable());
    EXPECT_EQ(aria2Changes, 2);
}

TEST_F(StrategyModelTest, AFailedLoadLeavesTheDefaults)
{
    const DeviceAnswer failures[] = {
        DeviceEnvelope::failure("MSG_INTERNAL_ERR", 500),
        DeviceEnvelope::failure("MSG_PERMISSION_ERR"),
    };
    for (const DeviceAnswer& failure : failures) {
        SCOPED_TRACE(failure.body);
        // Each failure starts from a model with everything off. The defaults found afterwards can
        // then only come from the failed load, which resets the switches and applies nothing.
        answerWithStrategy(everythingOff());
        load();
        ASSERT_FALSE(model.isAria2Enable());

        answerWith(failure);
        load();

        EXPECT_EQ(switchesOf(model), Switches {});
    }
}

TEST_F(StrategyModelTest, AnUnreachableDeviceLeavesTheDefaults)
{
    answerWithStrategy(everythingOff());
    load();
    // The device still replies, but with HTML in place of a strategy; this must end like a
    // reported failure.
    device.misbehave(PathPattern::any(), Misbehaviour::htmlPage());

    load();

    EXPECT_EQ(switchesOf(model), Switches {});
}

// Lets a held answer go, at the latest when the test ends.
class AnswerRelease {
public:
    AnswerRelease() = default;
    AnswerRelease(const AnswerRelease&) = delete;
    AnswerRelease& operator=(const AnswerRelease&) = delete;
    // If an assertion leaves the test early, the handler would otherwise wait for ever on an
    // answer that nobody releases.
    ~AnswerRelease() { now(); }

    // May be called once only, because a promise hands out its future a single time and throws on
    // a second request. The shared form can be copied into the route's handler.
    std::shared_future<void> released() { return promise_.get_future().share(); }
    void now()
    {
        // Setting a promise twice throws, and after a normal run the destructor calls this a
        // second time. Both calls come from the test's own thread, so a plain bool is enough.
        if (!done_) {
            done_ = true;
            promise_.set_value();
        }
    }

private:
    std::promise<void> promise_;
    bool done_ = false;
};

// A load that a later one replaced must not bring back the switches of the device it asked.
TEST_F(StrategyModelTest, AnOvertakenLoadAppliesNothing)
{
    // A local of the test body, so it lets the held request go before the fixture and its device
    // are torn down.
    AnswerRelease release;
    const std::shared_future<void> released = release.released();
    // Shared between the test and the copy held by the handler. It is atomic because the handler
    // blocks while the test goes on, so the two run on different threads.
    auto calls = std::make_shared<std::atomic<int>>(0);
    const Json first = everythingOff();
    const Json second = strategyData({{"aria2", {{"enabled", false}}}}, Json::object());
    device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/strategy/getStrategy"),
        [=](const DeviceRequest&) {
            // fetch_add returns the count before the addition, so only the first request sees 0
            // and is held back. The device has to serve the second request while the first is
            // still waiting.
            if (calls->fetch_add(1) == 0) {
                released.wait();
                return DeviceEnvelope::success(first);
            }
            return DeviceEnvelope::success(second);
        },
        RouteOptions {RouteAccess::open});

    auto overtaken = model.loadData();
    // The first request must have reached the handler before the second load starts. Otherwise the
    // later load could become call 0 and receive the held answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls->load() == 1; }));
    auto latest = model.loadData();
    // The later load finishes while the first is still held. Only then is the old answer let
    // through, which makes it arrive last, and its task must still complete.
    await(std::move(latest));
    release.now();
    await(std::move(overtaken));

    // The first answer would have turned everything off. With only aria2 off, the late answer
    // changed no switch, and the merged map shows that it was not stored either.
    EXPECT_EQ(switchesOf(model), Switches {.aria2 = false});
    EXPECT_EQ(model.mergedMap(), (Json {{"aria2", {{"enabled", false}}}}));
}

} // namespace
