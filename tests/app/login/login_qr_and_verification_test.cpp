// The QR tab against the fake cloud's codes and confirmation socket (expiry on the manual
// clock, one completion per success, one listener however often the tab is switched), and the
// steps of the new-device verification.
#include "tests/app/login/login_test_support.h"

#include "app/pages/login/login_form_right.h"
#include "app/pages/login/login_mobile_verification_widget.h"
#include "app/pages/login/login_right.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/repository/user_login_events.h"

#include <QLabel>

#include <algorithm>

namespace {

using namespace login_test;
using namespace std::chrono_literals;

// Adds what the QR tests share. Time is moved by hand through the manual clock, while the network
// is real enough to need waitUntil, so the two kinds of waiting appear side by side.
class QrTabTest : public LoginTest {
protected:
    // Selecting the tab creates its view, so the panel returned is a new one after each switch
    // away and back. Earlier pointers must not be kept across a switch.
    LoginFormRight* showQrTab()
    {
        sdk->tabIndex = 3;
        return find<LoginFormRight>();
    }

    // A signed-in user, as a QR sign-in leaves one, so that the home route opens.
    void signInDirectly() { signInAsDeviceUser(userOf(portal->options().sessionId, portal->options().serial)); }

    // Counts the messages instead of asking whether there is one, since a sign-in handled twice
    // would show itself as a second success message.
    std::size_t successToasts() const
    {
        const QString success = table().login().success();
        return static_cast<std::size_t>(std::count_if(toasts.begin(), toasts.end(),
            [&success](const Toast& toast) { return toast.text == success; }));
    }
};

TEST_F(QrTabTest, TheCodeExpiresAfterSixtySecondsAndAClickBringsAFreshOne)
{
    openLogin(AppRegion::international);
    LoginFormRight* panel = showQrTab();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitUntil([panel] { return panel->imageState() == LoginFormRight::ImageState::shown; }))
        << "the image comes from the cloud over TLS";
    // The page requests a code on opening, and showing the tab must use that one. A second request
    // would make this count 2.
    EXPECT_EQ(cloudApi->codesIssued(), 1) << "the page's first code is shown";
    auto* cover = find<QWidget>(QStringLiteral("qrExpiredCover"));
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->isHidden());

    // Tests the limit from both sides: at 59 seconds the code still counts as valid, and one
    // second later it is expired.
    clock.advance(59s);
    EXPECT_TRUE(cover->isHidden());
    clock.advance(1s);
    EXPECT_FALSE(cover->isHidden());
    EXPECT_TRUE(find<QLabel>()->isVisible());

    QTest::mouseClick(cover, Qt::LeftButton);
    // Both conditions are needed. The count rises when the cloud issues the code, but the cover
    // can go only when the repository has taken it over and is no longer expired.
    ASSERT_TRUE(waitUntil([this] { return cloudApi->codesIssued() == 2 && !repository->qrCodeExpired(); }));
    EXPECT_TRUE(cover->isHidden());
    // The fake cloud numbers its images, so the ending /qr/2.png shows that the panel displays the
    // second code and not the old image again.
    EXPECT_TRUE(panel->shownAddress().endsWith(QStringLiteral("/qr/2.png")));
}

// A code that cannot be had is said so, and a click asks again.
TEST_F(QrTabTest, ARefusedCodeShowsTheFailureAndAClickAsksAgain)
{
    // Has to come before the page opens, because the first code is requested at that moment and
    // not when the tab is shown.
    cloudApi->setQrCodesRefused(true);
    openLogin(AppRegion::international);
    // The failure is recorded before the QR tab exists. The panel made afterwards must read this
    // state and cannot depend on seeing the change happen.
    EXPECT_EQ(sdk->qrCodeRequest.value(), LoginSdk::QrCodeRequest::failed);
    LoginFormRight* panel = showQrTab();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->imageState(), LoginFormRight::ImageState::failed);
    auto* failed = find<QWidget>(QStringLiteral("qrFailedCover"));
    ASSERT_NE(failed, nullptr);
    EXPECT_FALSE(failed->isHidden());
    const auto texts = failed->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
        [](const QLabel* text) { return text->text() == nas_file_manager::t().mine().loadingFailed(); }));
    // Refused requests do not count as issued, so the successful retry below brings the count to
    // 1.
    EXPECT_EQ(cloudApi->codesIssued(), 0);

    cloudApi->setQrCodesRefused(false);
    QTest::mouseClick(failed, Qt::LeftButton);
    // Checked right after the click, before any waiting, so the failure has to be withdrawn by the
    // click itself and not by the answer.
    EXPECT_NE(panel->imageState(), LoginFormRight::ImageState::failed) << "asking again shows the wait at once";
    ASSERT_TRUE(waitUntil([panel] { return panel->imageState() == LoginFormRight::ImageState::shown; }));
    EXPECT_EQ(cloudApi->codesIssued(), 1);
    EXPECT_TRUE(failed->isHidden());
}

