/*
 * Drives the single, double and captcha input dialogs through the widgets a user would touch and
 * checks what their callbacks receive. Tests open a dialog through DialogUtil with a lambda that
 * appends to confirmed_, find boxes and buttons by dialog tag and object name on the fixture's
 * host, then type, click or press Return. An accepted input shows as one entry in confirmed_ and a
 * closed tag, a refused one as an empty confirmed_, a toast and a tag still open. The captcha
 * tests add a coroutine that records who was asked for a code, and a last table checks isEmail
 * without any dialog.
 */
#include "tests/nas_core/kit_fixture.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/dialog/input_dialog.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/my_text_field.h"

#include <QLineEdit>

#include <vector>

namespace {

// The application's strings; the default confirm label is compared with nas_core::t(), which is a
// different table.
const auto& texts()
{
    return nas_file_manager::t();
}

class InputDialogTest : public KitFixture {
protected:
    // Looks the field up afresh by object name, so no pointer outlives a closed dialog. A missing
    // field gives null, but content(tag) is dereferenced unchecked, so the dialog must be open.
    QLineEdit* box(const QString& tag, const QString& key) const
    {
        auto* field = host_->content(tag)->findChild<MyTextField*>(key);
        return field == nullptr ? nullptr : field->input();
    }
    // Sends key events instead of calling setText, because setText would bypass a validator on the
    // box. The ASSERT leaves only this helper: the failure is recorded, yet the calling test runs
    // on.
    void typeInto(const QString& tag, const QString& key, const QString& text) const
    {
        QLineEdit* edit = box(tag, key);
        ASSERT_NE(edit, nullptr) << key.toStdString();
        QTest::keyClicks(edit, text);
    }

    // Keeps each value passed to a confirm callback, so comparing the whole vector checks the
    // number of calls as well as the text.
    std::vector<QString> confirmed_;
};

} // namespace

