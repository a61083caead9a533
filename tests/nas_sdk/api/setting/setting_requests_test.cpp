// Each settings call sends one request of the device's shape: method, path, session query and
// body text (key order and JSON types included).
#include "tests/support/request_shape.h"

#include "nas_sdk/api/setting/nas_disk.h"
#include "nas_sdk/api/setting/nas_file_svr.h"
#include "nas_sdk/api/setting/nas_network.h"

#include <functional>

namespace {

using namespace network_test;
using request_shape::ShapeCase;

// Runs the call to its end and expects a success.
template <class T>
void succeeds(QCoro::Task<SdkResponse<T>> running)
{
    // The task is moved because a QCoro task cannot be copied.
    const SdkResponse<T> response = await(std::move(running));
    // A non-fatal expectation, so a failed call is reported with its message and the check of the
    // recorded request can still run.
    EXPECT_TRUE(response.status) << response.msg.toStdString();
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<ShapeCase>& requestCases()
{
    static const std::vector<ShapeCase> cases {
        {"getSambaStatus", [] { succeeds(NasFileSvr::getSambaStatus()); }, "GET", "/orvanas/filesvr/getSambaStatus", {}, ""},
        {"startSambaService", [] { succeeds(NasFileSvr::startSambaService()); }, "GET",
            "/orvanas/filesvr/startSambaService", {}, ""},
        {"stopSambaService", [] { succeeds(NasFileSvr::stopSambaService()); }, "GET",
            "/orvanas/filesvr/stopSambaService", {}, ""},
        {"addSambaAccount", [] { succeeds(NasFileSvr::addSambaAccount(QStringLiteral("first \"pw\""))); }, "POST",
            "/orvanas/filesvr/addSambaAccount", {}, R"({"pwd":"first \"pw\""})"},
        {"updateSambaPassword", [] { succeeds(NasFileSvr::updateSambaPassword(QStringLiteral("next-pw"))); },
            "POST", "/orvanas/filesvr/updateSambaPassword", {}, R"({"pwd":"next-pw"})"},
        {"delSambaAccount", [] { succeeds(NasFileSvr::delSambaAccount()); }, "GET",
            "/orvanas/filesvr/delSambaAccount", {}, ""},
        {"getDlna", [] { succeeds(NasFileSvr::getDlna()); }, "GET", "/orvanas/dlna/getInfo", {}, ""},
        {"startDlnaService", [] { succeeds(NasFileSvr::startDlnaService()); }, "POST", "/orvanas/dlna/start", {}, ""},
        {"stopDlnaService", [] { succeeds(NasFileSvr::stopDlnaService()); }, "POST", "/orvanas/dlna/stop", {}, ""},
        {"addDlnaPathsOne", [] { succeeds(NasFileSvr::addDlnaPaths({QStringLiteral("/share/电影")})); }, "POST",
            "/orvanas/dlna/addPaths", {}, R"({"paths":["/share/电影"]})"},
        {"removeDlnaPathTwo",
            [] { succeeds(NasFileSvr::removeDlnaPath({QStringLiteral("/a"), QStringLiteral("/b c")})); }, "POST",
            "/orvanas/dlna/removePaths", {}, R"({"paths":["/a","/b c"]})"},
        {"getTimeMachine", [] { succeeds(NasFileSvr::getTimeMachine()); }, "GET",
            "/orvanas/timemachine/getOperation", {}, ""},
        {"setOperationOpen",
            [] {
                // The size stays text, "500", while the storage type is sent as the number 0, and
                // the exact body text notices if either changes its type.
                succeeds(NasFileSvr::setOperation(QStringLiteral("open"), QStringLiteral("500"),
                    QStringLiteral("GB"), QStringLiteral("/share/tm"), 0));
            },
            "POST", "/orvanas/timemachine/operation", {},
            R"({"operationType":"open","size":"500","sizeUnit":"GB","dir":"/share/tm","storageType":0})"},
        {"setOperationClose",
            [] {
                // Closing still sends all five keys. The two empty QStrings become "" and are
                // neither null nor left out, and the size is the text "-1".
                succeeds(NasFileSvr::setOperation(QStringLiteral("close"), QStringLiteral("-1"), QString(),
                    QString(), 2));
            },
            "POST", "/orvanas/timemachine/operation", {},
            R"({"operationType":"close","size":"-1","sizeUnit":"","dir":"","storageType":2})"},
        {"getNetworkConfig2", [] { succeeds(NasNetwork::getNetworkConfig2()); }, "GET",
            "/orvanas/network/getNetworkConfig2", {}, ""},
        {"enableBondMode6", [] { succeeds(NasNetwork::enableBondMode6()); }, "GET",
            "/orvanas/network/enableBondMode6", {}, ""},
        {"disableBondMode6", [] { succeeds(NasNetwork::disableBondMode6()); }, "GET",
            "/orvanas/network/disableBondMode6", {}, ""},
        {"getDiskList", [] { succeeds(NasDisk::getDiskList()); }, "GET", "/orvanas/disk/getDiskList", {}, ""},
    };
    return cases;
}

// Adds nothing to the base and uses its default session, where other suites ask for Session::none;
// a class of its own gives these rows their own suite name.
class SettingRequestShapeTest : public request_shape::RequestShapeTest {};

TEST_P(SettingRequestShapeTest, SendsItsRequest)
{
    expectTheRowsRequest();
}

// ValuesIn makes one test per row, so a new call is covered by adding a row to requestCases. Row
// names become part of the test names and must stay unique.
INSTANTIATE_TEST_SUITE_P(Calls, SettingRequestShapeTest, ::testing::ValuesIn(requestCases()), request_shape::caseName);

// The same fixture without table rows.
class SettingLogTest : public request_shape::RequestShapeTest {};

// Runs as a TEST_F and has no table row, so it must not call expectTheRowsRequest, which needs
// one.
TEST_F(SettingLogTest, SmbPasswordNeverReachesTheLog)
{
    // The two passwords differ, so a failure below shows which of the calls wrote its password to
    // the log.
    succeeds(NasFileSvr::addSambaAccount(QStringLiteral("smb-secret-3141")));
    succeeds(NasFileSvr::updateSambaPassword(QStringLiteral("smb-secret-2718")));
    // The worker is ended before the log is read, so that a line written late cannot slip past the
    // checks.
    endWorker();

    const QString logged = loggedText();
    // Proves that the log did record the password change. Without this, an empty log would satisfy
    // the two checks that follow.
    EXPECT_TRUE(logged.contains(QStringLiteral("/filesvr/updateSambaPassword")));
    EXPECT_FALSE(logged.contains(QStringLiteral("smb-secret-3141")));
    EXPECT_FALSE(logged.contains(QStringLiteral("smb-secret-2718")));
}

} // namespace
