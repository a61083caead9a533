// The session of device requests comes from the worker's session source, whatever the tables hold.
#include "tests/support/network_test_support.h"

#include "nas_sdk/network/session_source.h"

#include <ostream>

namespace {

using namespace network_test;

// A source whose record cannot be read.
class UnreadableSessionSource final : public SessionSource {
public:
    // Constructing the result from a QString makes it a failure. That differs from a successful
    // result without a user, which is how a source says that nobody is signed in.
    QCoro::Task<Result<CurrentUser, QString>> currentUser() override
    {
        co_return Result<CurrentUser, QString>(QStringLiteral("the disk is gone"));
    }
    QCoro::Task<Result<void, QString>> signOut() override { co_return Result<void, QString>(QStringLiteral("the disk is gone")); }
};

enum class Source { signedIn, nobody, unreadable };

struct SourceCase {
    const char* name;
    Source source;
    std::optional<std::string> sid;
    std::optional<std::string> nas;
    bool logsTheReason;
};

// The case's name, where gtest would print the parameter's bytes.
void PrintTo(const SourceCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// Runs one request per kind of source, with a signed-in user in the database each time, so that
// falling back to the tables would be noticed.
class SessionSourceTest : public NetworkTest, public ::testing::WithParamInterface<SourceCase> {
protected:
    // Builds a new source for each call. The unreadable case leaves the switch and is served by
    // the last return, which also gives the function a value on every path.
    std::shared_ptr<SessionSource> sourceOf(Source source) const
    {
        switch (source) {
        case Source::signedIn:
            return std::make_shared<FixedSessionSource>(userOf(QStringLiteral("source-sid"), QStringLiteral("SOURCE-SN")));
        case Source::nobody:
            return std::make_shared<FixedSessionSource>();
        case Source::unreadable:
            break;
        }
        return std::make_shared<UnreadableSessionSource>();
    }
};

TEST_P(SessionSourceTest, RequestsCarryTheInstalledSourcesSession)
{
    const SourceCase& testCase = GetParam();
    // A signed-in row in the database, which the installed source overrides.
    login(userOf(QStringLiteral("table-sid"), QStringLiteral("TABLE-SN")));
    SessionSource::install(sourceOf(testCase.source));

    // The request is still sent and answered when the source fails; the failure costs it only the
    // session.
    const NasAnswer answer = fetch(requestFor(QStringLiteral("/echo")));

    EXPECT_EQ(answer.body["status"], true) << answer.body.dump();
    const std::vector<RecordedRequest> received = device.requests();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received.front().queryValue("sid"), testCase.sid);
    EXPECT_EQ(received.front().queryValue("nas"), testCase.nas);
    // The log is compared after the worker has ended. The check works in both directions: the
    // reason must be present for the unreadable source and absent for the other two.
    endWorker();
    EXPECT_EQ(loggedText().contains(QStringLiteral("request: cannot read the stored user: the disk is gone")),
        testCase.logsTheReason);
}

// The last two rows send the same request, without sid and nas, and only the log tells them apart.
// None of the rows expects table-sid, not even when the source has no user to offer.
const SourceCase sourceCases[] = {
    {"SignedInUser", Source::signedIn, "source-sid", "SOURCE-SN", false},
    {"NobodySignedIn", Source::nobody, std::nullopt, std::nullopt, false},
    {"UnreadableRecordIsLoggedAndSendsNoSession", Source::unreadable, std::nullopt, std::nullopt, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SessionSourceTest, ::testing::ValuesIn(sourceCases),
    [](const ::testing::TestParamInfo<SourceCase>& caseInfo) { return std::string(caseInfo.param.name); });

// Takes the user before and after signing out. Both reads succeed: an empty optional inside a good
// result means nobody is signed in, so ok() and has_value() are checked separately, and in that
// order, before the user is touched.
TEST(FixedSessionSourceTest, SigningOutForgetsTheUserAndIsCounted)
{
    SdkUserInfo user;
    user.sessionId = QStringLiteral("fixed-sid");
    FixedSessionSource source(user);

    const Result<SessionSource::CurrentUser, QString> before = await(source.currentUser());
    const Result<void, QString> signedOut = await(source.signOut());
    const Result<SessionSource::CurrentUser, QString> after = await(source.currentUser());

    ASSERT_TRUE(before.ok());
    ASSERT_TRUE(before.value().has_value());
    EXPECT_EQ(before.value()->sessionId, QStringLiteral("fixed-sid"));
    EXPECT_TRUE(signedOut.ok());
    // The counter lets other tests see that a sign-out reached the source, which the missing user
    // alone would not prove.
    EXPECT_EQ(source.signOutCount(), 1);
    ASSERT_TRUE(after.ok());
    EXPECT_FALSE(after.value().has_value());
}

} // namespace