TEST_F(InputDialogTest, SingleInputRefusesAnEmptyPasswordWithAPlainToast)
{
    DialogUtil::showInputDialog(QStringLiteral("Device password"), [this](QString p) { confirmed_.push_back(p); },
        QStringLiteral("Sign in"));
    const auto* field = host_->content(DialogUtil::inputDialogTag)->findChild<MyTextField*>(QStringLiteral("pwd_name"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->input()->placeholderText(), texts().mine().enterPassword());
    EXPECT_EQ(field->input()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(button(DialogUtil::inputDialogTag, QStringLiteral("confirm"))->text(), nas_core::t().common().complete());
    // A click outside must not dismiss the dialog. This is an ASSERT because the next step needs
    // the confirm button.
    host_->topLayer()->clickBackdrop();
    ASSERT_TRUE(host_->isOpen(DialogUtil::inputDialogTag));
    click(DialogUtil::inputDialogTag, QStringLiteral("confirm"));
    // Comparing the whole list demands exactly one toast. It is of the unqueued kind, while
    // refusals by the double and captcha dialogs are read through toast().
    EXPECT_EQ(plainToasts(), QStringList {texts().mine().enterPassword()});
    EXPECT_TRUE(confirmed_.empty());
    EXPECT_TRUE(host_->isOpen(DialogUtil::inputDialogTag));
}

TEST_F(InputDialogTest, SingleInputCallsBackWithTheLetterAndCloses)
{
    DialogUtil::showInputDialog(QStringLiteral("m"), [this](QString p) { confirmed_.push_back(p); }, QStringLiteral("t"),
        QStringLiteral("Sign in"));
    // The fourth argument replaces the common "complete" label that the test above sees when it is
    // left out.
    EXPECT_EQ(button(DialogUtil::inputDialogTag, QStringLiteral("confirm"))->text(), QStringLiteral("Sign in"));
    typeInto(DialogUtil::inputDialogTag, QStringLiteral("pwd_name"), QStringLiteral("x"));
    // The confirm button is not clicked here, so Return alone has to submit.
    pressKey(Qt::Key_Return);
    EXPECT_EQ(confirmed_, std::vector<QString> {QStringLiteral("x")});
    EXPECT_FALSE(host_->isOpen(DialogUtil::inputDialogTag));
}

TEST_F(InputDialogTest, CancelClosesWithoutCallingBack)
{
    DialogUtil::showInputDialog(QStringLiteral("m"), [this](QString p) { confirmed_.push_back(p); }, QStringLiteral("t"));
    // Text is typed first, so that the missing callback is due to cancel and not to the refusal of
    // an empty box.
    typeInto(DialogUtil::inputDialogTag, QStringLiteral("pwd_name"), QStringLiteral("x"));
    click(DialogUtil::inputDialogTag, QStringLiteral("cancel"));
    EXPECT_TRUE(confirmed_.empty());
    EXPECT_FALSE(host_->isOpen(DialogUtil::inputDialogTag));
}

namespace {

struct DoubleCase {
    const char* name;
    const char* first;
    const char* second;
    bool accepted;
    bool emptyToast; // else the mismatch toast, when refused
};

// KitFixture already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DoubleInput : public InputDialogTest, public ::testing::WithParamInterface<DoubleCase> { };

} // namespace

TEST_P(DoubleInput, AcceptsOnlyTwoEqualPasswords)
{
    DialogUtil::showDoubleInputDialog(QStringLiteral("m"), [this](QString p) { confirmed_.push_back(p); }, QStringLiteral("t"));
    typeInto(DialogUtil::inputDialogTag, QStringLiteral("pwd_name"), QString::fromUtf8(GetParam().first));
    typeInto(DialogUtil::inputDialogTag, QStringLiteral("pwd_confirm"), QString::fromUtf8(GetParam().second));
    click(DialogUtil::inputDialogTag, QStringLiteral("confirm"));
    if (GetParam().accepted) {
        EXPECT_EQ(confirmed_, std::vector<QString> {QString::fromUtf8(GetParam().first)});
        EXPECT_FALSE(host_->isOpen(DialogUtil::inputDialogTag));
        EXPECT_EQ(toast(), std::nullopt);
        return;
    }
    EXPECT_TRUE(confirmed_.empty());
    EXPECT_TRUE(host_->isOpen(DialogUtil::inputDialogTag));
    EXPECT_EQ(toast(), GetParam().emptyToast ? texts().mine().enterPassword() : texts().login().twoPasswordDoNotMatch());
}

// The rows fix the order of the checks. An empty first box asks for a password even if both boxes
// are equal ("" and "") or differ ("" and "abc"), while an empty second box counts as a mismatch.
// Blanks are neither trimmed nor refused: " a " twice calls back with " a ".
INSTANTIATE_TEST_SUITE_P(Cases, DoubleInput,
    ::testing::Values(DoubleCase {"both_empty", "", "", false, true},
        DoubleCase {"second_empty", "abc123", "", false, false},
        DoubleCase {"different", "abc123", "abc124", false, false},
        DoubleCase {"first_empty", "", "abc", false, true},
        DoubleCase {"equal", "abc123", "abc123", true, false},
        DoubleCase {"equal_with_blanks_kept", " a ", " a ", true, false}),
    [](const ::testing::TestParamInfo<DoubleCase>& param) { return std::string(param.param.name); });

namespace {

struct CodeRequest {
    QString phone;
    QString email;
    QString sn;
};

class CaptchaDialog : public InputDialogTest {
protected:
    void open(const QString& account)
    {
        DialogUtil::showCaptchaCodeDialog(account, [this](QString code) { confirmed_.push_back(code); },
            QStringLiteral("SN123"), texts().login().smsCodeGet(),
            [this](QString phone, QString email, QString sn) -> QCoro::Task<bool> {
                // The parameters are taken by value and so live in the coroutine frame, and
                // nothing is awaited before they are stored.
                requests_.push_back(CodeRequest {phone, email, sn});
                co_return true;
            });
    }
    MyTextField* codeField() const
    {
        return host_->content(DialogUtil::captchaDialogTag)->findChild<MyTextField*>(QStringLiteral("code"));
    }
    // Events are drained after the click, so that work it left to the event loop can run before
    // requests_ is read.
    void pressGetCode()
    {
        codeField()->codeButton()->click();
        drainEvents();
    }

    std::vector<CodeRequest> requests_;
};

} // namespace

TEST_F(CaptchaDialog, CodeBoxTakesAtMostSixDigitsAndNoLetters)
{
    open(QStringLiteral("13912345678"));
    // Refused letters use up none of the six places: of 1 2 a 3 4 b 5 6 7 8 the box keeps 123456,
    // and 7 and 8 find it full.
    typeInto(DialogUtil::captchaDialogTag, QStringLiteral("code"), QStringLiteral("12a34b5678"));
    EXPECT_EQ(codeField()->input()->text(), QStringLiteral("123456"));
    EXPECT_EQ(codeField()->input()->placeholderText(), texts().login().pleaseEnterVerificationCode());
}

TEST_F(CaptchaDialog, AnEmailAccountAsksByEmailAndAPhoneByPhone)
{
    open(QStringLiteral("someone@example.com"));
    pressGetCode();
    // Both dialogs use the same tag, so the first is closed before the second opens. requests_
    // belongs to the fixture and keeps both entries.
    host_->close(DialogUtil::captchaDialogTag);
    open(QStringLiteral("13912345678"));
    pressGetCode();
    ASSERT_EQ(requests_.size(), 2U);
    // QString() equals any empty string, so this asks for an empty phone and not for a null one.
    EXPECT_EQ(requests_[0].phone, QString());
    EXPECT_EQ(requests_[0].email, QStringLiteral("someone@example.com"));
    EXPECT_EQ(requests_[1].phone, QStringLiteral("13912345678"));
    EXPECT_EQ(requests_[1].email, QString());
    EXPECT_EQ(requests_[1].sn, QStringLiteral("SN123"));
}

TEST_F(CaptchaDialog, AfterTheCountdownTheSameAccountIsAskedAgain)
{
    open(QStringLiteral("13912345678"));
    pressGetCode();
    // Thirty seconds must be enough for the countdown to end; the count of two below shows that
    // the second press sent a request.
    advance(std::chrono::seconds(30));
    pressGetCode();
    ASSERT_EQ(requests_.size(), 2U);
    EXPECT_EQ(requests_[1].phone, QStringLiteral("13912345678"));
}

TEST_F(CaptchaDialog, EmptyCodeIsRefusedWithAToastAndACodeIsPassedOn)
{
    open(QStringLiteral("13912345678"));
    host_->topLayer()->clickBackdrop();
    click(DialogUtil::captchaDialogTag, QStringLiteral("confirm"));
    EXPECT_EQ(toast(), texts().login().pleaseEnterVerificationCode());
    EXPECT_TRUE(host_->isOpen(DialogUtil::captchaDialogTag));
    // Two digits pass: six is the upper limit of the box, not a length that confirm insists on.
    typeInto(DialogUtil::captchaDialogTag, QStringLiteral("code"), QStringLiteral("42"));
    click(DialogUtil::captchaDialogTag, QStringLiteral("confirm"));
    EXPECT_EQ(confirmed_, std::vector<QString> {QStringLiteral("42")});
    EXPECT_FALSE(host_->isOpen(DialogUtil::captchaDialogTag));
}

struct EmailCase {
    const char* name;
    const char* text;
    bool email;
};

class EmailCheck : public ::testing::TestWithParam<EmailCase> { };

TEST_P(EmailCheck, TellsAddressesFromPhoneNumbers)
{
    EXPECT_EQ(DialogUtil::isEmail(QString::fromUtf8(GetParam().text)), GetParam().email);
}

INSTANTIATE_TEST_SUITE_P(Cases, EmailCheck,
    ::testing::Values(EmailCase {"address", "a.b+c@mail.example.org", true}, EmailCase {"phone", "13912345678", false},
        EmailCase {"no_domain_dot", "a@localhost", false}, EmailCase {"two_ats", "a@b@c.com", false},
        EmailCase {"empty", "", false}, EmailCase {"trailing_line_feed", "a@b.cn\n", false},
        EmailCase {"leading_line_feed", "\na@b.cn", false}),
    [](const ::testing::TestParamInfo<EmailCase>& param) { return std::string(param.param.name); });
