// The device list against the fake cloud: loading by phone or e-mail, the three layouts and the
// grid's geometry, sign-in by code or password, the answers of a sign-in, the new-device check,
// switching device with the stored row's watch held off, and leaving no account details behind.
#include "tests/app/nas_list/nas_list_test_support.h"

#include "app/util/device_switch_state.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/dialog/input_dialog.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_sdk/network/password_digest.h"

#include "nas_core/error/error_extension.h"

#include <QLineEdit>
#include <QToolButton>
#include <QSettings>

namespace {

using namespace nas_list_test;

// Opens the device list page on devices given to the fake cloud and drives it by its buttons or
// its model. A test sets the devices first, lets openList() load them, starts a sign-in or a
// switch, and then reads the portal requests, the stored user and login mode, the route and the
// toasts. Work that goes on after a click is waited for by its visible end, such as a route or a
// dialog. textOf() gives an empty string when the body, the key or a text value is missing, so an
// empty expectation also holds for an absent key.
std::string textOf(const RecordedRequest& request, const char* key)
{
    const auto body = request.jsonBody();
    if (!body || !body->contains(key) || !(*body)[key].is_string()) {
        return {};
    }
    return (*body)[key].get<std::string>();
}

// Compares the whole text, so callers pass the string from the translation table in use. Returns
// the first match among all descendants of root, or null, which callers must assert against.
MyButton* buttonWithText(QWidget* root, const QString& text)
{
    for (MyButton* button : root->findChildren<MyButton*>()) {
        if (button->options().text == text) {
            return button;
        }
    }
    return nullptr;
}

// ---- loading and layouts ------------------------------------------------------------------------

struct LayoutCase {
    const char* name;
    // Number of entries put in the phone list, and also the number of cards expected.
    int devices;
    const char* layout;
};

// NasListTest is already a gtest fixture, so the row is added through WithParamInterface and not
// through TestWithParam.
class NasListLayoutTest : public NasListTest, public ::testing::WithParamInterface<LayoutCase> { };

TEST_P(NasListLayoutTest, ShowsEmptySingleOrGrid)
{
    // Made an array explicitly: a default Json is null, and the row with no devices would
    // otherwise hand over null in place of an empty list.
    Json devices = Json::array();
    for (int index = 0; index < GetParam().devices; ++index) {
        devices.push_back(deviceEntry("SN" + std::to_string(index), 1));
    }
    // The first list answers a lookup by phone and the second one by e-mail; this page is opened
    // with a phone number, so the second stays empty.
    cloudApi->setDevices(devices, Json::array());
    NasListPage* page = openList(QStringLiteral("+8613800138000"), QString(), NasListRules::fromLogin);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->layoutName(), QString::fromUtf8(GetParam().layout));
    EXPECT_EQ(static_cast<int>(page->cards().size()), GetParam().devices);
    // A single device has a layout of its own, so only the row with several devices is held to the
    // grid's geometry.
    if (GetParam().devices > 1) {
        // Cards sit where the grid geometry puts them inside the side and end margins.
        SliverGridDelegateWithGrouped delegate;
        // The delegate gets the width left between the two side margins. Expected places come from
        // the delegate itself, so the loop checks that the page puts its cards where the delegate
        // says, and not the delegate's own arithmetic.
        const SliverGroupedGridLayout layout = delegate.getLayout(page->grid()->width() - 2 * NasDeviceGrid::sideMargin);
        for (int index = 0; index < GetParam().devices; ++index) {
            const SliverGridGeometry place = layout.getGeometryForChildIndex(index);
            const QRect geometry = page->cards()[static_cast<size_t>(index)]->geometry();
            // Offsets count from inside the margins and may be fractional, so the margin is added
            // first and the sum is rounded once.
            EXPECT_EQ(geometry.x(), qRound(NasDeviceGrid::sideMargin + place.crossAxisOffset)) << index;
            EXPECT_EQ(geometry.y(), qRound(NasDeviceGrid::endMargin + place.scrollOffset)) << index;
            EXPECT_EQ(geometry.size(), QSize(380, 340)) << index;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, NasListLayoutTest,
    ::testing::Values(LayoutCase {"None", 0, "empty"}, LayoutCase {"One", 1, "single"}, LayoutCase {"Six", 6, "grid"}),
    [](const auto& row) { return std::string(row.param.name); });

// Opened with an e-mail and no phone number, the page must ask the e-mail lookup alone. Online
// states 0 and 2 both count as offline and keep their order, so OFF1, OFF2, ON is shown as ON,
// OFF1, OFF2.
TEST_F(NasListTest, ByEmailWithLanguageAndOnlineFirst)
{
    cloudApi->setDevices(Json::array(),
        Json::array({deviceEntry("OFF1", 0), deviceEntry("OFF2", 2), deviceEntry("ON", 1)}));
    NasListPage* page = openList(QString(), QStringLiteral("owner@example.com"), NasListRules::fromLogin, QString(),
        QStringLiteral("CN"));
    ASSERT_NE(page, nullptr);
    const auto asked = portalRequests("/tools/getNasListByEmail");
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(textOf(asked.front(), "email"), "owner@example.com");
    EXPECT_EQ(textOf(asked.front(), "language"), "CN");
    EXPECT_TRUE(portalRequests("/tools/getNasListByPhone").empty());
    EXPECT_EQ(serials(*page), (QStringList {"ON", "OFF1", "OFF2"}));

    // An offline card keeps its button and refuses the tap with a toast.
    NasDeviceCard* offline = card(*page, QStringLiteral("OFF2"));
    ASSERT_NE(offline, nullptr);
    offline->button()->click();
    // Read straight after the click without waiting, so the refusal has to happen within the tap.
    EXPECT_EQ(toastTexts().back(), table().login().deviceOfflineUnableToLogin());
}

TEST_F(NasListTest, TheListIsNeverLoggedAndTheAccountIsNotKept)
{
    // An unmistakable serial: finding it in the log later can only mean that the list's data was
    // written there.
    cloudApi->setDevices(Json::array({deviceEntry("SECRET-SN-4711", 1)}), Json::array());
    QSettings* settings = SpUtil::settings();
    ASSERT_NE(settings, nullptr);
    // Written before the page opens, so that a phone number is on record while the page comes and
    // goes.
    settings->setValue(QStringLiteral("phoneNo"), QStringLiteral("+8613800138000"));
    ASSERT_NE(openList(QStringLiteral("+8613800138000"), QString(), NasListRules::fromLogin), nullptr);
    ASSERT_TRUE(router->back());
    // A page dropped through deleteLater() is destroyed only when this event is delivered. Sending
    // it here makes sure the destructor has run before the settings are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QString& key : NasListPage::clearedPreferences) {
        EXPECT_FALSE(settings->contains(key)) << key.toStdString();
    }
    endWorker();
    EXPECT_FALSE(loggedText().contains(QStringLiteral("SECRET-SN-4711")));
}

// ---- sign-in -----------------------------------------------------------------------------------

TEST_F(NasListTest, CodeSignInSendsTheCodeWithoutPassword)
{
    cloudApi->setDevices(Json::array({deviceEntry("SN-A", 1)}), Json::array());
    // The last argument is the code entered before the list was opened. The page carries it along
    // and sends it as svrmode_captcha when a card is tapped.
    NasListPage* page = openList(QStringLiteral("+8613800138000"), QString(), NasListRules::fromLogin,
        QStringLiteral("135790"));
    ASSERT_NE(page, nullptr);
    card(*page, QStringLiteral("SN-A"))->button()->click();
    // The sign-in goes on after click() returns. Arriving at /home marks its end, so the requests
    // and stored values are read only from here on.
    ASSERT_TRUE(waitUntil([&] { return router->currentName() == QStringLiteral("/home"); }));
    const auto signIns = portalRequests("/orvanas/user/login");
    ASSERT_EQ(signIns.size(), 1U);
    // The name belongs to the tapped device and is not the phone number the list was opened with;
    // an e-mail sign-in sends the e-mail here.
    EXPECT_EQ(textOf(signIns.front(), "name"), "owner-SN-A");
    EXPECT_EQ(textOf(signIns.front(), "svrmode_captcha"), "135790");
    EXPECT_EQ(textOf(signIns.front(), "pwd_md5"), "");
    EXPECT_EQ(signIns.front().queryValue("nas"), std::optional<std::string>("SN-A"));
    EXPECT_EQ(SpUtil::getInt(AccountSignInController::loginModeKey), AccountSignInController::loginModePhone);
    EXPECT_EQ(sdk->verifySn, QStringLiteral("SN-A"));
    EXPECT_TRUE(repository->isLogin());
}

TEST_F(NasListTest, EmailSignInAsksThePasswordAndSendsItsDoubleDigest)
{
    // One digest serves as the fake account's password and as the expected request field, so the
    // typed text must pass through the same PasswordDigest::md5sum().
    const std::string digest = PasswordDigest::md5sum(u"secret12").toStdString();
    cloudApi->setAccount("owner@example.com", digest);
    cloudApi->setDevices(Json::array(), Json::array({deviceEntry("SN-E", 1), deviceEntry("SN-F", 1)}));
    NasListPage* page = openList(QString(), QStringLiteral("owner@example.com"), NasListRules::fromLogin);
    ASSERT_NE(page, nullptr);
    card(*page, QStringLiteral("SN-E"))->button()->click();
    // An e-mail list has no code to sign in with, so the tap has to open the password dialog, and
    // within the click itself.
    ASSERT_TRUE(host->isOpen(DialogUtil::inputDialogTag));
    auto* dialog = qobject_cast<InputDialog*>(host->content(DialogUtil::inputDialogTag));
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->passwordField()->input(), QStringLiteral("secret12"));
    // Searched inside the dialog only, so a button with the same text on the page behind it cannot
    // be picked.
    MyButton* confirm = buttonWithText(dialog, table().login().login());
    ASSERT_NE(confirm, nullptr);
    confirm->click();
    ASSERT_TRUE(waitUntil([&] { return router->currentName() == QStringLiteral("/home"); }));
    EXPECT_FALSE(host->isOpen(DialogUtil::inputDialogTag));
    const auto signIns = portalRequests("/orvanas/user/login");
    ASSERT_EQ(signIns.size(), 1U);
    EXPECT_EQ(textOf(signIns.front(), "name"), "owner@example.com");
    EXPECT_EQ(textOf(signIns.front(), "pwd_md5"), digest);
    EXPECT_EQ(SpUtil::getInt(AccountSignInController::loginModeKey), AccountSignInController::loginModeEmail);
}

