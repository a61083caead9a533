#pragma once

#include "nas_sdk/api/discovery/discovery_error.h"
#include "nas_sdk/struct/sdk_device_info.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/util/completer.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QList>
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>

class QHostAddress;
class QNetworkDatagram;
class QUdpSocket;
struct DeviceDiscoverySettings;

// Looks for devices on the local network, no sign-in needed: sends one probe datagram to the
// discovery group and port (DeviceDiscoverySettings) and passes each answer naming a device on a
// local network to the callback, with the address the answer came from, until stopped. Duplicate
// answers are not merged (a device that answers twice is reported twice); callers key devices by
// nasSN.
//
// A discovery lives on the worker that creates it: start-up, the answer reader and the callback
// run on that worker's event loop and never block it. It is used once (a new scan makes a new
// object). Do not destroy it from inside the callback: stop() it there, and destroy it later.
class DeviceDiscovery : public QObject {
public:
    // The device's record and the address its answer came from.
    using Callback = std::function<void(const SdkDeviceInfo&, const QHostAddress& sender)>;

    // The payload of the probe: these 42 ASCII bytes, no terminator.
    static inline const QByteArray discoverMessage = QByteArrayLiteral(R"({"action":"discover","magic":"magic-code"})");

    // Starts start-up at once without waiting for it; await ready() before relying on it.
    explicit DeviceDiscovery(Callback callback, QObject* parent = nullptr);
    DeviceDiscovery(const DeviceDiscovery&) = delete;
    DeviceDiscovery& operator=(const DeviceDiscovery&) = delete;
    ~DeviceDiscovery() override;

    // Completes once the socket is bound, the probe sent and the listening begun, or with the
    // error that stopped start-up (then no answer is ever reported).
    QFuture<DiscoveryResult> ready() const { return ready_.future(); }
    // Waits for start-up, then stops listening and closes the socket: no answer is reported
    // after it has completed. Gives start-up's outcome, so it fails with start-up's error.
    QCoro::Task<DiscoveryResult> stop();

    // The devices that the maker's cloud service sees behind the same public address as this
    // computer. The data is an empty list when the answer holds no `nasL` list.
    static QCoro::Task<SdkResponse<QList<SdkDeviceInfo>>> getSameNetNasList();

private:
    QCoro::Task<> startUp();
    DiscoveryResult bindAndProbe(const DeviceDiscoverySettings& settings);
    void readAnswers();
    void handle(const QNetworkDatagram& datagram) const;
    void closeSocket();

    Callback callback_;
    std::unique_ptr<QUdpSocket> socket_;
    QMetaObject::Connection readConnection_;
    bool listening_ = false;
    Completer<DiscoveryResult> ready_;
};
