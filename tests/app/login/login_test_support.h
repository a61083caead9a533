#pragma once

// The sign-in screens against the fake cloud over TLS on loopback: the application's fixture
// (device, portal and cloud service, database, the user repository of the test's worker), the
// portal playing the cloud (codes, SMS check, sign-in, QR codes) with a secure confirmation
// socket, the application's route table in a window with its dialog overlay, and a sign-in
// controller whose toasts and opened links are recorded.

#include "tests/app/app_fixture.h"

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
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace login_test {

using namespace app_test;

struct Toast {
    QString text;
    std::chrono::milliseconds time;
};

class LoginTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        {
            auto store = SettingsStore::open(settingsPath());
            ASSERT_TRUE(store.ok());
            ASSERT_TRUE(store.value()->writeText(NasEndpointsSettings::signingKeyKey, QStringLiteral("test-signing-key")));
        }
        // The QR images come from the portal with the program's trust store.
        defaultTls = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = defaultTls;
        trusting.addCaCertificates(QSslCertificate::fromData(authority->certificatePem(), QSsl::Pem));
        QSslConfiguration::setDefaultConfiguration(trusting);

        cloudApi.emplace(*portal);
        cloudApi->serveQrCodesOn(device);
        qr.emplace(authority);
        ASSERT_TRUE(qr->isListening());
        cloudApi->setQrSocketBase(qr->baseUrl().toStdString());

        startRepository();
    }

    void TearDown() override
    {
        window.reset();
        registry.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (repository) {
            repository->resetTimer();
        }
        qr.reset();
        QSslConfiguration::setDefaultConfiguration(defaultTls);
        AppFixture::TearDown();
    }

    // The recording services of the sign-in screens.
    LoginSdk::Services services(AppRegion region)
    {
        LoginSdk::Services services;
        services.users = repository;
        services.region = region;
        services.keyStore = keyStore;
        services.toast = [this](const QString& text, std::chrono::milliseconds time) { toasts.push_back({text, time}); };
        services.openUrl = [this](const QUrl& url) { opened.push_back(url); };
        return services;
    }

    // Registers the page's controller with recording services, then opens "/login". The page's
    // first cloud calls (domain, first QR code) are over before the test goes on.
    void openLogin(AppRegion region)
    {
        sdk = registry.put(std::make_shared<LoginSdk>(services(region)));

        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        host = DialogHost::install(window.get());
        router = new Router(registry, host, window.get());
        router->setAnimationsEnabled(false);
        router->resize(window->size());
        router->addRoutes(AppPages::pages(repository));
        router->setUnknownRoute(AppPages::unknownRoute());
        router->openInitial(QStringLiteral("/login"));
        window->show();
        ASSERT_TRUE(waitUntil([this] { return sdk->qrCodeRequest.value() != LoginSdk::QrCodeRequest::pending; }));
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

    std::optional<CloudEndpoints> cloudApi;
    std::optional<QrSocketServer> qr;
    QSslConfiguration defaultTls;
    ControllerRegistry registry;
    std::unique_ptr<QWidget> window;
    DialogHost* host = nullptr;
    Router* router = nullptr;
    std::shared_ptr<LoginSdk> sdk;
    std::vector<Toast> toasts;
    std::vector<QUrl> opened;
};

} // namespace login_test
