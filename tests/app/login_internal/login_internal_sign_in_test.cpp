// The local sign-in page against a fake device on loopback: the request and what a success
// keeps, the "loginMode" writes, the texts of refused sign-ins and the spinner on every way out.
#include "tests/app/login_internal/login_internal_page_test_support.h"

#include "nas_core/error/error_extension.h"
#include "nas_core/widgets/my_button.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/storage/lan_login_history.h"

#include "app/pages/login/login_phone_field.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <optional>
#include <string>

namespace {

using namespace login_internal_test;
using Json = nlohmann::ordered_json;

constexpr const char* kUser = "tester";
const QString kPassword = QStringLiteral("Zq9-lan-secret");

class LoginInternalSignInTest : public LoginInternalPageFixture {
protected:
    void SetUp() override
    {
        LoginInternalPageFixture::SetUp();
        // A fatal assertion in the base's SetUp returns only from that function, so without this
        // check the set-up would go on with a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        FakeDeviceOptions options;
        options.userName = QString::fromLatin1(kUser);
        // The device knows only the MD5 of the password, made by the same function that the tests
        // use to check "pwd_md5" in the request.
        options.passwordMd5 = NasUser::md5sum(kPassword);
        lan.emplace(options);
        ASSERT_TRUE(lan->start());
    }

    void TearDown() override
    {
        // The base is torn down first and the device last, so `lan` still exists while the base
        // closes whatever it has open.
        LoginInternalPageFixture::TearDown();
        lan.reset();
    }

    // The device answers every sign-in with this envelope; `data` none: no data member.
    void answerSignIn(const std::string& msg, const std::optional<Json>& data)
    {
        // The handler runs after this function has returned, so it captures `msg` and `data` by
        // copy; references to the parameters would dangle by then.
        lan->addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/user/login")),
            [msg, data](const DeviceRequest&) {
                Json envelope {{"status", false}, {"msg", msg}};
                // An optional that holds a null Json still counts as set, so it writes "data":
                // null. Only std::nullopt leaves the member out, and the failure cases need both
                // forms.
                if (data) {
                    envelope["data"] = *data;
                }
                DeviceAnswer answer;
                answer.body = DeviceEnvelope::text(envelope);
                return answer;
            },
            RouteOptions {RouteAccess::open});
    }

    void selectTab(int index) const
    {
        // The tab buttons are found by object name: index 1 looks up "loginInternalTab1". The
        // index counts the tabs of the region the page was opened for, so the same number can mean
        // another kind of account.
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("loginInternalTab%1").arg(index)), Qt::LeftButton);
    }

    std::optional<FakeDevice> lan;
};

