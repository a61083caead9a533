// The sign-in page: its tabs by region, a tab's view made afresh on each change, the panel
// replaced by the verification and back, the links, and the minimum size.
#include "tests/app/login/login_test_support.h"

#include "app/pages/login/login_captcha_view.h"
#include "app/pages/login/login_form.h"
#include "app/pages/login/login_form_email.h"
#include "app/pages/login/login_form_password.h"
#include "app/pages/login/login_form_right.h"
#include "app/pages/login/login_mobile_verification_widget.h"
#include "app/pages/login/login_phone_field.h"
#include "app/pages/login/login_right.h"
#include "app/pages/login/user_account_view.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QPushButton>
#include "nas_core/widgets/min_size.h"

namespace {

using namespace login_test;

struct RegionCase {
    const char* name;
    AppRegion region;
};

class LoginTabsTest : public LoginTest, public ::testing::WithParamInterface<RegionCase> { };

// Tab 0 is checked as the page opens, without a click, which also covers its being the starting
// tab. The other three are clicked in turn, and both the shared tab index and the view have to
// follow.
TEST_P(LoginTabsTest, TabZeroFollowsTheRegionAndTheOthersAreTheSame)
{
    openLogin(GetParam().region);
    auto* form = find<LoginForm>();
    ASSERT_NE(form, nullptr);
    const bool domestic = GetParam().region == AppRegion::domestic;
    EXPECT_EQ(form->tab(0)->text(),
        domestic ? table().login().verificationCodeLogin() : table().login().accountLogin());
    EXPECT_EQ(form->tab(1)->text(), table().mine().phone());
    EXPECT_EQ(form->tab(2)->text(), table().login().emailLogin());
    EXPECT_EQ(form->tab(3)->text(), table().login().scanCodeLogin());
    if (domestic) {
        EXPECT_NE(qobject_cast<LoginCaptchaView*>(form->currentView()), nullptr);
    } else {
        EXPECT_NE(qobject_cast<UserAccountView*>(form->currentView()), nullptr);
    }
    // The entry for tab 0 is null because its view depends on the region and is checked above. The
    // list is indexed by tab number, so it needs an entry for every tab up to LoginForm::tabCount.
    const std::vector<const QMetaObject*> views {nullptr, &LoginFormPassword::staticMetaObject,
        &LoginFormEmail::staticMetaObject, &LoginFormRight::staticMetaObject};
    for (int index = 1; index < LoginForm::tabCount; ++index) {
        QTest::mouseClick(form->tab(index), Qt::LeftButton);
        EXPECT_EQ(sdk->tabIndex.value(), index);
        ASSERT_NE(form->currentView(), nullptr);
        // Comparing meta-objects asks for the exact class, whereas the casts used for tab 0 would
        // also accept a derived one.
        EXPECT_EQ(form->currentView()->metaObject(), views[static_cast<std::size_t>(index)]);
    }
}

INSTANTIATE_TEST_SUITE_P(Regions, LoginTabsTest,
    ::testing::Values(RegionCase {"Domestic", AppRegion::domestic}, RegionCase {"International", AppRegion::international}),
    [](const ::testing::TestParamInfo<RegionCase>& row) { return std::string(row.param.name); });

// Leaves the phone tab and returns to it. Reading the number back before the switch proves that it
// had been typed, so the empty field afterwards means a new view and not a failed input.
TEST_F(LoginTest, ATabsViewIsMadeAfreshSoTypedTextIsGone)
{
    openLogin(AppRegion::international);
    sdk->tabIndex = 1;
    auto* phone = find<LoginFormPassword>();
    ASSERT_NE(phone, nullptr);
    ASSERT_TRUE(phone->phoneField()->setRegionCode(QStringLiteral("CN")));
    QTest::keyClicks(phone->phoneField()->input(), QStringLiteral("13800138000"));
    EXPECT_EQ(phone->phoneField()->text(), QStringLiteral("13800138000"));
    sdk->tabIndex = 2;
    sdk->tabIndex = 1;
    // The earlier pointer belongs to the view that the switch replaced, so the form has to be
    // looked up again.
    auto* again = find<LoginFormPassword>();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->phoneField()->text().isEmpty());
}

// Raises and lowers the verification through the shared state alone, without a sign-in. Tab 2 is
// chosen because it is not the starting tab, so coming back to it shows that the choice was kept.
TEST_F(LoginTest, TheVerificationReplacesTheWholePanelAndTheTabSurvives)
{
    openLogin(AppRegion::domestic);
    sdk->tabIndex = 2;
    // The account is set before showVerify, since raising the flag is what creates the
    // verification view.
    sdk->verifyAccount = QStringLiteral("a@b.com");
    sdk->showVerify = true;
    Login* page = loginPage();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(qobject_cast<LoginMobileVerificationWidget*>(page->rightPanel()), nullptr);
    // The replaced panel may still be waiting for its deletion and would then be found by the
    // lookup. The same holds in the other direction below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(find<LoginRight>(), nullptr) << "the links go with the form";

    sdk->showVerify = false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* right = qobject_cast<LoginRight*>(page->rightPanel());
    ASSERT_NE(right, nullptr);
    EXPECT_NE(qobject_cast<LoginFormEmail*>(right->form()->currentView()), nullptr);
    EXPECT_EQ(find<LoginMobileVerificationWidget>(), nullptr);
}

