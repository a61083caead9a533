#pragma once

#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>

// One candidate address of the device, probed at most once with "/user/isHomeNas".
//
//     Server             (abstract)
//       RemoteServer     the cloud portal, https
//         FlowServer     the device's relay, https
//       LocalServer      (abstract) a direct address, http
//         LANServer      a wired or bonded interface
//         WLANServer     a wireless interface
//         TunServer      a tunnel interface
class Server {
public:
    using Json = nlohmann::ordered_json;

    enum class Kind { remote, flow, lan, wlan, tun };

    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    virtual ~Server() = default;

    virtual Kind kind() const = 0;
    bool isLocal() const { return kind() == Kind::lan || kind() == Kind::wlan || kind() == Kind::tun; }

    // Scheme, host and (when given) port; no path.
    const QUrl& uri() const { return uri_; }
    // The decoded body of the probe's answer; none until an answer arrived.
    const std::optional<Json>& data() const { return data_; }
    // How long the probe took; none until it ended (answered or failed).
    const std::optional<std::chrono::milliseconds>& time() const { return time_; }
    bool ended() const { return time_.has_value(); }

    // The answer read as an envelope: a JSON envelope gives its status and msg, anything else
    // (no answer included) status false and the empty msg.
    SdkDummyResponse resp() const;

    // Whether the answer shows the device reachable at this address.
    virtual bool connective() const = 0;

    // Probes the address once: GET uri + "/orvanas/user/isHomeNas" on the shared client, logs
    // the outcome and gives connective(). An address without a usable host fails at once and
    // sends nothing. A later call probes nothing and gives the same.
    QCoro::Task<bool> start();

    // Records a probe's outcome (the answer's body, or none for a failure) and its duration.
    void recordProbe(std::optional<Json> answer, std::chrono::milliseconds duration);

protected:
    explicit Server(QUrl uri)
        : uri_(std::move(uri))
    {
    }

private:
    QUrl uri_;
    std::optional<Json> data_;
    std::optional<std::chrono::milliseconds> time_;
    bool started_ = false;
};

// The cloud portal: reachable when it answered status true, or refused only the session
// ("MSG_USER_NEED_LOGIN", "MSG_SID_NAS_INVALID"), which still proves the way to it works.
class RemoteServer : public Server {
public:
    explicit RemoteServer(QUrl uri)
        : Server(std::move(uri))
    {
    }
    Kind kind() const override { return Kind::remote; }
    bool connective() const override;
};

// The device's relay server; reachable on the same terms as the portal.
class FlowServer final : public RemoteServer {
public:
    using RemoteServer::RemoteServer;
    Kind kind() const override { return Kind::flow; }
};

// A direct address of the device: reachable only when it answered status true. When the answer
// names a device serial (`nas_sn` of its data) that is not the signed-in device's, the address
// belongs to another device on this network and is not reachable.
class LocalServer : public Server {
public:
    bool connective() const override;
    // The serial of the signed-in device; empty: not checked.
    const QString& expectedSerial() const { return expectedSerial_; }

protected:
    LocalServer(QUrl uri, QString expectedSerial)
        : Server(std::move(uri))
        , expectedSerial_(std::move(expectedSerial))
    {
    }

private:
    bool answeredBySameDevice() const;

    QString expectedSerial_;
};

class LANServer final : public LocalServer {
public:
    LANServer(QUrl uri, QString expectedSerial = {})
        : LocalServer(std::move(uri), std::move(expectedSerial))
    {
    }
    Kind kind() const override { return Kind::lan; }
};

class WLANServer final : public LocalServer {
public:
    WLANServer(QUrl uri, QString expectedSerial = {})
        : LocalServer(std::move(uri), std::move(expectedSerial))
    {
    }
    Kind kind() const override { return Kind::wlan; }
};

class TunServer final : public LocalServer {
public:
    TunServer(QUrl uri, QString expectedSerial = {})
        : LocalServer(std::move(uri), std::move(expectedSerial))
    {
    }
    Kind kind() const override { return Kind::tun; }
};
