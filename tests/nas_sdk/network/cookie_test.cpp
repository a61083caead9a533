// The session cookies of a sign-in answer and their store.
#include "tests/support/network_test_support.h"

#include "nas_sdk/network/cookie_manager.h"
#include "nas_sdk/network/set_cookie.h"

namespace {

using namespace network_test;

// One list of Set-Cookie values and what each of the two readers must find in it. An empty
// optional means that no usable cookie is there, which is not the same as an empty text.
struct CookieCase {
    const char* name;
    QList<QByteArray> headers;
    std::optional<QString> sid;
    std::optional<QString> nas;
};

// The case's name where a test prints its parameter.
void PrintTo(const CookieCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class SetCookieTest : public ::testing::TestWithParam<CookieCase> {};

// Both readers get the same list, so each case also shows that one cookie is not taken for the
// other.
TEST_P(SetCookieTest, ReadersTakeTheCookieValueProper)
{
    EXPECT_EQ(SetCookie::sid(GetParam().headers), GetParam().sid);
    EXPECT_EQ(SetCookie::nas(GetParam().headers), GetParam().nas);
}

// The first usable cookie wins: of "s1" and "s2" the reader takes "s1". A cookie with an empty
// value is passed over, so "sessionid=; Max-Age=0" followed by "sessionid=fresh" gives "fresh".
// Names that only contain the wanted name, such as "xsessionid" or "serial_no", do not count.
INSTANTIATE_TEST_SUITE_P(Cases, SetCookieTest,
    ::testing::Values(
        CookieCase {"AttributesAfterTheValue", {"sessionid=abc123; Path=/; HttpOnly"}, QStringLiteral("abc123"), std::nullopt},
        CookieCase {"NoAttributes", {"sessionid=abc123"}, QStringLiteral("abc123"), std::nullopt},
        CookieCase {"BothInOrder", {"serial=SN9; Path=/", "sessionid=s1; HttpOnly", "sessionid=s2"}, QStringLiteral("s1"),
            QStringLiteral("SN9")},
        CookieCase {"ClearedCookieIsSkipped", {"sessionid=; Max-Age=0", "sessionid=fresh; Path=/"}, QStringLiteral("fresh"),
            std::nullopt},
        CookieCase {"NameMustMatchWhole", {"xsessionid=abc; Path=/", "serial_no=1"}, std::nullopt, std::nullopt},
        CookieCase {"NoHeaders", {}, std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<CookieCase>& caseInfo) { return std::string(caseInfo.param.name); });

// Qt joins repeated Set-Cookie headers with a line break, so one raw pair can hold several
// cookies. The lower-case name in the test data shows that the header is found whatever its case.
TEST(SetCookieHeaders, RepeatedHeadersJoinedByQtAreSplit)
{
    const QList<QNetworkReply::RawHeaderPair> headers {
        {"Content-Type", "application/json"},
        {"set-cookie", "sessionid=a1; Path=/\nserial=SN1; Path=/"},
    };
    EXPECT_EQ(SetCookie::headerValues(headers), (QList<QByteArray> {"sessionid=a1; Path=/", "serial=SN1; Path=/"}));
}

TEST_F(NetworkTest, SignInAnswerCarriesTheSessionCookies)
{
    NasRequest signIn = requestFor(QStringLiteral("/user/login"));
    signIn.method = "POST";
    signIn.body = Json {{"name", "tester"}, {"pwd_md5", "x"}};

    const NasAnswer answer = fetch(signIn);

    // Stops here on a refused sign-in and prints the answer, which says more than two missing
    // cookies would.
    ASSERT_EQ(answer.body["status"], true) << answer.body.dump();
    const QList<QByteArray> cookies = SetCookie::headerValues(answer.headers);
    EXPECT_EQ(SetCookie::sid(cookies), device.options().sessionId);
    EXPECT_EQ(SetCookie::nas(cookies), device.options().serial);
}

// An empty map is both what an unused store returns and what clears it, so a reader needs no
// separate case for "not set". Each write is asserted before the next read, which would otherwise
// compare stale contents.
TEST_F(NetworkTest, CookiesAreStoredAndClearedWithAnEmptyMap)
{
    EXPECT_EQ(await(CookieManager::cookies()), Json::object());
    ASSERT_TRUE(await(CookieManager::setCookies(Json {{"sid", "s"}, {"nas", "n"}})));
    EXPECT_EQ(await(CookieManager::cookies()), (Json {{"sid", "s"}, {"nas", "n"}}));
    ASSERT_TRUE(await(CookieManager::setCookies(Json::object())));
    EXPECT_EQ(await(CookieManager::cookies()), Json::object());
}

} // namespace
