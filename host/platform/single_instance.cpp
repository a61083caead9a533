/*
 * Lets a later start hand its links over a local socket to the instance already running. The
 * starting process calls forwardToRunning first and listen only if that fails, since listen may
 * remove a socket file on the ground that nobody answered on it. In the listening process
 * onConnection admits a knock after checking the peer's user and the number open, and read turns
 * its lines into linkReceived signals. openKnocks_ goes up on admission and down on disconnect,
 * while each socket carries its own link count in a property.
 */
#include "host/platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int connectWaitMs = 500;
constexpr int writeWaitMs = 1000;
const char* const socketFileName = "instance.socket";

// A real folder (no link) of `owner` that nobody else may enter or read.
bool isPrivateFolder(const QString& path, uid_t owner)
{
    struct stat status {};
    // lstat looks at the name itself, so a link to a folder fails S_ISDIR. The mask 077 covers the
    // group and other bits: mode 0700 leaves 0 and passes, 0750 leaves 050 and fails.
    return !path.isEmpty() && QDir::isAbsolutePath(path) && ::lstat(QFile::encodeName(path).constData(), &status) == 0
        && S_ISDIR(status.st_mode) && status.st_uid == owner && (status.st_mode & 077) == 0;
}

bool isSocketFile(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}
} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent, uid_t owner)
    : QObject(parent)
    , name_(std::move(name))
    , owner_(owner)
    , server_(new QLocalServer(this))
{
    // Must be set before listen(), which creates the socket with these access rights.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(maxOpenKnocks);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName()
{
    return socketPathIn(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
}

QString SingleInstance::socketPathIn(const QString& runtimeFolder, const QString& fallbackParent)
{
    const uid_t user = ::getuid();
    if (isPrivateFolder(runtimeFolder, user)) {
        return QDir(runtimeFolder).filePath(QStringLiteral("TarveloObrix.socket"));
    }
    if (fallbackParent.isEmpty()) {
        return {};
    }
    const QString folder = QDir(fallbackParent).filePath(QStringLiteral("TarveloObrix-%1").arg(user));
    // Fails harmlessly when the name exists; what is there is checked below either way.
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    return isPrivateFolder(folder, user) ? QDir(folder).filePath(QString::fromLatin1(socketFileName)) : QString();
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

bool SingleInstance::isOwnersSocket(qintptr descriptor) const
{
    struct ucred peer {};
    socklen_t length = sizeof(peer);
    // SO_PEERCRED gives the credentials the kernel recorded for the other end, so they do not rest
    // on anything the peer sends. A descriptor of -1, from a socket that is not open, is refused
    // before the call.
    return descriptor >= 0
        && ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0
        && length == sizeof(peer) && peer.uid == owner_;
}

bool SingleInstance::forwardToRunning(const QList<QUrl>& links) const
{
    if (name_.isEmpty()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(connectWaitMs)) {
        return false;
    }
    if (!isOwnersSocket(socket.socketDescriptor())) {
        qWarning("The single-instance socket belongs to another user: nothing is sent to it");
        socket.abort();
        return false;
    }
    for (const QUrl& link : links.mid(0, maxLinksPerKnock)) {
        socket.write(link.toString(QUrl::FullyEncoded).toUtf8() + '\n');
    }
    socket.flush();
    // No event loop runs yet at this point of the start, so the waits drive the writing. The loop
    // ends when the buffer is empty or when one wait of a second brings no progress.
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
    if (name_.isEmpty()) {
        return false;
    }
    if (server_->listen(name_)) {
        return true;
    }
    // A socket left by an instance that crashed: nobody answered on it, so it is ours to replace.
    // Anything else at the name stays, and this instance runs without the single instance.
    if (!isSocketFile(name_)) {
        return false;
    }
    QLocalServer::removeServer(name_);
    return server_->listen(name_);
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (!isOwnersSocket(socket->socketDescriptor()) || openKnocks_ >= maxOpenKnocks) {
            // Refused before the counter rises and before the disconnected handler is connected,
            // so this abort does not lower openKnocks_.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++openKnocks_;
        socket->setParent(this);
        socket->setProperty("links", 0);
        Q_EMIT knocked();
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            --openKnocks_;
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // Data may have arrived before readyRead was connected, and no further signal would
        // announce it.
        read(socket);
    }
}

void SingleInstance::read(QLocalSocket* socket)
{
    // Kept on the socket because a knock's lines may arrive over several readyRead signals; the
    // limit holds for the whole connection.
    int links = socket->property("links").toInt();
    while (socket->canReadLine()) {
        const QUrl url(QString::fromUtf8(socket->readLine().trimmed()), QUrl::StrictMode);
        if (!isOurLink(url)) {
            continue;
        }
        if (++links > maxLinksPerKnock) {
            // More than a start hands over: the rest is not read.
            socket->abort();
            return;
        }
        socket->setProperty("links", links);
        Q_EMIT linkReceived(url);
    }
    // A line longer than any link we take ends the connection.
    if (socket->bytesAvailable() > maxLinkLength) {
        socket->abort();
    }
}
