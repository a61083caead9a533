#pragma once

#include "tests/support/shot_window_size.h"
#include "nas_sdk/network/nas_endpoints.h"

// The fixture of the home window's tests: the application's fixture (fake device, database, manual
// clock, signInAsDeviceUser) with the device's app centre and system status on the fake device,
// the desktop's openers recorded instead of run, a download folder in the test's folder, and a
// window holding the dialog overlay and the application's routes.

#include "tests/app/app_fixture.h"
#include "nas_sdk/event_bus/nas_event_bus.h"

#include "app/pages/home/device_connection.h"
#include "app/pages/mine/device/device_sdk.h"
#include "app/routes/app_pages.h"
#include "nas_router/router.h"
#include "app/startup/download_folder.h"
#include "app/util/app_center_util.h"
#include "app/util/file_open/doc_file_download.h"
#include "app/util/session_image_cache.h"
#include "app/util/system_open.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/notification/download_progress_event.h"

#include <QTest>
#include <QVBoxLayout>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace home_test {

using namespace app_test;

// The office suite as the device's app centre keeps it; the "/thirdApp" calls move it on.
class FakeAppCenter {
public:
    struct State {
        std::string appStatus = "none";
        bool ready = false;
        bool imgOk = false;
        bool containerOk = false;
        // When set, the download is refused with this "message".
        std::string downloadRefusal;
        bool startRefused = false;
        // What startApp answers as "app_status".
        std::string startStatus = "running";
        // The suite answers after this many app-list reads once started (0: at once).
        int readyAfterReads = 0;
    };

    void addTo(FakeDevice& device)
    {
        device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/thirdApp/getAppData"),
            [this](const DeviceRequest&) { return appList(); });
        device.addRoute(HttpMethod::post, PathPattern::exact("/orvanas/thirdApp/startDownload"),
            [this](const DeviceRequest&) { return download(); });
        device.addRoute(HttpMethod::post, PathPattern::exact("/orvanas/thirdApp/startInstall"),
            [this](const DeviceRequest&) { return install(); });
        device.addRoute(HttpMethod::post, PathPattern::exact("/orvanas/thirdApp/startApp"),
            [this](const DeviceRequest&) { return start(); });
    }

    void set(State state)
    {
        const std::lock_guard lock(mutex_);
        state_ = std::move(state);
    }
    State state() const
    {
        const std::lock_guard lock(mutex_);
        return state_;
    }

private:
    DeviceAnswer appList()
    {
        const std::lock_guard lock(mutex_);
        if (state_.appStatus == "running" && !state_.ready) {
            if (state_.readyAfterReads <= 0) {
                state_.ready = true;
            } else {
                --state_.readyAfterReads;
            }
        }
        Json item {{"app_status", state_.appStatus}, {"ready", state_.ready}, {"img_ok", state_.imgOk},
            {"container_ok", state_.containerOk}, {"appName", "ovoffice"}};
        return DeviceEnvelope::success(Json::array({item}));
    }
    DeviceAnswer download()
    {
        const std::lock_guard lock(mutex_);
        if (!state_.downloadRefusal.empty()) {
            DeviceAnswer answer;
            answer.body = Json {{"status", false}, {"msg", "MSG_FAILED"}, {"data", Json::object()},
                {"message", state_.downloadRefusal}}.dump();
            return answer;
        }
        state_.appStatus = "downloading";
        return DeviceEnvelope::success(Json {{"task_id", "t1"}});
    }
    DeviceAnswer install()
    {
        const std::lock_guard lock(mutex_);
        state_.appStatus = "installing";
        return DeviceEnvelope::success(Json::object());
    }
    DeviceAnswer start()
    {
        const std::lock_guard lock(mutex_);
        if (state_.startRefused) {
            return DeviceEnvelope::failure("MSG_FAILED");
        }
        state_.appStatus = state_.startStatus;
        state_.imgOk = true;
        state_.containerOk = true;
        return DeviceEnvelope::success(Json {{"app_status", state_.startStatus}});
    }

    mutable std::mutex mutex_;
    State state_;
};

class HomeTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        addOpenEchoRoute(device, "/orvanas/user");
        // The window and the sign-in page it may lead to talk to the portal and the cloud
        // service: their fakes on loopback (the test's settings), never the default hosts.
        await(NasEndpoints::load());
        // The sign-in page's requests to the fakes run on this thread; see FakeDevice.
        for (FakeDevice* fake : {&device, &*portal, &*cloud}) {
            fake->setEventsFlowWhileStopping(true);
        }
        appCenter.addTo(device);
        device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/misc/getSystemStatus"), [this](const DeviceRequest&) {
            const std::lock_guard lock(modelMutex_);
            return DeviceEnvelope::success(Json {{"nas_sn", "SN-HOME"}, {"nas_model", deviceModel_}});
        });
        AppCenterUtil::instance().resetForTesting();
        SessionImageCache::clear();
        SystemOpen::setUrlOpenerForTesting([this](const QUrl& url) {
            openedUrls.push_back(url);
            return true;
        });
        SystemOpen::setFileFallbackForTesting([this](const QString& path) {
            fallbackFiles.push_back(path);
            return true;
        });
        const QString support = temporary.filePath(QStringLiteral("support"));
        await(nas_app::LocalStorage::init([support]() -> QCoro::Task<QString> { co_return support; }));
        ASSERT_TRUE(nas_app::LocalStorage::downloadDirectory().has_value());
    }

    void TearDown() override
    {
        waitIdle();
        window.reset();
        drainEvents();
        controllers.clear();
        AppCenterUtil::instance().resetForTesting();
        SessionImageCache::clear();
        SystemOpen::setUrlOpenerForTesting({});
        SystemOpen::setFileFallbackForTesting({});
        nas_app::LocalStorage::resetForTesting();
        AppFixture::TearDown();
    }

    void setDeviceModel(std::string model)
    {
        const std::lock_guard lock(modelMutex_);
        deviceModel_ = std::move(model);
    }

    SdkUserInfo administrator() const { return deviceUser(); }
    SdkUserInfo member() const
    {
        SdkUserInfo user = administrator();
        user.uname = QStringLiteral("U1001");
        return user;
    }

    // The strategy of the run, registered as the start-up does.
    std::shared_ptr<StrategyModel> useStrategy()
    {
        strategy = worker->instances().put(std::make_shared<StrategyModel>());
        return strategy;
    }

    // A window with the dialog overlay and the routes, opened at `route`.
    Router& openWindow(const QString& route = QStringLiteral("/home"))
    {
        window = std::make_unique<QWidget>();
        window->resize(shotWindowSize());
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // As the root view does: the overlay first, handed to every page the router builds.
        DialogHost* dialogs = DialogHost::install(window.get());
        router = new Router(controllers, dialogs);
        router->setAnimationsEnabled(false);
        // As the root view: the kit's texts follow the language as the main table's do.
        layout->addWidget(new nas_core::TranslationProvider(new nas_file_manager::TranslationProvider(router), window.get()));
        dialogs->raise();
        router->addRoutes(AppPages::pages(repository));
        router->setUnknownRoute(AppPages::unknownRoute());
        router->openInitial(route);
        window->show();
        drainEvents();
        return *router;
    }

    bool idleNow() const
    {
        const auto deviceSdk = controllers.find<DeviceSdk>();
        if (window != nullptr) {
            for (const DeviceConnection* connection : window->findChildren<DeviceConnection*>()) {
                if (!connection->isIdle()) {
                    return false;
                }
            }
        }
        return (deviceSdk == nullptr || deviceSdk->isIdle()) && AppCenterUtil::instance().isIdle()
            && SessionImageCache::isIdle() && DocFileDownload::isIdle();
    }

    // Lets every request the window started end, and what follows them, until nothing runs.
    void waitIdle()
    {
        for (int round = 0; round < 50; ++round) {
            drainEvents();
            if (idleNow()) {
                return;
            }
            EXPECT_TRUE(QTest::qWaitFor([this] { return idleNow(); }, 10'000));
        }
    }

    // A notice of the push channel about the office suite.
    static void pushNotice(const std::string& status, double progress = 100)
    {
        SdkDownloadProgress notice(Json {{"appName", "ovoffice"}, {"action", status == "downloaded" ? "download" : "install"},
            {"status", status}, {"progress", progress}, {"speed", ""}});
        NasEventBus::fire(push::DownloadProgressEvent(notice));
    }

    std::size_t requestsTo(const std::string& path) const
    {
        std::size_t count = 0;
        for (const RecordedRequest& request : device.requests()) {
            count += request.path == path ? 1 : 0;
        }
        return count;
    }

    FakeAppCenter appCenter;
    // The application's registry, where the document opener finds the device controller.
    ControllerRegistry& controllers = ControllerRegistry::global();
    std::shared_ptr<StrategyModel> strategy;
    std::unique_ptr<QWidget> window;
    Router* router = nullptr;
    std::vector<QUrl> openedUrls;
    std::vector<QString> fallbackFiles;

private:
    std::mutex modelMutex_;
    std::string deviceModel_ = "Dravik 2";
};

} // namespace home_test
