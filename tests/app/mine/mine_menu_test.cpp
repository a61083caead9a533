// The account menu in the home window: its rows per sign-in, the settings placeholder's links,
// the device switch's arguments and the sign-out that ends on one sign-in page.
#include "tests/app/mine/mine_test_support.h"

#include "app/pages/home/home.h"
#include "app/pages/home/more_icon_widget.h"
#include "app/pages/mine/mine_menu_widget.h"
#include "app/pages/mine/mine_account_page.h"
#include "app/pages/setting/setting_home_page.h"
#include "app/pages/placeholder/placeholder_page.h"
#include "nas_core/dialog/common_normal_dialog.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/shell/language_util.h"

#include <QLabel>
#include <QPushButton>

namespace {

using namespace mine_test;

// Drives the account menu inside a real home window: a test signs a user in, opens the window,
// clicks the menu's icon and then presses the rows of the widget found in the dialog host. Sign-in
// mode and user are set before the window opens. The menu and the sign-out confirmation are looked
// up by tag, and a menu pointer serves for one row click, since that click closes the menu.
// Results are read from the router, the repository, the requests the device recorded and the
// database rows.
class MineMenuTest : public MineTest {
protected:
    void SetUp() override
    {
        MineTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the set-up would go on with a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        useStrategy();
    }

    // Gives null both when the window has no menu icon and when the click put no menu into the
    // dialog host, so callers assert on the result before they touch a row. The lookup can follow
    // the click at once because click() drains the events itself.
    MineMenuWidget* openMenu()
    {
        auto* more = window->findChild<MoreIconWidget*>();
        if (more == nullptr) {
            return nullptr;
        }
        click(more);
        return qobject_cast<MineMenuWidget*>(DialogHost::instance()->content(MineMenuWidget::tag));
    }

    // The confirmation's button of that label.
    static QPushButton* dialogButton(const QString& label)
    {
        QWidget* box = DialogHost::instance()->content(DialogUtil::commonDialogTag);
        if (box == nullptr) {
            return nullptr;
        }
        // Matches the exact shown text, so callers pass the label from the same translations the
        // dialog uses. A null result means either no open confirmation or no button with that
        // label.
        for (QPushButton* button : box->findChildren<QPushButton*>()) {
            if (button->text() == label) {
                return button;
            }
        }
        return nullptr;
    }
};

TEST_F(MineMenuTest, APhoneSignInShowsThreeRowsAndTheVersion)
{
    signInAsDeviceUser();
    openWindow();
    MineMenuWidget* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->settingRow(), nullptr);
    EXPECT_NE(menu->switchRow(), nullptr);
    EXPECT_NE(menu->logoutRow(), nullptr);
    // Only the leading letter is checked, which keeps the test independent of the version the test
    // program carries.
    EXPECT_TRUE(menu->versionLabel()->text().startsWith(QLatin1Char('v')));
}

TEST_F(MineMenuTest, AUserNameSignInHasNoSwitchRow)
{
    // Replaces the phone mode that MineTest::SetUp stored, and has to come before the menu is
    // built.
    setLoginMode(AccountSignInController::loginModeUserName);
    signInAsDeviceUser();
    openWindow();
    MineMenuWidget* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->switchRow(), nullptr);
    // Counts the buttons as well as the accessor's null: a switch row that was merely hidden would
    // still be a child and make this 3.
    EXPECT_EQ(menu->findChildren<QPushButton*>().size(), 2);
}

TEST_F(MineMenuTest, SettingsClosesTheMenuAndOpensTheAccountWithTheUsersForTheAdministrator)
{
    signInAsDeviceUser(administrator());
    openWindow();
    MineMenuWidget* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    menu->settingRow()->click();
    drainEvents();
    EXPECT_FALSE(DialogHost::instance()->isOpen(MineMenuWidget::tag));
    ASSERT_EQ(router->currentName(), QStringLiteral("/home/setting"));
    auto* settings = qobject_cast<SettingHomePage*>(router->currentPage());
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(qobject_cast<MineAccountPage*>(settings->currentPage()), nullptr);
    // Fatal on purpose: with the entry absent, indexOf below would give -1 and choose() would be
    // called with it.
    ASSERT_TRUE(settings->entries().contains(SettingEntry::userControl));
    settings->choose(static_cast<int>(settings->entries().indexOf(SettingEntry::userControl)));
    drainEvents();
    EXPECT_EQ(settings->currentPage()->property("settingPage").toString(), QStringLiteral("UserControlPage"));
}

