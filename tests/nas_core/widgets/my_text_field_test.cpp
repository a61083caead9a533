/*
 * Exercises the text field's filters, limits, icons and verification-code countdown, plus a few
 * rules of the kit's button. Keys typed into the box pass the filters and end up in a shared
 * controller, which the tests read alongside the box. For the countdown, a press starts a request
 * that the test itself completes, refuses or fails, while the fixture's clock is moved forward by
 * hand. Collected statuses then show which events were reported and in what order.
 */
#include "tests/nas_core/kit_fixture.h"

#include "nas_core/i18n/strings.g.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_sdk/util/completer.h"

#include <QCoro/QCoroFuture>
#include <QLineEdit>
#include <QToolButton>

#include <stdexcept>
#include <vector>

using namespace std::chrono_literals;

namespace {

class FieldTest : public KitFixture {
protected:
    MyTextField* make(MyTextField::Options options)
    {
        // A test may bring its own controller; otherwise the fixture's text_ is used, which most
        // checks read.
        if (options.controller == nullptr) {
            options.controller = &text_;
        }
        field_ = std::make_unique<MyTextField>(std::move(options));
        field_->show();
        return field_.get();
    }
    // Icons are named after the field's keyName, such as nick_delete, and the result is null when
    // the field has no such icon.
    QToolButton* icon(const QString& name) const { return field_->findChild<QToolButton*>(name); }
    void type(const QString& keys) const { QTest::keyClicks(field_->input(), keys); }
    QString codeLabel() const { return field_->codeButton()->text(); }

    void TearDown() override
    {
        // The field has to go while the base fixture is still set up, so it is released before the
        // base teardown runs.
        field_.reset();
        KitFixture::TearDown();
    }

    TextController text_;
    std::unique_ptr<MyTextField> field_;
};

struct FilterCase {
    const char* name;
    KeyboardType keyboard;
    bool callerList;
    const char* typed;
    const char* kept;
};

class FieldFilter : public FieldTest, public ::testing::WithParamInterface<FilterCase> { };

} // namespace