// The login mode is written even when the sign-in is refused, while the route and the page stay as
// they were.
TEST_F(NasListTest, AFailedSignInStillStoresTheModeAndStays)
{
    // The fake cloud knows a different account, which makes the sign-in below fail.
    cloudApi->setAccount("someone-else", "x");
    cloudApi->setDevices(Json::array(), Json::array({deviceEntry("SN-E", 1), deviceEntry("SN-F", 1)}));
    // Overwritten first, so a mode left by an earlier sign-in cannot satisfy the check at the end.
    SpUtil::putInt(AccountSignInController::loginModeKey, 0);
    NasListPage* page = openList(QString(), QStringLiteral("owner@example.com"), NasListRules::fromLogin);
    ASSERT_NE(page, nullptr);
    // Turns null if the page is destroyed, which is how the test tells that the page outlived the
    // refusal.
    QPointer<NasListPage> alive(page);
    ASSERT_EQ(page->model().deviceList.at(0).sn(), QStringLiteral("SN-E"));
    // Goes through the model with the password in hand, so no dialog is involved and the refusal's
    // text comes back in the outcome.
    auto signingIn = page->model().signIn(page->model().deviceList.at(0), QStringLiteral("wrong1"));
    const AccountSignInOutcome outcome = await(std::move(signingIn));
    EXPECT_EQ(outcome.next, AccountSignInOutcome::Next::stay);
    EXPECT_FALSE(outcome.message.isEmpty()) << "the refusal is said";
    EXPECT_TRUE(alive);
    EXPECT_EQ(SpUtil::getInt(AccountSignInController::loginModeKey), AccountSignInController::loginModeEmail);
    EXPECT_EQ(router->currentName(), QStringLiteral("/login/nasList"));
    EXPECT_FALSE(host->isOpen(DialogUtil::customLoadingTag));
}