TEST_F(LoginInternalSignInTest, SignsInOverPlainHttpRemembersTheDeviceAndOpensHome)
{
    LoginInternalPage* page = open(AppRegion::international, {}, lan->port());
    ASSERT_NE(page, nullptr);
    type("ip", QStringLiteral("127.0.0.1"));
    type("username", QString::fromLatin1(kUser));
    type("code", kPassword);

    // The spy is attached before the click, so the signal is counted however early it comes.
    QSignalSpy ended(page, &LoginInternalPage::loginEnded);
    QTest::mouseClick(window->findChild<MyButton*>(QStringLiteral("login")), Qt::LeftButton);
    // No event loop has run since the click, so the spinner must have been shown by the click
    // itself and not by a later step.
    EXPECT_TRUE(host->isSpinnerShowing()) << "the spinner covers the page while the device is asked";
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentName() == QLatin1String("/home"); }, kEventWaitMs));
    // One more round of events lets work that is already queued finish, so a second signal or a
    // late toast would show up in the counts below.
    QCoreApplication::processEvents();

    ASSERT_EQ(ended.size(), 1);
    // The signal's first argument tells whether the sign-in succeeded.
    EXPECT_TRUE(ended.front().front().toBool());
    const auto requests = loginRequests(*lan);
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests.front().target, "/orvanas/user/login") << "no query";
    const auto body = requests.front().jsonBody();
    ASSERT_TRUE(body.has_value());
    // The body is compared as a whole, so an additional member, such as the plain password, fails
    // the test as surely as a missing one.
    EXPECT_EQ(*body, (Json {{"type", "PC"}, {"name", kUser}, {"term_uniq_id", terminalId.toStdString()},
                         {"pwd_md5", NasUser::md5sum(kPassword).toStdString()}}));
    EXPECT_TRUE(loginRequests(device).empty());
    EXPECT_TRUE(loginRequests(*portal).empty()) << "never widened to the cloud";

    EXPECT_EQ(router->currentName(), QStringLiteral("/home"));
    // A depth of one means that home took the place of the sign-in page; had it been pushed on
    // top, the depth would be two.
    EXPECT_EQ(router->depth(), 1);
    EXPECT_FALSE(host->isSpinnerShowing());
    EXPECT_TRUE(toasts.empty());

    // A second history object over the same key store reads the entry back, so the check covers
    // what was stored and not what the page holds in memory.
    LanLoginHistory history(keyStore);
    const auto listed = await(history.list());
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed.value().size(), 1U);
    const SdkLoginInfo& entry = listed.value().front().info;
    EXPECT_EQ(entry.ip, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(entry.account, QString::fromLatin1(kUser));
    EXPECT_EQ(entry.username, QString::fromLatin1(kUser));
    // The time is compared exactly, so the entry has to be stamped from the fixture's clock and
    // not from the system's.
    EXPECT_EQ(entry.timestamp, clock.nowMs());
    // The password is kept apart from the entry, under a key store item whose name is built from
    // the entry's digest.
    const auto secret = await(keyStore->read(LanLoginHistory::passwordItem(entry.digest())));
    ASSERT_TRUE(secret.ok());
    EXPECT_EQ(secret.value(), std::optional<QString>(kPassword));
    // The first check proves that these bytes do include the login record. Without it, the two
    // checks for absence would also pass if nothing had been read.
    const QByteArray stored = storedFiles();
    EXPECT_TRUE(stored.contains("_internalLoginInfo"));
    EXPECT_FALSE(stored.contains(kPassword.toUtf8())) << "the password is kept only in the key store";
    // The digest must stay out of the files as well, because the request carries the digest and
    // not the password: whoever has it can build the same sign-in body.
    EXPECT_FALSE(stored.contains(NasUser::md5sum(kPassword).toUtf8()));
}

TEST_F(LoginInternalSignInTest, OneCharacterPasswordIsSent)
{
    // A refusal is enough here, since only the request is examined. The page must send a password
    // of one character and leave the judgement to the device.
    answerSignIn("MSG_NOTFOUND", Json::object());
    LoginInternalPage* page = open(AppRegion::international, {}, lan->port());
    ASSERT_NE(page, nullptr);
    type("ip", QStringLiteral("127.0.0.1"));
    type("username", QString::fromLatin1(kUser));
    type("code", QStringLiteral("x"));
    signIn(*page);
    const auto requests = loginRequests(*lan);
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests.front().jsonBody()->value("pwd_md5", std::string()), NasUser::md5sum(QStringLiteral("x")).toStdString());
}

struct ModeCase {
    const char* name;
    AppRegion region;
    // The position depends on the region: the phone tab is 1 in the international layout and 0 in
    // the domestic one, which has no user name tab.
    int tab;
    int loginMode;
    // The text expected as "name" in the request; for a phone it is the full number with its
    // country code.
    const char* sentName;
};

class LoginInternalModeTest : public LoginInternalSignInTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(LoginInternalModeTest, WritesTheModeBeforeTheRequestEvenWhenItFails)
{
    const ModeCase& entry = GetParam();
    answerSignIn("MSG_NOTFOUND", Json::object());
    // Zero is not the expected mode of any case, so reading 4, 5 or 6 afterwards proves that this
    // sign-in wrote it.
    ASSERT_TRUE(SpUtil::putInt(QStringLiteral("loginMode"), 0));
    LoginInternalPage* page = open(entry.region, {}, lan->port());
    ASSERT_NE(page, nullptr);
    selectTab(entry.tab);
    ASSERT_EQ(page->currentTab(), entry.tab);
    // Every field is filled in each case, including those of the tabs not selected, so only the
    // selected tab can decide which account is sent.
    type("ip", QStringLiteral("127.0.0.1"));
    type("code", kPassword);
    type("username", QString::fromLatin1(kUser));
    type("email", QStringLiteral("owner@example.com"));
    // The region is set before the digits are typed, because it supplies the prefix: US and
    // 2015550123 are sent as "+12015550123".
    window->findChild<LoginPhoneField*>()->setRegionCode(QStringLiteral("US"));
    QTest::keyClicks(window->findChild<LoginPhoneField*>()->input(), QStringLiteral("2015550123"));

