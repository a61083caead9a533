// A caller's device path stays inside its endpoint: "..", "?" and "#" in it reach neither
// another endpoint nor the query.
#include "tests/nas_sdk/api/fs/fs_test_support.h"

#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/network/nas_cancel_token.h"

#include <functional>

namespace {

using namespace network_test;

// Runs path-taking file calls against a set of hostile device paths and looks at the one request
// that the device recorded for each pair. A row couples a call with the prefix its request path
// must start with, user name included where one is passed. The recorded requests are shared state,
// so they are cleared before each call.
struct CallCase {
    const char* name;
    std::string endpointPrefix;
    std::function<void(const QString& devicePath)> call;
};

const QString u1000 = QStringLiteral("U1000");

TEST_F(NetworkTest, HostileDevicePathsStayInsideTheirEndpoint)
{
    // Answers everything under "/orvanas", so a request that left its endpoint would still be
    // served and recorded, and the prefix check would show where it went.
    fs_test::answerUnder(device, "/orvanas", DeviceEnvelope::make(true, "", Json::object()));
    // Unresolved, the first path behind "/orvanas/fs/finfo/U1000" would climb three parts and end
    // at "/orvanas/user/getInfo".
    const QString devicePaths[] = {
        QStringLiteral("/../../../user/getInfo"),
        QStringLiteral("/Photos/../../../../misc/reboot"),
        QStringLiteral("../../strategy/setNasStrategy"),
        QStringLiteral("/a/..//..//../user/login"),
        QStringLiteral("/%2e%2e/%2e%2e/user/getInfo"),
        QStringLiteral("/Photos?x=1"),
        QStringLiteral("/a#b?x=1&sid=stolen"),
    };
    const auto ignore = [](const StreamChunk&) { return true; };
    const CallCase calls[] = {
        {"fileGetWithUser", "/orvanas/fs/file/U1000/",
            [](const QString& path) { await(NasFS::fileGet(path, 10, 0, u1000)); }},
        {"fileGetWithoutUser", "/orvanas/fs/file/", [](const QString& path) { await(NasFS::fileGet(path, 10)); }},
        {"fileInfo", "/orvanas/fs/finfo/U1000/", [](const QString& path) { await(NasFS::fileInfo(path, u1000)); }},
        {"fileInfoWithoutUser", "/orvanas/fs/finfo/",
            [](const QString& path) { await(NasFS::fileInfo(path, std::nullopt)); }},
        {"getRemoteFileLength", "/orvanas/fs/file/",
            [](const QString& path) { await(NasFS::getRemoteFileLength(path, std::nullopt)); }},
        {"download", "/orvanas/fs/download/U1000/",
            [ignore](const QString& path) {
                await(NasFS::download(path, std::make_shared<NasCancelToken>(), Json::object(), u1000, ignore));
            }},
    };
    for (const CallCase& call : calls) {
        for (const QString& devicePath : devicePaths) {
            SCOPED_TRACE(std::string(call.name) + " " + devicePath.toStdString());
            device.clearRequests();

            call.call(devicePath);

            const auto received = device.requests();
            // Guards front() against an empty list, and shows that the path was sent once rather
            // than refused.
            ASSERT_EQ(received.size(), 1U);
            const RecordedRequest& request = received.front();
            // rfind with position 0 matches at the start only, so this is a "starts with" test.
            EXPECT_EQ(request.path.rfind(call.endpointPrefix, 0), 0U) << request.target;
            EXPECT_EQ(request.path.find("/../"), std::string::npos) << request.target;
            EXPECT_EQ(request.queryValue("x"), std::nullopt) << request.target;
            // Compares with the planted value instead of expecting none, which leaves room for a
            // sid that the client adds itself.
            EXPECT_NE(request.queryValue("sid"), "stolen") << request.target;
        }
    }
}

} // namespace
