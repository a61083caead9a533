// The password reset from the device list: the administrator decision (with the device status
// asked when the list does not tell), the code-based dialog's check order, request and outcomes,
// and the user-name and sub-account dialogs' requests.
#include "tests/app/nas_list/nas_list_test_support.h"

#include "app/pages/login/user_account_controller.h"
#include "app/pages/nas_list/admin_phone_dialog.h"
#include "app/pages/nas_list/dialog_reset_pwd_widget.h"
#include "app/pages/nas_list/dialog_user_account_reset_pwd.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_sdk/network/password_digest.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using namespace nas_list_test;

// Returns the body of the first recorded request to this exact path, in the order the fake device
// keeps them. Later requests to the same path are not looked at, so it suits tests that send once.
// Nothing recorded gives nullopt, which callers assert against before they dereference.
std::optional<Json> bodyOf(const FakeDevice& fake, const std::string& path)
{
    for (const RecordedRequest& request : fake.requests()) {
        if (request.path == path) {
            return request.jsonBody();
        }
    }
    return std::nullopt;
}

// Compares the whole path, with no prefix match. A result of 0 is how the tests below prove that a
// refused input never reached the device.
int countOf(const FakeDevice& fake, const std::string& path)
{
    int count = 0;
    for (const RecordedRequest& request : fake.requests()) {
        count += request.path == path ? 1 : 0;
    }
    return count;
}

// ---- which dialog a reset opens ----------------------------------------------------------------

enum class Opens { adminNotice, resetDialog };

// One device entry with the decision expected for it. The status and asksStatus fields are
// independent: a row without a status may expect a failed request (StatusFails) or no request at
// all (ListedAdministrator).
struct DecisionCase {
    const char* name;
    Json entry;
    std::optional<Json> status; // none: the status request fails
    // Checked as an exact count of 1 or 0, so asking twice fails as well.
    bool asksStatus;
    Opens opens;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in failure
// messages instead of dumping the struct.
void PrintTo(const DecisionCase& row, std::ostream* out)
{
    *out << row.name;
}

class ResetDecisionTest : public NasListTest, public ::testing::WithParamInterface<DecisionCase> { };

TEST_P(ResetDecisionTest, OpensTheNoticeForAdministrators)
{
    // The fakes must have their answers before the list opens and the card is tapped. The entry
    // goes into the first array because this test looks up by phone number; the email list stays
    // empty.
    deviceApi->setSimpleStatus(GetParam().status);
    cloudApi->setDevices(Json::array({GetParam().entry}), Json::array());
    NasListPage* page = openList(QStringLiteral("+8613800138000"), QString(), NasListRules::fromResetPwd);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->cards().size(), 1U);
    EXPECT_EQ(page->cards().front()->button()->text(), table().login().resetPassword());
    // The tap is a coroutine that may first ask the device. Awaiting it to the end makes the
    // request count and the open dialogs below final.
    auto tapping = page->onItemTap(page->model().deviceList.at(0));
    await(std::move(tapping));
    EXPECT_EQ(countOf(device, "/orvanas/misc/getSimpleSystemStatus"), GetParam().asksStatus ? 1 : 0);
    // The notice is searched for among the window's children, the reset dialog by its tag in the
    // host. Checking both for each row proves that the expected one opened and that the other did
    // not.
    const bool notice = window->findChild<AdminPhoneDialog*>() != nullptr;
    EXPECT_EQ(notice, GetParam().opens == Opens::adminNotice);
    EXPECT_EQ(host->isOpen(DialogResetPwdWidget::dialogTag), GetParam().opens == Opens::resetDialog);
}

