// The account page in the window against the fake device: its tabs per account, its header, the
// tabs' forms (the phone OK before and after a code, the country read when used, the avatar),
// the change dialogs and their sign-out, and the records it is given.
#include "tests/app/mine/mine_test_support.h"

#include "app/pages/home/avatar_image.h"
#include "app/pages/mine/account_avatar.h"
#include "app/pages/mine/account_change_success_dialog.h"
#include "app/pages/mine/account_explain_dialog.h"
#include "app/pages/mine/account_nickname_widget.h"
#include "app/pages/mine/account_profile_controller.h"
#include "app/pages/mine/bind_phone_page.h"
#include "app/pages/mine/cancel_account_widget.h"
#include "app/pages/mine/change_email_widget.h"
#include "app/pages/mine/mine_account_page.h"
#include "app/pages/mine/phone_code_form.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/widgets/common_intl_phone_num_widget.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

namespace {

using namespace mine_test;
using AccountTabs::Tab;

const nas_file_manager::Translations& table()
{
    return nas_file_manager::t();
}

// Opens the page inside the real window and gives the tests short ways to reach its tabs and
// forms. The sign-in comes first in each test, since the page's tabs and header are built from the
// signed-in record.
class MineAccountPageTest : public MineTest {
protected:
    MineAccountPage* openPage()
    {
        useStrategy();
        openWindow(QStringLiteral("/home/mineAccount"));
        waitIdle();
        // The result is null when the window ended up on another page, so callers check it before
        // use.
        return qobject_cast<MineAccountPage*>(router->currentPage());
    }

    // A page built here, with a chooser that answers `chosen`.
    MineAccountPage* pageChoosing(const QString& chosen)
    {
        useStrategy();
        openWindow(QStringLiteral("/home/mineAccount"));
        MineAccountPage::Services services;
        // The local variable hides the fixture's method of the same name, hence the explicit
        // this->.
        services.account = this->services();
        // The path is captured by value: `chosen` may refer to a temporary of the caller, and the
        // chooser runs only later, at the click on the avatar. It answers at once, so no file
        // dialog opens.
        services.chooseImage = [chosen](QWidget*, std::function<void(const QString&)> answer) { answer(chosen); };
        auto* page = new MineAccountPage(router->currentContext()->page(), std::move(services), false, router->currentPage());
        page->resize(1000, 720);
        // The page must really be shown, because isVisible() on the avatar's layer is true only
        // when all its parents are visible too.
        page->show();
        drainEvents();
        return page;
    }

    static QStringList titles(const MineAccountPage& page)
    {
        QStringList shown;
        for (int index = 0; index < page.tabBar()->count(); ++index) {
            shown << page.tabBar()->tabText(index);
        }
        return shown;
    }

    // Looks the tab up by kind, because its index depends on the account, then selects it and lets
    // pending events run before asking for the body. The page is left on that tab. Null means that
    // the account has no such tab or that its body is of another type.
    template <class Body>
    static Body* bodyOf(MineAccountPage& page, Tab tab)
    {
        const auto& kinds = page.tabs();
        const auto found = std::find(kinds.begin(), kinds.end(), tab);
        if (found == kinds.end()) {
            return nullptr;
        }
        const int index = static_cast<int>(found - kinds.begin());
        page.selectTab(index);
        drainEvents();
        return qobject_cast<Body*>(page.tabBody(index));
    }

    // Demands both the enabled state and the hand cursor, so a false result does not say which of
    // the two was missing.
    static bool okEnabled(const MyButton* button) { return button->isEnabled() && button->cursor().shape() == Qt::PointingHandCursor; }

    // Sends real key events, which makes the field emit textEdited as it does for a user;
    // setText() would not. Selecting everything first makes the typed text replace what was there.
    static void typeInto(QLineEdit* input, const QString& text)
    {
        input->setFocus();
        input->selectAll();
        QTest::keyClicks(input, text);
    }

