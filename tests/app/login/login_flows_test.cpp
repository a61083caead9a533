// The sign-in routes end to end against the fake cloud: the phone code to the device list, the
// phone and e-mail tabs, the forgotten password, and the user-name sign-in to the home window.
#include "tests/app/login/login_test_support.h"

#include "app/pages/login/email_field_widget.h"
#include "app/pages/login/login_captcha_view.h"
#include "app/pages/login/login_forgot_pwd_widget.h"
#include "app/pages/login/login_form_email.h"
#include "app/pages/login/login_form_password.h"
#include "app/pages/login/login_mobile_verification_widget.h"
#include "app/pages/login/login_phone_field.h"
#include "app/pages/login/user_account_controller.h"
#include "app/pages/login/user_account_view.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"

#include <QCryptographicHash>
#include <QLineEdit>
#include <QToolButton>

namespace {

using namespace login_test;
using namespace std::chrono_literals;

// A router without a current context gives an empty map, so the comparison in the calling test
// fails with a readable difference and no null pointer is followed.
QVariantMap argumentsOf(const Router& router)
{
    const RouteContext* context = router.currentContext();
    return context == nullptr ? QVariantMap() : context->arguments.toMap();
}

// Spells out all six keys, because map equality also fails on a missing or an extra key. A value
// that does not apply is therefore expected as an empty string and not left out, and pwd is empty
// for every route tested here.
QVariantMap expectedArguments(const char* phoneNo, const char* email, const char* language, const char* captcha,
    const char* from)
{
    return QVariantMap {{QStringLiteral("phoneNo"), QString::fromUtf8(phoneNo)},
        {QStringLiteral("email"), QString::fromUtf8(email)}, {QStringLiteral("language"), QString::fromUtf8(language)},
        {QStringLiteral("captcha"), QString::fromUtf8(captcha)}, {QStringLiteral("pwd"), QString()},
        {QStringLiteral("from"), QString::fromUtf8(from)}};
}

// Follows one sign-in through both of its requests: asking for the code, then checking it. The
// expected captcha is the literal a1b2c3, so it has to stay equal to
// CloudEndpoints::defaultSmsCode, which is what gets typed.
TEST_F(LoginTest, APhoneCodeSignInOpensTheDeviceListWithTheNumberAndTheCode)
{
    openLogin(AppRegion::domestic);
    auto* view = find<LoginCaptchaView>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->phoneField()->setRegionCode(QStringLiteral("CN")));
    QTest::keyClicks(view->phoneField()->input(), QStringLiteral("13800138000"));
    QTest::mouseClick(view->codeField()->codeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return !toasts.empty(); }));
    EXPECT_EQ(toastTexts(), std::vector<QString> {table().login().verificationCodeSentSuccess()});
    EXPECT_TRUE(view->codeField()->counting());
    // The request carries the full number: +86 for CN joined to 13800138000. The size is asserted
    // first because front() on an empty list is undefined.
    const auto asked = portalRequests("/tools/getCaptcha_svr");
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked.front().jsonBody()->value("phone_no", ""), "+8613800138000");

    // Only lower-case letters and digits are let through, at most six.
    QTest::keyClicks(view->codeField()->input(), QStringLiteral("AB1#2c3dx"));
    // Of the nine typed characters A, B and # are dropped, leaving 1, 2, c, 3, d and x, which is
    // exactly six. The limit thus counts what survives the filter; a limit on the raw input would
    // have stopped after AB1#2c and left 12c.
    EXPECT_EQ(view->codeField()->input()->text(), QStringLiteral("12c3dx"));
    // The field is already at its six characters, so the real code could not be typed without
    // clearing it.
    view->codeField()->input()->clear();
    QTest::keyClicks(view->codeField()->input(), QString::fromLatin1(CloudEndpoints::defaultSmsCode));
    QTest::mouseClick(view->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return router->currentName() == QStringLiteral("/login/nasList"); }));
    EXPECT_EQ(argumentsOf(*router), expectedArguments("+8613800138000", "", "EN", "a1b2c3", "login"));
    // The sign-in page stays beneath the device list, so going back returns to it. The user-name
    // sign-in differs: it leaves /home alone on the stack.
    EXPECT_EQ(router->stackNames(), (QStringList {QStringLiteral("/login"), QStringLiteral("/login/nasList")}))
        << "pushed over the sign-in page";
}