// The entry's phone is compared with its admin_phone: 138 and 138 open the notice, 139 and 138 the
// reset dialog, neither asking the device. An admin_phone of "no" or an empty one settles nothing,
// so the device is asked, and 138 against its answer 138 gives the notice again. A failed status
// falls through to the reset dialog. The Dravik row has equal phones and still resets, so the
// model is decided before the phones.
INSTANTIATE_TEST_SUITE_P(Entries, ResetDecisionTest,
    ::testing::Values(
        DecisionCase {"ListedAdministrator", deviceEntry("SN1", 1, "Q8", "138", "138"), std::nullopt, false, Opens::adminNotice},
        DecisionCase {"ListedOtherAdministrator", deviceEntry("SN1", 1, "Q8", "139", "138"), std::nullopt, false,
            Opens::resetDialog},
        DecisionCase {"AskedAdminPhoneMatches", deviceEntry("SN1", 1, "Q8", "138", "no"),
            Json {{"admin_phone", "138"}, {"email", ""}}, true, Opens::adminNotice},
        DecisionCase {"AskedEmailMatches", deviceEntry("SN1", 1, "Q8", "", "", "a@b.cn"),
            Json {{"admin_phone", ""}, {"email", "a@b.cn"}}, true, Opens::adminNotice},
        DecisionCase {"AskedNoMatch", deviceEntry("SN1", 1, "Q8", "138", "no"), Json {{"admin_phone", "139"}}, true,
            Opens::resetDialog},
        DecisionCase {"StatusFails", deviceEntry("SN1", 1, "Q8", "138", "no"), std::nullopt, true, Opens::resetDialog},
        DecisionCase {"DravikProAlwaysResets", deviceEntry("SN1", 1, "Dravik 1 PRO", "138", "138"), std::nullopt, false,
            Opens::resetDialog}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- the code-based reset ----------------------------------------------------------------------

class ResetPwdDialogTest : public NasListTest {
protected:
    // Goes the whole way from list to dialog: load, tap the first card, take the dialog from the
    // host. Returns null if the list did not settle or something other than the reset dialog is
    // open, so callers assert on it first.
    DialogResetPwdWidget* openDialog(const QString& phoneNo, const QString& email)
    {
        // Both lists hold the same device, so the helper works with a phone number or with an
        // email alone. Phone 139 against administrator 138 leads straight to the reset dialog
        // without a status request.
        cloudApi->setDevices(Json::array({deviceEntry("SN-R", 1, "Q8", "139", "138")}),
            Json::array({deviceEntry("SN-R", 1, "Q8", "139", "138")}));
        NasListPage* page = openList(phoneNo, email, NasListRules::fromResetPwd);
        if (page == nullptr) {
            return nullptr;
        }
        auto tapping = page->onItemTap(page->model().deviceList.at(0));
        await(std::move(tapping));
        return qobject_cast<DialogResetPwdWidget*>(host->content(DialogResetPwdWidget::dialogTag));
    }

    // Types key by key into the line edits, which adds to what a field already holds, so it
    // expects a freshly opened dialog. An empty string types nothing and leaves that field empty.
    static void fill(DialogResetPwdWidget* dialog, const QString& code, const QString& password, const QString& confirm)
    {
        QTest::keyClicks(dialog->codeField()->input(), code);
        QTest::keyClicks(dialog->passwordField()->input(), password);
        QTest::keyClicks(dialog->confirmField()->input(), confirm);
    }
};

struct CheckCase {
    const char* name;
    const char* code;
    const char* password;
    const char* confirm;
    // A function and not a string, because the rows are built before the test body runs; the text
    // is looked up only at the comparison, in the language then in use.
    std::function<QString()> shown;
};

void PrintTo(const CheckCase& row, std::ostream* out)
{
    *out << row.name;
}

class ResetPwdCheckTest : public ResetPwdDialogTest, public ::testing::WithParamInterface<CheckCase> { };

TEST_P(ResetPwdCheckTest, TheFirstFailingCheckShowsItsTextAndNothingIsSent)
{
    DialogResetPwdWidget* dialog = openDialog(QStringLiteral("+8613800138000"), QString());
    ASSERT_NE(dialog, nullptr);
    fill(dialog, QString::fromUtf8(GetParam().code), QString::fromUtf8(GetParam().password),
        QString::fromUtf8(GetParam().confirm));
    // Calls reset() directly instead of clicking the button, so that the test can await the end of
    // the checks.
    auto resetting = dialog->reset();
    await(std::move(resetting));
    EXPECT_EQ(toastTexts().back(), GetParam().shown());
    EXPECT_EQ(countOf(device, "/orvanas/user/resetPwd"), 0);
    EXPECT_TRUE(host->isOpen(DialogResetPwdWidget::dialogTag));
}

// Each row passes the checks before its own, which pins their order. NoCode leaves all three empty
// and gets the code text. NoPassword also differs from its confirmation, yet the empty text wins.
// "abc" and "abd" are too short as well, yet the mismatch is reported first. "ab12c" mixes letters
// and digits but has 5 characters; "abcdef" has the 6 needed but no digit.
INSTANTIATE_TEST_SUITE_P(Inputs, ResetPwdCheckTest,
    ::testing::Values(
        CheckCase {"NoCode", "", "", "", [] { return nas_file_manager::t().login().pleaseEnterVerificationCode(); }},
        CheckCase {"NoPassword", "123456", "", "abc123", [] { return nas_file_manager::t().login().passwordCannotBeEmpty(); }},
        CheckCase {"NoConfirmation", "123456", "abc123", "", [] { return nas_file_manager::t().login().passwordCannotBeEmpty(); }},
        CheckCase {"DifferBeforeRules", "123456", "abc", "abd", [] { return nas_file_manager::t().login().twoPasswordDoNotMatch(); }},
        CheckCase {"FiveCharacters", "123456", "ab12c", "ab12c",
            [] { return nas_file_manager::t().mine().passwordCannotBeLessThanSixCharacters(); }},
        CheckCase {"SixLetters", "123456", "abcdef", "abcdef",
            [] { return nas_file_manager::t().mine().mustIncludeBothBumAndLetters(); }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ResetPwdDialogTest, PhoneWinsAndSuccessGoesBackBelowTheList)
{
    DialogResetPwdWidget* dialog = openDialog(QStringLiteral("+8613800138000"), QStringLiteral("owner@example.com"));
    ASSERT_NE(dialog, nullptr);
    // Only the end of the label is compared, which leaves the translated words before the colon
    // out of the test. With both contacts given, the phone number is the one shown.
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("resetTarget"))->text().endsWith(QStringLiteral("：+8613800138000")));
    fill(dialog, QStringLiteral("654321"), QStringLiteral("abc123"), QStringLiteral("abc123"));
    // A click returns no task to await, so the test polls for the route that a successful reset
    // leads to: the sign-in page on which openList pushed the list.
    dialog->resetButton()->click();
    ASSERT_TRUE(waitUntil([&] { return router->currentName() == QStringLiteral("/login"); }));
    EXPECT_FALSE(host->isOpen(DialogResetPwdWidget::dialogTag));
    EXPECT_EQ(toastTexts().back(), table().login().resetPasswordSuccess());
    const std::optional<Json> body = bodyOf(device, "/orvanas/user/resetPwd");
    ASSERT_TRUE(body.has_value());
    // Reading with a default turns a missing key into a failed comparison rather than an
    // exception. Both contacts are sent although the label names only the phone.
    EXPECT_EQ(body->value("phone_no", ""), "+8613800138000");
    EXPECT_EQ(body->value("email", ""), "owner@example.com");
    EXPECT_EQ(body->value("captcha", ""), "654321");
    EXPECT_EQ(body->value("new_pwd_md5", ""), PasswordDigest::md5sum(u"abc123").toStdString());
    // The code-based reset names the account by its contacts; user_name belongs to the other
    // dialog's request to this same path.
    EXPECT_FALSE(body->contains("user_name"));
}

struct RefusalCase {
    const char* name;
    const char* msg;
    std::function<QString()> shown;
};

void PrintTo(const RefusalCase& row, std::ostream* out)
{
    *out << row.name;
}

class ResetPwdRefusalTest : public ResetPwdDialogTest, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(ResetPwdRefusalTest, ShowsTheKitTextAndStaysOpen)
{
    // The expected texts come from nas_core's own string table, so its locale is fixed before the
    // dialog opens and reports anything.
    nas_core::LocaleSettings::setLocaleSync(nas_core::AppLocale::en);
    deviceApi->setResetRefusal(std::string(GetParam().msg));
    // No phone number here, so the list is fetched by email and the device comes from the second
    // array.
    DialogResetPwdWidget* dialog = openDialog(QString(), QStringLiteral("owner@example.com"));
    ASSERT_NE(dialog, nullptr);
    fill(dialog, QStringLiteral("654321"), QStringLiteral("abc123"), QStringLiteral("abc123"));
    auto resetting = dialog->reset();
    await(std::move(resetting));
    EXPECT_EQ(toastTexts().back(), GetParam().shown());
    EXPECT_TRUE(host->isOpen(DialogResetPwdWidget::dialogTag));
    // A refusal neither closes the dialog nor leaves the list, unlike the success above, which
    // does both.
    EXPECT_EQ(router->currentName(), QStringLiteral("/login/nasList"));
}

INSTANTIATE_TEST_SUITE_P(Messages, ResetPwdRefusalTest,
    ::testing::Values(RefusalCase {"ConnectionLostReadsAsLost", "MSG_NAS_CONNECTION_LOST",
                          [] { return nas_core::t().errorCode().deviceCannotBeConnected(); }},
        RefusalCase {"WrongCode", "MSG_CAPTCHA_ERR", [] { return nas_core::t().errorCode().incorrectVerificationCode(); }}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- the user-name and sub-account resets -------------------------------------------------------

TEST_F(NasListTest, UserNameResetSendsNoContactAndStartsEmptyEachTime)
{
    std::vector<QString> shown;
    // Stands in for the toast and captures shown by reference, so the vector has to outlive each
    // dialog that was given this callback.
    const auto record = [&shown](const QString& text) { shown.push_back(text); };
    const auto resets = std::make_shared<PasswordResetController>(sdk->services());
    const DialogUserAccountResetPwd::Target target {DialogUserAccountResetPwd::Mode::deviceAccount, QStringLiteral("SN-U"), {}};
    DialogUserAccountResetPwd::show(host, target, registry, resets, record);
    auto* dialog = qobject_cast<DialogUserAccountResetPwd*>(host->content(DialogUserAccountResetPwd::overlayTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(registry.isRegistered<UserAccountController>(DialogUserAccountResetPwd::controllerTag));
    dialog->controller().usernameController->setText(QStringLiteral("owner01"));
    // Six letters without a digit are accepted here, while the code-based dialog refuses the same
    // password in its SixLetters row.
    dialog->controller().passwordController->setText(QStringLiteral("abcdef"));
    dialog->controller().confirmController->setText(QStringLiteral("abcdef"));
    auto resetting = dialog->reset();
    await(std::move(resetting));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), table().login().resetPasswordSuccess());
    EXPECT_FALSE(host->isOpen(DialogUserAccountResetPwd::overlayTag));
    const std::optional<Json> body = bodyOf(device, "/orvanas/user/resetPwd");
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->value("user_name", ""), "owner01");
    EXPECT_EQ(body->value("new_pwd_md5", ""), PasswordDigest::md5sum(u"abcdef").toStdString());
    // The contact keys must be absent altogether; sending them as empty strings would fail these
    // checks.
    EXPECT_FALSE(body->contains("phone_no"));
    EXPECT_FALSE(body->contains("email"));
    EXPECT_FALSE(body->contains("captcha"));

    // Closing the dialog leaves its deletion to a deferred event. Flushing those events destroys
    // it now, and its controller leaves the registry. Without this step the second show could
    // still meet the first controller with "owner01" in it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(registry.isRegistered<UserAccountController>(DialogUserAccountResetPwd::controllerTag));
    DialogUserAccountResetPwd::show(host, target, registry, resets, record);
    auto* again = qobject_cast<DialogUserAccountResetPwd*>(host->content(DialogUserAccountResetPwd::overlayTag));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->controller().usernameController->text().isEmpty());
}

TEST_F(NasListTest, SubAccountResetSendsTheGivenUserName)
{
    std::vector<QString> shown;
    // A sub-account target carries the user name and no serial number, the reverse of the
    // device-account target above.
    const DialogUserAccountResetPwd::Target target {DialogUserAccountResetPwd::Mode::subAccount, {}, QStringLiteral("member01")};
    DialogUserAccountResetPwd::show(host, target, registry, std::make_shared<PasswordResetController>(sdk->services()),
        [&shown](const QString& text) { shown.push_back(text); });
    auto* dialog
        = qobject_cast<DialogUserAccountResetPwd*>(host->content(DialogUserAccountResetPwd::subAccountOverlayTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(registry.isRegistered<UserAccountController>(DialogUserAccountResetPwd::subAccountControllerTag));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("subAccountIntro"))->text(),
        table().login().resetPwdForSubaccount({QStringLiteral("member01")}));
    dialog->controller().passwordController->setText(QStringLiteral("abcdef"));
    // Differs from the password in the last letter only. The refusal must come before any request,
    // and the reported text must be the controller's own error value.
    dialog->controller().confirmController->setText(QStringLiteral("abcdeg"));
    auto refused = dialog->reset();
    await(std::move(refused));
    EXPECT_EQ(countOf(device, "/orvanas/user/subAccountPwd"), 0);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), dialog->controller().getErrorValue());

    // Only the confirmation is corrected; the password typed before must have survived the refusal
    // for this second try to succeed.
    dialog->controller().confirmController->setText(QStringLiteral("abcdef"));
    auto resetting = dialog->reset();
    await(std::move(resetting));
    EXPECT_EQ(shown.back(), table().login().resetPasswordSuccess());
    const std::optional<Json> body = bodyOf(device, "/orvanas/user/subAccountPwd");
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->value("user_name", ""), "member01");
    // This endpoint takes the digest as pwd_md5, whereas /orvanas/user/resetPwd takes new_pwd_md5.
    EXPECT_EQ(body->value("pwd_md5", ""), PasswordDigest::md5sum(u"abcdef").toStdString());
    EXPECT_FALSE(host->isOpen(DialogUserAccountResetPwd::subAccountOverlayTag));
}

} // namespace
