// Enter (and the keypad's Enter) submits every sign-in form, in a field or on its focused button,
// as a click does.
#include "tests/app/login/login_test_support.h"

#include "app/pages/login/email_field_widget.h"
#include "app/pages/login/login_captcha_view.h"
#include "app/pages/login/login_forgot_pwd_widget.h"
#include "app/pages/login/login_form_email.h"
#include "app/pages/login/login_form_password.h"
#include "app/pages/login/login_phone_field.h"
#include "app/pages/login/user_account_view.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"

#include <QCryptographicHash>
#include <QLineEdit>

namespace {

using namespace login_test;

// Walks the descendants of root and compares the text in each button's options, so the match is
// exact and follows the current translation. It returns null when no button has that text; the
// test asserts the prepared target before using it, so a changed label ends as a clear failure and
// not as a crash.
MyButton* buttonWithText(QWidget* root, const QString& text)
{
    for (MyButton* button : root->findChildren<MyButton*>()) {
        if (button->options().text == text) {
            return button;
        }
    }
    return nullptr;
}

// One row of the table. The test opens the page for the region, selects the tab, and only then
// calls prepare, because the view that prepare looks up belongs to the selected tab.
struct EnterCase {
    const char* name;
    AppRegion region;
    int tab;
    // Fills the form and gives the widget the key goes to.
    QWidget* (*prepare)(QWidget* window);
    Qt::Key key;
    // The keypad rows send Qt::Key_Enter with Qt::KeypadModifier, while the main key is
    // Qt::Key_Return without modifiers. A form that handles just one of the two key codes fails
    // the other rows.
    Qt::KeyboardModifiers modifiers;
    const char* route; // where the form leads
};

// GoogleTest finds this through argument-dependent lookup and uses it to describe a failing
// parameter. Without it the struct would be printed as raw bytes.
void PrintTo(const EnterCase& row, std::ostream* out)
{
    *out << row.name;
}

QWidget* userNamePassword(QWidget* window)
{
    auto* view = window->findChild<UserAccountView*>();
    QTest::keyClicks(view->usernameField()->input(), QStringLiteral("tester1"));
    QTest::keyClicks(view->passwordField()->input(), QStringLiteral("secret1"));
    return view->passwordField()->input();
}

// Reuses the typing of userNamePassword and ignores the field it returns, so that the key goes to
// the button and not to the password field.
QWidget* userNameButton(QWidget* window)
{
    userNamePassword(window);
    return window->findChild<UserAccountView*>()->loginButton();
}

QWidget* phoneNumber(QWidget* window)
{
    auto* tab = window->findChild<LoginFormPassword*>();
    // The country is chosen explicitly, so the row does not depend on which one the field starts
    // with.
    tab->phoneField()->setRegionCode(QStringLiteral("CN"));
    QTest::keyClicks(tab->phoneField()->input(), QStringLiteral("13800138000"));
    return tab->phoneField()->input();
}

QWidget* phoneNext(QWidget* window)
{
    // The number has to be in place first, because Next checks it before it leads on.
    phoneNumber(window);
    return buttonWithText(window->findChild<LoginFormPassword*>(), nas_file_manager::t().common().next());
}

QWidget* emailAddress(QWidget* window)
{
    auto* tab = window->findChild<LoginFormEmail*>();
    QTest::keyClicks(tab->field()->input(), QStringLiteral("a@b.com"));
    return tab->field()->input();
}

QWidget* phoneCode(QWidget* window)
{
    // No code is requested beforehand. The fake cloud's default code is typed straight in, which
    // leaves Enter in the code field as the step under test.
    auto* view = window->findChild<LoginCaptchaView*>();
    view->phoneField()->setRegionCode(QStringLiteral("CN"));
    QTest::keyClicks(view->phoneField()->input(), QStringLiteral("13800138000"));
    QTest::keyClicks(view->codeField()->input(), QString::fromLatin1(CloudEndpoints::defaultSmsCode));
    return view->codeField()->input();
}

// WithParamInterface adds the parameter to a fixture that is already a test class. TestWithParam
// would bring in a second testing::Test base.
class LoginEnterTest : public LoginTest, public ::testing::WithParamInterface<EnterCase> { };

TEST_P(LoginEnterTest, SubmitsTheForm)
{
    // The account holds the MD5 digest in hex, since that is the form in which the sign-in sends
    // the password. The phone and e-mail rows do not use this account.
    cloudApi->setAccount("tester1",
        QString::fromLatin1(QCryptographicHash::hash("secret1", QCryptographicHash::Md5).toHex()).toStdString());
    openLogin(GetParam().region);
    sdk->tabIndex = GetParam().tab;
    window->activateWindow();
    // A widget takes the keyboard focus only in an active window, so the focus set below would not
    // take effect if the test did not wait here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QWidget* target = GetParam().prepare(window.get());
    ASSERT_NE(target, nullptr);
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(target, GetParam().key, GetParam().modifiers);
    // The user-name and phone-code rows reach their route after an answer from the fake cloud, so
    // the route is polled. The streamed name shows where a failing row ended up.
    ASSERT_TRUE(waitUntil([this] { return router->currentName() == QString::fromUtf8(GetParam().route); }))
        << router->currentName().toStdString();
}

// Tab 0 shows the user-name form in the international region and the phone-code form in the
// domestic one, which is why the last row uses tab 0 again with another region.
INSTANTIATE_TEST_SUITE_P(Forms, LoginEnterTest,
    ::testing::Values(
        EnterCase {"UserNamePasswordReturn", AppRegion::international, 0, userNamePassword, Qt::Key_Return, Qt::NoModifier, "/home"},
        EnterCase {"UserNamePasswordKeypadEnter", AppRegion::international, 0, userNamePassword, Qt::Key_Enter,
            Qt::KeypadModifier, "/home"},
        EnterCase {"FocusedLoginButtonReturn", AppRegion::international, 0, userNameButton, Qt::Key_Return, Qt::NoModifier,
            "/home"},
        EnterCase {"PhoneNumberReturn", AppRegion::international, 1, phoneNumber, Qt::Key_Return, Qt::NoModifier,
            "/login/nasList"},
        EnterCase {"FocusedNextButtonKeypadEnter", AppRegion::international, 1, phoneNext, Qt::Key_Enter,
            Qt::KeypadModifier, "/login/nasList"},
        EnterCase {"EmailReturn", AppRegion::international, 2, emailAddress, Qt::Key_Return, Qt::NoModifier,
            "/login/nasList"},
        EnterCase {"PhoneCodeReturn", AppRegion::domestic, 0, phoneCode, Qt::Key_Return, Qt::NoModifier, "/login/nasList"}),
    [](const ::testing::TestParamInfo<EnterCase>& row) { return std::string(row.param.name); });

// The dialog leads to /nasList, whereas the e-mail tab behind it leads to /login/nasList, so the
// route shows which of the two forms took the key. The address is put into the tab's controller
// and the dialog takes it over when it opens.
TEST_F(LoginTest, EnterInTheForgottenPasswordDialogGoesOn)
{
    openLogin(AppRegion::international);
    sdk->tabIndex = 2;
    auto* tab = find<LoginFormEmail>();
    ASSERT_NE(tab, nullptr);
    tab->email()->setText(QStringLiteral("a@b.com"));
    tab->forgotPassword();
    auto* dialog = find<LoginForgotPwdWidget>();
    ASSERT_NE(dialog, nullptr);
    dialog->selectTab(1);
    auto* field = dialog->findChild<EmailFieldWidget*>();
    ASSERT_NE(field, nullptr);
    QTest::keyClick(field->input(), Qt::Key_Return);
    ASSERT_EQ(router->currentName(), QStringLiteral("/nasList"));
    // Objects released with deleteLater go away when their deferred-delete events are delivered.
    // Sending those events here completes any such deletion before the dialog is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(host->isOpen(LoginForgotPwdWidget::dialogTag));
}

} // namespace
