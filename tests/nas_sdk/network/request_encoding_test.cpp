// Paths and query values reach the device exactly as the facade wrote them.
#include "tests/support/network_test_support.h"

#include "nas_sdk/network/request_url.h"
#include "nas_sdk/util/path_utils.h"

namespace {

using namespace network_test;

struct TextCase {
    const char* name;
    QString input;
    QString expected;
};

// The case's name where a test prints its parameter.
void PrintTo(const TextCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// GoogleTest appends this text to the suite's test names, so the names within one suite must
// differ and hold only letters and digits, with no spaces or dashes.
std::string nameOf(const ::testing::TestParamInfo<TextCase>& info)
{
    return info.param.name;
}

class RequestSafeTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(RequestSafeTest, EscapesHashThenBackslash)
{
    EXPECT_EQ(Path::requestSafe(GetParam().input), GetParam().expected);
}

// A percent sign is not escaped: "/50%#" becomes "/50%%23", where only the hash turned into %23.
// The slash, the colon and the space stay as they are too, so the result is not yet a fully
// encoded address.
INSTANTIATE_TEST_SUITE_P(Cases, RequestSafeTest,
    ::testing::Values(TextCase {"Plain", QStringLiteral("/fs/a b"), QStringLiteral("/fs/a b")},
        TextCase {"Hash", QStringLiteral("/a#b#"), QStringLiteral("/a%23b%23")},
        TextCase {"Backslash", QStringLiteral("C:\\x\\y"), QStringLiteral("C:%5Cx%5Cy")},
        TextCase {"PercentStays", QStringLiteral("/50%#"), QStringLiteral("/50%%23")}),
    nameOf);

class PlatformToPosixTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(PlatformToPosixTest, JoinsThePartsWithSlashes)
{
    EXPECT_EQ(Path::platformToPosix(GetParam().input), GetParam().expected);
}

// Empty parts are skipped but a leading slash survives once: "//home//u/" gives "/home/u", without
// the trailing slash. "/" has no parts at all and stays "/", while empty input stays empty and
// does not turn into the root.
INSTANTIATE_TEST_SUITE_P(Cases, PlatformToPosixTest,
    ::testing::Values(TextCase {"Absolute", QStringLiteral("/home/u/a.txt"), QStringLiteral("/home/u/a.txt")},
        TextCase {"EmptyPartsVanish", QStringLiteral("//home//u/"), QStringLiteral("/home/u")},
        TextCase {"Relative", QStringLiteral("a/b"), QStringLiteral("a/b")},
        TextCase {"Root", QStringLiteral("/"), QStringLiteral("/")},
        TextCase {"Empty", QString(), QString()}),
    nameOf);

TEST(RequestUrl, FullAddressesAreToldFromPaths)
{
    EXPECT_TRUE(RequestUrl::isAbsolute(u"https://h/x"));
    EXPECT_TRUE(RequestUrl::isAbsolute(u"http://127.0.0.1:80"));
    EXPECT_FALSE(RequestUrl::isAbsolute(u"/fs/file/https://x"));
    EXPECT_FALSE(RequestUrl::isAbsolute(u"fs/mkdir"));
}

TEST_F(NetworkTest, PathAndQueryArriveAsWritten)
{
    // Each special character here would change meaning if it went out raw: "#" starts a fragment,
    // "?" starts the query, and "%41" would be decoded to "A".
    const QString folder = QStringLiteral("/echo/a#b\\c d%41+é?x");
    const Json query {{"q", "a+b c&d=e/%"}, {"page", 2}, {"flag", true}, {"skipped", nullptr}};

    const NasAnswer answer = fetch(requestFor(folder, query));

    EXPECT_EQ(answer.body["status"], true);
    const auto received = device.requests();
    ASSERT_EQ(received.size(), 1U);
    const RecordedRequest& request = received.front();
    // The path is compared in decoded form, while the three checks below look at the raw target to
    // see that the characters really travelled escaped. "%2B" matters because a bare plus in a
    // query is commonly read as a space.
    EXPECT_EQ(request.path, "/orvanas" + folder.toStdString());
    EXPECT_NE(request.target.find("%23"), std::string::npos) << request.target;
    EXPECT_NE(request.target.find("%5C"), std::string::npos) << request.target;
    EXPECT_NE(request.target.find("%2B"), std::string::npos) << request.target;
    EXPECT_EQ(request.queryValue("q"), "a+b c&d=e/%");
    EXPECT_EQ(request.queryValue("page"), "2");
    EXPECT_EQ(request.queryValue("flag"), "true");
    // A null value leaves the whole entry out; it is not sent as "skipped=" or "skipped=null".
    EXPECT_EQ(request.queryValue("skipped"), std::nullopt);
}

TEST_F(NetworkTest, BodiesAreSentAsJsonWithTheirContentType)
{
    NasRequest request = requestFor(QStringLiteral("/echo"));
    request.method = "POST";
    request.body = Json {{"path", "/a"}, {"size", 3}, {"list", {1, 2}}};

    fetch(request);

    const auto received = device.requests();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received.front().method, "POST");
    EXPECT_EQ(received.front().header("Content-Type"), "application/json");
    // Both sides are compared as parsed JSON, so the check does not depend on the whitespace of
    // the sent text.
    EXPECT_EQ(received.front().jsonBody(), *request.body);
}

} // namespace