TEST_P(FieldFilter, LetsThroughWhatTheKeyboardKindAllows)
{
    MyTextField::Options o;
    o.keyboardType = GetParam().keyboard;
    if (GetParam().callerList) {
        // The pattern is anchored to a single letter, yet "ab" is kept in the end, so the filter
        // is applied to each character and not to the whole text.
        o.inputFormatters = std::vector<InputFilter> {allowCharacters(QRegularExpression(QStringLiteral("^[a-z]$")))};
    }
    make(std::move(o));
    type(QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(text_.text(), QString::fromUtf8(GetParam().kept));
    EXPECT_EQ(field_->input()->text(), QString::fromUtf8(GetParam().kept));
}

// Phone and number keep digits alone: "+86 139a" becomes 86139. The decimal and signed kinds
// filter nothing, so even the letter in "1.5a" stays. A caller's list replaces the digit filter:
// a1b2 gives ab, where both filters together would leave nothing.
INSTANTIATE_TEST_SUITE_P(Keyboards, FieldFilter,
    ::testing::Values(FilterCase {"phone", KeyboardType::phone, false, "+86 139a", "86139"},
        FilterCase {"number", KeyboardType::number, false, "1 2x3", "123"},
        FilterCase {"decimal_number", KeyboardType::decimalNumber, false, "1.5a", "1.5a"},
        FilterCase {"signed_number", KeyboardType::signedNumber, false, "-7 b", "-7 b"},
        FilterCase {"text", KeyboardType::text, false, "Ab 1+", "Ab 1+"},
        FilterCase {"caller_list_replaces_digits", KeyboardType::number, true, "a1b2", "ab"}),
    [](const ::testing::TestParamInfo<FilterCase>& param) { return std::string(param.param.name); });

struct LengthCase {
    const char* name;
    std::optional<int> maxLength;
    const char* typed;
    const char* kept;
};

class FieldLength : public FieldTest, public ::testing::WithParamInterface<LengthCase> { };

TEST_P(FieldLength, StopsAtTheLimit)
{
    MyTextField::Options o;
    o.maxLength = GetParam().maxLength;
    make(std::move(o));
    type(QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(text_.text(), QString::fromUtf8(GetParam().kept));
}

// A limit of 0 is raised to 1, so "abc" leaves "a"; no limit at all is expressed by an empty
// optional.
INSTANTIATE_TEST_SUITE_P(Limits, FieldLength,
    ::testing::Values(LengthCase {"six", 6, "12345678", "123456"}, LengthCase {"zero_counts_as_one", 0, "abc", "a"},
        LengthCase {"none", std::nullopt, "abcdefghij", "abcdefghij"}),
    [](const ::testing::TestParamInfo<LengthCase>& param) { return std::string(param.param.name); });

TEST_F(FieldTest, PlainFieldHasNoEyeNoCodeButtonAndNoClearIconWhileEmpty)
{
    MyTextField::Options o;
    o.keyName = QStringLiteral("nick");
    make(std::move(o));
    EXPECT_EQ(field_->codeButton(), nullptr);
    EXPECT_EQ(icon(QStringLiteral("nick_showPwd")), nullptr);
    // The clear icon exists from the start and is merely hidden while the field is empty, whereas
    // the eye and the code button are not created at all.
    ASSERT_NE(icon(QStringLiteral("nick_delete")), nullptr);
    EXPECT_FALSE(icon(QStringLiteral("nick_delete"))->isVisible());
}

TEST_F(FieldTest, ClearIconAppearsWithTextAndEmptiesTheFieldKeepingTheEye)
{
    MyTextField::Options o;
    o.keyName = QStringLiteral("pwd");
    o.isPassword = true;
    make(std::move(o));
    type(QStringLiteral("s"));
    QToolButton* clear = icon(QStringLiteral("pwd_delete"));
    EXPECT_TRUE(clear->isVisible());
    EXPECT_EQ(clear->accessibleName(), QStringLiteral("清空"));
    EXPECT_EQ(clear->accessibleDescription(), QStringLiteral("清空输入框"));
    // The password is revealed before clearing, so the last check can show that emptying the field
    // does not hide it again.
    icon(QStringLiteral("pwd_showPwd"))->click();
    clear->click();
    EXPECT_EQ(text_.text(), QString());
    EXPECT_FALSE(clear->isVisible());
    EXPECT_TRUE(field_->showPassword());
}

TEST_F(FieldTest, PasswordStartsHiddenAndTheEyeShowsIt)
{
    MyTextField::Options o;
    o.keyName = QStringLiteral("pwd");
    o.isPassword = true;
    make(std::move(o));
    type(QStringLiteral("secret"));
    QToolButton* eye = icon(QStringLiteral("pwd_showPwd"));
    EXPECT_EQ(field_->input()->echoMode(), QLineEdit::Password);
    // displayText() is what the box draws, one bullet for each of the six letters, while the real
    // text is unchanged.
    EXPECT_EQ(field_->input()->displayText(), QString(6, QChar(0x2022)));
    EXPECT_EQ(eye->property("asset").toString(), QStringLiteral("login/zek_shop_icon_hide"));
    EXPECT_EQ(eye->accessibleName(), QStringLiteral("密码可见开关"));
    eye->click();
    EXPECT_EQ(field_->input()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(field_->input()->displayText(), QStringLiteral("secret"));
    EXPECT_EQ(eye->property("asset").toString(), QStringLiteral("login/zek_shop_icon_display"));
}

TEST_F(FieldTest, ControllerTextShowsInTheBoxBothWays)
{
    // Set before the field exists, so the field must read the controller when it is built and not
    // just listen for later changes.
    text_.setText(QStringLiteral("abc"));
    make({});
    EXPECT_EQ(field_->input()->text(), QStringLiteral("abc"));
    EXPECT_TRUE(field_->hasText());
    text_.setText(QString());
    EXPECT_FALSE(field_->hasText());
}

TEST_F(FieldTest, HeightBelowSixteenCountsAsSixteenWithoutSideGap)
{
    MyTextField::Options o;
    o.height = 10;
    o.keyName = QStringLiteral("k");
    make(std::move(o));
    EXPECT_EQ(field_->height(), 16);
    // An icon as wide as the field is high shows that no gap was added beside it.
    EXPECT_EQ(icon(QStringLiteral("k_delete"))->width(), 16);
}

namespace {

// A code request that the test answers.
class CountdownTest : public FieldTest {
protected:
    void makeCodeField()
    {
        MyTextField::Options o;
        o.getVCode = [this]() -> QCoro::Task<bool> {
            ++requests_;
            // The local copy keeps this request's completer alive while the coroutine waits, even
            // if a later press replaces pending_. After the wait, nothing but locals is read.
            auto pending = std::make_shared<Completer<bool>>();
            pending_ = pending;
            const bool sent = co_await pending->future();
            co_return sent;
        };
        o.onVCodeStatus = [this](VCodeStatus status) { statuses_.push_back(status); };
        make(std::move(o));
    }
    // Needs an earlier press, which creates pending_. Draining the events lets the waiting
    // coroutine resume before the test checks anything.
    void answer(bool sent)
    {
        pending_->complete(sent);
        drainEvents();
    }
    void fail()
    {
        pending_->completeError(std::make_exception_ptr(std::runtime_error("offline")));
        drainEvents();
    }
    void press() { field_->codeButton()->click(); }

    int requests_ = 0;
    std::shared_ptr<Completer<bool>> pending_;
    std::vector<VCodeStatus> statuses_;
};

} // namespace

// The label reads 30 at once, 29 after one second and 1 after 29 seconds; the thirtieth tick ends
// the count and frees the button. The further five seconds check that the end is reported once.
TEST_F(CountdownTest, AcceptedRequestCountsThirtyTicksThenEnds)
{
    makeCodeField();
    const auto& common = nas_core::t().common();
    EXPECT_EQ(field_->codeButton()->objectName(), QStringLiteral("getVerificationCode"));
    EXPECT_EQ(codeLabel(), common.smsCodeGet());
    press();
    answer(true);
    EXPECT_EQ(statuses_, std::vector<VCodeStatus> {VCodeStatus::fetch});
    EXPECT_EQ(codeLabel(), common.secondRemaining({.second = 30}));
    EXPECT_FALSE(field_->codeButton()->isEnabled());
    press(); // disabled while counting
    EXPECT_EQ(requests_, 1);
    advance(1s);
    EXPECT_EQ(codeLabel(), common.secondRemaining({.second = 29}));
    advance(28s);
    EXPECT_EQ(codeLabel(), common.secondRemaining({.second = 1}));
    EXPECT_TRUE(field_->counting());
    advance(1s);
    EXPECT_EQ(codeLabel(), common.smsCodeGet());
    EXPECT_TRUE(field_->codeButton()->isEnabled());
    EXPECT_FALSE(field_->counting());
    EXPECT_EQ(statuses_, (std::vector<VCodeStatus> {VCodeStatus::fetch, VCodeStatus::end}));
    advance(5s);
    EXPECT_EQ(statuses_.size(), 2U);
}

TEST_F(CountdownTest, RefusedRequestReEnablesAtOnceAndStartsAgainFromThirty)
{
    makeCodeField();
    press();
    advance(3s);
    answer(false);
    EXPECT_EQ(codeLabel(), nas_core::t().common().smsCodeGet());
    EXPECT_TRUE(field_->codeButton()->isEnabled());
    EXPECT_TRUE(statuses_.empty());
    // Longer than the 27 seconds that were left, so a countdown still running after the refusal
    // would have reported its end by now.
    advance(40s);
    EXPECT_TRUE(statuses_.empty());
    press();
    EXPECT_EQ(requests_, 2);
    // The label shows 30 before any answer has come, so the count starts with the press and not
    // with the acceptance.
    EXPECT_EQ(codeLabel(), nas_core::t().common().secondRemaining({.second = 30}));
    answer(true);
}

// An error is not treated like a refusal: the count goes on and reports its end, but no fetch is
// reported.
TEST_F(CountdownTest, FailingRequestKeepsCountingToTheEnd)
{
    makeCodeField();
    press();
    fail();
    EXPECT_TRUE(field_->counting());
    advance(30s);
    EXPECT_EQ(statuses_, std::vector<VCodeStatus> {VCodeStatus::end});
}

TEST_F(CountdownTest, SlowAcceptedRequestReportsEndBeforeFetch)
{
    makeCodeField();
    press();
    // One second more than the count lasts, so the end is reported while the request is still
    // open. The late acceptance is reported all the same, which gives the reversed order.
    advance(31s);
    answer(true);
    EXPECT_EQ(statuses_, (std::vector<VCodeStatus> {VCodeStatus::end, VCodeStatus::fetch}));
}

TEST_F(CountdownTest, AFieldThatGoesStopsItsCountdown)
{
    makeCodeField();
    press();
    answer(true);
    field_.reset();
    advance(31s);
    EXPECT_EQ(statuses_, std::vector<VCodeStatus> {VCodeStatus::fetch});
    // Silence alone could hide a timer that still ticks, so the clock is asked as well.
    EXPECT_EQ(clock_.activeTimerCount(), 0U);
}

TEST_F(CountdownTest, AnswerAfterTheFieldWentChangesNothing)
{
    makeCodeField();
    press();
    field_.reset();
    // The completer belongs to the fixture and can still be completed after the field is gone; the
    // status callback must then stay unused.
    answer(true);
    EXPECT_TRUE(statuses_.empty());
}

struct ButtonCase {
    const char* name;
    bool withAction;
    bool enabled;
};

class MyButtonState : public KitFixture, public ::testing::WithParamInterface<ButtonCase> { };

TEST_P(MyButtonState, IsEnabledExactlyWithAnAction)
{
    MyButton::Options o;
    o.text = QStringLiteral("Go");
    if (GetParam().withAction) {
        o.onPressed = [] {};
    }
    MyButton button(std::move(o));
    EXPECT_EQ(button.isEnabled(), GetParam().enabled);
    // The short label "Go" needs less room than this, so the values test the button's minimum
    // size.
    EXPECT_GE(button.sizeHint().width(), 80);
    EXPECT_GE(button.sizeHint().height(), 48);
}

INSTANTIATE_TEST_SUITE_P(States, MyButtonState,
    ::testing::Values(ButtonCase {"with_action", true, true}, ButtonCase {"without_action", false, false}),
    [](const ::testing::TestParamInfo<ButtonCase>& param) { return std::string(param.param.name); });

TEST_F(KitFixture, MyButtonWithAChildIgnoresItsText)
{
    MyButton::Options o;
    o.text = QStringLiteral("ignored");
    // Created without a parent on the heap, because the button adopts it and deletes it in its own
    // destructor.
    auto* child = new QLabel(QStringLiteral("shown"));
    o.child = child;
    MyButton button(std::move(o));
    EXPECT_EQ(button.text(), QString());
    EXPECT_EQ(child->parentWidget(), &button);
}
