/*
 * Finds devices on the local network by sending one UDP probe to a group address and passing
 * accepted answers to a callback. The constructor launches startUp(), which loads the settings and
 * lets bindAndProbe() open the socket; from then on readyRead drives readAnswers() and handle().
 * The outcome of the start-up is put into ready_, and stop() waits for it before closing the
 * socket. getSameNetNasList() stands apart: it asks a cloud service over HTTPS and uses none of
 * the object's state.
 */
#include "nas_sdk/api/discovery/device_discovery.h"

#include "nas_sdk/api/discovery/device_discovery_settings.h"
#include "nas_sdk/api/discovery/discovery_answer.h"
#include "nas_sdk/api/discovery/same_net_nas_list.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/network/nas_http.h"

#include <QCoro/QCoroFuture>
#include <QNetworkDatagram>
#include <QPointer>
#include <QUdpSocket>

#include <exception>
#include <utility>

namespace {

using Json = nlohmann::ordered_json;

// A text from a datagram, quoted and escaped for a log line.
QString quoted(const QString& text)
{
    // Written as a JSON string, quotes and line breaks come out escaped, so a text from the
    // network cannot begin a log line of its own.
    return QString::fromStdString(Json(text.toStdString()).dump(-1, ' ', false, Json::error_handler_t::replace));
}

QString sourceOf(const QNetworkDatagram& datagram)
{
    return datagram.senderAddress().toString() + QLatin1Char(':') + QString::number(datagram.senderPort());
}

} // namespace

DeviceDiscovery::DeviceDiscovery(Callback callback, QObject* parent)
    : QObject(parent)
    , callback_(std::move(callback))
{
    // Runs on by itself; its first wait (the settings) lets the constructor return.
    startUp();
}

DeviceDiscovery::~DeviceDiscovery()
{
    closeSocket();
    // A stop() still waiting for the start-up gets this outcome; without it, its wait would not
    // end.
    ready_.complete(DiscoveryResult(
        DiscoveryError {DiscoveryError::Kind::ended, QStringLiteral("the discovery ended before its start-up")}));
}

QCoro::Task<> DeviceDiscovery::startUp()
{
    // The object may be destroyed while the settings load. After the wait, no member may be
    // touched until self has been tested.
    const QPointer<DeviceDiscovery> self(this);
    // Starts out as an error with an empty text; the loaded result or the exception's text
    // replaces it.
    Result<DeviceDiscoverySettings, QString> settings = QString();
    try {
        QCoro::Task<Result<DeviceDiscoverySettings, QString>> loading = DeviceDiscoverySettings::load();
        Result<DeviceDiscoverySettings, QString> loaded = co_await std::move(loading);
        settings = std::move(loaded);
    } catch (const std::exception& error) {
        settings = QString::fromUtf8(error.what());
    }
    if (!self) {
        co_return; // destroyed meanwhile; its destructor has ended `ready`
    }
    DiscoveryResult outcome = settings.ok()
                                  ? bindAndProbe(settings.value())
                                  : DiscoveryResult(DiscoveryError {DiscoveryError::Kind::settings, settings.error()});
    if (!outcome.ok()) {
        Log::e(QStringLiteral("discovery did not start: ") + outcome.error().toString());
        // bindAndProbe() can fail after the socket is bound, when the probe cannot be sent, so the
        // socket is closed here for every failure.
        closeSocket();
    }
    // Completed last, when the socket is already either listening or closed, because stop() closes
    // it once this outcome arrives.
    ready_.complete(std::move(outcome));
}

DiscoveryResult DeviceDiscovery::bindAndProbe(const DeviceDiscoverySettings& settings)
{
    socket_ = std::make_unique<QUdpSocket>();
    // Port 0 lets the system choose a free port; the log line below reports which one.
    if (!socket_->bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        return DiscoveryError {DiscoveryError::Kind::bind, socket_->errorString()};
    }
    // Probes and answers stay on the local segment.
    socket_->setSocketOption(QAbstractSocket::MulticastTtlOption, 1);
    // writeDatagram returns the number of bytes sent, or -1 on an error, so a partial send counts
    // as a failure too.
    if (socket_->writeDatagram(discoverMessage, settings.group, settings.port) != discoverMessage.size()) {
        return DiscoveryError {DiscoveryError::Kind::send, socket_->errorString()};
    }
    // Connecting after the send loses no answer: control does not return to the event loop in
    // between, so an early datagram waits in the socket's buffer.
    readConnection_ = connect(socket_.get(), &QUdpSocket::readyRead, this, &DeviceDiscovery::readAnswers);
    listening_ = true;
    Log::i(QStringLiteral("discovery probe sent from port ") + QString::number(socket_->localPort())
           + QStringLiteral(" to ") + settings.toString());
    return {};
}

