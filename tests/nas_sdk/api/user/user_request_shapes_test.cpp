// What each account call sends: method, server, path, query and the body text, key order and
// JSON types included.
#include "tests/nas_sdk/api/user/user_api_test_support.h"
#include "tests/support/request_shape.h"

#include "nas_sdk/api/user/nas_tools.h"
#include "nas_sdk/api/user/nas_user.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace user_api_test;

// A static table lists the account calls, each with the one fake server that must receive it and
// the request expected there. The test hands the row's lambda the servers' addresses, checks that
// the other two servers received nothing, and then compares the single recorded request with the
// row. Addresses and body marks exist because the servers' hosts are known only once the fixture
// runs, long after the table is built.
enum class Server { device, portal, cloud };

// The fake servers' addresses that some calls are given.
struct Addresses {
    // Login takes a local server in this form, without a path.
    QString deviceHostAndPort;
    // The getInfo call takes a full API address instead.
    QString portalApiUrl;
};

// Rows are filled by position, so the order of the members matters. The content type comes last
// and has a default, which lets a row stop at its body.
struct ShapeCase {
    const char* name;
    // The call is stored and not made, since it needs the worker and the servers of a running
    // test.
    std::function<void(const Addresses&)> call;
    Server server;
    std::string method;
    std::string path;
    RecordedRequest::Pairs query;
    std::string body; // as sent; "" for none
    // The photo row overrides this. Its body is nine raw bytes, among them 0x89 and 0xFF, which
    // are not valid UTF-8 text.
    std::string contentType = "application/json"; // of the body
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShapeCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const ShapeCase& shape, std::ostream* out)
{
    *out << shape.name;
}

// Body texts name the terminal id and the portal host through these marks.
const std::string terminalMark = "<terminal>";
// A mark is needed because the portal's host and port differ from run to run or are at least
// unknown to the static table.
const std::string portalMark = "<portal>";