    signIn(*page);

    // The device refused this sign-in, so the mode cannot depend on a success.
    EXPECT_EQ(SpUtil::getInt(QStringLiteral("loginMode")), entry.loginMode);
    const auto requests = loginRequests(*lan);
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests.front().jsonBody()->value("name", std::string()), entry.sentName);
    EXPECT_EQ(toasts, std::vector<QString> {table().login().userNameOrPasswordIncorrect()});
    EXPECT_EQ(router->currentName(), QStringLiteral("/loginInternal"));
}

// The mode follows the kind of account and not the tab's position: tab 1 gives 5 for the
// international phone but 6 for the domestic e-mail address.
INSTANTIATE_TEST_SUITE_P(Tabs, LoginInternalModeTest,
    ::testing::Values(ModeCase {"InternationalUserName", AppRegion::international, 0, 4, kUser},
        ModeCase {"InternationalPhone", AppRegion::international, 1, 5, "+12015550123"},
        ModeCase {"InternationalEmail", AppRegion::international, 2, 6, "owner@example.com"},
        ModeCase {"DomesticPhone", AppRegion::domestic, 0, 5, "+12015550123"},
        ModeCase {"DomesticEmail", AppRegion::domestic, 1, 6, "owner@example.com"}),
    [](const ::testing::TestParamInfo<ModeCase>& caseInfo) { return std::string(caseInfo.param.name); });

// The expected toast is a function and not a text, so the translation is looked up while the test
// runs. The parameter values themselves are built before the fixture's SetUp.
struct FailureCase {
    const char* name;
    const char* msg;          // "": nothing listens on the device's port
    std::optional<Json> data; // none: the answer has no data
    // The toast shown; none: nothing is shown.
    std::function<std::optional<QString>()> toast;
};

class LoginInternalFailureTest : public LoginInternalSignInTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoginInternalFailureTest, ShowsTheTextOfTheAnswerAndKeepsNothing)
{
    const FailureCase& entry = GetParam();
    // An empty `msg` selects the case without an answer: no route is added, and the page is given
    // a closed port in place of lan's.
    const bool unreachable = std::string(entry.msg).empty();
    if (!unreachable) {
        answerSignIn(entry.msg, entry.data);
    }
    LoginInternalPage* page = open(AppRegion::international, {}, unreachable ? closedPort() : lan->port());
    ASSERT_NE(page, nullptr);
    type("ip", QStringLiteral("127.0.0.1"));
    type("username", QString::fromLatin1(kUser));
    type("code", kPassword);

    QSignalSpy ended(page, &LoginInternalPage::loginEnded);
    // A QCoro task starts running when it is called and returns at its first suspension. The
    // spinner can therefore be checked here, between the start of the sign-in and its end.
    QCoro::Task<> signingIn = page->login();
    EXPECT_TRUE(host->isSpinnerShowing());
    await(std::move(signingIn));

    ASSERT_EQ(ended.size(), 1);
    EXPECT_FALSE(ended.front().front().toBool());
    EXPECT_FALSE(host->isSpinnerShowing()) << "closed after a failure";
    const std::optional<QString> expected = entry.toast();
    // The whole list is compared, so a second toast fails too. For MSG_CAPTCHA_ERR the expected
    // list is empty: that refusal must stay silent.
    EXPECT_EQ(toasts, expected ? std::vector<QString> {*expected} : std::vector<QString> {});
    EXPECT_EQ(router->currentName(), QStringLiteral("/loginInternal"));
    EXPECT_EQ(input("code")->text(), kPassword) << "the form stays as it is";
    const auto listed = await(LanLoginHistory(keyStore).list());
    ASSERT_TRUE(listed.ok());
    EXPECT_TRUE(listed.value().empty());
}

