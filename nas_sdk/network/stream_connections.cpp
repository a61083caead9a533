#include "nas_sdk/network/stream_connections.h"

#include <algorithm>

namespace {

// Enough for the transfers that run at once; an older idle connection gives way.
constexpr std::size_t idleLimit = 8;

} // namespace

void StreamConnections::Deleter::operator()(QSslSocket* socket) const
{
    // Never called inside one of the socket's own signals: deleted at once, so that a worker
    // whose event loop has ended leaves no socket behind.
    socket->disconnect();
    socket->abort();
    delete socket;
}

void StreamConnections::drop(Socket socket) const
{
    if (handOvers_ > 0 && socket) {
        socket->disconnect();
        socket.release()->deleteLater();
    }
}

QString StreamConnections::originOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return scheme + QLatin1String("://") + url.host().toLower() + QLatin1Char(':') + QString::number(url.port(defaultPort));
}

StreamConnections::Socket StreamConnections::take(const QUrl& url)
{
    const QString origin = originOf(url);
    // The newest first: it is the least likely to have been closed by the device meanwhile.
    for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
        if (it->origin != origin) {
            continue;
        }
        Socket socket = std::move(it->socket);
        idle_.erase(std::next(it).base());
        // A connection the device closed, or one with bytes nobody asked for, is not reused.
        if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0) {
            return socket;
        }
        drop(std::move(socket));
        return take(url);
    }
    return nullptr;
}

void StreamConnections::giveBack(const QUrl& url, Socket socket)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
        drop(std::move(socket));
        return;
    }
    socket->disconnect();
    if (idle_.size() >= idleLimit) {
        drop(std::move(idle_.front().socket));
        idle_.erase(idle_.begin());
    }
    idle_.push_back(Idle {originOf(url), std::move(socket)});
}
