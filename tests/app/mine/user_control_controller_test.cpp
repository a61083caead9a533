// The administrator's member management without a screen, against the fake device: the list,
// what each request sends, what the device answers and what the page is told.
#include "tests/app/mine/mine_test_support.h"

#include "app/pages/mine/member_rules.h"
#include "app/pages/mine/user_control_controller.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/format/md5_extension.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/user_dao.h"
#include "tests/support/fake_device/member_endpoints.h"

#include <QSignalSpy>

namespace {

using namespace mine_test;
using Result = MemberOutcome::Result;

// Each test runs the same round. The fixture signs the administrator in, seed() puts records on
// the fake device and loads them through the controller, and the test awaits one controller call.
// It then compares the outcome with the requests the device received and the records it now holds.
class UserControlControllerTest : public MineTest {
protected:
    void SetUp() override
    {
        MineTest::SetUp();
        // A fatal assertion in the base class returns only from the base's own SetUp(), so without
        // this check the code below would go on with a device that may not have been set up.
        if (HasFatalFailure()) {
            return;
        }
        members.emplace(device);
        // The device's clock stands at the manual clock's time, in a zone of its own.
        members->setNow([this] { return clock.now().toTimeZone(zone); });
        signInAsDeviceUser(administrator());
        // The controller gets the address of the fixture's clock, so advancing that clock in a
        // test also moves the time the controller reads.
        controller = std::make_unique<UserControlController>(UserControlController::Services {repository, &clock});
    }

    // Takes things down in the reverse order of SetUp(): the controller first, then the endpoints
    // built on the device, and the base class last.
    void TearDown() override
    {
        controller.reset();
        members.reset();
        MineTest::TearDown();
    }

    // Replaces the device's whole member list and waits for the controller to load it. The
    // administrator's record U1000 is put in front every time, so a test that seeds two members
    // has three records on the device and two in the controller. This costs one list request,
    // which is why tests count their requests only after it.
    void seed(const Json& list)
    {
        Json all = Json::array({Json {{"name", "U1000"}, {"is_admin", true}, {"user_name", "tester"}}});
        for (const Json& one : list) {
            all.push_back(one);
        }
        members->setMembers(all);
        await(controller->loadData());
    }

    // Looks the member up afresh in the controller's present list. An unknown name gives a record
    // built from an empty object, so a member that is missing shows up as a failed expectation.
    SdkUserMemberInfo shown(const QString& name) const
    {
        for (const SdkUserMemberInfo& member : controller->members()) {
            if (member.name() == name) {
                return member;
            }
        }
        return SdkUserMemberInfo(Json::object());
    }

    static QString digest(const char* password) { return Md5Extension::generateMD5(QString::fromUtf8(password)); }
    static std::string adminDigest() { return digest(MemberEndpoints::demoAdminPassword).toStdString(); }
    static QString adminPassword() { return QString::fromUtf8(MemberEndpoints::demoAdminPassword); }
    // Goes through the client's own mapping from device code to message, so the expectations need
    // not repeat the wording.
    static QString errorText(const char* code) { return ErrorExtension::getErrorCode(nasErrorFrom(QString::fromUtf8(code))); }

    // Sets both sides: the client's stored user decides whether a password is asked for, and the
    // device's flag decides whether it accepts a request without a digest. With only one of them
    // set the two would disagree.
    void signInWithCode()
    {
        ASSERT_TRUE(await(database().userDao().setCaptchaLogin(true)).ok());
        members->setCodeSignIn(true);
    }