TEST_F(MineMenuTest, AMemberSeesNoEntryForTheUsers)
{
    signInAsDeviceUser(member());
    // Goes straight to the settings route, because the entries depend on the signed-in user and
    // not on the way the page was reached.
    openWindow(QStringLiteral("/home/setting"));
    auto* settings = qobject_cast<SettingHomePage*>(router->currentPage());
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->entries().contains(SettingEntry::userControl));
}

TEST_F(MineMenuTest, SwitchOpensTheDeviceListWithTheAccountsIdentifiers)
{
    SdkUserInfo user = administrator();
    // Both identifiers are filled in so that the comparisons below mean something: a key absent
    // from the map reads as an empty string and would equal an empty phone or email.
    user.phone = QStringLiteral("+8613800138000");
    user.email = QStringLiteral("owner@example.com");
    signInAsDeviceUser(user);
    openWindow();
    MineMenuWidget* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    menu->switchRow()->click();
    drainEvents();
    EXPECT_FALSE(DialogHost::instance()->isOpen(MineMenuWidget::tag));
    ASSERT_EQ(router->currentName(), QStringLiteral("/nasList"));
    const QVariantMap arguments = router->currentContext()->arguments.toMap();
    EXPECT_EQ(arguments.value(QStringLiteral("from")).toString(), QStringLiteral("switch"));
    EXPECT_EQ(arguments.value(QStringLiteral("phoneNo")).toString(), user.phone);
    EXPECT_EQ(arguments.value(QStringLiteral("email")).toString(), user.email);
    EXPECT_EQ(arguments.value(QStringLiteral("language")).toString(), LanguageUtil::getLanguageCode());
    waitIdle();
}

TEST_F(MineMenuTest, CancelLeavesTheUserSignedInAndOkEndsOnOneSignInPage)
{
    signInAsDeviceUser();
    openWindow();
    waitIdle();
    MineMenuWidget* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    menu->logoutRow()->click();
    drainEvents();
    EXPECT_FALSE(DialogHost::instance()->isOpen(MineMenuWidget::tag));
    ASSERT_TRUE(DialogHost::instance()->isOpen(DialogUtil::commonDialogTag));
    QPushButton* cancel = dialogButton(nas_core::t().common().cancel());
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    drainEvents();
    EXPECT_FALSE(DialogHost::instance()->isOpen(DialogUtil::commonDialogTag));
    // Cancelling must leave no trace on either side: the user is still held here and the device
    // got no sign-out request.
    EXPECT_TRUE(repository->isLogin());
    EXPECT_TRUE(requestsTo("/orvanas/user/logout").empty());

    // The first menu closed with its row click, so a new one is opened instead of using the old
    // pointer again.
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    menu->logoutRow()->click();
    drainEvents();
    QPushButton* ok = dialogButton(nas_core::t().common().ok());
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_TRUE(waitUntil([this] { return router->currentName() == QStringLiteral("/login") && !repository->isLogin(); }));
    // Waited for separately from the route, so the test relies on no order between the page change
    // and the device's answer.
    EXPECT_TRUE(waitUntil([this] { return !requestsTo("/orvanas/user/logout").empty(); }));
    drainEvents();
    // The exact one-entry list fails both when the home page stays beneath the sign-in page and
    // when the sign-in page is pushed twice.
    EXPECT_EQ(router->stackNames(), QStringList {QStringLiteral("/login")});
    // A database that can't be read gives -1, so a failed read doesn't pass for "no current row".
    EXPECT_EQ(currentRows(), 0);
}

TEST_F(MineMenuTest, AnOfflineDeviceStillEndsOnOneSignInPage)
{
    signInAsDeviceUser();
    openWindow();
    waitIdle();
    // Stopped only after the window is idle, so that the sign-in and the home page's first
    // requests still had a device to answer them.
    device.stop();
    MineMenuWidget* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    menu->logoutRow()->click();
    drainEvents();
    QPushButton* ok = dialogButton(nas_core::t().common().ok());
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_TRUE(waitUntil([this] { return router->currentName() == QStringLiteral("/login"); }));
    drainEvents();
    EXPECT_EQ(router->stackNames(), QStringList {QStringLiteral("/login")});
    EXPECT_EQ(currentRows(), 0);
}

} // namespace