// Pairs a behaviour of the fake cloud with the code to type and the message to expect.
struct RefusalCase {
    const char* name;
    VerifyMode mode;
    const char* code;
    bool incorrectText; // else the error text of the answer's code
};

class PhoneCodeRefusalTest : public LoginTest, public ::testing::WithParamInterface<RefusalCase> { };

// The three rows share the same steps up to the click and differ in the answer. The typed code
// must still be there afterwards, so that the user can correct it instead of starting over.
TEST_P(PhoneCodeRefusalTest, ARefusedCodeSaysSoAndKeepsTheFields)
{
    // Set before the page opens, so that the whole sign-in runs against the chosen kind of answer.
    cloudApi->setVerifyMode(GetParam().mode);
    openLogin(AppRegion::domestic);
    auto* view = find<LoginCaptchaView>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->phoneField()->setRegionCode(QStringLiteral("CN")));
    QTest::keyClicks(view->phoneField()->input(), QStringLiteral("13800138000"));
    QTest::keyClicks(view->codeField()->input(), QString::fromUtf8(GetParam().code));
    QTest::mouseClick(view->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return !toasts.empty(); }));
    EXPECT_EQ(toasts.front().text, GetParam().incorrectText ? table().mine().incorrectVerificationCode()
                                                            : table().mine().internalServerError());
    EXPECT_EQ(router->currentName(), QStringLiteral("/login"));
    EXPECT_EQ(view->codeField()->input()->text(), QString::fromUtf8(GetParam().code));
}

// The answer has two parts, whether the request was accepted and whether the code was verified,
// and both have to be good. The last two rows type the right code, so the failure can come only
// from the answer. An accepted but unverified answer reads as a wrong code, while a refused one
// shows the text for its error even though it says verified.
INSTANTIATE_TEST_SUITE_P(Answers, PhoneCodeRefusalTest,
    ::testing::Values(RefusalCase {"WrongCode", VerifyMode::byCode, "999999", true},
        RefusalCase {"AcceptedButNotVerified", VerifyMode::acceptedUnverified, "a1b2c3", true},
        RefusalCase {"RefusedButVerified", VerifyMode::refusedVerified, "a1b2c3", false}),
    [](const ::testing::TestParamInfo<RefusalCase>& row) { return std::string(row.param.name); });

// Four clicks give four messages, compared as one list so that their order counts too. In turn
// they meet an empty number on the code button, an empty number on the sign-in button, the number
// 12345, and a good number with a blank code.
TEST_F(LoginTest, ThePhoneCodeStepsStopAtABadNumberOrAnEmptyCode)
{
    openLogin(AppRegion::domestic);
    auto* view = find<LoginCaptchaView>();
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->codeField()->codeButton(), Qt::LeftButton);
    QTest::mouseClick(view->loginButton(), Qt::LeftButton);
    QTest::keyClicks(view->phoneField()->input(), QStringLiteral("12345"));
    QTest::mouseClick(view->loginButton(), Qt::LeftButton);
    // Without this the good number would be appended to 12345 and be refused as well, and the code
    // check would not be reached.
    view->phoneField()->input()->clear();
    ASSERT_TRUE(view->phoneField()->setRegionCode(QStringLiteral("CN")));
    QTest::keyClicks(view->phoneField()->input(), QStringLiteral("13800138000"));
    // Three blanks count as no code at all, so the message is the one for an empty code and not
    // the one for a wrong code.
    QTest::keyClicks(view->codeField()->input(), QStringLiteral("   "));
    QTest::mouseClick(view->loginButton(), Qt::LeftButton);
    EXPECT_EQ(toastTexts(), (std::vector<QString> {table().mine().phoneNumberCannotBeEmpty(),
                                table().mine().phoneNumberCannotBeEmpty(), table().login().enterValidPhoneNumber(),
                                table().mine().verificationCodeCannotBeEmpty()}));
    EXPECT_FALSE(view->codeField()->counting()) << "a refused number stops the countdown at once";
    // These checks are local: neither the request for a code nor its validation may reach the
    // cloud when an input is refused.
    EXPECT_TRUE(portalRequests("/tools/getCaptcha_svr").empty());
    EXPECT_TRUE(portalRequests("/tools/phoneCaptchaValid_svr").empty());
}

