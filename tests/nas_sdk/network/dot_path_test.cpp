// Paths with "." segments reach the device as built: the request line keeps every ".".
#include "tests/support/network_test_support.h"

#include <functional>
#include <ostream>

namespace {

using namespace network_test;

// Chooses the server of a case: the device, reached by a relative path, or the portal, reached by
// its full address.
enum class Target { device, portal };

// One request and what the server must have received for it. An absent body means that none is
// sent, and the server then records an empty one.
struct DotPathCase {
    const char* name;
    Target target;
    QByteArray method;
    QString path;                // relative to the device API, or appended to the portal's
    std::optional<Json> body;
    std::string receivedPath;    // the path of the request line
    std::string receivedBody;
};

// The received path is the API prefix "/orvanas" followed by the path as given. "/echo/./a//."
// must arrive as "/orvanas/echo/./a//.", with neither the dots resolved nor the double slash
// folded, as the usual clean-up of a URL would do.
const DotPathCase dotPathCases[] = {
    {"FinalDot", Target::device, "GET", QStringLiteral("/echo/."), std::nullopt, "/orvanas/echo/.", ""},
    {"InnerAndFinalDots", Target::device, "GET", QStringLiteral("/echo/./a//."), std::nullopt, "/orvanas/echo/./a//.",
        ""},
    {"PostWithItsBody", Target::device, "POST", QStringLiteral("/echo/."), Json {{"a", 1}}, "/orvanas/echo/.",
        R"({"a":1})"},
    {"OverVerifiedTls", Target::portal, "GET", QStringLiteral("/echo/."), std::nullopt, "/orvanas/echo/.", ""},
};

// Failure messages name the case.
void PrintTo(const DotPathCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class DotPathTest : public NetworkTest, public ::testing::WithParamInterface<DotPathCase> {};

// Reads the request line back from the server that got it, so the check covers what went over the
// wire and not only the URL that was built.
TEST_P(DotPathTest, RequestLineKeepsTheDots)
{
    const DotPathCase& c = GetParam();
    // Signs in first, because the session id and serial checked below come from this user.
    login(userOf(QStringLiteral("S1D"), QStringLiteral("SN-DOT")));
    FakeDevice& server = c.target == Target::device ? device : *portal;
    NasRequest request = requestFor(c.target == Target::device ? c.path : portal->apiUrl() + c.path);
    request.method = c.method;
    request.body = c.body;

    const NasAnswer answer = fetch(std::move(request));

    EXPECT_FALSE(answer.transportFailed);
    EXPECT_EQ(answer.httpStatus, 200);
    EXPECT_EQ(answer.body["status"], true);
    const auto received = server.requests();
    // Ends the test when nothing arrived, since taking the front of an empty list is undefined.
    ASSERT_EQ(received.size(), 1U);
    const RecordedRequest& line = received.front();
    EXPECT_EQ(line.method, c.method.toStdString());
    // The target also carries the session query, so the path is what stands before the "?".
    // Without a query the whole target is compared.
    EXPECT_EQ(line.target.substr(0, line.target.find('?')), c.receivedPath) << line.target;
    EXPECT_EQ(line.queryValue("sid"), "S1D");
    EXPECT_EQ(line.queryValue("nas"), "SN-DOT");
    EXPECT_EQ(line.body, c.receivedBody);
    // A content type is only expected where there is a body for it to describe.
    if (c.body) {
        EXPECT_EQ(line.header("Content-Type"), "application/json");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DotPathTest, ::testing::ValuesIn(dotPathCases),
    [](const ::testing::TestParamInfo<DotPathCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(NetworkTest, DotPathToAnUntrustedServerSendsNothing)
{
    // Withdraws trust in the test authority, so the portal's certificate no longer verifies. The
    // dotted path must keep to the same TLS rule as other requests.
    trustTestAuthority(false);

    const NasAnswer answer = fetch(requestFor(portal->apiUrl() + QStringLiteral("/echo/.")));

    EXPECT_TRUE(answer.transportFailed);
    EXPECT_EQ(answer.body["msg"], nasErrorCode(NasError::networkError).toStdString());
    // The query would carry the session, so the failure has to come before a request is written. A
    // failed answer alone would not show that.
    EXPECT_EQ(portal->requestCount(), 0U);
}

// The line break inside the value would end the header and make "X-Injected: 1" a header of its
// own. The request is refused as a whole and reported as a transport failure, and the device sees
// nothing.
TEST_F(NetworkTest, DotPathWithAHeaderThatBreaksALineIsNotSent)
{
    NasRequest request = requestFor(QStringLiteral("/echo/."));
    request.option.headers.append(qMakePair(QByteArray("X-Note"), QByteArray("a\r\nX-Injected: 1")));

    const NasAnswer answer = fetch(std::move(request));

    EXPECT_TRUE(answer.transportFailed);
    EXPECT_EQ(device.requestCount(), 0U);
}

} // namespace