    // A real picture is needed, since the upload test also checks that the avatar can display it.
    // The file goes to the fixture's temporary directory.
    QString pngFile(const QString& name) const
    {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = temporary.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
};

// ---- tabs and header --------------------------------------------------------------------------

TEST_F(MineAccountPageTest, APhoneUserWithAPhoneAndNoEmailHasFiveTabs)
{
    // With a phone on record the fourth tab changes it, and with no email the fifth one binds it.
    // The account is an ordinary one, so there is no cancellation tab.
    signInWith(Json {{"uname", "U1001"}, {"user_name", ""}, {"phone", "+8613800138000"}, {"phone_name", "13800138000"},
        {"email", ""}});
    MineAccountPage* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(titles(*page), (QStringList {QStringLiteral("Account nickname"), QStringLiteral("Password change"),
                                 QStringLiteral("Account Status"), table().mine().modifyMobilePhoneNumber(),
                                 table().mine().bindEmail()}));
    // The role has a label of its own, so this line ends with the separator.
    EXPECT_EQ(page->accountLine()->text(), QStringLiteral("13800138000 - "));
    EXPECT_EQ(page->roleLine()->text(), table().login().generalAccount());
}

// Two tabs come on top of the usual five: the change of the user name takes index 3 and moves the
// phone and email tabs back by one, and the cancellation comes last.
TEST_F(MineAccountPageTest, TheAdministratorWithAUserNameHasSevenTabsAndTheSecondLineStartsWithIt)
{
    setLoginMode(AccountSignInController::loginModeUserName);
    signInWith(Json {{"user_name", "tester01"}, {"phone", ""}, {"email", ""}});
    MineAccountPage* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(titles(*page).size(), 7);
    EXPECT_EQ(titles(*page).at(3), table().login().modifyUserAccount());
    EXPECT_EQ(titles(*page).last(), table().mine().cancelAccount());
    EXPECT_EQ(page->accountLine()->text(), QStringLiteral("tester01 - "));
    EXPECT_EQ(page->roleLine()->text(), table().login().adminAccount());
}

// The account has a user name, but the tab to change it depends on the sign-in mode as well. With
// the phone mode, index 3 goes to the phone tab.
TEST_F(MineAccountPageTest, AUserNameWithAPhoneSignInHasNoUserNameTab)
{
    setLoginMode(AccountSignInController::loginModePhone);
    signInWith(Json {{"uname", "U1001"}, {"user_name", "tester01"}, {"phone", ""}, {"email", ""}});
    MineAccountPage* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->tabs(), (std::vector<Tab> {Tab::nickname, Tab::password, Tab::status, Tab::bindPhone, Tab::bindEmail}));
}

// Megabytes as the record carries them, and the text they should become.
struct UsedCase {
    const char* name;
    long long mb;
    const char* shown;
};

class UsedSpaceTest : public MineAccountPageTest, public ::testing::WithParamInterface<UsedCase> { };

TEST_P(UsedSpaceTest, TheThirdLineShowsThePersonalUse)
{
    signInWith(Json {{"used_mbytes", GetParam().mb}, {"create_time", "2024-02-03 04:05:06"}});
    MineAccountPage* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->createdLine()->text(), table().mine().createdOn() + QStringLiteral("2024-02-03 04:05:06"));
    EXPECT_EQ(page->usedLine()->text(),
        QStringLiteral("   ") + table().mine().personalUse() + QLatin1Char(' ') + QString::fromUtf8(GetParam().shown));
}

// A creation time made only of digits is read as seconds since 1970 and shown as a date, while the
// one in the test above is already a date text and appears unchanged.
TEST_F(MineAccountPageTest, ACreationTimeSentAsSecondsShowsAsADate)
{
    signInWith(Json {{"create_time", "1700049600"}}); // 2023-11-15 12:00 UTC: that day in every zone
    MineAccountPage* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->createdLine()->text(), table().mine().createdOn() + QStringLiteral("Nov 15, 2023"));
}

// 1536 / 1024 gives 1.50GB and 1048576 / 1024 / 1024 gives 1.00TB. A negative figure is shown as
// 0MB. Unlike the member list, this line has no blank before the unit.
INSTANTIATE_TEST_SUITE_P(Table, UsedSpaceTest,
    ::testing::Values(UsedCase {"OneAndAHalfGigabytes", 1536, "1.50GB"}, UsedCase {"OneTerabyte", 1048576, "1.00TB"},
        UsedCase {"Negative", -5, "0MB"}),
    [](const ::testing::TestParamInfo<UsedCase>& param) { return std::string(param.param.name); });

