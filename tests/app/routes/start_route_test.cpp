// The first route of a start, against the real user holder filled from the local database as the
// device library's start-up fills it: the guard reads only the stored record.
#include "tests/nas_sdk/repository/repository_test_support.h"

#include "app/my_app.h"
#include "app/pages/mine/device/device_sdk.h"
#include "app/util/app_center_util.h"
#include "app/util/session_image_cache.h"
#include "nas_router/router.h"
#include "nas_core/state/controller_registry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

namespace {

using namespace repository_test;

class StartRouteTest : public RepositoryTest {
protected:
    void TearDown() override
    {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        controllers.clear();
        AppCenterUtil::instance().resetForTesting();
        RepositoryTest::TearDown();
    }

    // Lets the loads the home window started end before the test does.
    void waitForHomeLoads()
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [this] {
                const auto deviceSdk = controllers.find<DeviceSdk>();
                return (deviceSdk == nullptr || deviceSdk->isIdle()) && AppCenterUtil::instance().isIdle()
                    && SessionImageCache::isIdle();
            },
            10'000));
    }

    ControllerRegistry controllers;
    std::unique_ptr<MyApp> app;
};

TEST_F(StartRouteTest, AFirstStartWithoutAStoredUserOpensTheSignIn)
{
    startRepository();
    ASSERT_FALSE(repository->isLogin());
    // The sign-in page asks the cloud for its first QR code; it is let finish within the test.
    const std::string socket = "wss://127.0.0.1:" + std::to_string(closedPort()) + "/qr/1";
    device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/user/getLoginBarcodeInfo"),
        [socket](const DeviceRequest&) {
            return DeviceEnvelope::success({{"png_path", "https://127.0.0.1/qr/1.png"}, {"ws_path", socket}});
        },
        RouteOptions {RouteAccess::open});
    app = std::make_unique<MyApp>(repository, controllers);
    EXPECT_EQ(app->router()->stackNames(), QStringList {QStringLiteral("/login")});
    EXPECT_TRUE(waitUntil([this] { return !repository->qrCodePath().isEmpty(); }));
}

TEST_F(StartRouteTest, AStoredUserOpensHomeWithoutAskingTheDevice)
{
    login(userOf(QStringLiteral("stored-sid"), QStringLiteral("SN-STORED")));
    startRepository();
    ASSERT_TRUE(repository->isLogin());
    device.clearRequests();
    app = std::make_unique<MyApp>(repository, controllers);
    EXPECT_EQ(app->router()->stackNames(), QStringList {QStringLiteral("/home")});
    EXPECT_EQ(app->router()->currentPage()->property("homeIndex").toInt(), 2);
    // The home window's controllers load what they show; the guard itself asked for nothing.
    waitForHomeLoads();
    for (const RecordedRequest& request : device.requests()) {
        EXPECT_NE(request.path, "/orvanas/user/getInfo");
        EXPECT_NE(request.path, "/orvanas/user/login");
    }
}

} // namespace
