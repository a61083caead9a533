#pragma once

// A stand-in for the devices of a local network: a UDP socket on 127.0.0.1 that records every
// probe and answers it with the datagrams it was given, in order, sent to the probe's sender.
// It answers loopback senders only.

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <string>

namespace discovery_test {

using Json = nlohmann::ordered_json;

class LoopbackResponder {
public:
    LoopbackResponder()
    {
        bound_ = socket_.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&socket_, &QUdpSocket::readyRead, &socket_, [this] { readProbes(); });
    }

    bool isBound() const { return bound_; }
    quint16 port() const { return socket_.localPort(); }

    // The datagrams that every later probe is answered with.
    void answerWith(QList<QByteArray> answers) { answers_ = std::move(answers); }

    const QList<QNetworkDatagram>& probes() const { return probes_; }
    // Probes answered so far (every answer datagram of them sent).
    int answeredProbes() const { return answered_; }

private:
    void readProbes()
    {
        while (socket_.hasPendingDatagrams()) {
            const QNetworkDatagram probe = socket_.receiveDatagram();
            probes_.append(probe);
            if (!probe.senderAddress().isLoopback()) {
                continue;
            }
            for (const QByteArray& answer : answers_) {
                socket_.writeDatagram(answer, probe.senderAddress(), probe.senderPort());
            }
            ++answered_;
        }
    }

    QUdpSocket socket_;
    bool bound_ = false;
    QList<QByteArray> answers_;
    QList<QNetworkDatagram> probes_;
    int answered_ = 0;
};

// A device record as a device sends it under `msg`.
inline Json deviceRecord(const std::string& serial, const std::string& addr)
{
    return Json {
        {"nas_sn", serial},
        {"admin_phone", "13800000000"},
        {"admin_email", ""},
        {"admin_username", "admin"},
        {"nas_model", "H2"},
        {"nas_status", 5},
        {"addr", addr},
        {"update_time", "2024-05-01 10:00:00"},
        {"is_stable", true},
        {"firmware_version", "2.1.0"},
        {"version", "2.1.0.100"},
        {"online", 1},
        {"out_ip", "203.0.113.7"},
        {"heart_beat_time", "2024-05-01 10:00:05"},
        {"magic", "magic-code"},
        {"action", "discover"},
    };
}

// An answer datagram: {"code": 0, "msg": <msg>}.
inline QByteArray answerOf(const Json& msg)
{
    const Json answer {{"code", 0}, {"msg", msg}};
    return QByteArray::fromStdString(answer.dump());
}

} // namespace discovery_test