TEST_F(MineAccountPageTest, ARecordMissingFieldsShowsBlanksAndTheStatusCode)
{
    // Only the session and the keys of the row: no names, no figures, no status.
    Json bare {{"sessionid", device.options().sessionId.toStdString()}, {"nas_sn", device.options().serial.toStdString()},
        {"uname", "U1001"}};
    // The record is built directly from the few keys above, so all other fields are truly absent
    // and not merely empty.
    signInAsDeviceUser(SdkUserInfo::fromJson(bare));
    MineAccountPage* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->accountLine()->text(), QStringLiteral(" - "));
    EXPECT_TRUE(page->usedLine()->text().endsWith(QStringLiteral(" 0MB")));
    EXPECT_EQ(page->avatar()->image()->address(), QString()) << "no photo: nothing to load";
    auto* status = bodyOf<AccountTabBody>(*page, Tab::status);
    ASSERT_NE(status, nullptr);
    // Found by its object name, so renaming the label breaks this test. The status text ends with
    // the code, and a missing status counts as -1.
    auto* line = status->findChild<QLabel*>(QStringLiteral("accountStatusLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->text().endsWith(QStringLiteral("-1")));
}

TEST_F(MineAccountPageTest, DirectionControlsInNamesShowVisibly)
{
    signInWith(Json {{"nick_name", "evil\u202Eexe.txt"}, {"user_name", "ab\u2066c"}});
    MineAccountPage* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->nameLine()->text(), QStringLiteral("evil<U+202E>exe.txt"));
    EXPECT_EQ(page->accountLine()->text(), QStringLiteral("ab<U+2066>c - "));
}

TEST_F(MineAccountPageTest, AProfilePhotoThatIsNoDevicePathLoadsNothing)
{
    // Appended to the device's address, this value would make that address read as user
    // information and name another host. The avatar must therefore end up with no address, and the
    // requests the device recorded are searched as well.
    signInWith(Json {{"profile_photo", "@evil.example/steal.png"}});
    MineAccountPage* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->avatar()->image()->address(), QString());
    for (const RecordedRequest& request : device.requests()) {
        EXPECT_EQ(request.path.find("steal"), std::string::npos);
    }
}

TEST_F(MineAccountPageTest, TheHelpIconOpensTheExplanation)
{
    signInAsDeviceUser();
    MineAccountPage* page = openPage();
    ASSERT_NE(page, nullptr);
    click(page->helpIcon());
    auto* explanation = qobject_cast<AccountExplainDialog*>(DialogHost::instance()->content(AccountExplainDialog::tag));
    ASSERT_NE(explanation, nullptr);
    EXPECT_EQ(explanation->content()->text(), table().mine().accountExplainContent());
    // A click beside this dialog closes it, in contrast to the one shown after an account change.
    DialogHost::instance()->topLayer()->clickBackdrop();
    drainEvents();
    EXPECT_FALSE(DialogHost::instance()->isOpen(AccountExplainDialog::tag));
}

TEST_F(MineAccountPageTest, ARecordThatGoesWhileThePageShowsIsLeftAlone)
{
    signInWith(Json {{"nick_name", "Kept"}});
    // Apart from the window, which leaves for the sign-in page when the record goes.
    MineAccountPage::Services services;
    services.account = this->services();
    // An empty context keeps the page outside the router, and the unique_ptr owns it, so the
    // window's move to the sign-in page cannot take it away in mid-test.
    const auto page = std::make_unique<MineAccountPage>(PageContext {}, std::move(services), false);
    page->show();
    drainEvents();
    // A copy, since plain auto drops a reference; the comparison below needs the tabs as they were
    // before the record went.
    const auto tabs = page->tabs();
    // The page hears that the record is gone and must keep what it last showed, both tabs and
    // name, instead of emptying itself.
    repository->setUserInfo(std::nullopt);
    drainEvents();
    EXPECT_EQ(page->tabs(), tabs);
    EXPECT_EQ(page->nameLine()->text(), QStringLiteral("Kept"));
}

// ---- tabs' forms ------------------------------------------------------------------------------

