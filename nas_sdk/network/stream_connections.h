#pragma once

#include <QSslSocket>
#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

// Connections of one worker's streamed GETs that are kept open between answers, by origin, so
// that a run of small files does not connect (and shake hands over TLS) once per file. Made on
// the worker's thread and ended with it.
class StreamConnections {
public:
    struct Deleter {
        void operator()(QSslSocket* socket) const;
    };
    using Socket = std::unique_ptr<QSslSocket, Deleter>;

    // While one is alive, a socket the pool lets go is deleted from the event loop instead of
    // at once: the socket whose signal is being handled may be among them.
    class HandOver {
    public:
        explicit HandOver(StreamConnections& connections) : connections_(connections) { ++connections_.handOvers_; }
        HandOver(const HandOver&) = delete;
        HandOver& operator=(const HandOver&) = delete;
        ~HandOver() { --connections_.handOvers_; }

    private:
        StreamConnections& connections_;
    };

    // An open connection to the origin of `url` left by an earlier answer; none when there is
    // no such connection still open and quiet.
    Socket take(const QUrl& url);
    // Keeps an open connection whose answer was read whole for the next request to its origin.
    void giveBack(const QUrl& url, Socket socket);

private:
    struct Idle {
        QString origin;
        Socket socket;
    };
    static QString originOf(const QUrl& url);
    void drop(Socket socket) const;

    std::vector<Idle> idle_;
    int handOvers_ = 0;
};
