// Each settings call sends one request of the device's shape: method, path, session query and
// body text (key order and JSON types included).
#include "tests/support/network_test_support.h"

#include "nas_sdk/api/setting/nas_disk.h"
#include "nas_sdk/api/setting/nas_file_svr.h"
#include "nas_sdk/api/setting/nas_network.h"

#include <functional>

namespace {

using namespace network_test;

struct Outcome {
    bool status = false;
    QString msg;
};

template <class T>
QCoro::Task<Outcome> outcomeOf(QCoro::Task<SdkResponse<T>> running)
{
    const SdkResponse<T> response = co_await std::move(running);
    co_return Outcome {response.status, response.msg};
}

struct RequestCase {
    const char* name;
    std::function<QCoro::Task<Outcome>()> call;
    std::string method;
    std::string path;
    // The body exactly as sent; "" for none.
    std::string body;
};

const std::vector<RequestCase>& requestCases()
{
    static const std::vector<RequestCase> cases {
        {"getSambaStatus", [] { return outcomeOf(NasFileSvr::getSambaStatus()); }, "GET", "/orvanas/filesvr/getSambaStatus", ""},
        {"startSambaService", [] { return outcomeOf(NasFileSvr::startSambaService()); }, "GET",
            "/orvanas/filesvr/startSambaService", ""},
        {"stopSambaService", [] { return outcomeOf(NasFileSvr::stopSambaService()); }, "GET",
            "/orvanas/filesvr/stopSambaService", ""},
        {"addSambaAccount", [] { return outcomeOf(NasFileSvr::addSambaAccount(QStringLiteral("first \"pw\""))); }, "POST",
            "/orvanas/filesvr/addSambaAccount", R"({"pwd":"first \"pw\""})"},
        {"updateSambaPassword", [] { return outcomeOf(NasFileSvr::updateSambaPassword(QStringLiteral("next-pw"))); },
            "POST", "/orvanas/filesvr/updateSambaPassword", R"({"pwd":"next-pw"})"},
        {"delSambaAccount", [] { return outcomeOf(NasFileSvr::delSambaAccount()); }, "GET",
            "/orvanas/filesvr/delSambaAccount", ""},
        {"getDlna", [] { return outcomeOf(NasFileSvr::getDlna()); }, "GET", "/orvanas/dlna/getInfo", ""},
        {"startDlnaService", [] { return outcomeOf(NasFileSvr::startDlnaService()); }, "POST", "/orvanas/dlna/start", ""},
        {"stopDlnaService", [] { return outcomeOf(NasFileSvr::stopDlnaService()); }, "POST", "/orvanas/dlna/stop", ""},
        {"addDlnaPathsOne", [] { return outcomeOf(NasFileSvr::addDlnaPaths({QStringLiteral("/share/电影")})); }, "POST",
            "/orvanas/dlna/addPaths", R"({"paths":["/share/电影"]})"},
        {"removeDlnaPathTwo",
            [] { return outcomeOf(NasFileSvr::removeDlnaPath({QStringLiteral("/a"), QStringLiteral("/b c")})); }, "POST",
            "/orvanas/dlna/removePaths", R"({"paths":["/a","/b c"]})"},
        {"getTimeMachine", [] { return outcomeOf(NasFileSvr::getTimeMachine()); }, "GET",
            "/orvanas/timemachine/getOperation", ""},
        {"setOperationOpen",
            [] {
                return outcomeOf(NasFileSvr::setOperation(QStringLiteral("open"), QStringLiteral("500"),
                    QStringLiteral("GB"), QStringLiteral("/share/tm"), 0));
            },
            "POST", "/orvanas/timemachine/operation",
            R"({"operationType":"open","size":"500","sizeUnit":"GB","dir":"/share/tm","storageType":0})"},
        {"setOperationClose",
            [] {
                return outcomeOf(NasFileSvr::setOperation(QStringLiteral("close"), QStringLiteral("-1"), QString(),
                    QString(), 2));
            },
            "POST", "/orvanas/timemachine/operation",
            R"({"operationType":"close","size":"-1","sizeUnit":"","dir":"","storageType":2})"},
        {"getNetworkConfig2", [] { return outcomeOf(NasNetwork::getNetworkConfig2()); }, "GET",
            "/orvanas/network/getNetworkConfig2", ""},
        {"enableBondMode6", [] { return outcomeOf(NasNetwork::enableBondMode6()); }, "GET",
            "/orvanas/network/enableBondMode6", ""},
        {"disableBondMode6", [] { return outcomeOf(NasNetwork::disableBondMode6()); }, "GET",
            "/orvanas/network/disableBondMode6", ""},
        {"getDiskList", [] { return outcomeOf(NasDisk::getDiskList()); }, "GET", "/orvanas/disk/getDiskList", ""},
    };
    return cases;
}

class SettingRequestsTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        const RouteHandler answer = [](const DeviceRequest&) { return DeviceEnvelope::success(Json::object()); };
        for (const char* family : {"/orvanas/filesvr", "/orvanas/dlna", "/orvanas/timemachine", "/orvanas/network",
                 "/orvanas/disk"}) {
            device.addRoute(HttpMethod::get, PathPattern::under(std::string(family)), answer);
            device.addRoute(HttpMethod::post, PathPattern::under(std::string(family)), answer);
        }
        login(userOf(device.options().sessionId, device.options().serial));
    }
};

TEST_F(SettingRequestsTest, EveryCallSendsItsRequest)
{
    for (const RequestCase& testCase : requestCases()) {
        SCOPED_TRACE(testCase.name);
        device.clearRequests();

        const Outcome outcome = await(testCase.call());

        EXPECT_TRUE(outcome.status) << outcome.msg.toStdString();
        const std::vector<RecordedRequest> requests = device.requests();
        ASSERT_EQ(requests.size(), 1U);
        const RecordedRequest& sent = requests.front();
        EXPECT_EQ(sent.method, testCase.method);
        EXPECT_EQ(sent.path, testCase.path);
        EXPECT_EQ(sent.query, (RecordedRequest::Pairs {{"sid", device.options().sessionId.toStdString()},
                                  {"nas", device.options().serial.toStdString()}}));
        EXPECT_EQ(sent.body, testCase.body);
        if (!testCase.body.empty()) {
            EXPECT_EQ(sent.header("Content-Type"), std::optional<std::string>("application/json"));
        }
    }
}

TEST_F(SettingRequestsTest, SmbPasswordNeverReachesTheLog)
{
    await(outcomeOf(NasFileSvr::addSambaAccount(QStringLiteral("smb-secret-3141"))));
    await(outcomeOf(NasFileSvr::updateSambaPassword(QStringLiteral("smb-secret-2718"))));
    endWorker();

    const QString logged = loggedText();
    EXPECT_TRUE(logged.contains(QStringLiteral("/filesvr/updateSambaPassword")));
    EXPECT_FALSE(logged.contains(QStringLiteral("smb-secret-3141")));
    EXPECT_FALSE(logged.contains(QStringLiteral("smb-secret-2718")));
}

} // namespace
