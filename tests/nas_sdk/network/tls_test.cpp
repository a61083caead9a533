// TLS is always verified: the test authority makes the fake portal trusted, nothing else does.
#include "tests/support/network_test_support.h"

namespace {

using namespace network_test;

// The counterpart of the two failures below: the same portal answers as long as the test authority
// is trusted.
TEST_F(NetworkTest, PortalIsReachedOverVerifiedTls)
{
    const NasAnswer answer = fetch(requestFor(portal->apiUrl() + QStringLiteral("/echo")));

    EXPECT_FALSE(answer.transportFailed);
    EXPECT_EQ(answer.body["status"], true);
    EXPECT_EQ(portal->requestCount(), 1U);
}

TEST_F(NetworkTest, UntrustedCertificateFailsAsANetworkError)
{
    // Trust is withdrawn before the request, so the handshake itself has to fail.
    trustTestAuthority(false);

    const NasAnswer answer = fetch(requestFor(QStringLiteral("/echo"), Json::object(),
        NasOption::customServer(QUrl(portal->baseUrl()))));

    EXPECT_TRUE(answer.transportFailed);
    EXPECT_EQ(answer.body["msg"], nasErrorCode(NasError::networkError).toStdString());
    // A count of zero shows that the failure came before any request was handed over, not while
    // the answer was read.
    EXPECT_EQ(portal->requestCount(), 0U) << "nothing is sent to an unverified server";
}

TEST_F(NetworkTest, VerificationCannotBeSwitchedOff)
{
    QSslConfiguration lax = QSslConfiguration::defaultConfiguration();
    // VerifyNone would normally let any certificate pass. The request must fail all the same, so
    // setting this mode is no way around the check.
    lax.setPeerVerifyMode(QSslSocket::VerifyNone);
    NasHttpClient::setSslConfiguration(lax);

    const NasAnswer answer = fetch(requestFor(portal->apiUrl() + QStringLiteral("/echo")));

    EXPECT_TRUE(answer.transportFailed);
    EXPECT_EQ(portal->requestCount(), 0U);
}

} // namespace
