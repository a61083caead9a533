/*
 * Reads extra PEM certificates from the file named in the settings and adds them to two TLS
 * configurations: the one NasHttpClient holds and Qt's process-wide default. apply() gets the list
 * from read() and changes neither configuration when it is empty, so an unset path or a bad file
 * leaves TLS as it was. Each configuration is taken as a copy, extended and set back.
 */
#include "app/startup/trusted_authority.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_http_client.h"
#include "nas_sdk/storage/settings_store.h"

#include <QFile>
#include <QFileInfo>
#include <QSslConfiguration>

namespace TrustedAuthority {

QList<QSslCertificate> read(const SettingsStore& store)
{
    const QString path = store.readText(settingKey).value_or(QString()).trimmed();
    if (path.isEmpty()) {
        return {};
    }
    const QFileInfo info(path);
    // isFile() is also false for a missing path or a directory. The limit is inclusive: 1048576
    // bytes pass, 1048577 do not.
    if (!info.isFile() || info.size() > maxFileBytes) {
        Log::e(QStringLiteral("trusted authority: not a certificate file of at most 1 MiB: ") + path);
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Log::e(QStringLiteral("trusted authority: cannot read ") + path);
        return {};
    }
    // The read is capped as well, so a file that grows after the size check still cannot load more
    // than the limit.
    QList<QSslCertificate> certificates = QSslCertificate::fromData(file.read(maxFileBytes), QSsl::Pem);
    certificates.removeIf([](const QSslCertificate& certificate) { return certificate.isNull(); });
    if (certificates.isEmpty()) {
        Log::e(QStringLiteral("trusted authority: no certificate in ") + path);
    }
    return certificates;
}

qsizetype apply(const SettingsStore& store)
{
    const QList<QSslCertificate> certificates = read(store);
    if (certificates.isEmpty()) {
        return 0;
    }
    QSslConfiguration configuration = NasHttpClient::sslConfiguration();
    configuration.addCaCertificates(certificates);
    NasHttpClient::setSslConfiguration(configuration);
    QSslConfiguration defaults = QSslConfiguration::defaultConfiguration();
    defaults.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(defaults);
    Log::i(QStringLiteral("trusted authority: %1 more certificate(s) from %2")
               .arg(certificates.size())
               .arg(store.readText(settingKey).value_or(QString())));
    return certificates.size();
}

} // namespace TrustedAuthority
