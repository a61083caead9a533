// The local sign-in form: filled from the newest remembered sign-in with its secret, the check
// order before any request, the scan result's mapping, and the interface language left alone.
#include "tests/app/login_internal/login_internal_page_test_support.h"

#include "nas_core/phone/phone_regions.h"
#include "nas_i18n/locale_state.h"
#include "nas_sdk/storage/lan_login_history.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

using namespace login_internal_test;

// Drives the local sign-in form through its real widgets and reads back the tab, the field texts,
// the serial number and the toasts. Tests that need remembered sign-ins write them before open(),
// which returns once the page has reported its first fill. After that the form is changed by
// typing, by a record handed back from the history page or by a scan result. In the form opened
// here tab 0 takes a user name, tab 1 a phone number and tab 2 an email address.
class LoginInternalPageTest : public LoginInternalPageFixture {};

TEST_F(LoginInternalPageTest, OpensFilledFromTheNewestRememberedSignInWithItsSecret)
{
    // Written through the same keyStore that open() hands to the page, and before the page exists,
    // because the form is filled from it while opening.
    LanLoginHistory history(keyStore);
    // The timestamps 100 and 300 decide which entry is the newest. Address, name, password and
    // serial number all differ, so a field taken from the wrong entry is noticed.
    SdkLoginInfo older {QStringLiteral("192.168.1.2"), QStringLiteral("old"), QStringLiteral("old"),
        QStringLiteral("pw-old"), 100, QStringLiteral("SN-OLD"), QStringLiteral("US")};
    SdkLoginInfo newer {QStringLiteral("192.168.1.3"), QStringLiteral("new"), QStringLiteral("new"),
        QStringLiteral("pw-new"), 300, QStringLiteral("SN-NEW"), QStringLiteral("US")};
    ASSERT_TRUE(await(history.remember(older)).ok());
    ASSERT_TRUE(await(history.remember(newer)).ok());

    LoginInternalPage* page = open();
    ASSERT_NE(page, nullptr);

    EXPECT_EQ(input("ip")->text(), QStringLiteral("192.168.1.3"));
    EXPECT_EQ(input("username")->text(), QStringLiteral("new"));
    EXPECT_EQ(input("code")->text(), QStringLiteral("pw-new"));
    EXPECT_EQ(input("code")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(page->nasSn(), QStringLiteral("SN-NEW"));
    EXPECT_EQ(page->currentTab(), 0);
}

TEST_F(LoginInternalPageTest, HistoryIconOpensTheHistoryAndThePickedEntryFillsTheForm)
{
    LanLoginHistory history(keyStore);
    // Carries an email address and no user name, so picking it has to move the form to tab 2.
    SdkLoginInfo picked {QStringLiteral("192.168.1.9"), QString(), QStringLiteral("owner@example.com"),
        QStringLiteral("pw-mail"), 100, QStringLiteral("SN-9"), QStringLiteral("US")};
    ASSERT_TRUE(await(history.remember(picked)).ok());
    LoginInternalPage* page = open();
    ASSERT_NE(page, nullptr);
    // Overwrites what the opening filled in from this same entry; otherwise the checks below would
    // hold without any pick.
    type("ip", QStringLiteral("10.0.0.1"));
    type("code", QString());

    QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("history")), Qt::LeftButton);
    ASSERT_EQ(router->currentName(), QStringLiteral("/loginInternalHistory"));
    picked.password.clear(); // the history hands back the record without its password
    // The record travels back as a QVariant without its secret, so "pw-mail" can come only from
    // the key store. That lookup is asynchronous, hence the wait on the password field.
    ASSERT_TRUE(router->back(QVariant::fromValue(picked)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return input("code")->text() == QLatin1String("pw-mail"); }, kEventWaitMs));

    EXPECT_EQ(router->currentName(), QStringLiteral("/loginInternal"));
    EXPECT_EQ(input("ip")->text(), QStringLiteral("192.168.1.9"));
    EXPECT_EQ(input("email")->text(), QStringLiteral("owner@example.com"));
    EXPECT_EQ(page->currentTab(), 2);
    EXPECT_EQ(page->nasSn(), QStringLiteral("SN-9"));
}

