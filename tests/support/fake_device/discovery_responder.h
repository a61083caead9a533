#pragma once

#include <nlohmann/json.hpp>

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <memory>

class QUdpSocket;

// Answers discovery probes the way a device on the local network does, but on 127.0.0.1 only:
// every datagram equal to the probe gets one answer {"msg": record} sent back to its sender.
// The record names 127.0.0.1 as the device's address unless told otherwise, so it matches the
// answer's source.
class DiscoveryResponder : public QObject {
public:
    struct Record {
        QString serial = QStringLiteral("FAKE00000000001");
        QString model = QStringLiteral("Dravik 1 PRO");
        // The port of the device's HTTP service, 0 when not known; not part of `addr`.
        quint16 httpPort = 0;
        // The address the record gives; another one tries a client's check against the source.
        QString address = QStringLiteral("127.0.0.1");
    };

    // 0: an ephemeral port chosen by the system.
    explicit DiscoveryResponder(Record record, quint16 port = 0, QObject* parent = nullptr);
    ~DiscoveryResponder() override;
    DiscoveryResponder(const DiscoveryResponder&) = delete;
    DiscoveryResponder& operator=(const DiscoveryResponder&) = delete;

    bool isBound() const;
    quint16 port() const;
    // Probes answered so far.
    int answered() const { return answered_; }
    // The answer's payload.
    QByteArray answer() const;

private:
    void readProbes();

    Record record_;
    std::unique_ptr<QUdpSocket> socket_;
    int answered_ = 0;
};