struct LinkCase {
    const char* name;
    nas_file_manager::AppLocale locale;
    const char* agreement;
    const char* privacy;
    const char* supportLocale;
};

class LoginLinksTest : public LoginTest, public ::testing::WithParamInterface<LinkCase> { };

// The region stays international in both rows while the language changes, so the site has to be
// chosen by language. The two stored addresses differ to make a mix-up visible.
TEST_P(LoginLinksTest, TheLinksOpenTheSiteOfTheLanguage)
{
    SpUtil::putString(LoginRight::internationalSiteKey, QStringLiteral("https://intl.example.test"));
    SpUtil::putString(LoginRight::domesticSiteKey, QStringLiteral("https://cn.example.test"));
    // The language is set before the page opens, so that the page is built with it.
    nas_file_manager::LocaleSettings::setLocaleSync(GetParam().locale);
    openLogin(AppRegion::international);
    QTest::mouseClick(find<QPushButton>(QStringLiteral("serviceAgreement")), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>(QStringLiteral("privacyPolicy")), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>(QStringLiteral("technicalSupport")), Qt::LeftButton);
    // The list is indexed below and keeps the order of the clicks: agreement, privacy, support.
    ASSERT_EQ(opened.size(), 3U);
    EXPECT_EQ(opened[0].toString(), QString::fromUtf8(GetParam().agreement));
    EXPECT_EQ(opened[1].toString(), QString::fromUtf8(GetParam().privacy));
    EXPECT_TRUE(opened[2].query().contains(QStringLiteral("locale=") + QString::fromUtf8(GetParam().supportLocale)));
    // The language setting is static and outlives this test, so English is restored for the tests
    // that follow.
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
}

INSTANTIATE_TEST_SUITE_P(Languages, LoginLinksTest,
    ::testing::Values(LinkCase {"English", nas_file_manager::AppLocale::en, "https://intl.example.test/protocol.html",
                          "https://intl.example.test/privacy.html", "en-US"},
        LinkCase {"Chinese", nas_file_manager::AppLocale::zhCn, "https://cn.example.test/protocol.html",
            "https://cn.example.test/privacy.html", "zh-CN"}),
    [](const ::testing::TestParamInfo<LinkCase>& row) { return std::string(row.param.name); });

// A window of 900 by 600 is smaller than the content's minimum in both directions. The content
// therefore has to keep its size and both scroll bars have to take over.
TEST_F(LoginTest, ASmallWindowScrollsThePageInsteadOfSqueezingIt)
{
    openLogin(AppRegion::international);
    window->resize(900, 600);
    // The router and the page are resized along with the window, and the events are processed, so
    // that the layout has settled before it is measured.
    router->resize(900, 600);
    QCoreApplication::processEvents();
    Login* page = loginPage();
    ASSERT_NE(page, nullptr);
    page->resize(900, 600);
    QCoreApplication::processEvents();
    EXPECT_GE(page->content()->width(), Login::minimumContentWidth);
    EXPECT_GE(page->minSize()->horizontalView()->height(), Login::minimumContentHeight);
    EXPECT_TRUE(page->minSize()->scrollsHorizontally());
    EXPECT_TRUE(page->minSize()->scrollsVertically());
}

TEST_F(LoginTest, IpLoginOpensTheLocalNetworkSignIn)
{
    openLogin(AppRegion::international);
    QTest::mouseClick(find<QPushButton>(QStringLiteral("ipLogin")), Qt::LeftButton);
    EXPECT_EQ(router->currentName(), QStringLiteral("/loginInternal"));
}

} // namespace

namespace {

using namespace login_test;

// Changes the language while a tab is open. The tab index has to survive although the view is
// rebuilt, which is why the test picks tab 2 and not the starting one.
TEST_F(LoginTest, AnotherLanguageRenamesTheTabsAndRemakesTheTabsView)
{
    openLogin(AppRegion::international);
    sdk->tabIndex = 2;
    auto* form = find<LoginForm>();
    ASSERT_NE(form, nullptr);
    // A QPointer turns null when its object is destroyed, so it can tell a deleted view from one
    // that is merely hidden or replaced. A plain pointer would dangle here.
    const QPointer<QWidget> before(form->currentView());
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::zhCn);
    // The event is delivered to the form directly, so the test does not rely on the application
    // passing it on.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(form, &change);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->tab(2)->text(), nas_file_manager::t().login().emailLogin());
    EXPECT_TRUE(before.isNull()) << "the old view is gone";
    EXPECT_NE(qobject_cast<LoginFormEmail*>(form->currentView()), nullptr) << "on the same tab";
    // Puts the shared language setting back to English for later tests.
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
}

} // namespace