TEST_F(LoginInternalPageTest, ChecksRunInOrderAndStopBeforeAnyRequest)
{
    LoginInternalPage* page = open();
    ASSERT_NE(page, nullptr);
    const auto& login = table().login();
    struct Step {
        const char* address;
        const char* password;
        QString toast;
    };
    const std::vector<Step> steps {
        {"", "", login.enterIPAddress()},
        {"", "pw", login.enterIPAddress()},
        {"192.168.1.256", "", login.ip_error()},
        {"192.168.01.2", "pw", login.ip_error()},
        {"192.168.1.2", "", login.inputPassword()},
        {"192.168.1.2", "x", login.enterUsername()}, // the user-name tab with no user name
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.address);
        // Without this the toast of the previous step would stay in the vector and break the exact
        // comparison below.
        toasts.clear();
        type("ip", QString::fromLatin1(step.address));
        type("code", QString::fromLatin1(step.password));
        type("username", QString());
        signIn(*page);
        EXPECT_EQ(toasts, std::vector<QString> {step.toast});
    }
    // Looked at once after the loop: the device keeps its requests, so one sent in any step would
    // still be found here.
    EXPECT_TRUE(loginRequests(device).empty());
    EXPECT_FALSE(host->isSpinnerShowing());
}

TEST_F(LoginInternalPageTest, ScanResultFillsTheTabItsAdministratorHas)
{
    LoginInternalPage* page = open();
    ASSERT_NE(page, nullptr);
    // Builds the map that a scan hands back. Address and serial number are fixed, and each call
    // below fills just one of the three account texts, which then decides the tab.
    const auto scan = [](const char* phone, const char* email, const char* userName) {
        return QVariantMap {{QStringLiteral("addr"), QStringLiteral("192.168.1.20")},
            {QStringLiteral("nasSn"), QStringLiteral("SN-1")}, {QStringLiteral("phone"), QString::fromLatin1(phone)},
            {QStringLiteral("email"), QString::fromLatin1(email)},
            {QStringLiteral("username"), QString::fromLatin1(userName)}};
    };

    page->applyScanResult(scan("", "boss@example.com", ""));
    EXPECT_EQ(page->currentTab(), 2);
    EXPECT_EQ(input("email")->text(), QStringLiteral("boss@example.com"));

    // The leading 00 stands for a plus, so the number reads as +14155550100 with calling code 1.
    // Several regions share that code, so the test compares the code and not one country.
    page->applyScanResult(scan("0014155550100", "", ""));
    EXPECT_EQ(page->currentTab(), 1);
    // Must be an ASSERT, as the next line dereferences the optional.
    ASSERT_TRUE(PhoneRegions::find(page->countryIsoCode()).has_value());
    EXPECT_EQ(PhoneRegions::find(page->countryIsoCode())->callingCode, 1); // the first region of +1

    // With neither 00 nor a plus in front the number counts as Chinese, which also has to replace
    // the region chosen by the previous scan.
    page->applyScanResult(scan("13800138000", "", ""));
    EXPECT_EQ(page->countryIsoCode(), QStringLiteral("CN"));

    page->applyScanResult(scan("", "", "admin"));
    EXPECT_EQ(page->currentTab(), 0);
    EXPECT_EQ(input("username")->text(), QStringLiteral("admin"));
    EXPECT_EQ(input("ip")->text(), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(page->nasSn(), QStringLiteral("SN-1"));
}

TEST_F(LoginInternalPageTest, OpeningKeepsTheChosenLanguage)
{
    // Both languages are tried, because a page that forced one fixed language would go unnoticed
    // when that language was already set.
    for (const auto locale : {nas_file_manager::AppLocale::zhCn, nas_file_manager::AppLocale::en}) {
        nas_file_manager::LocaleSettings::setLocaleSync(locale);
        // Taken after the language is set and before the page opens, so a difference later can
        // come only from the opening.
        const nas_i18n::ProgramLocale before = nas_i18n::LocaleState::instance().current();
        ASSERT_NE(open(), nullptr);
        QCoreApplication::processEvents();
        EXPECT_EQ(nas_i18n::LocaleState::instance().current(), before);
        EXPECT_EQ(nas_file_manager::LocaleSettings::currentLocale(), locale);
    }
}

TEST_F(LoginInternalPageTest, AnotherLanguageRenamesTheTexts)
{
    LoginInternalPage* page = open();
    ASSERT_NE(page, nullptr);
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::zhCn);
    // sendEvent() delivers the event to the page before it returns, so the new texts can be read
    // at once without running the event loop.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(page, &change);
    // Fetched after the switch, so that the expected texts come from the Chinese table.
    const auto& login = table().login();
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("title"))->text(), login.intranetLogin());
    EXPECT_EQ(input("ip")->placeholderText(), login.enterIPAddress());
    EXPECT_EQ(input("code")->placeholderText(), login.inputPassword());
    EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("loginInternalTab0"))->text(), login.accountLogin());
    EXPECT_NE(login.intranetLogin(), QStringLiteral("LAN sign-in")) << "the Chinese table is the one read";
    // The language is set through a static call and outlives the page, so English is put back for
    // the tests that follow.
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
}

} // namespace
