// Every call of NasMisc puts its method, path, query and body on the wire as the device takes them.
#include "nas_sdk/api/misc/nas_misc.h"

#include "tests/support/request_shape.h"

#include <chrono>

namespace {

using namespace network_test;
using namespace request_shape;
using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::seconds;

// Holds a table of NasMisc calls, each paired with the request it must send, and runs one
// parameterized test per row. The helpers get and post build the expected shape on top of this
// common path prefix, so a row names just its endpoint and what varies. The test body hands over
// to the fixture's base class, which compares the row with the request that was made. Bodies are
// compared as exact JSON text, so key order and value types count as well as the values.
const std::string misc = "/orvanas/misc/";

// An omitted query means that the endpoint is expected to get no entries, and std::nullopt says
// that a GET has no body.
Shape get(const std::string& endpoint, RecordedRequest::Pairs query = {})
{
    return Shape {"GET", misc + endpoint, std::move(query), std::nullopt};
}

// Takes a Body and not a plain string, so that a row can pass std::nullopt for a POST without a
// body, as for nasReboot. That differs from "{}", which is a body holding an empty object.
Shape post(const std::string& endpoint, Body body)
{
    return Shape {"POST", misc + endpoint, {}, std::move(body)};
}

// Tried without a signed-in user: the queries are the calls' own.
class MiscRequestShapeTest : public RequestShapeTest {
protected:
    MiscRequestShapeTest()
        : RequestShapeTest(Session::none)
    {
    }
};

TEST_P(MiscRequestShapeTest, SendsWhatTheDeviceTakes)
{
    expectTheRowsRequest();
}

// A video 90.9 s long, left at 10.5 s, as the players measure it.
const seconds filmDuration = duration_cast<seconds>(microseconds(90'900'000));
// duration_cast cuts towards zero: 10'500'000 microseconds become 10 s, and the 90'900'000 above
// become 90 s, not 91. The film row therefore expects "pos":10 and "duration":90.
const seconds filmPosition = duration_cast<seconds>(microseconds(10'500'000));

// caseName supplies the name of each test, and GoogleTest needs these names to be unique and free
// of spaces or punctuation. The setUnitStatus rows pin down its optional arguments: an omitted one
// leaves its key out, while 0 is a real value, so setUnitStatus(0) sends {"light":0} and no
// disk_sleep. With neither argument the call still posts "{}". The two calls for dual directories
// use different keys for the same kind of path, "path" to add and "absolute_path" to remove.
INSTANTIATE_TEST_SUITE_P(Calls, MiscRequestShapeTest,
    ::testing::Values(
        ShapeCase {"GetHistory", [] { await(NasMisc::getHistory(1, 20)); },
            get("getHistory", {{"type", "all"}, {"page", "1"}, {"size", "20"}})},
        ShapeCase {"RemoveFromHistory", [] { await(NasMisc::removeFromHistory({3, 4})); },
            post("removeFromHistory", R"({"history_idL":[3,4]})")},
        ShapeCase {"ClearHistory", [] { await(NasMisc::clearHistory()); }, get("clearHistory")},
        ShapeCase {"AddFilmToHistoryInWholeSeconds",
            [] {
                // Duration and position have the same type, so swapping them would still compile.
                // The call takes the duration first, whereas the body lists "pos" before
                // "duration"; the differing values 90 and 10 reveal a mix-up.
                await(NasMisc::addFilmToHistory(filmDuration, QStringLiteral("/Movies/a.mp4"), filmPosition,
                    QStringLiteral("U1000")));
            },
            post("addToHistory",
                R"({"type":"film","path_uname":"U1000","absolute_path":"/Movies/a.mp4","pos":10,"duration":90})")},
        ShapeCase {"AddPicToHistory",
            [] {
                // Both pictures travel in one request, in the order given, to the same endpoint as
                // a film; "type" tells the two apart. One flag is true and the other false, so a
                // constant has_livp would be noticed.
                await(NasMisc::addPicToHistory({
                    SdkRecentHistoryPicture::create(QStringLiteral("U1000"), QStringLiteral("/P/a.jpg"), true),
                    SdkRecentHistoryPicture::create(QStringLiteral("U1001"), QStringLiteral("/P/b.heic"), false),
                }));
            },
            post("addToHistory",
                R"({"type":"picture","pictureL":[)"
                R"({"path_uname":"U1000","absolute_path":"/P/a.jpg","has_livp":true},)"
                R"({"path_uname":"U1001","absolute_path":"/P/b.heic","has_livp":false}]})")},
        ShapeCase {"GetAllShortcut", [] { await(NasMisc::getAllShortcut()); }, get("getAllShortcut")},
        ShapeCase {"AddToShortcut",
            [] { await(NasMisc::addToShortcut(QStringLiteral("U1000"), QStringLiteral("/Docs"))); },
            post("addToShortcut", R"({"uname":"U1000","path":"/Docs"})")},
        ShapeCase {"RemoveFromShortcut", [] { await(NasMisc::removeFromShortcut({7})); },
            post("removeFromShortcut", R"({"shortcut_idL":[7]})")},
        ShapeCase {"AddDualDir", [] { await(NasMisc::addDualDir(QStringLiteral("/Photos"))); },
            post("addDualDir", R"({"path":"/Photos"})")},
        ShapeCase {"RemoveDualDir", [] { await(NasMisc::removeDualDir(QStringLiteral("/Photos"))); },
            post("removeDualDir", R"({"absolute_path":"/Photos"})")},
        ShapeCase {"GetSimpleSystemStatusAsTheSerial",
            [] { await(NasMisc::getSimpleSystemStatus(QStringLiteral("SN-1"))); },
            get("getSimpleSystemStatus", {{"nas", "SN-1"}})},
        ShapeCase {"GetSystemStatus", [] { await(NasMisc::getSystemStatus()); }, get("getSystemStatus")},
        ShapeCase {"NasRebootWithoutBody", [] { await(NasMisc::nasReboot()); }, post("nasReboot", std::nullopt)},
        ShapeCase {"ShutdownWithoutBody", [] { await(NasMisc::shutdown()); }, post("nasShutdown", std::nullopt)},
        ShapeCase {"GetFanSpeed", [] { await(NasMisc::getFanSpeed()); }, get("getFanSpeed")},
        ShapeCase {"SetFanSpeed", [] { await(NasMisc::setFanSpeed(60)); }, post("setFanSpeed", R"({"speed":60})")},
        ShapeCase {"GetUnitStatus", [] { await(NasMisc::getUnitStatus()); }, get("getUnitStatus")},
        ShapeCase {"SetUnitStatusBoth", [] { await(NasMisc::setUnitStatus(1, 30)); },
            post("setUnitStatus", R"({"light":1,"disk_sleep":30})")},
        ShapeCase {"SetUnitStatusLightOnly", [] { await(NasMisc::setUnitStatus(0)); },
            post("setUnitStatus", R"({"light":0})")},
        ShapeCase {"SetUnitStatusDiskSleepOnly", [] { await(NasMisc::setUnitStatus(std::nullopt, 255)); },
            post("setUnitStatus", R"({"disk_sleep":255})")},
        ShapeCase {"SetUnitStatusNeitherPostsAnEmptyObject", [] { await(NasMisc::setUnitStatus()); },
            post("setUnitStatus", "{}")},
        ShapeCase {"GetHardwareInfo", [] { await(NasMisc::getHardwareInfo(QStringLiteral("2.3.1"))); },
            get("getHardwareInfo", {{"client_version", "2.3.1"}})},
        ShapeCase {"GetPerformanceParameters", [] { await(NasMisc::getPerformanceParameters()); },
            get("getPerformanceParameters")},
        ShapeCase {"GetMessageListAsksForEverythingInOnePage", [] { await(NasMisc::getMessageList()); },
            get("getMessageList", {{"page", "0"}, {"size", "99999"}})}),
    caseName);

} // namespace
