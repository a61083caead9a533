#include "host/platform/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {
constexpr int connectWaitMs = 500;
constexpr int writeWaitMs = 1000;
} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent)
    , name_(std::move(name))
    , server_(new QLocalServer(this))
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName()
{
    return QStringLiteral("TarveloObrix-%1").arg(::getuid());
}

bool SingleInstance::isOurLink(const QUrl& url)
{
    return url.isValid() && url.scheme().compare(scheme, Qt::CaseInsensitive) == 0
        && url.toString().size() <= maxLinkLength;
}

QList<QUrl> SingleInstance::linksIn(const QStringList& arguments)
{
    QList<QUrl> links;
    for (const QString& argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        if (isOurLink(url)) {
            links << url;
        }
    }
    return links;
}

bool SingleInstance::forwardToRunning(const QList<QUrl>& links) const
{
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(connectWaitMs)) {
        return false;
    }
    for (const QUrl& link : links) {
        socket.write(link.toString(QUrl::FullyEncoded).toUtf8() + '\n');
    }
    socket.flush();
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(writeWaitMs)) {
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(writeWaitMs);
    }
    return true;
}

bool SingleInstance::listen()
{
    if (server_->listen(name_)) {
        return true;
    }
    // A socket left by an instance that crashed: nobody answered on it, so it is ours to replace.
    QLocalServer::removeServer(name_);
    return server_->listen(name_);
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        Q_EMIT knocked();
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QUrl url(QString::fromUtf8(socket->readLine().trimmed()), QUrl::StrictMode);
                if (isOurLink(url)) {
                    Q_EMIT linkReceived(url);
                }
            }
            // A line longer than any link we take ends the connection.
            if (socket->bytesAvailable() > maxLinkLength) {
                socket->abort();
            }
        });
    }
}
