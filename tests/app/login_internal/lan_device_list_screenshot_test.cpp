// Writes screenshots of the scan page and the account-reset list with no device, one device and
// three (the grid), in both languages, when NAS_SHOT_DIR names a folder (run under Xvfb).
#include "tests/app/login_internal/lan_scan_test_support.h"

#include "app/pages/login_internal/account_reset_pwd_widget.h"
#include "app/pages/login_internal/login_internal_scan_page.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QDir>

namespace {

using namespace lan_scan_test;

// Opens the scan page and the account-reset page in turn, lets a loopback scan run to its end in
// each and saves the settled page as a PNG. The parameter is the number of devices on the network,
// and with two languages and two pages one value gives four pictures. Beyond the scan's progress
// and the save itself nothing is checked.
class LanDeviceListScreenshotTest : public LanScanTest, public ::testing::WithParamInterface<int> { };

TEST_P(LanDeviceListScreenshotTest, ScreenshotsOfBothPages)
{
    const QString folder = qEnvironmentVariable("NAS_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    const int count = GetParam();
    std::vector<LanDevice> devices {LanDevice {.serial = "FAKE00000000001"},
        LanDevice {.serial = "FAKE00000000002", .model = "Dravik 1"},
        LanDevice {.serial = "FAKE00000000003", .model = "Q8 Home", .listed = false}};
    // Keeps the first `count` devices: 1 leaves only the first, 0 leaves none. A count above 3
    // would append devices with an empty serial.
    devices.resize(static_cast<std::size_t>(count));
    useDevices(devices);

    for (const auto locale : {nas_file_manager::AppLocale::en, nas_file_manager::AppLocale::zhCn}) {
        nas_file_manager::LocaleSettings::setLocaleSync(locale);
        const QString language = locale == nas_file_manager::AppLocale::en ? QStringLiteral("en") : QStringLiteral("zh_CN");
        for (const bool reset : {false, true}) {
            std::unique_ptr<QWidget> page;
            InternalScanSdk* scan = nullptr;
            if (reset) {
                auto made = std::make_unique<AccountResetPwdWidget>(RouteContext {});
                // Taken before `made` is moved away; the page still owns the scan, so the pointer
                // holds until this round's page is destroyed.
                scan = &made->scan();
                page = std::move(made);
            } else {
                auto made = std::make_unique<LoginInternalScanPage>(RouteContext {});
                scan = &made->scan();
                page = std::move(made);
            }
            page->resize(1280, 800);
            page->show();
            scanToEnd(*scan, static_cast<std::size_t>(count));
            // Three devices on the reset page in Chinese give "/lan_reset_3_zh_CN.png"; the
            // leading slash joins the name to the folder.
            const QString name = QStringLiteral("/lan_%1_%2_%3.png")
                                     .arg(reset ? QStringLiteral("reset") : QStringLiteral("scan"))
                                     .arg(count)
                                     .arg(language);
            EXPECT_TRUE(page->grab().save(folder + name));
        }
    }
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
}

// Any count other than 0 and 1 is named "Three", so a further value needs its own name to keep the
// test names unique.
INSTANTIATE_TEST_SUITE_P(Devices, LanDeviceListScreenshotTest, ::testing::Values(0, 1, 3),
    [](const auto& row) { return std::string(row.param == 0 ? "None" : row.param == 1 ? "One" : "Three"); });

} // namespace