// Here the first code succeeds and the renewal fails, so two covers compete: the one for an
// expired code and the one for a failure. Just the failure may be left.
TEST_F(QrTabTest, ARefusedFreshCodeReplacesTheExpiredOneWithTheFailure)
{
    openLogin(AppRegion::international);
    LoginFormRight* panel = showQrTab();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitUntil([panel] { return panel->imageState() == LoginFormRight::ImageState::shown; }));
    clock.advance(60s);
    auto* cover = find<QWidget>(QStringLiteral("qrExpiredCover"));
    ASSERT_FALSE(cover->isHidden());

    // Switched on only now, because the test needs a first code that was shown and then expired.
    cloudApi->setQrCodesRefused(true);
    QTest::mouseClick(cover, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return sdk->qrCodeRequest.value() == LoginSdk::QrCodeRequest::failed; }));
    EXPECT_EQ(panel->imageState(), LoginFormRight::ImageState::failed);
    EXPECT_FALSE(find<QWidget>(QStringLiteral("qrFailedCover"))->isHidden());
    EXPECT_TRUE(cover->isHidden()) << "no stale code offered as current";
}

// Leaving the tab ends the life of its code, so coming back has to fetch another and start its
// countdown from the beginning.
TEST_F(QrTabTest, ACodeShownAgainAfterAnotherTabIsAskedForAnew)
{
    openLogin(AppRegion::international);
    ASSERT_NE(showQrTab(), nullptr);
    sdk->tabIndex = 0;
    EXPECT_FALSE(repository->isQrCodeTimerActive()) << "leaving the tab stops the ticker";
    ASSERT_NE(showQrTab(), nullptr);
    // Waiting for the path of the second image, and not just for an active ticker, makes sure that
    // the time advanced below is counted against the new code.
    ASSERT_TRUE(waitUntil([this] { return repository->qrCodePath().endsWith(QStringLiteral("/qr/2.png")); }))
        << "a second code is asked for and shown";
    EXPECT_TRUE(repository->isQrCodeTimerActive());
    clock.advance(60s);
    EXPECT_TRUE(repository->qrCodeExpired()) << "the fresh code expires as any other";
}

// The confirmation arrives over a socket and may come more than once for the same session. Two
// identical ones are sent here, and they must lead to one home window and one message.
TEST_F(QrTabTest, AConfirmationFromThePhoneSignsInOnce)
{
    openLogin(AppRegion::international);
    ASSERT_NE(showQrTab(), nullptr);
    // latestOpen gives a negative number while no socket is open, and a confirmation can be sent
    // only after the page has connected.
    ASSERT_TRUE(waitUntil([this] { return qr->latestOpen() >= 0; }));
    const qsizetype socket = qr->latestOpen();
    qr->accept(socket, QStringLiteral("qr-session-1"), QStringLiteral("SN-QR"), QStringLiteral("phone"));
    qr->accept(socket, QStringLiteral("qr-session-1"), QStringLiteral("SN-QR"), QStringLiteral("phone"));
    ASSERT_TRUE(waitUntil([this] { return router->currentName() == QStringLiteral("/home"); }));
    // Gives a second completion time to arrive. Without the pause the count would be read as soon
    // as the first one is done, and a late duplicate would be missed.
    QTest::qWait(50);
    EXPECT_EQ(router->stackNames(), QStringList {QStringLiteral("/home")});
    EXPECT_EQ(successToasts(), 1U);
    EXPECT_EQ(SpUtil::getInt(QStringLiteral("loginMode")), 4);
}