TEST_F(MineAccountPageTest, EnterInTheNicknameFieldSendsItAndTheHeaderFollows)
{
    signInWith(Json {{"nick_name", "Old name"}});
    MineAccountPage* page = openPage();
    ASSERT_NE(page, nullptr);
    auto* nickname = bodyOf<AccountNicknameWidget>(*page, Tab::nickname);
    ASSERT_NE(nickname, nullptr);
    EXPECT_EQ(nickname->nickname()->text(), QStringLiteral("Old name")) << "filled once from the record";
    typeInto(nickname->field()->input(), QStringLiteral("New name"));
    // Return alone sends the form; no button is pressed.
    QTest::keyClick(nickname->field()->input(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([page] { return page->nameLine()->text() == QStringLiteral("New name"); }));
    // The new name in the header does not prove that the flow has ended, so the test waits for the
    // gate to be free before it reads the toasts. The list must then hold exactly one.
    EXPECT_TRUE(waitUntil([page] { return !page->profile()->gate().isRunning(AccountProfileController::nicknameFlow); }));
    EXPECT_EQ(shownToasts(), (std::vector<QString> {table().mine().modifyNicknameSuccess()}));
}

// Follows OK through three stages: off before a code, still off after a refused number, and on
// from the first code sent, even when the countdown has run out.
TEST_F(MineAccountPageTest, ThePhoneOkWorksOnlyOnceACodeWentOutAndStaysOnAfterTheCountdown)
{
    signInWith(Json {{"phone", ""}, {"phone_name", ""}});
    MineAccountPage* page = openPage();
    ASSERT_NE(page, nullptr);
    const std::size_t tabCount = page->tabs().size();
    auto* bind = bodyOf<BindPhonePage>(*page, Tab::bindPhone);
    ASSERT_NE(bind, nullptr);
    EXPECT_FALSE(okEnabled(bind->okButton()));
    // okEnabled() would be false for any cursor but the hand, so the forbidden one is checked by
    // itself.
    EXPECT_EQ(bind->okButton()->cursor().shape(), Qt::ForbiddenCursor);
    click(bind->okButton());
    EXPECT_TRUE(requestsTo("/orvanas/user/accountBinding").empty()) << "a tap before a code does nothing";

    // The country is set explicitly so that the check of the number does not depend on the
    // default.
    bind->form()->phoneField()->setCountry(QStringLiteral("CN"));
    typeInto(bind->form()->phoneField()->input(), QStringLiteral("123"));
    bind->form()->codeField()->codeButton()->click();
    drainEvents();
    EXPECT_TRUE(bind->form()->codeField()->codeFinished()) << "an invalid number stops the countdown at once";
    EXPECT_FALSE(okEnabled(bind->okButton()));
    // The number was refused before anything was sent: the request for a code goes to the portal,
    // and the portal has seen none.
    EXPECT_TRUE(portalRequests("/orvanas/user/getCaptcha").empty());

    typeInto(bind->form()->phoneField()->input(), QStringLiteral("13800138000"));
    bind->form()->codeField()->codeButton()->click();
    EXPECT_TRUE(waitUntil([bind] { return bind->confirmed(); }));
    EXPECT_TRUE(okEnabled(bind->okButton()));
    // Moves the test clock one second beyond the whole countdown, so no real time passes. The
    // events are drained afterwards to let the field notice it.
    clock.advance(std::chrono::seconds(MyTextField::countdownSeconds + 1));
    drainEvents();
    EXPECT_TRUE(bind->form()->codeField()->codeFinished());
    EXPECT_TRUE(okEnabled(bind->okButton())) << "still on after the countdown ended";

    typeInto(bind->form()->codeField()->input(), QString::fromLatin1(SentCodes::defaultCode));
    click(bind->okButton());
    // Index 3 comes right after nickname, password and status, and here belongs to the phone
    // because this account shows no tab for the user name. The binding swaps the kind of that tab
    // in place, so the number of tabs stays the same.
    EXPECT_TRUE(waitUntil([page] { return page->tabs().at(3) == Tab::changePhone; }))
        << "the bound number turns the tab into its change";
    EXPECT_EQ(page->tabBar()->tabText(3), table().mine().modifyMobilePhoneNumber());
    EXPECT_EQ(page->tabs().size(), tabCount);
}

TEST_F(MineAccountPageTest, ACountryChosenAfterTypingGoesWithTheNumber)
{
    signInWith(Json {{"phone", ""}});
    MineAccountPage* page = openPage();
    ASSERT_NE(page, nullptr);
    auto* bind = bodyOf<BindPhonePage>(*page, Tab::bindPhone);
    ASSERT_NE(bind, nullptr);
    bind->form()->phoneField()->setCountry(QStringLiteral("CN"));
    typeInto(bind->form()->phoneField()->input(), QStringLiteral("6502530000"));
    // The country changes after the digits are in. The number sent must be "+1" and the ten
    // digits; a dialling code fixed while typing would have given "+86".
    bind->form()->phoneField()->setCountry(QStringLiteral("US"));
    bind->form()->codeField()->codeButton()->click();
    EXPECT_TRUE(waitUntil([this] { return !portalRequests("/orvanas/user/getCaptcha").empty(); }));
    EXPECT_EQ(portalRequests("/orvanas/user/getCaptcha").front().jsonBody()->value("phone_no", ""), "+16502530000");
}

TEST_F(MineAccountPageTest, AnUploadedAvatarShowsAtOnce)
{
    signInAsDeviceUser();
    MineAccountPage* page = pageChoosing(pngFile(QStringLiteral("face.png")));
    // A made-up enter event with its local, window and global positions, so the real mouse is not
    // needed. sendEvent() delivers it before returning, which is why the hover state can be
    // checked on the next lines.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), page->avatar()->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(page->avatar(), &enter);
    EXPECT_TRUE(page->avatar()->isHovered());
    EXPECT_TRUE(page->avatar()->changeLayer()->isVisible());
    EXPECT_EQ(page->avatar()->changeLayer()->text(), table().mine().modifyProfilePicture());
    click(page->avatar());
    // The upload runs asynchronously, so the picture and the bytes stored on the device's side are
    // looked at only after it is reported done.
    EXPECT_TRUE(waitUntil([page] { return page->avatar()->hasUploaded(); }));
    EXPECT_TRUE(page->avatar()->image()->showsPicture());
    EXPECT_FALSE(accounts->photo().empty());
}

TEST_F(MineAccountPageTest, ATooBigAvatarIsSaidForTwoSeconds)
{
    signInAsDeviceUser();
    const QString path = temporary.filePath(QStringLiteral("big.png"));
    {
        // The inner block closes the file, and so flushes it, before the page looks at its size.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 2 * 1024 * 1024 is 2097152, so this is one byte over the limit. The content is no
        // picture either, yet the message expected is the one about size.
        file.write(QByteArray(2097153, 'x'));
    }
    MineAccountPage* page = pageChoosing(path);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), page->avatar()->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(page->avatar(), &enter);
    click(page->avatar());
    EXPECT_EQ(shownToasts(), (std::vector<QString> {table().mine().sizeOfAvatarImageCannot2MB()}));
    EXPECT_FALSE(page->avatar()->hasUploaded());
    // The size is checked on this side: the file never reaches the device.
    EXPECT_TRUE(requestsTo("/orvanas/user/uploadPhoto").empty());
}

