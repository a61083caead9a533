// The account-reset device list ("/accountResetPwd") on real cards from a loopback scan: what a
// card's button does by the device's state, and its route.
#include "tests/app/login_internal/lan_scan_test_support.h"

#include "app/pages/login_internal/account_reset_pwd_widget.h"
#include "app/pages/login_internal/lan_device_card.h"
#include "app/pages/login_internal/lan_device_list_view.h"
#include "app/pages/nas_list/admin_phone_dialog.h"
#include "app/pages/nas_list/dialog_user_account_reset_pwd.h"
#include "app/routes/app_pages.h"
#include "nas_router/router.h"
#include "nas_core/widgets/my_button.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QLabel>
#include <QToolButton>

namespace {

using namespace lan_scan_test;
using namespace std::chrono_literals;

// Builds the reset page in the fixture's window, lets its scan find one prepared device, clicks
// the button on that device's card and checks what appears. Toasts are recorded through the
// callback given to the page, while dialogs are read from the fixture's dialog host. The table
// maps status, administrator fields and model to one of four outcomes. A last test opens the same
// page through the router and closes it again. In both tests the scan must have ended before the
// cards are read.
struct ShownToast {
    QString text;
    std::chrono::milliseconds time;
};

// nothing means neither a toast nor a dialog; the other three exclude each other, so the checks
// also look for the absence of the rest.
enum class Outcome { nothing, toast, adminNotice, resetDialog };

struct TapCase {
    const char* name;
    LanDevice device;
    Outcome outcome;
    // Read only for Outcome::toast. It is a dotted path into the translation table, such as
    // "login.notRegisteredCannotResetPwd".
    const char* toastKey = "";
    std::chrono::milliseconds toastTime = 1500ms;
};

class AccountResetTapTest : public LanScanTest, public ::testing::WithParamInterface<TapCase> { };

TEST_P(AccountResetTapTest, TheButtonFollowsTheDeviceState)
{
    const TapCase& row = GetParam();
    // Has to come before the scan, which finds what is set here.
    useDevices({row.device});
    std::vector<ShownToast> toasts;
    // The page is built directly, so the context carries just the registry and the dialog host.
    RouteContext context;
    context.controllers = &registry;
    context.dialogs = host;
    // The window is the parent and therefore deletes the page.
    auto* page = new AccountResetPwdWidget(context,
        [&toasts](const QString& text, std::chrono::milliseconds time) { toasts.push_back({text, time}); }, window.get());
    page->setGeometry(window->rect());
    page->show();
    // The page registers its scan controller, and a lookup must give that same instance rather
    // than a second one.
    EXPECT_EQ(registry.find<InternalScanSdk>().get(), &page->scan());
    scanToEnd(page->scan(), 1);
    ASSERT_EQ(page->scan().devices().front().nasStatus, row.device.status); // the state reached the card

    const std::vector<QWidget*> cards = page->view()->cards();
    ASSERT_EQ(cards.size(), 1U);
    auto* card = qobject_cast<LanDeviceCard*>(cards.front());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->button()->text(), nas_file_manager::t().login().resetPassword());
    card->button()->click();
    // Runs what the click may have queued; otherwise the nothing rows could pass before a late
    // toast or dialog arrives.
    QCoreApplication::processEvents();

    switch (row.outcome) {
    case Outcome::nothing:
        EXPECT_TRUE(toasts.empty());
        EXPECT_EQ(host->openCount(), 0);
        break;
    case Outcome::toast:
        ASSERT_EQ(toasts.size(), 1U);
        EXPECT_EQ(toasts.front().text, nas_file_manager::t()[QString::fromLatin1(row.toastKey)].text().value_or(QString()));
        // A mistyped key resolves to an empty text through value_or, and an equally empty toast
        // would then satisfy the comparison above.
        EXPECT_FALSE(toasts.front().text.isEmpty());
        EXPECT_EQ(toasts.front().time, row.toastTime);
        EXPECT_EQ(host->openCount(), 0);
        break;
    case Outcome::adminNotice:
        EXPECT_TRUE(toasts.empty());
        ASSERT_EQ(host->openCount(), 1);
        // This dialog is found as the top layer, whereas the reset dialog below is looked up by
        // its id.
        EXPECT_NE(qobject_cast<AdminPhoneDialog*>(host->topLayer()->content()), nullptr);
        break;
    case Outcome::resetDialog: {
        EXPECT_TRUE(toasts.empty());
        ASSERT_TRUE(host->isOpen(QStringLiteral("dialogAccountResetPwd")));
        EXPECT_NE(qobject_cast<DialogUserAccountResetPwd*>(host->content(QStringLiteral("dialogAccountResetPwd"))), nullptr);
        // A click beside the dialog must not close it.
        EXPECT_FALSE(host->topLayer()->options().clickMaskDismiss);
        break;
    }
    }
}