// The panel counts the successes it has handled in order to ignore repeats. A refusal has to set
// that count back to zero, or the next genuine confirmation would be taken for a repeat.
TEST_F(QrTabTest, ARefusalResetsTheCountSoALaterSuccessIsHandled)
{
    openLogin(AppRegion::international);
    LoginFormRight* panel = showQrTab();
    ASSERT_NE(panel, nullptr);
    // The events below only announce a sign-in and create no user, so one is set up here for the
    // home route to open.
    signInDirectly();
    panel->onUserLogin(UserLoginEvent::signedIn, false);
    EXPECT_EQ(panel->handledCount(), 1);
    EXPECT_EQ(SpUtil::getInt(QStringLiteral("loginMode")), 5) << "no account type: signed in by phone";
    NasEventBus::fire(UserLoginEvent(UserLoginEvent::notSignedIn, std::nullopt));
    EXPECT_EQ(panel->handledCount(), 0);
    EXPECT_EQ(toastTexts().back(), table().login().refuseLogin());
    // The stored mode was 5 after the first success, so finding 4 afterwards proves that this
    // second event was really handled.
    NasEventBus::fire(UserLoginEvent(UserLoginEvent::signedIn, QStringLiteral("phone")));
    ASSERT_TRUE(waitUntil([this] { return router->currentName() == QStringLiteral("/home"); }));
    EXPECT_EQ(SpUtil::getInt(QStringLiteral("loginMode")), 4);
}

// Opens the QR tab four times and leaves it three times. If a replaced panel went on listening,
// the single event fired below would be handled more than once and give up to four success
// messages.
TEST_F(QrTabTest, ManyTabSwitchesLeaveOneListener)
{
    openLogin(AppRegion::international);
    for (const int index : {3, 0, 3, 1, 3, 2, 3}) {
        sdk->tabIndex = index;
    }
    ASSERT_NE(find<LoginFormRight>(), nullptr);
    signInDirectly();
    NasEventBus::fire(UserLoginEvent(UserLoginEvent::signedIn, QStringLiteral("phone")));
    ASSERT_TRUE(waitUntil([this] { return router->currentName() == QStringLiteral("/home"); }));
    // As with the repeated confirmation, the pause lets a surplus handler act before the messages
    // are counted.
    QTest::qWait(50);
    EXPECT_EQ(successToasts(), 1U);
}

class VerificationTest : public LoginTest {
protected:
    // Puts the page into the state that a sign-in from a new device leaves. The account, the
    // password and the serial are written before showVerify, because setting that flag creates the
    // view.
    LoginMobileVerificationWidget* raise(const QString& account)
    {
        sdk->verifyAccount = account;
        sdk->verifyPassword = QStringLiteral("secret1");
        sdk->verifySn = QStringLiteral("SN-9");
        sdk->showVerify = true;
        return find<LoginMobileVerificationWidget>();
    }
};

