// The SMB controller of both pages against the fake device's sharing services.
#include "tests/app/app_fixture.h"

#include "tests/support/fake_device/device_state_endpoints.h"
#include "tests/support/fake_device/sharing_endpoints.h"

#include "app/pages/setting/share/samba_sdk.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/error/kit_error_extension.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

using namespace app_test;
using Json = nlohmann::ordered_json;

// Runs SambaSdk in its two variants, route and tab, against a fake sharing service and checks the
// flags, addresses and toast that each operation leaves behind. The larger part is a table:
// sambaCases() lists the rows, and one test body signs in, switches the service on, makes a first
// read, replaces one answer of the device and then runs the operation. The tests after it cover
// what the table leaves out, such as the form of the addresses, the start with a password and the
// exact text of passwords. The device keeps its own signed-in user, which the fixture holds in
// step with the app's.
enum class Role { administrator, member };
// add and addSetPwd send the same request; they differ only in the flag given to
// addSambaAccount().
enum class Operation { status, start, stop, add, addSetPwd, update, remove };
// How the device answers the operation: as its state says, refused, with a success that says
// "MSG_SERVICE_CLOSED", or with a success holding an empty list.
enum class Answer { real, refused, closedSuccess, emptyList };

// The expected toast is a function and not a text, because the rows are built when the tests are
// registered, before a fixture has set up the app. It is called with the row's variant at the
// moment of checking.
struct Expected {
    bool isStart = false;
    bool isAccountStart = false;
    // "share": the device's addresses; "lan": built from the LAN address; else the text itself.
    std::string addresses;
    std::function<QString(SambaVariant)> toast;
    bool remind = false;
};

struct SambaCase {
    std::string name;
    SambaVariant variant;
    Role role;
    bool accountBefore;
    Operation operation;
    Answer answer;
    Expected expected;
};

// GoogleTest finds this function by its name and argument type and uses it in failure messages;
// without it a row would be printed as raw bytes.
void PrintTo(const SambaCase& c, std::ostream* out)
{
    *out << c.name;
}

const char* pathOf(Operation operation)
{
    switch (operation) {
    case Operation::status:
        return "/filesvr/getSambaStatus";
    case Operation::start:
        return "/filesvr/startSambaService";
    case Operation::stop:
        return "/filesvr/stopSambaService";
    case Operation::add:
    case Operation::addSetPwd:
        return "/filesvr/addSambaAccount";
    case Operation::update:
        return "/filesvr/updateSambaPassword";
    case Operation::remove:
        return "/filesvr/delSambaAccount";
    }
    // Reached only by a value outside the enum, since the switch covers all its names.
    return "";
}

// The operations that carry a password are sent as POST, the rest as GET. answer() needs the exact
// method, or its route would not match the request.
HttpMethod methodOf(Operation operation)
{
    return operation == Operation::add || operation == Operation::addSetPwd || operation == Operation::update ? HttpMethod::post
                                                                                                                : HttpMethod::get;
}

// The two variants take their error texts from different classes, so the same code may read
// differently on each page.
QString refusalText(SambaVariant variant)
{
    return variant == SambaVariant::route ? ErrorExtension::getErrorCode(QStringLiteral("MSG_INTERNAL_ERR"))
                                          : nas_core::ErrorExtension::getErrorCode(QStringLiteral("MSG_INTERNAL_ERR"));
}

// The text for an empty error code, expected when an add succeeds but its list has no record.
QString unknownText(SambaVariant variant)
{
    return variant == SambaVariant::route ? ErrorExtension::getErrorCode(QString()) : nas_core::ErrorExtension::getErrorCode(QString());
}

// Takes the variant only to fit the type of Expected::toast.
QString noToast(SambaVariant)
{
    return {};
}

// Fetched anew at each call, so the texts are those of the language in force at that time.
const auto& mine()
{
    return nas_file_manager::t().mine();
}

class SambaSdkTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The sharing service exists before a test signs in, because signIn() writes the user into
        // its state. The controller is built later, by each test.
        sharing.emplace(device);
    }

    void TearDown() override
    {
        if (sdk) {
            // Requests still running need the sharing endpoints, so the controller has to be idle
            // before either is dropped.
            EXPECT_TRUE(waitUntil([this] { return sdk->isIdle(); }));
        }
        sdk.reset();
        sharing.reset();
        AppFixture::TearDown();
    }

    // Sets the user on both sides, on the device first, so that it already knows who is asking
    // when the app signs in. U1000 stands for the administrator and U1001 for the member.
    void signIn(Role role)
    {
        SdkUserInfo user = deviceUser();
        user.uname = role == Role::administrator ? QStringLiteral("U1000") : QStringLiteral("U1001");
        sharing->state().setSignedIn(user.uname.toStdString(), role == Role::administrator);
        signInAsDeviceUser(user);
    }

    // The service on (switched by the administrator), with or without the user's account.
    void serviceOn(Role role, bool account)
    {
        const std::string uname = role == Role::administrator ? "U1000" : "U1001";
        // The service is started as the administrator whatever the row's role. The row's user is
        // put back before the account is added, because the device adds it for whoever is signed
        // in.
        sharing->state().setSignedIn("U1000", true);
        ASSERT_TRUE(sharing->state().startSamba().ok);
        sharing->state().setSignedIn(uname, role == Role::administrator);
        if (account) {
            ASSERT_TRUE(sharing->state().addSambaAccount(Json {{"pwd", "first"}}).ok);
        }
    }

    // Replaces the device's answer for one operation and leaves its state untouched. It has to be
    // called after sign-in, since the user name is read here and copied into the handler, which
    // runs later.
    void answer(Operation operation, Answer kind)
    {
        if (kind == Answer::real) {
            return;
        }
        const std::string uname = repository->uname().toStdString();
        device.addRoute(methodOf(operation), PathPattern::exact(FakeDevice::apiPath(pathOf(operation))),
            [kind, uname, operation](const DeviceRequest&) {
                DeviceAnswer answer;
                const Json record {{"service_start", true}, {"account_start", true}, {"samba_url", "\\\\10.9.8.7\\" + uname}};
                switch (kind) {
                case Answer::refused:
                    return DeviceEnvelope::failure("MSG_INTERNAL_ERR");
                case Answer::closedSuccess:
                    answer.body = DeviceEnvelope::text(DeviceEnvelope::make(true, "MSG_SERVICE_CLOSED", Json::array({record})));
                    return answer;
                case Answer::emptyList:
                    // The status answer is an object and the other answers are lists, so "empty"
                    // has a different form for each.
                    return DeviceEnvelope::success(operation == Operation::status ? Json::object() : Json::array());
                case Answer::real:
                    break;
                }
                return DeviceEnvelope::success(Json::object());
            });
    }

    // Awaits the operation to its end, so the flags and addresses can be checked as soon as it
    // returns.
    SambaOutcome run(Operation operation)
    {
        switch (operation) {
        case Operation::status:
            return await(sdk->getSambaStatus());
        case Operation::start:
            return await(sdk->startSambaService());
        case Operation::stop:
            return await(sdk->stopSambaService());
        case Operation::add:
            return await(sdk->addSambaAccount(QStringLiteral("secret-1"), false));
        case Operation::addSetPwd:
            return await(sdk->addSambaAccount(QStringLiteral("secret-1"), true));
        case Operation::update:
            return await(sdk->updateSambaPassword(QStringLiteral("secret-2")));
        case Operation::remove:
            return await(sdk->delSambaAccount());
        }
        return {};
    }

    std::vector<RecordedRequest> requestsTo(const char* path) const
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : device.requests()) {
            if (request.path == FakeDevice::apiPath(path)) {
                found.push_back(request);
            }
        }
        return found;
    }

    std::optional<SharingEndpoints> sharing;
    std::shared_ptr<SambaSdk> sdk;
};

// Joins the fixture with the table's parameter, so the other tests can use SambaSdkTest without
// one.
class SambaStateTable : public SambaSdkTest, public ::testing::WithParamInterface<SambaCase> { };