// Takes the text by value and edits that copy. A text without marks, such as an empty body or the
// photo bytes, comes back unchanged.
std::string expanded(std::string text, const std::string& portalHost)
{
    for (const auto& [mark, value] : {std::pair {terminalMark, terminalId.toStdString()}, std::pair {portalMark, portalHost}}) {
        // The search starts again from the beginning after each replacement, so a value must not
        // contain its own mark or the loop would not end. Neither the terminal id nor a host does.
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

// The length comes from the literal itself, and the bytes are decoded as UTF-8. An argument
// written as {} in the table is a null QString instead.
QString operator""_q(const char* text, std::size_t size)
{
    return QString::fromUtf8(text, static_cast<qsizetype>(size));
}

// Awaits the task to its end, so the request has been recorded by the time the row's lambda
// returns.
template <class Task>
void run(Task task)
{
    (void)await(std::move(task));
}

// Empty arguments leave their key out of the body, except that the sub-account row still sends an
// empty pwd_md5. Removing or forbidding a user by uname drops the phone number, while lifting the
// ban sends both. The "nas" query appears only when a serial was given. The isHomeNas value is the
// clock's 1704067200 seconds times 1,000,000.
const std::vector<ShapeCase> shapeCases {
    {"LoginByPhoneWithPassword",
        [](const Addresses&) { run(NasUser::login("13800138000"_q, "dd1"_q, {.nasSn = "SN1"_q})); },
        Server::portal, "POST", "/orvanas/user/login", {{"nas", "SN1"}},
        R"({"type":"PC","name":"13800138000","term_uniq_id":"<terminal>","pwd_md5":"dd1"})"},
    {"LoginByEmailWithPassword",
        [](const Addresses&) { run(NasUser::login("a@b.example"_q, "dd1"_q, {.nasSn = "SN1"_q})); },
        Server::portal, "POST", "/orvanas/user/login", {{"nas", "SN1"}},
        R"({"type":"PC","name":"a@b.example","term_uniq_id":"<terminal>","pwd_md5":"dd1"})"},
    {"LoginWithPortalCodeDropsPasswordAndCaptcha",
        [](const Addresses&) {
            // The svrmode code takes precedence: neither "dd1" nor "4321" reaches the body. The
            // given domain is also ignored, and the portal's own host is sent in its place.
            run(NasUser::login("13800138000"_q, "dd1"_q,
                {.captcha = "4321"_q, .nasSn = "SN1"_q, .svrmode_captcha = "8765"_q,
                    .svrmode_domain = "elsewhere.example"_q}));
        },
        Server::portal, "POST", "/orvanas/user/login", {{"nas", "SN1"}},
        R"({"type":"PC","name":"13800138000","term_uniq_id":"<terminal>","svrmode_captcha":"8765","svrmode_domain":"<portal>"})"},
    {"LoginWithPortalCodeByEmail",
        [](const Addresses&) { run(NasUser::login("a@b.example"_q, {}, {.svrmode_captcha = "8765"_q})); },
        Server::portal, "POST", "/orvanas/user/login", {},
        R"({"type":"PC","name":"a@b.example","term_uniq_id":"<terminal>","svrmode_captcha":"8765","svrmode_domain":"<portal>"})"},
    {"LoginNewDeviceVerification",
        [](const Addresses&) { run(NasUser::login("13800138000"_q, "dd1"_q, {.captcha = "4321"_q})); },
        Server::portal, "POST", "/orvanas/user/login", {},
        R"({"type":"PC","name":"13800138000","term_uniq_id":"<terminal>","captcha":"4321","pwd_md5":"dd1"})"},
    {"LoginByUserName",
        [](const Addresses&) { run(NasUser::login("bob"_q, "s1"_q, {.accountType = "userName"_q})); },
        Server::portal, "POST", "/orvanas/user/login", {},
        R"({"type":"PC","name":"bob","term_uniq_id":"<terminal>","pwd_md5":"s1","account_type":"userName"})"},
    {"LoginOnTheLocalNetwork",
        [](const Addresses& at) { run(NasUser::login("bob"_q, "dd1"_q, {.server = at.deviceHostAndPort})); },
        Server::device, "POST", "/orvanas/user/login", {},
        R"({"type":"PC","name":"bob","term_uniq_id":"<terminal>","pwd_md5":"dd1"})"},
    {"LoginByQrConfirmationHasNoNameNorPassword",
        [](const Addresses&) {
            // The session stands in for the credentials and is sent as mobile_session. The
            // terminal id is still included.
            run(NasUser::login({}, {}, {.accountType = "phone"_q, .nasSn = "SN2"_q, .session = "ms-77"_q}));
        },
        Server::portal, "POST", "/orvanas/user/login", {{"nas", "SN2"}},
        R"({"type":"PC","term_uniq_id":"<terminal>","mobile_session":"ms-77","account_type":"phone"})"},
    {"GetCaptchaWithSerial",
        [](const Addresses&) { run(NasUser::getCaptcha({}, "zh"_q, "SN1"_q, "13800138000"_q)); },
        Server::portal, "POST", "/orvanas/user/getCaptcha", {{"nas", "SN1"}},
        R"({"phone_no":"13800138000","language":"zh","company_name":"kqz"})"},
    {"ResetPwd",
        [](const Addresses&) {
            // Although a serial is given, this goes to the device and not to the portal, unlike
            // the login rows with a serial. The empty first argument adds no key.
            run(NasUser::resetPwd({}, "a@b.example"_q, "4321"_q, "dd2"_q, "SN1"_q,
                {.userName = "bob"_q}));
        },
        Server::device, "POST", "/orvanas/user/resetPwd", {{"nas", "SN1"}},
        R"({"email":"a@b.example","captcha":"4321","new_pwd_md5":"dd2","user_name":"bob"})"},
    {"Logout", [](const Addresses&) { run(NasUser::logout()); }, Server::device, "GET", "/orvanas/user/logout", {}, ""},
    {"GetLoginBarcodeInfo", [](const Addresses&) { run(NasUser::getLoginBarcodeInfo()); }, Server::device, "GET",
        "/orvanas/user/getLoginBarcodeInfo", {}, ""},
    {"GetInfo", [](const Addresses&) { run(NasUser::getInfo()); }, Server::device, "GET", "/orvanas/user/getInfo", {}, ""},
    {"GetInfoAtAGivenServer", [](const Addresses& at) { run(NasUser::getInfo(at.portalApiUrl)); }, Server::portal, "GET",
        "/orvanas/user/getInfo", {}, ""},
    {"IsHomeNasInMicroseconds", [](const Addresses&) { run(NasUser::isHomeNas()); }, Server::device, "GET",
        "/orvanas/user/isHomeNas", {{"t", "1704067200000000"}}, ""},
    {"GetUserList", [](const Addresses&) { run(NasUser::getUserList()); }, Server::device, "GET", "/orvanas/user/getUserList", {}, ""},
    {"AddUser",
        [](const Addresses&) {
            // The body's order is fixed by the call and not by the arguments: the user name is
            // passed last but is written first.
            run(NasUser::addUser("s1"_q, "kid"_q,
                {.accountType = "userName"_q, .username = "bob"_q}));
        },
        Server::device, "POST", "/orvanas/user/addUser", {},
        R"({"user_name":"bob","pwd_md5":"s1","memo":"kid","account_type":"userName"})"},
    {"AccountBinding",
        [](const Addresses&) {
            // The options are named in their declared order, as C++ requires for designated
            // initialisers, yet the body has the e-mail before the captcha.
            run(NasUser::accountBinding("addEMail"_q, "phone"_q,
                {.captcha = "4321"_q, .email = "a@b.example"_q}));
        },
        Server::device, "POST", "/orvanas/user/accountBinding", {},
        R"({"addType":"addEMail","account_type":"phone","email":"a@b.example","captcha":"4321"})"},
    {"RemoveUserByUnameLeavesThePhoneOut",
        [](const Addresses&) { run(NasUser::removeUser("13800138000"_q, "U1001"_q, {})); },
        Server::device, "POST", "/orvanas/user/removeUser", {}, R"({"uname":"U1001"})"},
    {"RemoveUserByPhone",
        [](const Addresses&) { run(NasUser::removeUser("13800138000"_q, {}, "s1"_q)); },
        Server::device, "POST", "/orvanas/user/removeUser", {}, R"({"phone_no":"13800138000","pwd_md5":"s1"})"},
    {"ForbidUserByUnameLeavesThePhoneOut",
        [](const Addresses&) { run(NasUser::forbidUser("13800138000"_q, "U1001"_q, "s1"_q)); },
        Server::device, "POST", "/orvanas/user/forbidUser", {}, R"({"uname":"U1001","pwd_md5":"s1"})"},
    {"DeForbidUserAlwaysSendsThePhone",
        [](const Addresses&) { run(NasUser::deForbidUser("13800138000"_q, "U1001"_q, {})); },
        Server::device, "POST", "/orvanas/user/deForbidUser", {}, R"({"phone_no":"13800138000","uname":"U1001"})"},
    {"ModifyPwdWithoutOldPassword",
        [](const Addresses&) { run(NasUser::modifyPwd("13800138000"_q, {}, "s2"_q, {})); },
        Server::device, "POST", "/orvanas/user/modifyPwd", {}, R"({"phone_no":"13800138000","new_pwd_md5":"s2"})"},
    {"ModifyPwd",
        [](const Addresses&) { run(NasUser::modifyPwd({}, "a@b.example"_q, "s2"_q, "s1"_q)); },
        Server::device, "POST", "/orvanas/user/modifyPwd", {}, R"({"email":"a@b.example","old_pwd_md5":"s1","new_pwd_md5":"s2"})"},
    {"ModifySubAccountPwdSendsAnEmptyDigest",
        [](const Addresses&) { run(NasUser::modifySubAccountPwd("bob"_q, {})); },
        Server::device, "POST", "/orvanas/user/subAccountPwd", {}, R"({"user_name":"bob","pwd_md5":""})"},
    {"ModifyNickname", [](const Addresses&) { run(NasUser::modifyNickname("Bobby"_q)); }, Server::device, "POST",
        "/orvanas/user/modifyNickname", {}, R"({"nick_name":"Bobby"})"},
    {"ModifyEmail", [](const Addresses&) { run(NasUser::modifyEmail("a@b.example"_q, "4321"_q)); },
        Server::device, "POST", "/orvanas/user/modifyEMail", {}, R"({"email":"a@b.example","captcha":"4321"})"},
    {"ModifyPhoneNo", [](const Addresses&) { run(NasUser::modifyPhoneNo("13800138000"_q, "4321"_q)); },
        Server::device, "POST", "/orvanas/user/modifyPhoneNo", {}, R"({"phone_no":"13800138000","captcha":"4321"})"},
    {"ModifyUserAccount", [](const Addresses&) { run(NasUser::modifyUserAccount("bob2"_q)); }, Server::device, "POST",
        "/orvanas/user/modifyUserName", {}, R"({"user_name":"bob2"})"},
    {"ModifyUserMemo", [](const Addresses&) { run(NasUser::modifyUserMemo({}, "U1001"_q, "kid"_q)); },
        Server::device, "POST", "/orvanas/user/modifyUserMemo", {}, R"({"uname":"U1001","memo":"kid"})"},
    {"UploadPhotoSendsTheBytes", [](const Addresses&) { run(NasUser::uploadPhoto(QByteArray("\x89PNG\r\n\x1a\n\xff", 9))); },
        Server::device, "POST", "/orvanas/user/uploadPhoto", {}, std::string("\x89PNG\r\n\x1a\n\xff", 9),
        "application/octet-stream"},
    {"GetTerminalListOfMobiles", [](const Addresses&) { run(NasUser::getTerminalList()); }, Server::device, "GET",
        "/orvanas/user/getTerminalList", {{"type", "mobile"}}, ""},
    {"SwitchLoginDropsEmpties",
        [](const Addresses&) {
            // Shares the login path, but the body carries neither the type nor the terminal id of
            // the other logins. "SN2" is expected twice, as to_nas in the body and as the "nas"
            // query.
            run(NasUser::switchLogin("13800138000"_q, "SN1"_q, "SN2"_q, "sid-1"_q, {},
                "SN2"_q));
        },
        Server::portal, "POST", "/orvanas/user/login", {{"nas", "SN2"}},
        R"({"name":"13800138000","from_nas":"SN1","to_nas":"SN2","from_sid":"sid-1"})"},
    {"GetBaseDomain", [](const Addresses&) { run(NasTools::getBaseDomain()); }, Server::cloud, "POST", "/tools/getBaseConfig", {}, ""},
};

// The base fixture is already a GoogleTest test class, so only the parameter interface is added.
// Deriving from TestWithParam as well would bring in a second Test base.
class UserRequestShapes : public UserApiTest, public ::testing::WithParamInterface<ShapeCase> {
protected:
    // Turns the row's enum value into the fixture's own server object, by reference, so that its
    // recorded requests can be read.
    FakeDevice& serverOf(Server server)
    {
        switch (server) {
        case Server::device:
            return device;
        case Server::portal:
            return *portal;
        case Server::cloud:
            return *cloud;
        }
        // Reached only by a value outside the three enumerators. The switch has no default label,
        // so compilers can warn when a new enumerator is not handled.
        return device;
    }
};

TEST_P(UserRequestShapes, SendsOneRequestOfItsShape)
{
    const ShapeCase& shape = GetParam();
    // The addresses are read here because the servers exist only once SetUp has run.
    shape.call(Addresses {device.hostAndPort(), portal->apiUrl()});

    // The other servers are checked first, so a misdirected request is reported as such. Several
    // paths are answered by two servers, for example "/orvanas/user" by device and portal, so the
    // call itself would not fail.
    for (const Server other : {Server::device, Server::portal, Server::cloud}) {
        if (other != shape.server) {
            EXPECT_EQ(serverOf(other).requestCount(), 0U) << "a request went to another server";
        }
    }
    // If nothing arrived, this is an empty request, and the comparison below fails on its fields
    // instead of reading past an empty list.
    const RecordedRequest request = onlyRequest(serverOf(shape.server));
    // Only the body is expanded, since the paths and queries contain no marks.
    request_shape::expectShape(request,
        request_shape::Shape {
            shape.method, shape.path, shape.query, expanded(shape.body, portal->hostAndPort().toStdString()), shape.contentType});
}

// The row name is used unchanged as the test's suffix, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Calls, UserRequestShapes, ::testing::ValuesIn(shapeCases),
    [](const ::testing::TestParamInfo<ShapeCase>& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