// ---- cancellation -----------------------------------------------------------------------------

struct VariantCase {
    const char* name;
    const char* model;
    CancelAccountWidget::Variant variant;
};

// The variant depends on the device model alone here; the account is the administrator in both
// rows because only that one has the cancellation tab.
class CancelVariantTest : public MineAccountPageTest, public ::testing::WithParamInterface<VariantCase> { };

TEST_P(CancelVariantTest, ByTheDevicesModel)
{
    // The model is set before the page is opened, because the cancellation tab picks its variant
    // from it.
    setDeviceModel(GetParam().model);
    signInAsDeviceUser(administrator());
    MineAccountPage* page = openPage();
    ASSERT_NE(page, nullptr);
    auto* cancel = bodyOf<CancelAccountWidget>(*page, Tab::cancel);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->variant(), GetParam().variant);
    // Only the settings variant has a picture, which opens enlarged in a dialog when clicked. The
    // buttons variant returns null for it, so it must not be clicked there.
    if (GetParam().variant == CancelAccountWidget::Variant::settings) {
        click(cancel->picture());
        EXPECT_TRUE(DialogHost::instance()->isOpen(CancelAccountWidget::pictureTag));
    } else {
        EXPECT_EQ(cancel->picture(), nullptr);
    }
}

// The second name is the beginning of the first, so a match on "Dravik 1" alone would give both
// models the settings variant.
INSTANTIATE_TEST_SUITE_P(Table, CancelVariantTest,
    ::testing::Values(VariantCase {"DualPortModel", "Dravik 1 PRO", CancelAccountWidget::Variant::settings},
        VariantCase {"OtherModel", "Dravik 1", CancelAccountWidget::Variant::buttons}),
    [](const ::testing::TestParamInfo<VariantCase>& param) { return std::string(param.param.name); });

