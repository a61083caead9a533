#pragma once

#include <QSslConfiguration>

#include "tests/support/fake_device/openssl_handles.h"

#include <QByteArray>

#include <memory>
#include <optional>

// A server certificate with its private key, issued for 127.0.0.1 and localhost.
struct ServerCredentials {
    OpenSsl::Certificate certificate;
    OpenSsl::Key key;
};

// A throw-away certificate authority made at test time, so that a client can verify a fake
// device's TLS properly: the test hands certificatePem() to the client's TLS configuration.
class TestCertificateAuthority {
public:
    // A new authority (P-256 key, valid from an hour ago for two days); none when OpenSSL
    // fails.
    static std::shared_ptr<const TestCertificateAuthority> create();

    // The authority's certificate in PEM form.
    QByteArray certificatePem() const;

    // A new server certificate signed by this authority: subject 127.0.0.1, alternative
    // names IP 127.0.0.1 and DNS localhost, for server authentication only; none when
    // OpenSSL fails.
    std::optional<ServerCredentials> issueServerCertificate() const;

    // The TLS configuration of a Qt server (a QWebSocketServer in secure mode) with a new
    // server certificate of this authority; none when OpenSSL fails.
    std::optional<QSslConfiguration> qtServerConfiguration() const;

    TestCertificateAuthority(OpenSsl::Certificate certificate, OpenSsl::Key key);

private:
    OpenSsl::Certificate certificate_;
    OpenSsl::Key key_;
};

// The PEM text of a certificate; empty when OpenSSL fails.
QByteArray certificatePem(X509* certificate);
// The PEM text of a private key; empty when OpenSSL fails.
QByteArray privateKeyPem(EVP_PKEY* key);
