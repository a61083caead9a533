#pragma once

// The sign-in screens against the fake cloud over TLS on loopback: the network fixture's
// device, portal and cloud service, the portal playing the cloud (codes, SMS check, sign-in,
// QR codes) with a secure confirmation socket, the user repository of the test's worker, the
// application's route table in a window with its dialog overlay, and a sign-in controller
// whose toasts and opened links are recorded.

#include "tests/support/network_test_support.h"

#include "app/pages/login/login.h"
#include "app/pages/login/login_sdk.h"
#include "app/routes/app_pages.h"
#include "nas_router/router.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/util/sp_util.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/network/terminal_id.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/storage/memory_secure_key_store.h"
#include "tests/support/fake_device/cloud_endpoints.h"
#include "tests/support/fake_device/qr_socket.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace login_test {

using namespace network_test;

struct Toast {
    QString text;
    std::chrono::milliseconds time;
};

class LoginTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
        keyStore = useMemoryKeyStore(QStringLiteral("5a1c0c4e-8a3f-6a2c-9d41-0242ac120099"));
        {
            auto store = SettingsStore::open(settingsPath());
            ASSERT_TRUE(store.ok());
            ASSERT_TRUE(store.value()->writeText(NasEndpointsSettings::signingKeyKey, QStringLiteral("test-signing-key")));
        }
        SpUtil::setFileForTesting(temporary.filePath(QStringLiteral("config/sp.conf")));
        ASSERT_NE(await(SpUtil::getInstance()), nullptr);

        cloudApi.emplace(*portal);
        cloudApi->serveQrCodesOn(device);
        qr.emplace(authority);
        ASSERT_TRUE(qr->isListening());
        cloudApi->setQrSocketBase(qr->baseUrl().toStdString());

        users = std::make_shared<UserRepository>();
        await(users->init());
        worker->instances().put(users);
    }

    void TearDown() override
    {
        window.reset();
        registry.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (users) {
            users->resetTimer();
        }
        users.reset();
        qr.reset();
        SpUtil::unloadForTesting();
        NetworkTest::TearDown();
    }

    // Registers the page's controller with recording services, then opens "/login".
    void openLogin(AppRegion region)
    {
        LoginSdk::Services services;
        services.users = users;
        services.region = region;
        services.toast = [this](const QString& text, std::chrono::milliseconds time) { toasts.push_back({text, time}); };
        services.openUrl = [this](const QUrl& url) { opened.push_back(url); };
        sdk = registry.put(std::make_shared<LoginSdk>(std::move(services)));

        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        router = new Router(registry, nullptr, window.get());
        router->setAnimationsEnabled(false);
        router->resize(window->size());
        router->addRoutes(AppPages::pages(users));
        router->setUnknownRoute(AppPages::unknownRoute());
        DialogHost::install(window.get());
        router->openInitial(QStringLiteral("/login"));
        window->show();
        // The page's first cloud calls (domain, first QR code) are over before the test goes on.
        ASSERT_TRUE(waitUntil([this] { return !users->qrCodePath().isEmpty(); }));
    }

    Login* loginPage() const
    {
        for (int index = 0; index < router->count(); ++index) {
            if (auto* page = qobject_cast<Login*>(router->widget(index))) {
                return page;
            }
        }
        return nullptr;
    }

    template <class T>
    T* find(const QString& name = {}) const
    {
        return window->findChild<T*>(name);
    }

    static bool waitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10'000); }

    // The texts of the toasts shown so far.
    std::vector<QString> toastTexts() const
    {
        std::vector<QString> texts;
        for (const Toast& toast : toasts) {
            texts.push_back(toast.text);
        }
        return texts;
    }

    std::vector<RecordedRequest> portalRequests(const std::string& path) const
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : portal->requests()) {
            if (request.path == path) {
                found.push_back(request);
            }
        }
        return found;
    }

    static const nas_file_manager::Translations& table() { return nas_file_manager::t(); }

    std::shared_ptr<MemorySecureKeyStore> keyStore;
    std::optional<CloudEndpoints> cloudApi;
    std::optional<QrSocketServer> qr;
    std::shared_ptr<UserRepository> users;
    ControllerRegistry registry;
    std::unique_ptr<QWidget> window;
    Router* router = nullptr;
    std::shared_ptr<LoginSdk> sdk;
    std::vector<Toast> toasts;
    std::vector<QUrl> opened;
};

} // namespace login_test