// Needs no page: the name is worked out from the language code, with "_en" added for English and
// nothing for Chinese.
TEST_F(MineAccountPageTest, TheSettingsPictureFollowsTheLanguage)
{
    EXPECT_EQ(CancelAccountWidget::settingsPicture(QStringLiteral("zh")), QStringLiteral("mine/bg_setting_factory_reset"));
    EXPECT_EQ(CancelAccountWidget::settingsPicture(QStringLiteral("en")), QStringLiteral("mine/bg_setting_factory_reset_en"));
}

// ---- change dialogs ---------------------------------------------------------------------------

TEST_F(MineAccountPageTest, AChangedEmailOpensADialogOnlyLoginAgainCloses)
{
    signInWith(Json {{"email", "old@example.com"}});
    MineAccountPage* page = openPage();
    ASSERT_NE(page, nullptr);
    auto* change = bodyOf<ChangeEmailWidget>(*page, Tab::changeEmail);
    ASSERT_NE(change, nullptr);
    EXPECT_FALSE(okEnabled(change->okButton()));
    // Goes through the text controller and not through key events, so the form has to follow its
    // controllers and not just typing.
    change->email()->setText(QStringLiteral("new@example.com"));
    change->codeField()->codeButton()->click();
    EXPECT_TRUE(waitUntil([change] { return change->confirmed(); }));
    change->code()->setText(QString::fromLatin1(SentCodes::defaultCode));
    click(change->okButton());
    // The dialog opens only after the device has answered, so it is waited for and not looked up
    // at once.
    EXPECT_TRUE(waitUntil([] { return DialogHost::instance()->isOpen(AccountChangeSuccessDialog::emailTag); }));
    auto* dialog = qobject_cast<AccountChangeSuccessDialog*>(DialogHost::instance()->content(AccountChangeSuccessDialog::emailTag));
    ASSERT_NE(dialog, nullptr);
    auto* login = dialog->findChild<QLabel*>(QStringLiteral("successNewLogin"));
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->text(), table().mine().newLoginEmail() + QStringLiteral(" new@example.com"));

    // Both usual ways to leave a dialog are tried. The account has already changed by now, so the
    // only way on is to sign in again.
    DialogHost::instance()->topLayer()->clickBackdrop();
    QTest::keyClick(DialogHost::instance()->topLayer(), Qt::Key_Escape);
    drainEvents();
    EXPECT_TRUE(DialogHost::instance()->isOpen(AccountChangeSuccessDialog::emailTag)) << "only its button closes it";

    // The second click comes before the first sign-out has been waited for, which is what makes
    // the count at the end meaningful.
    dialog->loginAgainButton()->click();
    dialog->loginAgainButton()->click();
    // The route and the login state are awaited together, since either may change before the
    // other.
    EXPECT_TRUE(waitUntil([this] { return router->currentName() == QStringLiteral("/login") && !repository->isLogin(); }));
    // The device hears of the sign-out on its own time (the login page may show first).
    EXPECT_TRUE(waitUntil([this] { return !requestsTo("/orvanas/user/logout").empty(); }));
    // Lets anything still queued by the second click run, so that a second sign-out would show up
    // in the count below.
    drainEvents();
    // The sign-in page has replaced the whole stack, so there is no way back to the account page.
    EXPECT_EQ(router->stackNames(), QStringList {QStringLiteral("/login")});
    EXPECT_FALSE(DialogHost::instance()->isOpen(AccountChangeSuccessDialog::emailTag));
    EXPECT_EQ(requestsTo("/orvanas/user/logout").size(), 1U) << "one sign-out for two taps";
}

} // namespace