// The model that leads to the reset dialog. "Dravik 1" without the suffix gets the administrator
// notice instead.
constexpr const char* kPro = "Dravik 1 PRO";

// Status 1 splits by contact: a phone number or an e-mail address gives the format-disk text, and
// neither gives the not-registered text. With status 5 the empty administrator name is decided
// before the model, so both the PRO and the Q8 Home get the 2000 ms toast. The last two rows leave
// the name out and rely on the device's default not being empty. Statuses 4, 6 and -2 do nothing.
INSTANTIATE_TEST_SUITE_P(States, AccountResetTapTest,
    ::testing::Values(
        TapCase {"Initialising", {.serial = "R0", .status = 0}, Outcome::toast, "common.initSystemPleaseWait"},
        TapCase {"RegisteredToFormat", {.serial = "R1", .status = 1, .adminPhone = "+8613800138000"}, Outcome::toast,
            "login.cannotResetPwdFormatDiskFirst"},
        TapCase {"RegisteredByMailToFormat", {.serial = "R1M", .status = 1, .adminEmail = "boss@example.com"},
            Outcome::toast, "login.cannotResetPwdFormatDiskFirst"},
        TapCase {"Unregistered", {.serial = "R1U", .status = 1}, Outcome::toast, "login.notRegisteredCannotResetPwd"},
        TapCase {"RecoverFirst", {.serial = "R2", .status = 2}, Outcome::toast, "login.cannotResetPwdRecoverDataFirst"},
        TapCase {"DiskMissing", {.serial = "R3", .status = 3}, Outcome::toast, "mine.diskMissingPleaseInsertDisk"},
        TapCase {"StateFourDoesNothing", {.serial = "R4", .status = 4}, Outcome::nothing},
        TapCase {"StateSixDoesNothing", {.serial = "R6", .status = 6}, Outcome::nothing},
        TapCase {"NegativeStateDoesNothing", {.serial = "RN", .status = -2}, Outcome::nothing},
        TapCase {"ReadyWithoutAdminName", {.serial = "R5E", .model = kPro, .status = 5, .adminUsername = ""},
            Outcome::toast, "login.accountIsEmptyResetPwdAnotherMethod", 2000ms},
        TapCase {"ReadyOtherModelWithoutAdminName", {.serial = "R5EQ", .model = "Q8 Home", .status = 5, .adminUsername = ""},
            Outcome::toast, "login.accountIsEmptyResetPwdAnotherMethod", 2000ms},
        TapCase {"ReadyOtherModel", {.serial = "R5Q", .model = "Dravik 1", .status = 5}, Outcome::adminNotice},
        TapCase {"ReadyPro", {.serial = "R5P", .model = kPro, .status = 5}, Outcome::resetDialog}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LanScanTest, TheResetListOpensByItsRouteAndGoesBackToItsOpener)
{
    useDevices({LanDevice {.serial = "R-ROUTE"}});
    auto* router = new Router(registry, host, window.get());
    router->setAnimationsEnabled(false);
    router->setGeometry(window->rect());
    // A plain page below the reset list, so that closing the list has somewhere to return to.
    RouteEntry opener;
    opener.path = QStringLiteral("/opener");
    opener.page = [](const RouteContext&) -> QWidget* { return new QWidget; };
    router->addRoutes({opener});
    // The route table is built without a user repository, which opening this page does not need.
    router->addRoutes(AppPages::pages(nullptr));
    router->openInitial(QStringLiteral("/opener"));

    router->push(QStringLiteral("/accountResetPwd"));
    auto* page = qobject_cast<AccountResetPwdWidget*>(router->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(registry.find<InternalScanSdk>().get(), &page->scan());
    scanToEnd(page->scan(), 1);
    const auto* address = page->view()->cards().front()->findChild<QLabel*>(QStringLiteral("deviceAddress"));
    ASSERT_NE(address, nullptr);
    // The scan runs over loopback, so the card shows that address; the expected text goes through
    // the card's own labelling to keep the format in one place.
    EXPECT_EQ(address->text(), LanDeviceCard::labelled(nas_file_manager::t().login().ipAddress(), QStringLiteral("127.0.0.1")));

    // Clicks the page's own close button instead of calling the router, so the button's connection
    // is tested as well.
    page->findChild<QToolButton*>(QStringLiteral("scanClose"))->click();
    EXPECT_EQ(router->currentName(), QStringLiteral("/opener"));
}

} // namespace
