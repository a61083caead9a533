// A candidate is probed at its own address only: one without a usable host sends nothing.
#include "tests/nas_sdk/server/server_test_support.h"

#include "nas_sdk/server/server.h"
#include "nas_sdk/server/server_candidates.h"

#include <functional>
#include <ostream>
#include <memory>
#include <string>

namespace {

using namespace server_test;

// One candidate that cannot be probed. The name becomes part of the test's name, so it must be
// unique and made of letters and digits.
struct UnusableCase {
    const char* name;
    // A factory, because the table is built before any fixture exists; the candidate itself is
    // created inside the running test.
    std::function<std::shared_ptr<Server>()> make;
};

// The ways an address can be unusable: no host, a path where only a host and port belong, a scheme
// with nothing after it, and a scheme other than http or https.
const UnusableCase unusableCases[] = {
    {"InterfaceWithoutAddress",
        [] { return std::make_shared<LANServer>(ServerCandidates::addressOn(QStringLiteral("http"), QString())); }},
    {"InterfaceAddressWithAPath",
        [] {
            return std::make_shared<WLANServer>(
                ServerCandidates::addressOn(QStringLiteral("http"), QStringLiteral("127.0.0.1/user")));
        }},
    {"PortalWithoutHost",
        [] { return std::make_shared<RemoteServer>(ServerCandidates::addressOn(QStringLiteral("https"), QString())); }},
    {"BareScheme", [] { return std::make_shared<TunServer>(QUrl(QStringLiteral("http:")), QStringLiteral("SN")); }},
    {"OtherScheme", [] { return std::make_shared<FlowServer>(QUrl(QStringLiteral("ftp://127.0.0.1"))); }},
};

// Failure messages name the case.
void PrintTo(const UnusableCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class UnusableCandidateTest : public ServerTest, public ::testing::WithParamInterface<UnusableCase> {};

// Signing in matters here: it gives the HTTP client a current device, which a request without a
// host of its own could wrongly reach. The counts at the end show that neither the device nor the
// portal was asked.
TEST_P(UnusableCandidateTest, FailsAtOnceAndSendsNothing)
{
    signInToDevice();
    const std::shared_ptr<Server> candidate = GetParam().make();
    ASSERT_FALSE(ServerCandidates::isUsable(candidate->uri()));

    EXPECT_FALSE(await(candidate->start()));

    // A candidate that sent nothing still counts as ended, so whoever waits for it is not held up.
    EXPECT_TRUE(candidate->ended());
    EXPECT_FALSE(candidate->data().has_value());
    EXPECT_EQ(device.requestCount(), 0U) << "no stray probe reaches the current device";
    EXPECT_EQ(portal->requestCount(), 0U);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableCandidateTest, ::testing::ValuesIn(unusableCases),
    [](const ::testing::TestParamInfo<UnusableCase>& caseInfo) { return std::string(caseInfo.param.name); });

// The counterpart of the cases above. No manager runs in this test, so the candidate's own probe
// is the only one and the count can be exact.
TEST_F(ServerTest, UsableCandidateIsProbedAtItsOwnAddress)
{
    signInToDevice();
    const auto candidate = std::make_shared<LANServer>(deviceAddress(), device.options().serial);
    ASSERT_TRUE(ServerCandidates::isUsable(candidate->uri()));

    EXPECT_TRUE(await(candidate->start()));

    EXPECT_EQ(probesOf(device), 1U);
}

} // namespace