// With the new-device check on, a code sign-in ends on /login and not on /home. The SDK object
// carries over what the verification there needs: the account the list was opened with, the tapped
// serial and the showVerify flag.
TEST_F(NasListTest, NewDeviceCheckGoesBackWithTheVerificationShown)
{
    cloudApi->setNewDeviceCheck(true);
    cloudApi->setDevices(Json::array({deviceEntry("SN-V", 1)}), Json::array());
    NasListPage* page = openList(QStringLiteral("+8613800138000"), QString(), NasListRules::fromLogin,
        QStringLiteral("135790"));
    ASSERT_NE(page, nullptr);
    // Counted once the list is loaded, so only toasts caused by the tap could change it.
    const std::size_t shown = toasts.size();
    card(*page, QStringLiteral("SN-V"))->button()->click();
    ASSERT_TRUE(waitUntil([&] { return router->currentName() == QStringLiteral("/login"); }));
    EXPECT_TRUE(sdk->showVerify.value());
    EXPECT_EQ(sdk->verifyAccount, QStringLiteral("+8613800138000"));
    EXPECT_EQ(sdk->verifySn, QStringLiteral("SN-V"));
    EXPECT_EQ(toasts.size(), shown) << "the verification replaces any message";
}

// ---- switching device --------------------------------------------------------------------------