QCoro::Task<DiscoveryResult> DeviceDiscovery::stop()
{
    const QPointer<DeviceDiscovery> self(this);
    // Waits for the start-up instead of cutting it short; otherwise the socket could be opened
    // after it was closed here. If the object is destroyed during the wait, the destructor
    // supplies the outcome and the members are left alone.
    QFuture<DiscoveryResult> starting = ready_.future();
    DiscoveryResult outcome = co_await std::move(starting);
    if (self) {
        self->closeSocket();
    }
    co_return outcome;
}

void DeviceDiscovery::closeSocket()
{
    // Cleared first, so that a readAnswers() loop further up the stack ends after its current
    // datagram. The socket is closed but not deleted, since this can run inside the handler of its
    // own signal. It can also run more than once, as after a failed start-up and again in the
    // destructor.
    listening_ = false;
    QObject::disconnect(readConnection_);
    if (socket_) {
        socket_->close();
    }
}

void DeviceDiscovery::readAnswers()
{
    // The callback may stop the discovery; then the datagrams still waiting are dropped.
    while (listening_ && socket_->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_->receiveDatagram();
        if (!datagram.isValid()) {
            return; // a socket error, not an answer; listening goes on
        }
        handle(datagram);
    }
}

void DeviceDiscovery::handle(const QNetworkDatagram& datagram) const
{
    const DiscoveryAnswer answer = DiscoveryAnswer::read(datagram.data());
    switch (answer.verdict) {
    case DiscoveryAnswer::Verdict::ignored:
        return;
    case DiscoveryAnswer::Verdict::malformed:
        Log::e(QStringLiteral("discovery answer from ") + sourceOf(datagram) + QStringLiteral(" dropped: ")
               + answer.error);
        return;
    case DiscoveryAnswer::Verdict::refused:
        // The texts of a refused answer can have any length, so both are cut before logging: an
        // address of 200 characters is logged as its first 64.
        Log::e(QStringLiteral("discovery answer from ") + sourceOf(datagram) + QStringLiteral(" refused: device ")
               + quoted(answer.device.nasSN.left(DiscoveryAnswer::maxSerialLength)) + QStringLiteral(" gives the address ")
               + quoted(answer.device.addr.left(64)) + QStringLiteral(", ") + answer.error);
        return;
    case DiscoveryAnswer::Verdict::device:
        break;
    }
    Log::i(QStringLiteral("discovery answer from ") + sourceOf(datagram) + QStringLiteral(": device ")
           + quoted(answer.device.nasSN) + QStringLiteral(" at ") + quoted(answer.device.addr));
    // Without a callback, a found device is only logged.
    if (callback_) {
        // A local copy is called, so the callable stays alive even if callback_ changes during the
        // call.
        const Callback callback = callback_;
        callback(answer.device, datagram.senderAddress());
    }
}

QCoro::Task<SdkResponse<QList<SdkDeviceInfo>>> DeviceDiscovery::getSameNetNasList()
{
    // The service host comes from the loaded endpoints, so this works whether or not the probe
    // could be sent.
    QCoro::Task<std::shared_ptr<NasEndpoints>> loading = NasEndpoints::load();
    const std::shared_ptr<NasEndpoints> endpoints = co_await std::move(loading);
    // Always a full https address: a cloud service host that makes no address gives a failed
    // request, never one to the device.
    QString address = QStringLiteral("https://") + endpoints->settings().cloudServiceHost
                      + QStringLiteral("/tools/getSameNetNasList");
    QCoro::Task<SdkResponse<QList<SdkDeviceInfo>>> asking =
        NasHttp::get(std::move(address), NasHttp::Json::object(), SameNetNasListMapper {}, NasOption::customAuth());
    SdkResponse<QList<SdkDeviceInfo>> response = co_await std::move(asking);
    co_return response;
}
