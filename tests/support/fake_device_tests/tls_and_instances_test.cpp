/*
 * Runs several fake devices, with and without TLS, and reaches them through Qt's network classes
 * rather than the HTTP client of the other tests. Certificate checks therefore go through the same
 * kind of stack as the application's. Each test builds its options first, starts the devices, and
 * fetches a probe address with or without the device's authority. The last tests cover separate
 * state, a port in use and the served root.
 */
#include "tests/support/fake_device_tests/device_client.h"

#include "tests/support/fake_device/test_certificate_authority.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Json = nlohmann::ordered_json;

struct Fetched {
    // The default is an error, so a result that was never filled in, as after a timeout, cannot
    // pass for a success.
    QNetworkReply::NetworkError error = QNetworkReply::UnknownNetworkError;
    Json body;
};

// A GET with Qt's own client, as the application makes it; `trusted` are the authorities it
// accepts besides the system's.
Fetched fetch(const QString& url, const QList<QSslCertificate>& trusted = {})
{
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request{QUrl(url)};
    if (!trusted.isEmpty()) {
        auto tls = QSslConfiguration::defaultConfiguration();
        // Added to the default authorities, not put in their place.
        tls.setCaCertificates(tls.caCertificates() + trusted);
        request.setSslConfiguration(tls);
    }
    // Declared after the manager, so the reply is deleted first and the manager does not delete it
    // a second time as its child.
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // Runs the event loop while it waits; without that the reply would never finish. The limit is
    // 20 seconds.
    if (!QTest::qWaitFor([&reply] { return reply->isFinished(); }, 20'000)) {
        reply->abort();
        return {};
    }
    // With exceptions switched off, a body that is not JSON, such as the plain "down" below, gives
    // a discarded value instead of throwing.
    return {reply->error(), Json::parse(reply->readAll().toStdString(), nullptr, false)};
}

QString probeUrl(const FakeDevice& device)
{
    // The session query is included so that a failure in these tests comes from the connection,
    // not from a missing session.
    return device.apiUrl() + QStringLiteral("/user/isHomeNas?t=1&") + QString::fromStdString(sessionQuery(device));
}

QList<QSslCertificate> authorityOf(const FakeDevice& device)
{
    return QSslCertificate::fromData(device.caCertificatePem(), QSsl::Pem);
}

// Without an authority given, each device has one of its own, which the test with a stranger
// relies on.
FakeDeviceOptions tlsOptions(std::shared_ptr<const TestCertificateAuthority> authority = nullptr)
{
    FakeDeviceOptions options;
    options.tls = true;
    options.authority = std::move(authority);
    return options;
}

TEST(FakeDeviceTls, ClientTrustingTheTestAuthorityVerifiesTheServer)
{
    FakeDevice portal(tlsOptions());
    ASSERT_TRUE(portal.start());
    ASSERT_TRUE(portal.baseUrl().startsWith(QStringLiteral("https://127.0.0.1:")));
    const auto authority = authorityOf(portal);
    ASSERT_EQ(authority.size(), 1);

    const auto answer = fetch(probeUrl(portal), authority);

    EXPECT_EQ(answer.error, QNetworkReply::NoError);
    EXPECT_EQ(answer.body["status"], true);
}

TEST(FakeDeviceTls, ClientWithoutTheAuthorityFailsVerification)
{
    FakeDevice portal(tlsOptions());
    ASSERT_TRUE(portal.start());

    const auto answer = fetch(probeUrl(portal));

    EXPECT_EQ(answer.error, QNetworkReply::SslHandshakeFailedError);
    // The handshake broke off before any HTTP was sent, so the device has nothing to record.
    EXPECT_EQ(portal.requestCount(), 0U);
}

TEST(FakeDeviceTls, ClientTrustingAnotherAuthorityFailsVerification)
{
    FakeDevice portal(tlsOptions());
    FakeDevice stranger(tlsOptions());
    ASSERT_TRUE(portal.start());
    ASSERT_TRUE(stranger.start());

    // The stranger's authority is real and in use, only not the one that signed this server, so
    // having some extra authority is not enough.
    const auto answer = fetch(probeUrl(portal), authorityOf(stranger));

    EXPECT_EQ(answer.error, QNetworkReply::SslHandshakeFailedError);
}

TEST(FakeDeviceTls, AuthorityCanBeSharedByDevices)
{
    const auto authority = TestCertificateAuthority::create();
    ASSERT_NE(authority, nullptr);
    FakeDevice portal(tlsOptions(authority));
    FakeDevice relay(tlsOptions(authority));
    ASSERT_TRUE(portal.start());
    ASSERT_TRUE(relay.start());
    const auto trusted = QSslCertificate::fromData(authority->certificatePem(), QSsl::Pem);

    EXPECT_EQ(fetch(probeUrl(portal), trusted).error, QNetworkReply::NoError);
    EXPECT_EQ(fetch(probeUrl(relay), trusted).error, QNetworkReply::NoError);
    // Both devices hand out the same certificate, so a client that trusts one trusts the other.
    EXPECT_EQ(portal.caCertificatePem(), relay.caCertificatePem());
}

TEST(FakeDeviceInstances, SeveralRunAtOnceEachWithItsOwnState)
{
    FakeDeviceOptions lanOptions;
    lanOptions.serial = QStringLiteral("LAN0001");
    FakeDeviceOptions tunOptions;
    tunOptions.serial = QStringLiteral("TUN0001");
    FakeDevice lan(lanOptions);
    FakeDevice tun(tunOptions);
    FakeDevice portal(tlsOptions());
    ASSERT_TRUE(lan.start());
    ASSERT_TRUE(tun.start());
    ASSERT_TRUE(portal.start());
    EXPECT_NE(lan.port(), tun.port());
    EXPECT_NE(lan.port(), portal.port());
    // Only this device is disturbed, and for every path. The other two must still answer normally.
    tun.misbehave(PathPattern::any(), Misbehaviour::statusAnswer(502, "down", "text/plain"));

    const auto fromLan = fetch(lan.apiUrl() + QStringLiteral("/user/getInfo?") + QString::fromStdString(sessionQuery(lan)));
    const auto fromTun = fetch(probeUrl(tun));
    const auto fromPortal = fetch(probeUrl(portal), authorityOf(portal));

    EXPECT_EQ(fromLan.body["data"]["nas_sn"], "LAN0001");
    EXPECT_NE(fromTun.error, QNetworkReply::NoError);
    EXPECT_EQ(fromPortal.body["status"], true);
    // Each log counts its own single request. The one answered with 502 is recorded as well.
    EXPECT_EQ(lan.requestCount(), 1U);
    EXPECT_EQ(tun.requestCount(), 1U);
    EXPECT_EQ(portal.requestCount(), 1U);
}

TEST(FakeDeviceInstances, GivenPortInUseFailsToStart)
{
    FakeDevice first;
    ASSERT_TRUE(first.start());
    FakeDeviceOptions options;
    // Read after the start, when the first device really holds the port.
    options.port = first.port();
    FakeDevice second(options);

    EXPECT_FALSE(second.start());
}

TEST(FakeDeviceInstances, GivenRootIsServedAndAMissingOneRefusesToStart)
{
    // Declared before the devices, so the folder outlives them and is removed last.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    FakeDeviceOptions options;
    options.rootPath = root.path();
    FakeDevice device(options);
    FakeDeviceOptions missingOptions;
    // Only the name is made, never the folder. start() must refuse it and not create it.
    missingOptions.rootPath = root.filePath(QStringLiteral("missing"));
    FakeDevice missing(missingOptions);

    // The device reports the path with links resolved, and a temporary folder may lie behind a
    // link, so the plain path could differ.
    EXPECT_EQ(device.rootPath(), QFileInfo(root.path()).canonicalFilePath());
    EXPECT_TRUE(device.start());
    EXPECT_FALSE(missing.start());
}

} // namespace