// Goes through the three steps with the mistakes a user can make on the way. An empty and a wrong
// code both have to leave the view on its second step.
TEST_F(VerificationTest, TheStepsGoFromTheExplanationThroughTheCodeToHome)
{
    cloudApi->setNewDeviceCheck(true);
    openLogin(AppRegion::domestic);
    LoginMobileVerificationWidget* view = raise(QStringLiteral("13800138000"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->step(), WidgetType::FIRST);
    EXPECT_FALSE(view->stepTwoReached());
    view->startToVerify();
    EXPECT_EQ(view->step(), WidgetType::SECOND);
    EXPECT_TRUE(view->stepTwoReached());
    EXPECT_FALSE(view->stepThreeReached());

    QTest::mouseClick(view->codeField()->codeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return !toasts.empty(); }));
    const auto asked = portalRequests("/orvanas/user/getCaptcha");
    ASSERT_EQ(asked.size(), 1U);
    // The account is sent just as it was given, without a country prefix, and under phone_no
    // alone. The serial from the shared state travels in the address as the nas parameter.
    EXPECT_EQ(asked.front().jsonBody()->value("phone_no", ""), "13800138000");
    EXPECT_FALSE(asked.front().jsonBody()->contains("email"));
    EXPECT_EQ(asked.front().queryValue("nas"), "SN-9");

    // The list is emptied before each attempt, so that comparing it with a single text also proves
    // that no other message appeared.
    toasts.clear();
    await(view->confirm());
    EXPECT_EQ(toastTexts(), std::vector<QString> {table().login().pleaseEnterVerificationCode()});
    toasts.clear();
    view->code()->setText(QStringLiteral("000000"));
    await(view->confirm());
    EXPECT_EQ(toastTexts(), std::vector<QString> {table().common().incorrectVerificationCode()});
    EXPECT_EQ(view->step(), WidgetType::SECOND);
    EXPECT_EQ(view->code()->text(), QStringLiteral("000000")) << "the code stays for correction";

    view->code()->setText(QString::fromLatin1(CloudEndpoints::defaultNewDeviceCode));
    await(view->confirm());
    EXPECT_EQ(view->step(), WidgetType::THIRD);
    EXPECT_TRUE(view->stepThreeReached());
    // The wrong code has also caused a sign-in request, so the last one is examined. It has to
    // carry the account, the digest of the plain password given to raise, and the code.
    const auto signIns = portalRequests("/orvanas/user/login");
    ASSERT_FALSE(signIns.empty());
    const auto body = signIns.back().jsonBody();
    EXPECT_EQ(body->value("name", ""), "13800138000");
    EXPECT_EQ(body->value("pwd_md5", ""), NasUser::md5sum(QStringLiteral("secret1")).toStdString());
    EXPECT_EQ(body->value("captcha", ""), CloudEndpoints::defaultNewDeviceCode);
    await(view->loginNow());
    EXPECT_EQ(router->stackNames(), QStringList {QStringLiteral("/home")});
}

// Cancelling has to clear the shared state and not merely hide the view, since the page and the
// next verification both read from it. The tab chosen before is kept.
TEST_F(VerificationTest, CancelBringsTheFormBackAndALaterCheckStartsAfresh)
{
    openLogin(AppRegion::domestic);
    sdk->tabIndex = 2;
    LoginMobileVerificationWidget* view = raise(QStringLiteral("13800138000"));
    ASSERT_NE(view, nullptr);
    view->startToVerify();
    view->cancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sdk->showVerify.value());
    EXPECT_TRUE(sdk->verifyAccount.isEmpty());
    EXPECT_NE(find<LoginRight>(), nullptr);
    EXPECT_EQ(sdk->tabIndex.value(), 2);
    EXPECT_TRUE(portal->requests().empty() || portalRequests("/orvanas/user/getCaptcha").empty()) << "nothing sent";

    // The same account is used again, so nothing but a fresh start can explain the first step and
    // the two unreached marks.
    LoginMobileVerificationWidget* again = raise(QStringLiteral("13800138000"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->step(), WidgetType::FIRST);
    EXPECT_FALSE(again->stepTwoReached());
    EXPECT_FALSE(again->stepThreeReached());
}

TEST_F(VerificationTest, AnEmailAccountGetsItsCodeByEmail)
{
    openLogin(AppRegion::international);
    LoginMobileVerificationWidget* view = raise(QStringLiteral("a@b.com"));
    ASSERT_NE(view, nullptr);
    view->startToVerify();
    auto* sentTo = find<QLabel>(QStringLiteral("verificationSentTo"));
    ASSERT_NE(sentTo, nullptr);
    EXPECT_TRUE(sentTo->text().endsWith(QStringLiteral("a@b.com")));
    EXPECT_TRUE(await(view->getCode()));
    const auto asked = portalRequests("/orvanas/user/getCaptcha");
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked.front().jsonBody()->value("email", ""), "a@b.com");
    EXPECT_FALSE(asked.front().jsonBody()->contains("phone_no"));
}

// With nothing to send the code to, getCode gives false and shows a message before any request is
// made. The message speaks of a phone number, since an empty account cannot be recognised as an
// e-mail address.
TEST_F(VerificationTest, AnEmptyAccountAsksForNoCode)
{
    openLogin(AppRegion::international);
    LoginMobileVerificationWidget* view = raise(QString());
    ASSERT_NE(view, nullptr);
    view->startToVerify();
    EXPECT_FALSE(await(view->getCode()));
    EXPECT_EQ(toastTexts(), std::vector<QString> {table().mine().phoneNumberCannotBeEmpty()});
    EXPECT_TRUE(portalRequests("/orvanas/user/getCaptcha").empty());
}

} // namespace
