// Which links of the application's scheme complete a pending cloud sign-in.
#include "nas_cloud_drive/cloud_sign_in_hub.h"

#include "tests/support/manual_clock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Verdict = CloudSignInHub::Verdict;

// The state S1 in this address is what the Baidu links below must repeat in their fragment.
// Changing it here turns the accepted rows into otherState.
const QUrl baiduLogin(QStringLiteral("https://127.0.0.1/pan-sign-in?state=S1"));

struct LinkCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold nothing
    // but letters, digits and underscores.
    const char* name;
    EnumCloudPlatform drive;
    bool pending;
    // How far the manual clock moves between starting the sign-in and delivering the link.
    std::chrono::milliseconds waited;
    const char* link;
    Verdict verdict;
    // The value the signal must carry on acceptance: the token for Baidu, the uuid for the mobile
    // drive. It is not read for the other verdicts.
    const char* secret;
};

class SignInLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(SignInLinks, AreJudged)
{
    const LinkCase& c = GetParam();
    ManualClock clock;
    CloudSignInHub hub(&clock);
    QSignalSpy returned(&hub, &CloudSignInHub::signInReturned);
    if (c.pending) {
        // U-1 is given for both drives, but an accepted Baidu link must still report its token.
        // The mobile address has no state, so those rows are judged by the uuid.
        hub.expect(c.drive, c.drive == EnumCloudPlatform::baiduCloud ? baiduLogin : QUrl(QStringLiteral("https://127.0.0.1/m")),
            QStringLiteral("U-1"));
    }
    // Nothing sleeps here. A wait of 1 minute is still accepted while exactly 10 minutes is
    // expired, so the limit itself already counts as too late.
    clock.advance(c.waited);

    EXPECT_EQ(hub.deliver(QUrl(QString::fromUtf8(c.link))), c.verdict);

    // A refused link must emit nothing. This has to be an ASSERT, because at(0) below would read
    // past the end of an empty spy.
    ASSERT_EQ(returned.size(), c.verdict == Verdict::accepted ? 1 : 0);
    if (c.verdict == Verdict::accepted) {
        // Argument 1, the second one of the signal, holds the secret.
        EXPECT_EQ(returned.at(0).at(1).toString(), QString::fromUtf8(c.secret));
        EXPECT_FALSE(hub.isPending());
    }
}

constexpr EnumCloudPlatform baidu = EnumCloudPlatform::baiduCloud;
constexpr EnumCloudPlatform mobile = EnumCloudPlatform::mobile139;

// Token and state are looked for in the fragment: TokenInTheQuery has a matching state after the #
// but its token before it, and ends as noToken. A missing state is judged like a wrong one. For
// the mobile drive a link without a uuid reports the expected U-1, while a differing U-2 is
// refused.
INSTANTIATE_TEST_SUITE_P(Cases, SignInLinks,
    ::testing::Values(
        LinkCase {"TokenInTheFragment", baidu, true, 0ms, "tarveloobrix://cb#access_token=T1&state=S1", Verdict::accepted, "T1"},
        LinkCase {"TokenThenMoreParameters", baidu, true, 1min, "tarveloobrix://cb#access_token=T2&expires_in=9&state=S1",
            Verdict::accepted, "T2"},
        LinkCase {"NonePending", baidu, false, 0ms, "tarveloobrix://cb#access_token=T1&state=S1", Verdict::nonePending, ""},
        LinkCase {"WrongScheme", baidu, true, 0ms, "https://cb#access_token=T1&state=S1", Verdict::wrongForm, ""},
        LinkCase {"OtherState", baidu, true, 0ms, "tarveloobrix://cb#access_token=T1&state=S2", Verdict::otherState, ""},
        LinkCase {"NoState", baidu, true, 0ms, "tarveloobrix://cb#access_token=T1", Verdict::otherState, ""},
        LinkCase {"TokenInTheQuery", baidu, true, 0ms, "tarveloobrix://cb?access_token=T1#state=S1", Verdict::noToken, ""},
        LinkCase {"EmptyToken", baidu, true, 0ms, "tarveloobrix://cb#access_token=&state=S1", Verdict::noToken, ""},
        LinkCase {"AfterTenMinutes", baidu, true, 10min, "tarveloobrix://cb#access_token=T1&state=S1", Verdict::expired, ""},
        LinkCase {"MobileWithItsUuid", mobile, true, 0ms, "tarveloobrix://cb?uuid=U-1", Verdict::accepted, "U-1"},
        LinkCase {"MobileWithoutUuid", mobile, true, 0ms, "tarveloobrix://cb", Verdict::accepted, "U-1"},
        LinkCase {"MobileOtherUuid", mobile, true, 0ms, "tarveloobrix://cb?uuid=U-2", Verdict::otherUuid, ""}),
    [](const ::testing::TestParamInfo<LinkCase>& param) { return std::string(param.param.name); });