// For MSG_INVALID_USERPWD the data decides the text. The non-empty string "code" gives noPwdSet(),
// while null, a missing member, an empty string and an empty object all give the plain text of the
// error code.
INSTANTIATE_TEST_SUITE_P(Answers, LoginInternalFailureTest,
    ::testing::Values(
        FailureCase {"AccountDisabled", "MSG_FORBID_ALREADY", Json::object(),
            [] { return std::optional<QString>(nas_file_manager::t().login().forbidAlready()); }},
        FailureCase {"NewDeviceCodeShowsNothing", "MSG_CAPTCHA_ERR", Json::object(),
            [] { return std::optional<QString>(); }},
        FailureCase {"NotFound", "MSG_NOTFOUND", Json::object(),
            [] { return std::optional<QString>(nas_file_manager::t().login().userNameOrPasswordIncorrect()); }},
        FailureCase {"WrongPasswordWithData", "MSG_INVALID_USERPWD", Json("code"),
            [] { return std::optional<QString>(nas_file_manager::t().login().noPwdSet()); }},
        FailureCase {"WrongPasswordWithNullData", "MSG_INVALID_USERPWD", Json(),
            [] { return std::optional<QString>(ErrorExtension::getErrorCode(u"MSG_INVALID_USERPWD")); }},
        FailureCase {"WrongPasswordWithoutData", "MSG_INVALID_USERPWD", std::nullopt,
            [] { return std::optional<QString>(ErrorExtension::getErrorCode(u"MSG_INVALID_USERPWD")); }},
        FailureCase {"WrongPasswordWithEmptyText", "MSG_INVALID_USERPWD", Json(""),
            [] { return std::optional<QString>(ErrorExtension::getErrorCode(u"MSG_INVALID_USERPWD")); }},
        // What a device sends for a wrong password: an empty object is no data.
        FailureCase {"WrongPasswordWithEmptyObject", "MSG_INVALID_USERPWD", Json::object(),
            [] { return std::optional<QString>(ErrorExtension::getErrorCode(u"MSG_INVALID_USERPWD")); }},
        FailureCase {"UnknownMessageShownAsItIs", "MSG_SOMETHING_NEW", Json::object(),
            [] { return std::optional<QString>(QStringLiteral("MSG_SOMETHING_NEW")); }},
        FailureCase {"NothingListens", "", std::nullopt,
            [] { return std::optional<QString>(nas_file_manager::t().login().networkProblemOrIPAddressChanges()); }}),
    [](const ::testing::TestParamInfo<FailureCase>& caseInfo) { return std::string(caseInfo.param.name); });

// ---- a remembered phone sign-in ----------------------------------------------------------------

struct RememberedPhoneCase {
    const char* name;
    bool picked; // from the history page, else the newest entry when the page opens
};

class LoginInternalRememberedPhoneTest : public LoginInternalSignInTest,
                                         public ::testing::WithParamInterface<RememberedPhoneCase> {};

