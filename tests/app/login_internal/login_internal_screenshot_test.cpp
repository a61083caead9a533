// Writes screenshots of the local sign-in page and of the scan page with the fake device found,
// in both languages, when NAS_SHOT_DIR names a folder (run under Xvfb).
#include "app/pages/login/login_sdk.h"
#include "app/pages/login_internal/internal_scan_sdk.h"
#include "app/pages/login_internal/login_internal_page.h"
#include "app/pages/login_internal/login_internal_scan_page.h"
#include "app/pages/login_internal/missing_key_store.h"
#include "app/util/app_language.h"
#include "tests/support/fake_device/device_answer.h"
#include "tests/support/fake_device/discovery_responder.h"
#include "tests/support/network_test_support.h"

#include "nas_sdk/api/discovery/device_discovery_settings.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/storage/memory_secure_key_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace network_test;

// Renders the local sign-in page and the scan page into PNG files, one set for English and one for
// Chinese, in the folder that NAS_SHOT_DIR names. The fake device, the discovery settings and the
// cloud route are prepared once, before the first page is built. Each round then sets the
// language, builds new pages, brings them into the wanted state and grabs them. File names end in
// the language, so the second round does not overwrite the first.
constexpr int kEventWaitMs = 5000;

class LoginInternalScreenshotTest : public NetworkTest {};

TEST_F(LoginInternalScreenshotTest, ScreenshotsOfTheLocalSignInPages)
{
    const QString folder = qEnvironmentVariable("NAS_SHOT_DIR");
    // An unset variable and an empty one both read as an empty string, so an ordinary run skips
    // here before it creates anything.
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    // Creates missing parent folders too and succeeds when the folder already exists.
    ASSERT_TRUE(QDir().mkpath(folder));
    // Declared at test scope because it has to answer the scans of both rounds.
    DiscoveryResponder responder {DiscoveryResponder::Record {QStringLiteral("FAKE00000000001"), QStringLiteral("Dravik 1 PRO"), 0}};
    ASSERT_TRUE(responder.isBound());
    {
        // The inner block releases this store before any page is built.
        auto store = SettingsStore::open(settingsPath());
        ASSERT_TRUE(store.ok());
        // Sends discovery to the loopback address, so the scan asks the fake device and not the
        // surrounding network.
        ASSERT_TRUE(store.value()->writeText(DeviceDiscoverySettings::groupKey, QStringLiteral("127.0.0.1")));
        // The port is known only once the responder is bound, which is why isBound() is asserted
        // first.
        ASSERT_TRUE(store.value()->writeText(DeviceDiscoverySettings::portKey, QString::number(responder.port())));
    }
    // The cloud answers with an empty list, so the device seen in the scan screenshot comes from
    // the responder.
    cloud->addRoute(HttpMethod::get, PathPattern::exact("/tools/getSameNetNasList"),
        [](const DeviceRequest&) { return DeviceEnvelope::success(nlohmann::ordered_json {{"nasL", nlohmann::ordered_json::array()}}); },
        RouteOptions {RouteAccess::open});

    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        // The application language and the translation table are set separately, and both before
        // the pages are built, so that their first texts are already in the right language.
        await(restoreAppLanguage(language));
        const bool chinese = language == QLatin1String("zh_CN");
        nas_file_manager::LocaleSettings::setLocaleSync(chinese ? nas_file_manager::AppLocale::zhCn : nas_file_manager::AppLocale::en);
        // The local sign-in page: empty, filled from a scan, and in a low window (scrolled).
        LoginSdk::Services services;
        services.toast = [](const QString&, std::chrono::milliseconds) {};
        LoginInternalPage login(RouteContext {}, std::make_shared<LoginSdk>(std::move(services)),
            std::make_shared<MemorySecureKeyStore>());
        // The spy must exist before the event loop runs. wait() counts only a signal that arrives
        // while it waits, so no events may be processed between building the page and that call.
        QSignalSpy filled(&login, &LoginInternalPage::filled);
        login.resize(1200, 800);
        login.show();
        EXPECT_TRUE(filled.wait(kEventWaitMs));
        EXPECT_TRUE(login.grab().save(folder + QStringLiteral("/login_internal_empty_%1.png").arg(language)));
        // Goes through answerOf(), so the form gets the same map that the scan page would hand
        // back; the user name in it selects the user-name form.
        login.applyScanResult(LoginInternalScanPage::answerOf([] {
            SdkDeviceInfo picked;
            picked.addr = QStringLiteral("127.0.0.1");
            picked.nasSN = QStringLiteral("FAKE00000000001");
            picked.adminUsername = QStringLiteral("tester");
            return picked;
        }()));
        QCoreApplication::processEvents();
        EXPECT_TRUE(login.grab().save(folder + QStringLiteral("/login_internal_%1.png").arg(language)));
        // The map leaves out the serial number and the other account texts. The number has no
        // calling code, so it is taken as Chinese.
        login.applyScanResult({{QStringLiteral("addr"), QStringLiteral("127.0.0.1")},
            {QStringLiteral("phone"), QStringLiteral("13800138000")}});
        QCoreApplication::processEvents();
        EXPECT_TRUE(login.grab().save(folder + QStringLiteral("/login_internal_phone_%1.png").arg(language)));
        login.applyScanResult({{QStringLiteral("addr"), QStringLiteral("127.0.0.1")},
            {QStringLiteral("email"), QStringLiteral("owner@example.com")}});
        QCoreApplication::processEvents();
        EXPECT_TRUE(login.grab().save(folder + QStringLiteral("/login_internal_email_%1.png").arg(language)));
        // Comes last for this page, because the small size stays until the page is destroyed at
        // the end of the round.
        login.resize(900, 420);
        QCoreApplication::processEvents();
        EXPECT_TRUE(login.grab().save(folder + QStringLiteral("/login_internal_low_%1.png").arg(language)));

        LoginSdk::Services keyless;
        keyless.toast = [](const QString&, std::chrono::milliseconds) {};
        LoginInternalPage noKeyStore(RouteContext {}, std::make_shared<LoginSdk>(std::move(keyless)),
            std::make_shared<MissingKeyStore>());
        noKeyStore.resize(1200, 800);
        noKeyStore.show();
        // Waits for the note itself, as it is what this screenshot is meant to show.
        EXPECT_TRUE(QTest::qWaitFor([&] { return noKeyStore.passwordNotRemembered(); }, kEventWaitMs));
        QCoreApplication::processEvents();
        EXPECT_TRUE(noKeyStore.grab().save(folder + QStringLiteral("/login_internal_no_key_store_%1.png").arg(language)));

        LoginInternalScanPage scan {RouteContext {}};
        scan.resize(1200, 800);
        scan.show();
        // The device has to be listed before the clock moves. Its answer arrives over a socket in
        // real time, while the listening period follows the test clock, so advancing first could
        // end the scan with nothing found.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !scan.scan().devices().empty(); }, kEventWaitMs));
        clock.advance(InternalScanSdk::listenTime);
        EXPECT_TRUE(QTest::qWaitFor([&] { return scan.scan().finished(); }, kEventWaitMs));
        QCoreApplication::processEvents();
        EXPECT_TRUE(scan.grab().save(folder + QStringLiteral("/login_internal_scan_%1.png").arg(language)));
    }
    // The last round leaves Chinese set through a static call, so English is restored for later
    // tests.
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
}

} // namespace
