/*
 * Answers UDP discovery probes on the loopback interface with a JSON record of a device. The
 * constructor binds the socket and hooks readProbes() to its arrival signal, so answers go out
 * while the owning thread's event loop runs. A failed bind shows in isBound().
 */
#include "tests/support/fake_device/discovery_responder.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {
// The probe a client sends; anything else is left unanswered.
const QByteArray probe = QByteArrayLiteral(R"({"action":"discover","magic":"magic-code"})");
} // namespace

DiscoveryResponder::DiscoveryResponder(Record record, quint16 port, QObject* parent)
    : QObject(parent)
    , record_(std::move(record))
    , socket_(std::make_unique<QUdpSocket>())
{
    if (socket_->bind(QHostAddress(QHostAddress::LocalHost), port)) {
        connect(socket_.get(), &QUdpSocket::readyRead, this, &DiscoveryResponder::readProbes);
    }
}

// Defined here, where QUdpSocket is a complete type: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
DiscoveryResponder::~DiscoveryResponder() = default;

bool DiscoveryResponder::isBound() const
{
    return socket_->state() == QAbstractSocket::BoundState;
}

quint16 DiscoveryResponder::port() const
{
    return socket_->localPort();
}

QByteArray DiscoveryResponder::answer() const
{
    nlohmann::ordered_json device {
        {"nas_sn", record_.serial.toStdString()},
        {"nas_model", record_.model.toStdString()},
        {"addr", record_.address.toStdString()},
        {"action", "discover"},
        {"magic", "magic-code"},
    };
    if (record_.httpPort != 0) {
        device["port"] = record_.httpPort;
    }
    const nlohmann::ordered_json payload {{"msg", device}};
    return QByteArray::fromStdString(payload.dump());
}

void DiscoveryResponder::readProbes()
{
    // One signal can stand for several waiting datagrams, so the queue is drained on each call.
    while (socket_->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_->receiveDatagram();
        // The bytes must match exactly: the same JSON with an added space or another key order
        // gets no answer.
        if (datagram.data() != probe || datagram.senderAddress().isNull()) {
            continue;
        }
        // Only ever answers loopback senders; the socket is bound to 127.0.0.1 anyway.
        if (!datagram.senderAddress().isLoopback()) {
            continue;
        }
        socket_->writeDatagram(answer(), datagram.senderAddress(), datagram.senderPort());
        ++answered_;
    }
}