// The page's default country (US in English) takes 10 digits; a Chinese number has 11. The
// remembered country is chosen before the number is written, so no digit is lost.
TEST_P(LoginInternalRememberedPhoneTest, FillsTheWholeNumberAndSignsInWithIt)
{
    const SdkLoginInfo remembered {QStringLiteral("127.0.0.1"), QString(), QStringLiteral("+8613800138000"), kPassword, 100,
        QStringLiteral("SN-CN"), QStringLiteral("CN")};
    // The entry is stored before the page opens in one case and after it in the other, so the
    // second page starts with an empty history and can be filled only by the pick.
    if (!GetParam().picked) {
        ASSERT_TRUE(await(LanLoginHistory(keyStore).remember(remembered)).ok());
    }
    LoginInternalPage* page = open(AppRegion::international, {}, lan->port());
    ASSERT_NE(page, nullptr);
    auto* phone = window->findChild<LoginPhoneField*>();
    ASSERT_NE(phone, nullptr);
    if (GetParam().picked) {
        ASSERT_TRUE(await(LanLoginHistory(keyStore).remember(remembered)).ok());
        // The default country still stands here, which shows that the change to CN checked below
        // comes from the picked entry.
        EXPECT_EQ(page->countryIsoCode(), QStringLiteral("US"));
        QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("history")), Qt::LeftButton);
        ASSERT_EQ(router->currentName(), QStringLiteral("/loginInternalHistory"));
        SdkLoginInfo answer = remembered;
        // The picked entry travels back without its password; the password is in what remember()
        // stored above.
        answer.password.clear();
        ASSERT_TRUE(router->back(QVariant::fromValue(answer)));
        // The page fills the form some time after back() returns, so the test waits for the number
        // to appear.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !phone->input()->text().isEmpty(); }, kEventWaitMs));
    }
    EXPECT_EQ(page->currentTab(), 1);
    EXPECT_EQ(page->countryIsoCode(), QStringLiteral("CN"));
    EXPECT_EQ(phone->regionCode(), QStringLiteral("CN"));
    // The field holds the number without its prefix: "+8613800138000" less "+86" is the 11 digits
    // 13800138000. Cut to the ten digits of a US number it would read 1380013800.
    EXPECT_EQ(phone->input()->text(), QStringLiteral("13800138000"));

    signIn(*page);
    const auto requests = loginRequests(*lan);
    ASSERT_EQ(requests.size(), 1U);
    // The prefix is joined on again for the request, so the number sent equals the remembered one.
    EXPECT_EQ(requests.front().jsonBody()->value("name", std::string()), "+8613800138000");
}

INSTANTIATE_TEST_SUITE_P(Entries, LoginInternalRememberedPhoneTest,
    ::testing::Values(RememberedPhoneCase {"NewestAtOpening", false}, RememberedPhoneCase {"PickedFromHistory", true}),
    [](const ::testing::TestParamInfo<RememberedPhoneCase>& caseInfo) { return std::string(caseInfo.param.name); });

// ---- Enter signs in ---------------------------------------------------------------------------

struct EnterCase {
    const char* name;
    const char* target; // a field's key, or "login" for the focused button
    // Qt reports the main Return key and the keypad's Enter as two different keys, the latter with
    // KeypadModifier, so each needs its own case.
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class LoginInternalEnterTest : public LoginInternalSignInTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(LoginInternalEnterTest, SignsInLikeTheButton)
{
    LoginInternalPage* page = open(AppRegion::international, {}, lan->port());
    ASSERT_NE(page, nullptr);
    type("ip", QStringLiteral("127.0.0.1"));
    type("username", QString::fromLatin1(kUser));
    type("code", kPassword);
    // "login" names the button and any other target a text field. Both are cast to QWidget*
    // because the two branches of the conditional must have one type.
    QWidget* target = std::string(GetParam().target) == "login"
        ? static_cast<QWidget*>(window->findChild<MyButton*>(QStringLiteral("login")))
        : static_cast<QWidget*>(input(GetParam().target));
    ASSERT_NE(target, nullptr);
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(target, GetParam().key, GetParam().modifiers);
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentName() == QLatin1String("/home"); }, kEventWaitMs));
    // Exactly one request: a key press handled both by the focused widget and by the page would
    // sign in twice.
    EXPECT_EQ(loginRequests(*lan).size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Keys, LoginInternalEnterTest,
    ::testing::Values(EnterCase {"PasswordReturn", "code", Qt::Key_Return, Qt::NoModifier},
        EnterCase {"PasswordKeypadEnter", "code", Qt::Key_Enter, Qt::KeypadModifier},
        EnterCase {"AddressReturn", "ip", Qt::Key_Return, Qt::NoModifier},
        EnterCase {"UserNameReturn", "username", Qt::Key_Return, Qt::NoModifier},
        EnterCase {"FocusedLoginButtonReturn", "login", Qt::Key_Return, Qt::NoModifier},
        EnterCase {"FocusedLoginButtonKeypadEnter", "login", Qt::Key_Enter, Qt::KeypadModifier}),
    [](const ::testing::TestParamInfo<EnterCase>& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
