#pragma once

#include <QByteArray>
#include <QString>

// The certificate authorities a player trusts: exactly those of the shared HTTP client
// (NasHttpClient::sslConfiguration), written as one PEM file that libmpv's "tls-ca-file" reads.
// The file is rewritten when the client's authorities change, and removed at exit.
namespace MpvTrustedAuthorities {

// The PEM text of the shared client's authorities (its configured ones, else the system's).
QByteArray pem();
// A file holding pem(); empty when there are none or the file cannot be written, in which case
// libmpv checks against its own default store.
QString caFile();

} // namespace MpvTrustedAuthorities
