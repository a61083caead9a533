// The local sign-in form: filled from the newest remembered sign-in with its secret, the check
// order before any request, the scan result's mapping, and the interface language left alone.
#include "app/pages/login/login_sdk.h"
#include "app/pages/login_internal/login_internal_page.h"
#include "tests/support/network_test_support.h"

#include "nas_core/phone/phone_regions.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/storage/memory_secure_key_store.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace network_test;

constexpr int kEventWaitMs = 5000;

class LoginInternalPageTest : public NetworkTest {
protected:
    std::unique_ptr<LoginInternalPage> open(AppRegion region = AppRegion::international)
    {
        LoginSdk::Services services;
        services.region = region;
        services.toast = [this](const QString& text, std::chrono::milliseconds) { toasts.append(text); };
        auto page = std::make_unique<LoginInternalPage>(
            RouteContext {}, std::make_shared<LoginSdk>(std::move(services)), keyStore);
        return page;
    }

    static QString text(const LoginInternalPage& page, const char* name)
    {
        return page.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    }

    static void type(LoginInternalPage& page, const char* name, const QString& value)
    {
        page.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(value);
    }

    std::shared_ptr<MemorySecureKeyStore> keyStore = std::make_shared<MemorySecureKeyStore>();
    QStringList toasts;
};

TEST_F(LoginInternalPageTest, OpensFilledFromTheNewestRememberedSignInWithItsSecret)
{
    LanLoginHistory history(keyStore);
    SdkLoginInfo older {QStringLiteral("192.168.1.2"), QStringLiteral("old"), QStringLiteral("old"),
        QStringLiteral("pw-old"), 100, QStringLiteral("SN-OLD"), QStringLiteral("US")};
    SdkLoginInfo newer {QStringLiteral("192.168.1.3"), QStringLiteral("new"), QStringLiteral("new"),
        QStringLiteral("pw-new"), 300, QStringLiteral("SN-NEW"), QStringLiteral("US")};
    ASSERT_TRUE(await(history.remember(older)).ok());
    ASSERT_TRUE(await(history.remember(newer)).ok());

    const auto page = open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !text(*page, "code").isEmpty(); }, kEventWaitMs));

    EXPECT_EQ(text(*page, "ip"), QStringLiteral("192.168.1.3"));
    EXPECT_EQ(text(*page, "username"), QStringLiteral("new"));
    EXPECT_EQ(text(*page, "code"), QStringLiteral("pw-new"));
    EXPECT_EQ(page->nasSn(), QStringLiteral("SN-NEW"));
    EXPECT_EQ(page->currentTab(), 0);
}

TEST_F(LoginInternalPageTest, ChecksRunInOrderAndStopBeforeAnyRequest)
{
    const auto page = open();
    const auto& login = nas_file_manager::t().login();
    struct Step {
        const char* address;
        const char* password;
        const char* userName;
        QString toast;
    };
    const std::vector<Step> steps {
        {"", "", "", login.enterIPAddress()},
        {"192.168.1.256", "", "", login.ip_error()},
        {"192.168.01.2", "pw", "", login.ip_error()},
        {"192.168.1.2", "", "", login.inputPassword()},
        {"192.168.1.2", "x", "", login.enterUsername()},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.address);
        toasts.clear();
        type(*page, "ip", QString::fromLatin1(step.address));
        type(*page, "code", QString::fromLatin1(step.password));
        type(*page, "username", QString::fromLatin1(step.userName));
        await(page->login());
        ASSERT_EQ(toasts.size(), 1);
        EXPECT_EQ(toasts.front(), step.toast);
    }
}

TEST_F(LoginInternalPageTest, ScanResultFillsTheTabItsAdministratorHas)
{
    const auto page = open();
    const auto scan = [](const char* phone, const char* email, const char* userName) {
        return QVariantMap {{QStringLiteral("addr"), QStringLiteral("192.168.1.20")},
            {QStringLiteral("nasSn"), QStringLiteral("SN-1")}, {QStringLiteral("phone"), QString::fromLatin1(phone)},
            {QStringLiteral("email"), QString::fromLatin1(email)},
            {QStringLiteral("username"), QString::fromLatin1(userName)}};
    };

    page->applyScanResult(scan("", "boss@example.com", ""));
    EXPECT_EQ(page->currentTab(), 2);
    EXPECT_EQ(text(*page, "email"), QStringLiteral("boss@example.com"));

    page->applyScanResult(scan("0014155550100", "", ""));
    EXPECT_EQ(page->currentTab(), 1);
    ASSERT_TRUE(PhoneRegions::find(page->countryIsoCode()).has_value());
    EXPECT_EQ(PhoneRegions::find(page->countryIsoCode())->callingCode, 1); // the first region of +1

    page->applyScanResult(scan("13800138000", "", ""));
    EXPECT_EQ(page->countryIsoCode(), QStringLiteral("CN"));

    page->applyScanResult(scan("", "", "admin"));
    EXPECT_EQ(page->currentTab(), 0);
    EXPECT_EQ(text(*page, "username"), QStringLiteral("admin"));
    EXPECT_EQ(text(*page, "ip"), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(page->nasSn(), QStringLiteral("SN-1"));
}

TEST_F(LoginInternalPageTest, OpeningKeepsTheChosenLanguage)
{
    const QString before = nas_file_manager::t().login().login();
    const auto page = open();
    EXPECT_EQ(nas_file_manager::t().login().login(), before);
}

} // namespace
