#pragma once

// The local sign-in page in a window with the dialog overlay, above a router whose "/home" is a
// plain page, on the application's fixture (the user repository and a memory key store on the
// test's worker, the preferences in the test's folder), with the toasts recorded.

#include "tests/app/app_fixture.h"

#include "app/pages/login/email_field_widget.h"
#include "app/pages/login/login_sdk.h"
#include "app/pages/login_internal/login_internal_history.h"
#include "app/pages/login_internal/login_internal_page.h"
#include "nas_sdk/api/discovery/device_discovery_settings.h"
#include "nas_router/router.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/util/sp_util.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/storage/memory_secure_key_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <vector>

namespace login_internal_test {

using namespace app_test;

class LoginInternalPageFixture : public AppFixture {
protected:
    static constexpr int kEventWaitMs = 10'000;

    void SetUp() override
    {
        AppFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        startRepository();
    }

    void TearDown() override
    {
        window.reset();
        registry.clear();
        AppFixture::TearDown();
    }

    // Opens "/loginInternal" in a fresh window; its device is the fake one at `port` (or the
    // test's device). The page's form is filled from the history before this returns.
    LoginInternalPage* open(AppRegion region = AppRegion::international, std::shared_ptr<SecureKeyStore> store = {},
        std::optional<quint16> port = std::nullopt)
    {
        fills = 0;
        LoginSdk::Services services;
        services.users = repository;
        services.region = region;
        services.toast = [this](const QString& text, std::chrono::milliseconds) { toasts.push_back(text); };
        sdk = std::make_shared<LoginSdk>(std::move(services));
        const std::shared_ptr<SecureKeyStore> pageStore = store ? std::move(store) : keyStore;
        {
            // Devices on the local network answer on the fake device's port.
            auto settings = SettingsStore::open(settingsPath());
            EXPECT_TRUE(settings.ok());
            if (settings.ok()) {
                EXPECT_TRUE(settings.value()->writeText(
                    DeviceDiscoverySettings::devicePortKey, QString::number(port.value_or(device.port()))));
            }
        }
        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        host = DialogHost::install(window.get());
        router = new Router(registry, host, window.get());
        router->setAnimationsEnabled(false);
        router->resize(window->size());
        router->addRoutes({
            RouteEntry {QStringLiteral("/loginInternal"),
                [this, pageStore](const RouteContext& context) -> QWidget* {
                    auto* page = new LoginInternalPage(context, sdk, pageStore);
                    QObject::connect(page, &LoginInternalPage::filled, page, [this] { ++fills; });
                    return page;
                }},
            RouteEntry {QStringLiteral("/loginInternalHistory"),
                [pageStore](const RouteContext& context) -> QWidget* { return new LoginInternalHistory(context, pageStore); }},
            RouteEntry {QStringLiteral("/home"), [](const RouteContext&) -> QWidget* {
                auto* home = new QWidget;
                home->setObjectName(QStringLiteral("home"));
                return home;
            }},
        });
        router->openInitial(QStringLiteral("/loginInternal"));
        window->show();
        EXPECT_TRUE(QTest::qWaitFor([this] { return fills > 0; }, kEventWaitMs));
        return qobject_cast<LoginInternalPage*>(router->currentPage());
    }

    // The line edit of a field by its key: "ip", "code", "username" or "email".
    QLineEdit* input(const char* key) const
    {
        if (QLatin1String(key) == QLatin1String("email")) {
            return window->findChild<EmailFieldWidget*>()->input();
        }
        return window->findChild<MyTextField*>(QString::fromLatin1(key))->input();
    }

    // Types into a field as a user does: select all, delete, then the keys.
    void type(const char* key, const QString& text) const
    {
        QLineEdit* edit = input(key);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // Runs a sign-in to its end.
    void signIn(LoginInternalPage& page) { await(page.login()); }

    // The requests the device got on its sign-in path.
    std::vector<RecordedRequest> loginRequests(const FakeDevice& target) const
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : target.requests()) {
            if (request.path == "/orvanas/user/login") {
                found.push_back(request);
            }
        }
        return found;
    }

    // Everything written to the settings and preferences files.
    QByteArray storedFiles() const
    {
        QByteArray bytes;
        for (const QString& path : {settingsPath(), temporary.filePath(QStringLiteral("config/sp.conf"))}) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                bytes += file.readAll();
            }
        }
        return bytes;
    }

    static const nas_file_manager::Translations& table() { return nas_file_manager::t(); }

    std::shared_ptr<LoginSdk> sdk;
    ControllerRegistry registry;
    std::unique_ptr<QWidget> window;
    Router* router = nullptr;
    QPointer<DialogHost> host;
    std::vector<QString> toasts;
    int fills = 0;
};

} // namespace login_internal_test
