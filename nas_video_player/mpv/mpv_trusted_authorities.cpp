#include "nas_video_player/mpv/mpv_trusted_authorities.h"

#include "nas_sdk/network/nas_http_client.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QDir>
#include <QTemporaryFile>

#include <memory>
#include <utility>
#include <vector>

namespace MpvTrustedAuthorities {

namespace {

QByteArray pemOf(const QList<QSslCertificate>& certificates)
{
    QByteArray text;
    for (const QSslCertificate& certificate : certificates) {
        text += certificate.toPem();
    }
    return text;
}

} // namespace

QByteArray pem()
{
    const QList<QSslCertificate> certificates = NasHttpClient::sslConfiguration().caCertificates();
    if (!certificates.isEmpty()) {
        return pemOf(certificates);
    }
    // The system's store, read once: Qt reads all its files again on every call (about 100 ms,
    // and every player is made with this on the UI thread).
    static const QByteArray system = pemOf(QSslConfiguration::systemCaCertificates());
    return system;
}

QString caFile()
{
    // A file per set of authorities; earlier files stay, since players made before a change
    // read theirs again at every connection.
    static std::vector<std::pair<QByteArray, std::unique_ptr<QTemporaryFile>>> files;
    const QByteArray text = pem();
    if (text.isEmpty()) {
        return {};
    }
    for (const auto& [written, file] : files) {
        if (written == text) {
            return file->fileName();
        }
    }
    auto next = std::make_unique<QTemporaryFile>(QStringLiteral("%1/nas-player-ca-XXXXXX.pem").arg(QDir::tempPath()));
    if (!next->open() || next->write(text) != text.size() || !next->flush()) {
        return {};
    }
    QString name = next->fileName();
    files.emplace_back(text, std::move(next));
    return name;
}

} // namespace MpvTrustedAuthorities