// The same digits are submitted twice, with just the country changed in between. 91234567 is
// refused under the starting country and accepted under HK, so the check must read the country at
// the moment of the click and not keep the one it had while the number was typed.
TEST_F(LoginTest, ANumberIsCheckedAgainstTheCountryChosenLast)
{
    openLogin(AppRegion::international);
    sdk->tabIndex = 1;
    auto* tab = find<LoginFormPassword>();
    ASSERT_NE(tab, nullptr);
    QTest::keyClicks(tab->phoneField()->input(), QStringLiteral("91234567"));
    tab->next();
    EXPECT_EQ(toastTexts(), std::vector<QString> {table().login().enterValidPhoneNumber()}) << "no Chinese number";
    ASSERT_TRUE(tab->phoneField()->setRegionCode(QStringLiteral("HK")));
    tab->next();
    // No waiting is needed: this tab checks the number locally and opens the route within the call
    // to next().
    ASSERT_EQ(router->currentName(), QStringLiteral("/login/nasList"));
    // The prefix follows the new country as well: +852 joined to 91234567.
    EXPECT_EQ(argumentsOf(*router), expectedArguments("+85291234567", "", "", "", "login"))
        << "the phone tab passes no language";
}

// The e-mail tab passes on what was typed, so a trailing blank makes the address invalid. The
// forgotten-password dialog treats blanks differently and removes them, so the two must not be
// merged without care.
TEST_F(LoginTest, TheEmailTabTakesTheAddressAsTypedWithoutTrimming)
{
    openLogin(AppRegion::international);
    sdk->tabIndex = 2;
    auto* tab = find<LoginFormEmail>();
    ASSERT_NE(tab, nullptr);
    auto* field = find<EmailFieldWidget>();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->clearButton()->isHidden());
    QTest::keyClicks(field->input(), QStringLiteral("a"));
    EXPECT_FALSE(field->clearButton()->isHidden()) << "from the first character on";
    QTest::keyClicks(field->input(), QStringLiteral("@b.com "));
    tab->next();
    EXPECT_EQ(toastTexts(), std::vector<QString> {table().login().enterValidEmail()});
    EXPECT_EQ(router->currentName(), QStringLiteral("/login"));
    // Removes just the blank. The same address is then accepted, which shows that the blank caused
    // the refusal above.
    QTest::keyClick(field->input(), Qt::Key_Backspace);
    tab->next();
    ASSERT_EQ(router->currentName(), QStringLiteral("/login/nasList"));
    EXPECT_EQ(argumentsOf(*router), expectedArguments("", "a@b.com", "EN", "", "login"));
}

// Runs the dialog twice, once from the e-mail tab and once from the phone tab. Both runs end at
// /nasList with resetPwd as the from argument, where a sign-in passes login.
TEST_F(LoginTest, TheForgottenPasswordDialogTrimsTheAddressAndClosesBeforeTheDeviceList)
{
    openLogin(AppRegion::international);
    sdk->tabIndex = 2;
    auto* tab = find<LoginFormEmail>();
    ASSERT_NE(tab, nullptr);
    // Two blanks before and one after the address. They are still there when the dialog opens and
    // are gone from the route arguments, so the trimming happens on the way out and not on the way
    // in.
    tab->email()->setText(QStringLiteral("  a@b.com "));
    tab->forgotPassword();
    auto* dialog = find<LoginForgotPwdWidget>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->tabIndex(), 0) << "opens on the phone tab";
    dialog->selectTab(1);
    EXPECT_EQ(dialog->email()->text(), QStringLiteral("  a@b.com ")) << "the address typed so far";
    dialog->nextOnEmail();
    // Completes the pending deletions, so that the lookup of a second dialog further down cannot
    // return this first one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(DialogHost::instance()->isOpen(LoginForgotPwdWidget::dialogTag));
    ASSERT_EQ(router->currentName(), QStringLiteral("/nasList"));
    EXPECT_EQ(argumentsOf(*router), expectedArguments("", "a@b.com", "EN", "", "resetPwd"));
    // Had the dialog been closed after the route was opened, or not at all, going back could lead
    // to it instead of the page.
    router->back();
    EXPECT_EQ(router->currentName(), QStringLiteral("/login")) << "back leads to the page, not the dialog";

    // Changing the tab replaces its view, so the pointer to the e-mail form must not be used from
    // here on. The phone form is looked up anew for the same reason.
    sdk->tabIndex = 1;
    find<LoginFormPassword>()->forgotPassword();
    auto* phoneDialog = find<LoginForgotPwdWidget>();
    ASSERT_NE(phoneDialog, nullptr);
    ASSERT_TRUE(phoneDialog->phoneField()->setRegionCode(QStringLiteral("CN")));
    QTest::keyClicks(phoneDialog->phoneField()->input(), QStringLiteral("13800138000"));
    phoneDialog->nextOnPhone();
    ASSERT_EQ(router->currentName(), QStringLiteral("/nasList"));
    // As on the phone tab itself, the language stays empty for a number, while an e-mail address
    // is sent with EN.
    EXPECT_EQ(argumentsOf(*router), expectedArguments("+8613800138000", "", "", "", "resetPwd"));
}