TEST_P(SambaStateTable, EachOperationLeavesTheFlagsAddressesAndToastOfItsRow)
{
    const SambaCase& c = GetParam();
    signIn(c.role);
    serviceOn(c.role, c.accountBefore);
    sdk = std::make_shared<SambaSdk>(c.variant, SambaSdk::Services {repository});
    // The page's first read: the service on, the account as set up.
    ASSERT_TRUE(await(sdk->getSambaStatus()).ok);
    // The starting state is asserted because many rows expect flags that equal it; without this
    // check such a row could pass although the setup had failed.
    ASSERT_TRUE(sdk->isStart.value());
    ASSERT_EQ(sdk->isAccountStart.value(), c.accountBefore);
    const QString uname = repository->uname();
    const QString shareUrl = QStringLiteral("\\\\127.0.0.1\\") + uname;

    // Replaced only after the first read, as a refused status would otherwise spoil the starting
    // state of its own rows.
    answer(c.operation, c.answer);
    const SambaOutcome outcome = run(c.operation);

    EXPECT_EQ(sdk->isStart.value(), c.expected.isStart);
    EXPECT_EQ(sdk->isAccountStart.value(), c.expected.isAccountStart);
    QString windows;
    QString mac;
    // "share" stands for the device's real address and "moved" for the one in the made-up record.
    // "Empty" is looked up as translated text, and other values, such as "--", are compared as
    // they are.
    if (c.expected.addresses == "share") {
        windows = shareUrl;
        mac = QStringLiteral("smb://127.0.0.1/") + uname;
    } else if (c.expected.addresses == "moved") {
        windows = QStringLiteral("\\\\10.9.8.7\\") + uname;
        mac = QStringLiteral("smb://10.9.8.7/") + uname;
    } else {
        windows = mac = QString::fromStdString(c.expected.addresses);
        if (c.expected.addresses == "Empty") {
            windows = mac = mine().empty();
        }
    }
    EXPECT_EQ(sdk->windowsSambaUrl.value(), windows);
    EXPECT_EQ(sdk->macSambaUrl.value(), mac);
    EXPECT_EQ(outcome.toast, c.expected.toast(c.variant));
    EXPECT_EQ(outcome.remindSetPassword, c.expected.remind);
}

