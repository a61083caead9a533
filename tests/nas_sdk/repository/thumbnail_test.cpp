// The file, thumbnail and stream addresses: every builder's form, its escaping, the origin in use
// and the session values.
#include "tests/nas_sdk/repository/repository_test_support.h"

#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/repository/thumbnail.h"
#include "nas_sdk/server/server_manager.h"

#include <functional>

namespace {

using namespace repository_test;

// A server manager whose direct address the test sets, as a status from the worker would.
class SettableServerManager final : public ServerManager {
public:
    // Connectivity and disconnect type stay fixed, since the address is what these tests vary. An
    // empty optional announces that no direct address is known.
    void announce(std::optional<QUrl> address)
    {
        takeStatus(CheckServerResultMessage {std::move(address), ServerConnectivity::lan, ServerDisconnectType::none});
    }

    QCoro::Task<QUrl> directUri() override
    {
        QUrl address = direct();
        co_return address;
    }
    // start() and reprobe() finish at once without probing anything, so in these tests the address
    // changes through announce() alone.
    QCoro::Task<> start() override { co_return; }
    QCoro::Task<std::optional<QUrl>> currentAddress() override
    {
        std::optional<QUrl> address = knownDirect();
        co_return address;
    }
    QCoro::Task<> reprobe() override { co_return; }
};

// The path mixes characters that mean something in an address with some that do not. In the
// escaped form "#" becomes %23 and the backslash %5C, while the space and the Chinese characters
// stay as they are.
const QString path = QStringLiteral("/相册/a#b\\c d.jpg");
const QString escapedPath = QStringLiteral("/相册/a%23b%5Cc d.jpg");
const QString owner = QStringLiteral("U1001");

// The full address expected is origin + rest + session. Each rest therefore ends in "?" or "&", so
// that the session entries can follow it directly.
struct BuilderCase {
    const char* name;
    std::function<QString(const Thumbnail&)> build;
    // The address between the origin and the session query entries.
    QString rest;
};

// The rows are built at start-up from path, escapedPath and owner. Objects in one source file are
// initialised in the order of their definitions, so those three must stay above this table, or the
// rows would read strings not yet constructed.
const std::vector<BuilderCase> builderCases {
    {"thumbnail, escaped", [](const Thumbnail& t) { return t.thumbnail(owner); },
        "/orvanas/fs/thumbnail/U1001" + escapedPath + "?"},
    {"thumbnailHigh, escaped", [](const Thumbnail& t) { return t.thumbnailHigh(owner); },
        "/orvanas/fs/thumbnail/U1001" + escapedPath + "?quality=High&"},
    {"origin, escaped", [](const Thumbnail& t) { return t.origin(owner); },
        "/orvanas/fs/file/U1001" + escapedPath + "?quality=Origin&"},
    {"normal, not escaped", [](const Thumbnail& t) { return t.normal(owner); },
        "/orvanas/fs/file/U1001" + path + "?quality=Normal&"},
    {"srt, not escaped", [](const Thumbnail& t) { return t.srt(owner); }, "/orvanas/fs/file/U1001" + path + "?"},
    {"playUrl appends the session to the player's query",
        [](const Thumbnail& t) { return t.playUrl(QStringLiteral("?caps=demax&ffmode=3"), owner); },
        "/orvanas/media/play/U1001" + path + "?caps=demax&ffmode=3&"},
    {"movieWallPosterUrl has no owner", [](const Thumbnail& t) { return t.movieWallPosterUrl(); },
        "/orvanas/fs/file" + path + "?"},
};

class ThumbnailTest : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        // A fatal assertion in the base SetUp() leaves that function but not this one. Without
        // this check the code below would go on with a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        // Taken from the loaded endpoints and not written out, since the tests know no more of it
        // in advance than its beginning.
        defaultOrigin = await(NasEndpoints::load())->originServerUri().toString();
    }

    // Each builder against the origin and session text expected.
    static void expectEveryBuilder(const QString& origin, const QString& session)
    {
        const Thumbnail thumbnail(path);
        for (const BuilderCase& builder : builderCases) {
            SCOPED_TRACE(builder.name);
            EXPECT_EQ(builder.build(thumbnail), origin + builder.rest + session);
        }
        // generate() puts no origin in front: it gives the bare, unescaped path followed by the
        // session entries.
        EXPECT_EQ(thumbnail.generate(), path + QLatin1Char('?') + session);
    }

    QString defaultOrigin;
};

TEST_F(ThumbnailTest, EveryBuilderOnTheDirectAddressWithTheEncodedSession)
{
    // Both values hold characters that would break a query if copied raw: "&" would start a new
    // entry and "#" would end the query. Encoded, "s&id=1#x" reads s%26id%3D1%23x and the space in
    // "SN 01" reads %20.
    SdkUserInfo user = userOf(QStringLiteral("s&id=1#x"), QStringLiteral("SN 01"));
    login(user);
    startRepository();
    // The test keeps its own pointer to the installed manager, so it can announce a second address
    // further down.
    auto settable = std::make_shared<SettableServerManager>();
    ServerManagerClient::install(settable);
    // The announced address carries the path /orvanas, yet the origin expected below does not. The
    // builders add /orvanas themselves, so keeping the announced path would double it.
    settable->announce(QUrl(QStringLiteral("http://127.0.0.1:8090/orvanas")));

    expectEveryBuilder(QStringLiteral("http://127.0.0.1:8090"), QStringLiteral("sid=s%26id%3D1%23x&nas=SN%2001"));

    settable->announce(QUrl(QStringLiteral("https://127.0.0.1:443/")));
    EXPECT_EQ(Thumbnail(QStringLiteral("/a.jpg")).srt(owner),
        QStringLiteral("https://127.0.0.1/orvanas/fs/file/U1001/a.jpg?sid=s%26id%3D1%23x&nas=SN%2001"))
        << "the scheme's default port and the trailing \"/\" are left out; the address is built afresh";
}

// Two ways of having no direct address must give the same result: a client that is no server
// manager, and a server manager that has announced an empty address.
TEST_F(ThumbnailTest, NoDirectAddressGivesTheDefaultOrigin)
{
    login(userOf(QStringLiteral("sid-1"), QStringLiteral("SN1")));
    startRepository();
    ASSERT_TRUE(defaultOrigin.startsWith(QStringLiteral("https://127.0.0.1:")));
    // This worker's client is a fixed one, not a server manager.
    expectEveryBuilder(defaultOrigin, QStringLiteral("sid=sid-1&nas=SN1"));

    auto settable = std::make_shared<SettableServerManager>();
    ServerManagerClient::install(settable);
    settable->announce(std::nullopt);
    expectEveryBuilder(defaultOrigin, QStringLiteral("sid=sid-1&nas=SN1"));
}

// The check runs before and after the repository starts. Both times the keys sid and nas stay in
// the query with empty values instead of being left out, so the form of the address does not
// depend on a sign-in.
TEST_F(ThumbnailTest, NobodySignedInGivesEmptySessionValues)
{
    expectEveryBuilder(defaultOrigin, QStringLiteral("sid=&nas="));
    startRepository();
    expectEveryBuilder(defaultOrigin, QStringLiteral("sid=&nas="));
}

} // namespace