// The expected text is a function and not a string, because the table is built before the tests
// run, while the translation should be read when the row is tested. The lambdas in the table
// capture nothing, so they convert to this plain function pointer.
struct NameCase {
    const char* name;
    const char* userName;
    const char* password;
    // Empty: valid.
    QString (*error)(const nas_file_manager::Translations&);
};

// Stands for a valid row: the test reads an empty expected text as no error.
QString none(const nas_file_manager::Translations&)
{
    return {};
}

// Needs no window and no cloud: the controller is tested alone, so it derives from the plain
// parameterised test class.
class UserNameCheckTest : public ::testing::TestWithParam<NameCase> { };

TEST_P(UserNameCheckTest, TheFirstErrorIsShown)
{
    UserAccountController controller;
    // The controller is initialised before its texts are set, here and in the test of the
    // confirmation.
    controller.onInit();
    controller.usernameController->setText(QString::fromUtf8(GetParam().userName));
    controller.passwordController->setText(QString::fromUtf8(GetParam().password));
    const QString expected = GetParam().error(nas_file_manager::t());
    // One comparison covers both directions: validation has to succeed when no error is expected
    // and fail when one is. The message is looked at just in the failing rows.
    ASSERT_EQ(controller.validateUsernameAndPwd(), expected.isEmpty());
    if (!expected.isEmpty()) {
        EXPECT_EQ(controller.getErrorValue(), expected);
    }
}

// Most rows break a single rule, so the message identifies the rule. A name of five letters is too
// short and one of 21 is too long, the latter with the same text as a forbidden symbol. The blank,
// Chinese and symbol rows use seven characters to stay clear of the length check. The last row
// breaks two rules, a short name and an empty password, and the name has to win.
INSTANTIATE_TEST_SUITE_P(Inputs, UserNameCheckTest,
    ::testing::Values(NameCase {"Valid", "tester1", "secret1", none},
        NameCase {"EmptyName", "", "secret1", [](const nas_file_manager::Translations& texts) { return texts.login().usernameCannotBeEmpty(); }},
        NameCase {"FiveLetters", "abcde", "secret1", [](const nas_file_manager::Translations& texts) { return texts.login().usernameMustBeSixCharactersLong(); }},
        NameCase {"TwentyOneLetters", "abcdefghijklmnopqrstu", "secret1", [](const nas_file_manager::Translations& texts) { return texts.login().onlyLettersAndNumbers(); }},
        NameCase {"Blank", "abc def", "secret1", [](const nas_file_manager::Translations& texts) { return texts.login().spacesAreNotAllowed(); }},
        NameCase {"Chinese", "abcdef中", "secret1", [](const nas_file_manager::Translations& texts) { return texts.login().noChineseCharactersAllowed(); }},
        NameCase {"Symbol", "abcdef!", "secret1", [](const nas_file_manager::Translations& texts) { return texts.login().onlyLettersAndNumbers(); }},
        NameCase {"EmptyPassword", "tester1", "", [](const nas_file_manager::Translations& texts) { return texts.login().passwordCannotBeEmpty(); }},
        NameCase {"ShortPassword", "tester1", "abcde", [](const nas_file_manager::Translations& texts) { return texts.login().pwdLetterOrNumbersOnly(); }},
        NameCase {"BlankPassword", "tester1", "abc def", [](const nas_file_manager::Translations& texts) { return texts.login().passwordCannotContainSpaces(); }},
        NameCase {"ChinesePassword", "tester1", "abcdef中", [](const nas_file_manager::Translations& texts) { return texts.login().noChineseCharactersInPwd(); }},
        NameCase {"NameBeforePassword", "abc", "", [](const nas_file_manager::Translations& texts) { return texts.login().usernameMustBeSixCharactersLong(); }}),
    [](const ::testing::TestParamInfo<NameCase>& row) { return std::string(row.param.name); });