// Builds each row once per variant; the prefix Tab or Route keeps the names unique. The braces at
// the end of a row give, in order, service on, account on, addresses, toast and reminder, the last
// one false when left out.
std::vector<SambaCase> sambaCases()
{
    const auto admin = Role::administrator;
    const auto member = Role::member;
    std::vector<SambaCase> cases;
    for (const SambaVariant v : {SambaVariant::route, SambaVariant::tab}) {
        const bool tab = v == SambaVariant::tab;
        const std::string n = tab ? "Tab" : "Route";
        const std::string off = tab ? "--" : "Empty";
        // A refused status turns off the service flag alone; the account flag and the addresses
        // stay as the first read left them.
        cases.push_back({n + "StatusRefusedTurnsTheServiceOff", v, admin, true, Operation::status, Answer::refused,
            {false, true, "share", noToast}});
        cases.push_back({n + "StatusOfAnEmptyRecordReadsOff", v, member, false, Operation::status, Answer::emptyList,
            {false, false, off, noToast}});
        // Only the route variant reminds a user without an account to set a password.
        cases.push_back({n + "StatusOfAMemberWithoutAccount", v, member, false, Operation::status, Answer::real,
            {true, false, "share", noToast, !tab}});
        cases.push_back({n + "StartRefused", v, admin, true, Operation::start, Answer::refused, {false, false, "share", refusalText}});
        // On success the tab variant shows no toast here and the route variant does, together with
        // the reminder, even though the account already exists.
        cases.push_back({n + "Start", v, admin, true, Operation::start, Answer::real,
            {true, true, "share", [tab](SambaVariant) { return tab ? QString() : mine().sambaServiceStartSuccess(); }, !tab}});
        cases.push_back({n + "Stop", v, admin, true, Operation::stop, Answer::real,
            {false, false, off, [](SambaVariant) { return mine().sambaServicesStoppedSuccess(); }}});
        cases.push_back({n + "StopRefused", v, admin, true, Operation::stop, Answer::refused, {true, true, "share", refusalText}});
        cases.push_back({n + "MemberAdds", v, member, false, Operation::addSetPwd, Answer::real,
            {true, true, "share", [](SambaVariant) { return mine().passwordSetSuccess(); }}});
        // A refused add turns the service flag off for a member, while the next row keeps it on
        // for the administrator. Both start from the same state, so only the role decides.
        cases.push_back({n + "MemberAddRefused", v, member, false, Operation::add, Answer::refused, {false, false, "share", refusalText}});
        cases.push_back({n + "AdministratorAddRefusedKeepsTheService", v, admin, false, Operation::add, Answer::refused,
            {true, false, "share", refusalText}});
        cases.push_back({n + "MemberAddWithAnEmptyList", v, member, false, Operation::add, Answer::emptyList,
            {false, false, "share", unknownText}});
        // The answer is a success that also says the service is closed. The tab variant goes by
        // the message, keeps its old addresses and says that only an administrator can help; the
        // route variant goes by the success and takes over the record, so its addresses move to
        // 10.9.8.7.
        cases.push_back({n + "AddRefusedWithServiceClosed", v, member, false, Operation::add, Answer::closedSuccess,
            tab ? Expected {true, false, "share", [](SambaVariant) { return mine().serviceAdminOnly(); }}
                : Expected {true, true, "moved", [](SambaVariant) { return mine().passwordSetSuccess(); }}});
        cases.push_back({n + "Update", v, member, true, Operation::update, Answer::real,
            {true, true, "share", [](SambaVariant) { return mine().passwordChangedSuccess(); }}});
        // A refused password change clears the account flag but leaves the service on, the reverse
        // of a refused status.
        cases.push_back({n + "UpdateRefused", v, member, true, Operation::update, Answer::refused, {true, false, "share", refusalText}});
        cases.push_back({n + "UpdateWithServiceClosed", v, member, true, Operation::update, Answer::closedSuccess,
            tab ? Expected {true, true, "share", [](SambaVariant) { return mine().sambaServiceCloseUpdatePwdFailed(); }}
                : Expected {true, true, "moved", [](SambaVariant) { return mine().passwordChangedSuccess(); }}});
        // The condition amounts to "tab": deleting the account turns the service flag off on the
        // route variant and leaves it on in the tab variant. Both lose the account and the
        // addresses.
        cases.push_back({n + "Delete", v, member, true, Operation::remove, Answer::real,
            {!tab ? false : true, false, off, [](SambaVariant) { return mine().sambaAccountDeleted(); }}});
        cases.push_back({n + "DeleteRefused", v, member, true, Operation::remove, Answer::refused, {true, true, "share", refusalText}});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Samba, SambaStateTable, ::testing::ValuesIn(sambaCases()),
    [](const ::testing::TestParamInfo<SambaCase>& param) { return param.param.name; });

TEST(SambaAddresses, TheMacAddressReplacesBackslashPairsThenSingles)
{
    EXPECT_EQ(SambaSdk::macUrlOf(QStringLiteral("\\\\10.0.0.2\\U1001")), QStringLiteral("smb://10.0.0.2/U1001"));
    EXPECT_EQ(SambaSdk::macUrlOf(QStringLiteral("host/share")), QStringLiteral("smb:host/share"));
    EXPECT_EQ(SambaSdk::macUrlOf(QStringLiteral("\\\\\\host")), QStringLiteral("smb:///host"));
    EXPECT_EQ(SambaSdk::macUrlOf(QString()), QStringLiteral("smb:"));
    EXPECT_TRUE(SambaSdk::isShowable(QStringLiteral("\\\\10.0.0.2\\U1001")));
    EXPECT_FALSE(SambaSdk::isShowable(QStringLiteral("--")));
    EXPECT_FALSE(SambaSdk::isShowable(QString()));
    EXPECT_FALSE(SambaSdk::isShowable(QStringLiteral("\\\\10.0.0.2\\U1\n001")));
    EXPECT_FALSE(SambaSdk::isShowable(QStringLiteral("\\\\10.0.0.2\\\u202eU1001")));
}

// The service is not started here, so the addresses come from the LAN address and the user name
// alone.
TEST_F(SambaSdkTest, CreationBuildsTheAddressesFromTheLanAddress)
{
    DeviceStateEndpoints ports(device);
    signIn(Role::member);
    sdk = std::make_shared<SambaSdk>(SambaVariant::tab, SambaSdk::Services {repository});
    await(sdk->onInit());
    EXPECT_EQ(sdk->ipAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(sdk->windowsSambaUrl.value(), QStringLiteral("\\\\127.0.0.1\\U1001"));
    EXPECT_EQ(sdk->macSambaUrl.value(), QStringLiteral("smb://127.0.0.1/U1001"));
}

// startWithPassword() works in two steps, and a refused start must end it before the password
// leaves the app. The toast is the one of the refused start.
TEST_F(SambaSdkTest, NoPasswordIsSentAfterAFailedStart)
{
    signIn(Role::administrator);
    sdk = std::make_shared<SambaSdk>(SambaVariant::tab, SambaSdk::Services {repository});
    answer(Operation::start, Answer::refused);
    const SambaOutcome outcome = await(sdk->startWithPassword(QStringLiteral("never-sent")));
    EXPECT_EQ(outcome.toast, refusalText(SambaVariant::tab));
    EXPECT_TRUE(requestsTo("/filesvr/addSambaAccount").empty());
    EXPECT_FALSE(sdk->isStart.value());
}

TEST_F(SambaSdkTest, TheAdministratorsStartSendsThePasswordAfterTheStart)
{
    signIn(Role::administrator);
    sdk = std::make_shared<SambaSdk>(SambaVariant::tab, SambaSdk::Services {repository});
    const SambaOutcome outcome = await(sdk->startWithPassword(QStringLiteral("open sesame")));
    EXPECT_TRUE(outcome.ok);
    // The user sees the toast of the start, not the one for a password that was set.
    EXPECT_EQ(outcome.toast, mine().sambaServiceStartSuccess());
    EXPECT_TRUE(sdk->isStart.value());
    EXPECT_TRUE(sdk->isAccountStart.value());
    EXPECT_EQ(sharing->state().sambaPassword("U1000"), std::optional<std::string>("open sesame"));
}

TEST_F(SambaSdkTest, PasswordsGoAsTypedAndNeverIntoTheLog)
{
    signIn(Role::member);
    serviceOn(Role::member, false);
    sdk = std::make_shared<SambaSdk>(SambaVariant::tab, SambaSdk::Services {repository});
    // The three passwords would each reveal a different change on the way: trimmed or merged
    // blanks, damaged characters beyond ASCII, one of them a surrogate pair in UTF-16, and a cut
    // in a text of 1003 characters.
    const QString blanks = QStringLiteral("  two  blanks  ");
    const QString emoji = QStringLiteral("pässwörd-\U0001F600-鍵");
    const QString longOne = QString(1000, QLatin1Char('x')) + QStringLiteral("END");
    ASSERT_TRUE(await(sdk->addSambaAccount(blanks, true)).ok);
    EXPECT_EQ(sharing->state().sambaPassword("U1001"), std::optional<std::string>(blanks.toStdString()));
    ASSERT_TRUE(await(sdk->updateSambaPassword(emoji)).ok);
    EXPECT_EQ(sharing->state().sambaPassword("U1001"), std::optional<std::string>(emoji.toStdString()));
    ASSERT_TRUE(await(sdk->updateSambaPassword(longOne)).ok);
    EXPECT_EQ(sharing->state().sambaPassword("U1001"), std::optional<std::string>(longOne.toStdString()));
    // An empty password is not sent at all.
    const auto before = requestsTo("/filesvr/updateSambaPassword").size();
    EXPECT_FALSE(await(sdk->updateSambaPassword(QString())).ok);
    EXPECT_EQ(requestsTo("/filesvr/updateSambaPassword").size(), before);

    QDirIterator logs(temporary.filePath(QStringLiteral("logs")), QDir::Files, QDirIterator::Subdirectories);
    int read = 0;
    while (logs.hasNext()) {
        QFile file(logs.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Searched without the outer blanks, so a trimmed copy in the log is found too; the long
        // password below is likewise searched by its tail.
        EXPECT_FALSE(text.contains("two  blanks")) << file.fileName().toStdString();
        EXPECT_FALSE(text.contains(emoji.toUtf8())) << file.fileName().toStdString();
        EXPECT_FALSE(text.contains("xxxxxxxxxxEND")) << file.fileName().toStdString();
        ++read;
    }
    // Without a log file the loop would check nothing and still pass, so at least one must have
    // been read.
    EXPECT_GT(read, 0);
}

} // namespace
