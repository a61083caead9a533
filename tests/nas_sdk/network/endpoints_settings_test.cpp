// The portal and cloud service addresses come from the settings store.
#include "tests/support/network_test_support.h"

#include "nas_sdk/network/nas_endpoints.h"

namespace {

using namespace network_test;

// Loading must give the addresses of the test servers, which shows that they were taken from the
// settings and not from the built-in defaults. No signing key is set here, so it reads as empty.
TEST_F(NetworkTest, EndpointsAreReadFromTheSettingsStore)
{
    const auto endpoints = await(NasEndpoints::load());

    EXPECT_EQ(endpoints->originServer(), portal->hostAndPort());
    EXPECT_EQ(endpoints->originServerUri(), QUrl(portal->baseUrl()));
    EXPECT_EQ(endpoints->cloudServiceUri(), QUrl(cloud->baseUrl()));
    EXPECT_TRUE(endpoints->settings().signingKey.isEmpty());
}

// The default origin can be replaced while the program runs, but the portal address stays the one
// from the settings.
TEST_F(NetworkTest, ReplacedDefaultOriginLeavesThePortalHost)
{
    const auto endpoints = await(NasEndpoints::load());
    endpoints->setOriginServerUri(QUrl(QStringLiteral("https://127.0.0.1:1")));

    EXPECT_EQ(endpoints->originServer(), portal->hostAndPort());
    EXPECT_EQ(endpoints->portalUri(), QUrl(portal->baseUrl()));
    // The change is made on the loaded object and read back through the current one, so later
    // callers see the new origin without loading again.
    EXPECT_EQ(NasEndpoints::current()->originServerUri(), QUrl(QStringLiteral("https://127.0.0.1:1")));
}

// A portal host of two blanks counts as not set, and the cloud host is not written at all; both
// fall back to their defaults. The signing key is written to show that a usable entry beside them
// is still taken.
TEST(NasEndpointsSettings, MissingOrBlankEntriesKeepTheDefaults)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto store = SettingsStore::open(folder.filePath(QStringLiteral("settings.conf")));
    ASSERT_TRUE(store.ok());
    ASSERT_TRUE(store.value()->writeText(NasEndpointsSettings::portalHostKey, QStringLiteral("  ")));
    ASSERT_TRUE(store.value()->writeText(NasEndpointsSettings::signingKeyKey, QStringLiteral("K3y")));

    const NasEndpointsSettings settings = NasEndpointsSettings::read(*store.value());

    EXPECT_EQ(settings.portalHost, NasEndpointsSettings::defaultPortalHost);
    EXPECT_EQ(settings.cloudServiceHost, NasEndpointsSettings::defaultCloudServiceHost);
    EXPECT_EQ(settings.signingKey, QStringLiteral("K3y"));
    // The text form of the settings may end up in a log, so it must leave the signing key out.
    EXPECT_FALSE(settings.toString().contains(QStringLiteral("K3y")));
}

// Blanks around the number are ignored, so " 250 " is 250 ms. The whole text must be a number
// above zero: "2s" is not read as 2, and zero, a negative number or an empty text gives the
// default.
TEST(NasEndpointsSettings, ReceiveTimeoutIsAPositiveNumberOfMilliseconds)
{
    using std::chrono::milliseconds;
    const std::pair<const char*, milliseconds> cases[] = {
        {"1500", milliseconds(1500)},
        {" 250 ", milliseconds(250)},
        {"0", NasEndpointsSettings::defaultReceiveTimeout},
        {"-5", NasEndpointsSettings::defaultReceiveTimeout},
        {"2s", NasEndpointsSettings::defaultReceiveTimeout},
        {"", NasEndpointsSettings::defaultReceiveTimeout},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        // A folder and store of its own for each case, so no entry from the case before can be
        // read. A failed assertion in the loop ends the whole test, not just its case.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        auto store = SettingsStore::open(folder.filePath(QStringLiteral("settings.conf")));
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store.value()->writeText(NasEndpointsSettings::receiveTimeoutKey, QString::fromLatin1(text)));

        const NasEndpointsSettings settings = NasEndpointsSettings::read(*store.value());

        EXPECT_EQ(settings.receiveTimeout, expected);
    }
}

// Holds the deadline of a whole call to the same reading rules as the receive timeout. If reading
// stopped at the first letter, "10min" would become a deadline of 10 ms and end nearly every call.
TEST(NasEndpointsSettings, CallDeadlineIsAPositiveNumberOfMilliseconds)
{
    using std::chrono::milliseconds;
    const std::pair<const char*, milliseconds> cases[] = {
        {"120000", milliseconds(120000)},
        {" 900 ", milliseconds(900)},
        {"0", NasEndpointsSettings::defaultCallDeadline},
        {"-5", NasEndpointsSettings::defaultCallDeadline},
        {"10min", NasEndpointsSettings::defaultCallDeadline},
        {"", NasEndpointsSettings::defaultCallDeadline},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        auto store = SettingsStore::open(folder.filePath(QStringLiteral("settings.conf")));
        ASSERT_TRUE(store.ok());
        // The table holds plain text, not numbers, because the rules under test concern how the
        // stored text is read.
        ASSERT_TRUE(store.value()->writeText(NasEndpointsSettings::callDeadlineKey, QString::fromLatin1(text)));

        EXPECT_EQ(NasEndpointsSettings::read(*store.value()).callDeadline, expected);
    }
}

// The limit is in plain bytes and takes no unit: "1MB" gives the default, where reading only its
// leading digit would allow answers of a single byte.
TEST(NasEndpointsSettings, AnswerLimitIsAPositiveNumberOfBytes)
{
    const std::pair<const char*, qint64> cases[] = {
        {"1048576", 1048576},
        {" 4096 ", 4096},
        {"0", NasEndpointsSettings::defaultMaxAnswerBytes},
        {"-1", NasEndpointsSettings::defaultMaxAnswerBytes},
        {"1MB", NasEndpointsSettings::defaultMaxAnswerBytes},
        {"", NasEndpointsSettings::defaultMaxAnswerBytes},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        auto store = SettingsStore::open(folder.filePath(QStringLiteral("settings.conf")));
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store.value()->writeText(NasEndpointsSettings::maxAnswerBytesKey, QString::fromLatin1(text)));

        // Read straight from the store, without loading the endpoints, so only the parsing is
        // tested.
        EXPECT_EQ(NasEndpointsSettings::read(*store.value()).maxAnswerBytes, expected);
    }
}

} // namespace