// Changes one text at a time and reads the confirmation error after each step. The password alone
// asks for a repeat, secret2 does not match secret1, and secret1 clears the error.
TEST(UserAccountControllerTest, TheConfirmationFollowsThePassword)
{
    UserAccountController controller;
    controller.onInit();
    controller.passwordController->setText(QStringLiteral("secret1"));
    EXPECT_FALSE(controller.validatePwd());
    EXPECT_EQ(controller.confirmError.value(), nas_file_manager::t().login().enterPwdAgain());
    // No validation is called between this change and the check, so the error has to follow the
    // text by itself.
    controller.confirmController->setText(QStringLiteral("secret2"));
    EXPECT_EQ(controller.confirmError.value(), nas_file_manager::t().login().twoPasswordDoNotMatch());
    controller.confirmController->setText(QStringLiteral("secret1"));
    EXPECT_TRUE(controller.confirmError.value().isEmpty());
    // validateAll also covers the user name, so it can succeed only once a valid one is present.
    controller.usernameController->setText(QStringLiteral("tester1"));
    EXPECT_TRUE(controller.validateAll());
}

// Gives the lower-case hex digest that the fake cloud's account holds and that the sign-in request
// is expected to carry.
QString md5(const char* text)
{
    return QString::fromLatin1(QCryptographicHash::hash(QByteArray(text), QCryptographicHash::Md5).toHex());
}

// Checks what a successful sign-in leaves behind: one route, the stored mode, one message, no
// spinner, and a single request.
TEST_F(LoginTest, AUserNameSignInReachesTheHomeWindowAndRemembersTheMode)
{
    cloudApi->setAccount("tester1", md5("secret1").toStdString());
    openLogin(AppRegion::international);
    auto* view = find<UserAccountView>();
    ASSERT_NE(view, nullptr);
    QTest::keyClicks(view->usernameField()->input(), QStringLiteral("tester1"));
    QTest::keyClicks(view->passwordField()->input(), QStringLiteral("secret1"));
    QTest::mouseClick(view->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return router->currentName() == QStringLiteral("/home"); }));
    // /home is alone on the stack, so going back cannot return to the sign-in form.
    EXPECT_EQ(router->stackNames(), QStringList {QStringLiteral("/home")});
    EXPECT_EQ(SpUtil::getInt(QStringLiteral("loginMode")), 4);
    EXPECT_EQ(toastTexts(), std::vector<QString> {table().login().success()});
    EXPECT_FALSE(DialogHost::instance()->isSpinnerShowing());
    const auto signIns = portalRequests("/orvanas/user/login");
    ASSERT_EQ(signIns.size(), 1U);
    // If both the form and the layer below it digested the password, the request would carry the
    // digest of a digest and differ from this value.
    EXPECT_EQ(signIns.front().jsonBody()->value("pwd_md5", ""), md5("secret1").toStdString()) << "digested once";
    EXPECT_EQ(signIns.front().jsonBody()->value("account_type", ""), "userName");
}

// The counterpart of the successful sign-in: the account exists, but secret9 is sent for secret1.
// The spinner has to go away on this path too, or the form would stay covered.
TEST_F(LoginTest, AWrongPasswordStaysOnTheFormWithTheRefusal)
{
    cloudApi->setAccount("tester1", md5("secret1").toStdString());
    // A value other than the 4 that a successful sign-in stores. It makes a wrong write visible,
    // which an unset entry would not do as clearly.
    SpUtil::putInt(QStringLiteral("loginMode"), 6);
    openLogin(AppRegion::international);
    auto* view = find<UserAccountView>();
    ASSERT_NE(view, nullptr);
    QTest::keyClicks(view->usernameField()->input(), QStringLiteral("tester1"));
    QTest::keyClicks(view->passwordField()->input(), QStringLiteral("secret9"));
    QTest::mouseClick(view->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return !toasts.empty(); }));
    EXPECT_EQ(toastTexts(), std::vector<QString> {table().common().userNameOrPasswordIncorrect()});
    EXPECT_EQ(router->currentName(), QStringLiteral("/login"));
    EXPECT_EQ(SpUtil::getInt(QStringLiteral("loginMode")), 6);
    EXPECT_FALSE(DialogHost::instance()->isSpinnerShowing());
}