// Acceptance uses up the pending sign-in, so a repeated link finds none. A link that is too long
// is refused without ending the sign-in.
TEST(SignInHub, ALinkServesOnceAndLongLinksAreRefused)
{
    ManualClock clock;
    CloudSignInHub hub(&clock);
    hub.expect(baidu, baiduLogin);
    const QUrl link(QStringLiteral("tarveloobrix://cb#access_token=T1&state=S1"));
    EXPECT_EQ(hub.deliver(link), Verdict::accepted);
    EXPECT_EQ(hub.deliver(link), Verdict::nonePending);

    // The accepted link cleared the pending sign-in. Without a new one the long link would give
    // nonePending instead of wrongForm.
    hub.expect(baidu, baiduLogin);
    // The token alone is 65536 characters, and the state is the right one, so length is the sole
    // reason for refusal.
    const QUrl huge(QStringLiteral("tarveloobrix://cb#access_token=%1&state=S1").arg(QString(64 * 1024, QLatin1Char('a'))));
    EXPECT_EQ(hub.deliver(huge), Verdict::wrongForm);
    EXPECT_TRUE(hub.isPending());
}

TEST(SignInHub, OpensOnlyHttpsOrAllowedLoopback)
{
    EXPECT_TRUE(CloudSignInHub::mayOpen(QUrl(QStringLiteral("https://openapi.example/authorize")), false));
    EXPECT_FALSE(CloudSignInHub::mayOpen(QUrl(QStringLiteral("http://127.0.0.1:8080/pan-sign-in")), false));
    EXPECT_TRUE(CloudSignInHub::mayOpen(QUrl(QStringLiteral("http://127.0.0.1:8080/pan-sign-in")), true));
    EXPECT_FALSE(CloudSignInHub::mayOpen(QUrl(QStringLiteral("http://example.org/pan-sign-in")), true));
    EXPECT_FALSE(CloudSignInHub::mayOpen(QUrl(QStringLiteral("file:///etc/passwd")), true));
    EXPECT_FALSE(CloudSignInHub::mayOpen(QUrl(QStringLiteral("pan-sign-in")), true));
}

TEST(CloudPlatformChoice, NamesTheDriveKind)
{
    EXPECT_EQ(toString(EnumCloudPlatform::mobile139), QStringLiteral("EnumCloudPlatform.mobile139"));
    // The platform is static state shared by the whole process, so the value set last outlives
    // this test.
    CloudPlatform::setPlatform(EnumCloudPlatform::baiduCloud);
    EXPECT_TRUE(CloudPlatform::isBaiduPlatform());
    EXPECT_EQ(CloudPlatform::panType(), QStringLiteral("Baidu"));
    // An unknown platform is reported as the mobile drive kind, not as an empty text.
    CloudPlatform::setPlatform(EnumCloudPlatform::unknown);
    EXPECT_EQ(CloudPlatform::panType(), QStringLiteral("Mobile139"));
}

} // namespace