    // Eight hours east of UTC, given in seconds (28800). Midnight here falls at 16:00 UTC, so a
    // rule that counted in UTC would give another answer.
    QTimeZone zone {8 * 3600};
    std::optional<MemberEndpoints> members;
    std::unique_ptr<UserControlController> controller;
};

// The first list holds administrators only and must come out empty. The seeded one has U1000 in
// front of two members, so a size of 2 with U1001 first shows that just the administrator was left
// out.
TEST_F(UserControlControllerTest, AdministratorsNeverShowAndAnEmptyListIsEmpty)
{
    members->setMembers(Json::array({Json {{"name", "U1000"}, {"is_admin", true}}, Json {{"name", "U1009"}, {"is_admin", true}}}));
    await(controller->loadData());
    EXPECT_TRUE(controller->members().isEmpty());
    seed(Json::array({Json {{"name", "U1001"}, {"user_name", "family1"}}, Json {{"name", "U1002"}}}));
    ASSERT_EQ(controller->members().size(), 2);
    EXPECT_EQ(controller->members().front().name(), QStringLiteral("U1001"));
    members->setMembers(Json::array());
    await(controller->loadData());
    EXPECT_TRUE(controller->members().isEmpty());
}

TEST_F(UserControlControllerTest, AFailedListKeepsTheOneShown)
{
    seed(Json::array({Json {{"name", "U1001"}}}));
    // Must follow seed(): the fault is spent on one request, and set earlier it would hit the
    // seed's own load.
    device.misbehave(PathPattern::exact("/orvanas/user/getUserList"), Misbehaviour::statusAnswer(500, "no").times(1));
    await(controller->loadData());
    EXPECT_EQ(controller->members().size(), 1);
}

struct BodyCase {
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores, and it must be unique among the cases.
    const char* name;
    Json member;
    // Disable and enable both end in changeStatus(), which takes no direction. The member's status
    // in the case decides it (5 is disabled, 10 is enabled), and the enumerator only picks the
    // path where the request is expected.
    enum class Action { remark, disable, enable, remove } action;
    bool codeSignIn;
    Json expected; // "@digest" stands for the administrator's digest
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BodyCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BodyCase& c, std::ostream* out)
{
    *out << c.name;
}

class MemberBodyTest : public UserControlControllerTest, public ::testing::WithParamInterface<BodyCase> { };

TEST_P(MemberBodyTest, SendsWhatTheDeviceWants)
{
    const BodyCase& c = GetParam();
    if (c.codeSignIn) {
        signInWithCode();
    }
    seed(Json::array({c.member}));
    const SdkUserMemberInfo member = shown(QString::fromStdString(c.member["name"].get<std::string>()));
    const bool asked = await(controller->needsPassword());
    EXPECT_EQ(asked, !c.codeSignIn);
    // An empty password goes together with asked being false, which tells the controller to send
    // no digest. With asked true the same empty password would be refused before anything is sent.
    const QString password = asked ? adminPassword() : QString();
    std::string path;
    MemberOutcome outcome;
    switch (c.action) {
    case BodyCase::Action::remark:
        path = "/orvanas/user/modifyUserMemo";
        outcome = await(controller->modifyRemark(member, QStringLiteral("Granny")));
        break;
    case BodyCase::Action::disable:
    case BodyCase::Action::enable:
        path = c.action == BodyCase::Action::disable ? "/orvanas/user/forbidUser" : "/orvanas/user/deForbidUser";
        outcome = await(controller->changeStatus(member, password, asked));
        break;
    case BodyCase::Action::remove:
        path = "/orvanas/user/removeUser";
        outcome = await(controller->removeMember(member, password, asked));
        break;
    }
    EXPECT_EQ(outcome.result, Result::done) << outcome.message.toStdString();
    Json expected = c.expected;
    // Only cases that list the key get the digest filled in. The others leave it out, and since
    // whole bodies are compared, they fail if the client sends one anyway.
    if (expected.contains("pwd_md5")) {
        expected["pwd_md5"] = adminDigest();
    }
    // Compared as optionals, so a request that was never sent also fails here.
    EXPECT_EQ(lastBody(path), std::optional<Json>(expected));
}

// The cases fix which identifiers each request carries. A remark goes by phone number and falls
// back to the name when there is none; disabling and removing send the name alone even if a phone
// is known; enabling sends both.
INSTANTIATE_TEST_SUITE_P(Members, MemberBodyTest,
    ::testing::Values(
        BodyCase {"RemarkByPhoneAlone", Json {{"name", "U1002"}, {"phone", "+8613800138001"}}, BodyCase::Action::remark, false,
            Json {{"phone_no", "+8613800138001"}, {"memo", "Granny"}}},
        BodyCase {"RemarkByNameWithoutPhone", Json {{"name", "U1004"}, {"email", "g@example.com"}}, BodyCase::Action::remark,
            false, Json {{"uname", "U1004"}, {"memo", "Granny"}}},
        BodyCase {"DisableByNameAlone", Json {{"name", "U1002"}, {"phone", "+8613800138001"}, {"status", 5}},
            BodyCase::Action::disable, false, Json {{"uname", "U1002"}, {"pwd_md5", "@digest"}}},
        BodyCase {"EnableSendsBoth", Json {{"name", "U1002"}, {"phone", "+8613800138001"}, {"status", 10},
            {"forbid_time", "2024-01-01 08:00:00"}}, BodyCase::Action::enable, false,
            Json {{"phone_no", "+8613800138001"}, {"uname", "U1002"}, {"pwd_md5", "@digest"}}},
        BodyCase {"DisableAfterCodeSignInSendsNoDigest", Json {{"name", "U1002"}, {"status", 5}}, BodyCase::Action::disable,
            true, Json {{"uname", "U1002"}}},
        BodyCase {"EnableAfterCodeSignInSendsNoDigest", Json {{"name", "U1002"}, {"phone", "+8613800138001"}, {"status", 10}},
            BodyCase::Action::enable, true, Json {{"phone_no", "+8613800138001"}, {"uname", "U1002"}}},
        BodyCase {"RemoveByNameAlone", Json {{"name", "U1005"}, {"phone", "+8613800138005"}, {"status", 0}},
            BodyCase::Action::remove, false, Json {{"uname", "U1005"}, {"pwd_md5", "@digest"}}},
        BodyCase {"RemoveWithoutPhoneOrEmail", Json {{"name", "U1006"}, {"user_name", "guestroom"}, {"status", 0}},
            BodyCase::Action::remove, true, Json {{"uname", "U1006"}}}),
    [](const ::testing::TestParamInfo<BodyCase>& param) { return std::string(param.param.name); });

TEST_F(UserControlControllerTest, DisablingConfirmsByTheMembersNameAndReloads)
{
    seed(Json::array({Json {{"name", "U1004"}, {"email", "grandma@example.com"}, {"status", 5}}}));
    // Counted after the seed's own load, so the +1 below is the reload made by changeStatus().
    const std::size_t lists = requestsTo("/orvanas/user/getUserList").size();
    const MemberOutcome outcome = await(controller->changeStatus(shown(QStringLiteral("U1004")), adminPassword(), true));
    ASSERT_EQ(outcome.result, Result::done);
    EXPECT_EQ(outcome.status, MemberRules::statusDisabled);
    EXPECT_EQ(outcome.dialogTitle, nas_file_manager::t().mine().accountDisabledSuccess());
    // The member has an email and no phone, so the address fills the placeholder that is called
    // phone.
    EXPECT_EQ(outcome.dialogText, nas_file_manager::t().mine().accountDisabledCannotBeUsed({.phone = QStringLiteral("grandma@example.com")}));
    EXPECT_EQ(requestsTo("/orvanas/user/getUserList").size(), lists + 1);
    EXPECT_EQ(shown(QStringLiteral("U1004")).status(), MemberRules::statusDisabled);
}

TEST_F(UserControlControllerTest, AWrongOrMissingPasswordIsRefused)
{
    seed(Json::array({Json {{"name", "U1002"}, {"status", 5}}}));
    const MemberOutcome empty = await(controller->changeStatus(shown(QStringLiteral("U1002")), QString(), true));
    EXPECT_EQ(empty.result, Result::refusedInput);
    EXPECT_EQ(empty.message, nas_file_manager::t().mine().enterAminePassword());
    EXPECT_TRUE(requestsTo("/orvanas/user/forbidUser").empty());
    // A password that is present but wrong passes the client's check and reaches the device, so
    // the result is failed with the device's message, not refusedInput.
    const MemberOutcome wrong = await(controller->changeStatus(shown(QStringLiteral("U1002")), QStringLiteral("guess1"), true));
    EXPECT_EQ(wrong.result, Result::failed);
    EXPECT_EQ(wrong.message, errorText(MemberEndpoints::invalidPwd));
    EXPECT_EQ(shown(QStringLiteral("U1002")).status(), MemberRules::statusNormal);
    // Without a code sign-in the device wants the digest, whatever the client thinks.
    const MemberOutcome unasked = await(controller->changeStatus(shown(QStringLiteral("U1002")), QString(), false));
    EXPECT_EQ(unasked.message, errorText(MemberEndpoints::invalidPwd));
}

// Covers inactive (0), a value without a meaning to the client (7) and no status at all. The
// password is right in each case, so the refusal can come only from the status.
TEST_F(UserControlControllerTest, InactiveAndUnknownStatusesSendNothing)
{
    seed(Json::array({Json {{"name", "U1002"}, {"status", 0}}, Json {{"name", "U1003"}, {"status", 7}}, Json {{"name", "U1007"}}}));
    for (const QString& name : {QStringLiteral("U1002"), QStringLiteral("U1003"), QStringLiteral("U1007")}) {
        EXPECT_EQ(await(controller->changeStatus(shown(name), adminPassword(), true)).result, Result::refusedInput);
    }
    EXPECT_TRUE(requestsTo("/orvanas/user/forbidUser").empty());
    EXPECT_TRUE(requestsTo("/orvanas/user/deForbidUser").empty());
}

TEST_F(UserControlControllerTest, ARemarkChangesTheRecordInPlace)
{
    seed(Json::array({Json {{"name", "U1004"}, {"email", "g@example.com"}}}));
    QSignalSpy changed(controller.get(), &UserControlController::memberChanged);
    const std::size_t lists = requestsTo("/orvanas/user/getUserList").size();
    const MemberOutcome tooShort = await(controller->modifyRemark(shown(QStringLiteral("U1004")), QStringLiteral("G")));
    EXPECT_EQ(tooShort.message, nas_file_manager::t().login().remarkMustLength());
    EXPECT_TRUE(requestsTo("/orvanas/user/modifyUserMemo").empty());
    // Twenty-five copies of one character that takes three bytes in UTF-8, 75 bytes in all. The
    // same text has to come back from the controller, the repository and the device's record.
    const QString remark = QString(25, QChar(0x5BB6));
    const MemberOutcome outcome = await(controller->modifyRemark(shown(QStringLiteral("U1004")), remark));
    ASSERT_EQ(outcome.result, Result::done);
    EXPECT_EQ(outcome.message, nas_file_manager::t().login().remarkModificationSuccessful());
    EXPECT_EQ(shown(QStringLiteral("U1004")).memoName(), remark);
    EXPECT_EQ(repository->subUserList().front().memoName(), remark) << "the holder's record is the same one";
    // One signal for two calls: the remark that was too short must not announce a change.
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(requestsTo("/orvanas/user/getUserList").size(), lists) << "no reload";
    EXPECT_EQ(members->member("U1004")["memo_name"], remark.toStdString());
}

// An inactive member (status 0) can be removed at once, while a normal one (status 5) is turned
// down by the device and its row stays.
TEST_F(UserControlControllerTest, RemovalTakesTheRowOutWithoutAReload)
{
    seed(Json::array({Json {{"name", "U1002"}, {"status", 0}}, Json {{"name", "U1003"}, {"status", 5}}}));
    QSignalSpy changed(controller.get(), &UserControlController::membersChanged);
    const std::size_t lists = requestsTo("/orvanas/user/getUserList").size();
    const MemberOutcome outcome = await(controller->removeMember(shown(QStringLiteral("U1002")), adminPassword(), true));
    ASSERT_EQ(outcome.result, Result::done);
    ASSERT_EQ(controller->members().size(), 1);
    EXPECT_EQ(controller->members().front().name(), QStringLiteral("U1003"));
    EXPECT_EQ(repository->subUserList().size(), 1);
    EXPECT_GE(changed.size(), 1);
    EXPECT_EQ(requestsTo("/orvanas/user/getUserList").size(), lists);
    const MemberOutcome normal = await(controller->removeMember(shown(QStringLiteral("U1003")), adminPassword(), true));
    EXPECT_EQ(normal.message, errorText(MemberEndpoints::removeForbid));
    EXPECT_EQ(controller->members().size(), 1);
}

TEST_F(UserControlControllerTest, ADisabledMemberGoesFromTheNextLocalMidnightOn)
{
    // 22:30 at the device; the page reads the same moment.
    clock.advance(std::chrono::hours(14) + std::chrono::minutes(30));
    seed(Json::array({Json {{"name", "U1003"}, {"status", 5}}}));
    ASSERT_TRUE(await(controller->changeStatus(shown(QStringLiteral("U1003")), adminPassword(), true)).isDone());
    const SdkUserMemberInfo disabled = shown(QStringLiteral("U1003"));
    const QDateTime here = clock.now().toTimeZone(zone);
    EXPECT_FALSE(MemberRules::checkIfPastMidnight(disabled.forbidTime(), here));
    // From 22:30 to midnight is 90 minutes, which counts as 1 hour: the started hour is dropped,
    // not rounded up.
    EXPECT_EQ(MemberRules::calculateRemainingHours(disabled.forbidTime(), here), 1);
    const MemberOutcome early = await(controller->removeMember(disabled, adminPassword(), true));
    EXPECT_EQ(early.message, errorText(MemberEndpoints::removeNotYet));
    // 00:01 of the next day at the device.
    clock.advance(std::chrono::minutes(91));
    EXPECT_TRUE(MemberRules::checkIfPastMidnight(disabled.forbidTime(), clock.now().toTimeZone(zone)));
    // The same record as before is used, with its old disabling time. Only the clock has moved, by
    // 91 minutes past 22:30.
    EXPECT_TRUE(await(controller->removeMember(disabled, adminPassword(), true)).isDone());
    EXPECT_TRUE(controller->members().isEmpty());
}

TEST_F(UserControlControllerTest, NobodyButTheAdministratorSendsAnything)
{
    seed(Json::array({Json {{"name", "U1002"}, {"status", 5}}}));
    const SdkUserMemberInfo member = shown(QStringLiteral("U1002"));
    // Written with this-> because the local variable member hides the fixture's method of that
    // name.
    signInAsDeviceUser(this->member());
    // The repository learns of the new user with a delay. Without the wait the calls below could
    // still run as the administrator.
    ASSERT_TRUE(waitUntil([this] { return !repository->isAdminUser(); }));
    EXPECT_FALSE(controller->isAdmin());
    EXPECT_EQ(await(controller->changeStatus(member, adminPassword(), true)).result, Result::refusedInput);
    EXPECT_EQ(await(controller->removeMember(member, adminPassword(), true)).result, Result::refusedInput);
    EXPECT_EQ(await(controller->modifyRemark(member, QStringLiteral("Granny"))).result, Result::refusedInput);
    EXPECT_TRUE(requestsTo("/orvanas/user/forbidUser").empty());
    EXPECT_TRUE(requestsTo("/orvanas/user/removeUser").empty());
    EXPECT_TRUE(requestsTo("/orvanas/user/modifyUserMemo").empty());
}

TEST_F(UserControlControllerTest, ASecondRequestWhileTheFirstRunsSendsNothing)
{
    seed(Json::array({Json {{"name", "U1002"}, {"status", 5}}}));
    device.misbehave(PathPattern::exact("/orvanas/user/forbidUser"), Misbehaviour::answerAfter(std::chrono::milliseconds(200)).times(1));
    // Kept without awaiting it, so that it is still in progress when the second call comes. The
    // delayed answer holds it open for 200 ms.
    auto first = controller->changeStatus(shown(QStringLiteral("U1002")), adminPassword(), true);
    EXPECT_EQ(await(controller->changeStatus(shown(QStringLiteral("U1002")), adminPassword(), true)).result, Result::busy);
    EXPECT_TRUE(await(std::move(first)).isDone());
    // Counted after the first call has finished, so a second request sent late would be seen too.
    EXPECT_EQ(requestsTo("/orvanas/user/forbidUser").size(), 1U);
}

} // namespace