// The first sign-in is answered with a demand for verification, which appears on the sign-in page
// itself. Confirming the code repeats the sign-in, and loginNow then opens the home window.
TEST_F(LoginTest, ANewDeviceCheckOnAUserNameSignInShowsTheVerificationOnThePage)
{
    cloudApi->setNewDeviceCheck(true);
    openLogin(AppRegion::international);
    auto* view = find<UserAccountView>();
    ASSERT_NE(view, nullptr);
    QTest::keyClicks(view->usernameField()->input(), QStringLiteral("tester1"));
    QTest::keyClicks(view->passwordField()->input(), QStringLiteral("secret1"));
    QTest::mouseClick(view->loginButton(), Qt::LeftButton);
    // showVerify turns true once the answer has arrived; the verification view does not exist
    // before that and could not be found.
    ASSERT_TRUE(waitUntil([this] { return sdk->showVerify.value(); }));
    EXPECT_EQ(router->stackNames(), QStringList {QStringLiteral("/login")}) << "the only route stays";
    auto* verification = find<LoginMobileVerificationWidget>();
    ASSERT_NE(verification, nullptr);
    EXPECT_EQ(verification->account(), QStringLiteral("tester1"));

    verification->startToVerify();
    verification->code()->setText(QString::fromLatin1(CloudEndpoints::defaultNewDeviceCode));
    await(verification->confirm());
    EXPECT_EQ(verification->step(), WidgetType::THIRD);
    const auto signIns = portalRequests("/orvanas/user/login");
    // Two requests are expected: the attempt that was held up and the one that completes it with
    // the code.
    ASSERT_EQ(signIns.size(), 2U);
    // The password is not typed again, so it has to be carried from the form to the verification
    // without being digested twice on the way.
    EXPECT_EQ(signIns.back().jsonBody()->value("pwd_md5", ""), md5("secret1").toStdString())
        << "the same digest as the sign-in it completes";
    await(verification->loginNow());
    EXPECT_EQ(router->stackNames(), QStringList {QStringLiteral("/home")});
}

} // namespace

namespace {

using namespace login_test;

// Drives the sign-in and the code requests with recognisable values, shuts everything down, and
// then searches the collected log for them.
TEST_F(LoginTest, NoPhoneNumberEmailAddressOrPasswordReachesTheLog)
{
    cloudApi->setNewDeviceCheck(true);
    openLogin(AppRegion::international);
    auto* view = find<UserAccountView>();
    ASSERT_NE(view, nullptr);
    QTest::keyClicks(view->usernameField()->input(), QStringLiteral("tester1"));
    QTest::keyClicks(view->passwordField()->input(), QStringLiteral("Secret77"));
    QTest::mouseClick(view->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return sdk->showVerify.value(); }));
    // These calls add a phone number and an e-mail address to the values that pass through the
    // code, since the sign-in above handles just a user name and a password.
    EXPECT_TRUE(await(sdk->getCode(QStringLiteral("+8613912345678"))));
    EXPECT_TRUE(await(sdk->getCode(QString(), QStringLiteral("someone@example.test"))));
    EXPECT_TRUE(await(sdk->getCodeSvr(QStringLiteral("+8613912345678"))));
    await(repository->login(QStringLiteral("+8613912345678"), NasUser::md5sum(QStringLiteral("Secret77"))));
    // The owners are released from the top down, and the worker is ended last. Whatever they still
    // log while closing is then part of the text that is searched.
    sdk.reset();
    window.reset();
    registry.clear();
    repository->resetTimer();
    repository.reset();
    endWorker();
    const QString logged = loggedText();
    // Guards the three searches below: on an empty log they would all pass without proving
    // anything.
    EXPECT_FALSE(logged.isEmpty());
    // The search leaves out the +86, so it finds the number both with and without its country
    // code.
    EXPECT_FALSE(logged.contains(QStringLiteral("13912345678")));
    EXPECT_FALSE(logged.contains(QStringLiteral("someone@example.test")));
    EXPECT_FALSE(logged.contains(QStringLiteral("Secret77")));
}

} // namespace