class NasListSwitchTest : public NasListTest {
protected:
    // Call it before openList(), so the page finds SN-CURRENT as the stored device. The phone
    // number is the one the switch tests open the list with.
    void signInToCurrent()
    {
        SdkUserInfo current = userOf(QStringLiteral("current-session"), QStringLiteral("SN-CURRENT"));
        current.phone = QStringLiteral("+8613800138000");
        signInAsDeviceUser(current);
    }
};

// The watch and the counter are in place before the tap, because the stored user changes while the
// switch runs and those moments cannot be looked up afterwards.
TEST_F(NasListSwitchTest, SwitchHoldsOffTheWatchAndEndsOnTheNewDevice)
{
    signInToCurrent();
    cloudApi->setDevices(Json::array({deviceEntry("SN-CURRENT", 1), deviceEntry("SN-NEXT", 1)}), Json::array());
    NasListPage* page = openList(QStringLiteral("+8613800138000"), QString(), NasListRules::fromSwitch);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(card(*page, QStringLiteral("SN-CURRENT")) != nullptr);

    // Whenever the stored user is gone during the switch, the switch is known to be running.
    bool signedOutUnheld = false;
    bool sawSignedOut = false;
    // The returned notifier owns the registration: it must stay in a named variable through the
    // switch, and it unregisters at the end of the test, when the captured locals go too.
    QPropertyNotifier watch = repository->bindableUserInfo().addNotifier([&] {
        if (!repository->isLogin()) {
            sawSignedOut = true;
            // The flag only ever goes up, so one sign-out without a running switch is remembered
            // even if later changes happen under the hold.
            signedOutUnheld = signedOutUnheld || !DeviceSwitchState::instance().running();
        }
    });
    int finished = 0;
    QObject::connect(&DeviceSwitchState::instance(), &DeviceSwitchState::finished, window.get(), [&] { ++finished; });

    card(*page, QStringLiteral("SN-NEXT"))->button()->click();
    // The hold ends after the page has moved on, so the route and the toast below are read without
    // further waiting.
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
    EXPECT_EQ(router->currentName(), QStringLiteral("/home"));
    EXPECT_EQ(toastTexts().back(), table().login().accountSwitchedSuccessfully());
    EXPECT_FALSE(signedOutUnheld);
    EXPECT_FALSE(DeviceSwitchState::instance().running());
    // The row ends up with a serial reported by one of the fakes, and either will do. It is waited
    // for, as that update may come after the hold has ended.
    ASSERT_TRUE(waitUntil([&] { return repository->sn() == device.options().serial || repository->sn() == portal->options().serial; }));
    const auto switches = portalRequests("/orvanas/user/login");
    ASSERT_EQ(switches.size(), 1U);
    EXPECT_EQ(textOf(switches.front(), "from_nas"), "SN-CURRENT");
    EXPECT_EQ(textOf(switches.front(), "to_nas"), "SN-NEXT");
    EXPECT_EQ(switches.front().queryValue("nas"), std::optional<std::string>("SN-NEXT"));
    // Not asserted, since a switch may also replace the stored user without a signed-out moment in
    // between.
    Q_UNUSED(sawSignedOut);
}

TEST_F(NasListSwitchTest, TappingTheCurrentDeviceDoesNothingAndCloseGoesHome)
{
    signInToCurrent();
    cloudApi->setDevices(Json::array({deviceEntry("SN-CURRENT", 1), deviceEntry("SN-NEXT", 1)}), Json::array());
    NasListPage* page = openList(QStringLiteral("+8613800138000"), QString(), NasListRules::fromSwitch);
    ASSERT_NE(page, nullptr);
    const std::size_t shown = toasts.size();
    ASSERT_EQ(page->model().deviceList.at(0).sn(), QStringLiteral("SN-CURRENT"));
    // Called directly so that it can be awaited: a tap that changes nothing leaves no route, toast
    // or signal to wait for.
    auto tapping = page->onItemTap(page->model().deviceList.at(0));
    await(std::move(tapping));
    EXPECT_EQ(toasts.size(), shown);
    EXPECT_TRUE(portalRequests("/orvanas/user/login").empty());
    EXPECT_EQ(repository->sn(), QStringLiteral("SN-CURRENT"));
    EXPECT_TRUE(page->model().deviceStatus(page->model().deviceList.at(0)).endsWith(table().login().currentDevice()));

    page->findChild<QToolButton*>(QStringLiteral("nasListClose"))->click();
    // The whole stack is compared, so the list must be gone and not merely covered by /home.
    EXPECT_EQ(router->stackNames(), QStringList {QStringLiteral("/home")});
}

// The first try carries no code, so the cloud asks for one: the code dialog opens over the list,
// and the stored user must still be signed in on SN-CURRENT.
TEST_F(NasListSwitchTest, ARefusedSwitchKeepsTheCurrentDeviceAndTheCodeDialogOpens)
{
    signInToCurrent();
    cloudApi->setNewDeviceCheck(true);
    cloudApi->setDevices(Json::array({deviceEntry("SN-CURRENT", 1), deviceEntry("SN-NEXT", 1)}), Json::array());
    NasListPage* page = openList(QStringLiteral("+8613800138000"), QString(), NasListRules::fromSwitch);
    ASSERT_NE(page, nullptr);
    card(*page, QStringLiteral("SN-NEXT"))->button()->click();
    ASSERT_TRUE(waitUntil([&] { return host->isOpen(DialogUtil::captchaDialogTag); }));
    // Waited for separately, as the loading overlay may close a little after the code dialog has
    // opened.
    EXPECT_TRUE(waitUntil([&] { return !host->isOpen(DialogUtil::customLoadingTag); }));
    EXPECT_EQ(repository->sn(), QStringLiteral("SN-CURRENT"));
    EXPECT_TRUE(repository->isLogin());
    EXPECT_EQ(router->currentName(), QStringLiteral("/login/nasList"));
}

} // namespace
