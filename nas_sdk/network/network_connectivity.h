#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

// The computer's own network state.
enum class NetworkConnectivity { none, mobile, wifi };

// "none", "mobile" or "wifi".
QString toString(NetworkConnectivity connectivity);

// Where a worker learns the computer's connectivity (the connectivity manager's
// checkConnectivity()). Every worker has one (current()); the connectivity manager installs
// its own, tests install a FixedNetworkConnectivity.
class NetworkConnectivitySource {
public:
    NetworkConnectivitySource() = default;
    NetworkConnectivitySource(const NetworkConnectivitySource&) = delete;
    NetworkConnectivitySource& operator=(const NetworkConnectivitySource&) = delete;
    virtual ~NetworkConnectivitySource() = default;

    virtual QCoro::Task<NetworkConnectivity> checkConnectivity() = 0;

    using Factory = std::function<std::shared_ptr<NetworkConnectivitySource>()>;

    // The calling worker's source: the installed one, else one made by the default factory (the
    // connectivity manager sets it for every worker at start-up), else a
    // SystemNetworkConnectivity.
    static std::shared_ptr<NetworkConnectivitySource> current();
    static void install(std::shared_ptr<NetworkConnectivitySource> source);
    // The factory of the sources of workers that have none installed; process-wide. An empty
    // factory restores the system source.
    static void setDefaultFactory(Factory factory);
};

// A connectivity that stays what it is set to.
class FixedNetworkConnectivity final : public NetworkConnectivitySource {
public:
    explicit FixedNetworkConnectivity(NetworkConnectivity connectivity = NetworkConnectivity::wifi)
        : connectivity_(connectivity)
    {
    }

    void set(NetworkConnectivity connectivity) { connectivity_ = connectivity; }
    QCoro::Task<NetworkConnectivity> checkConnectivity() override;

private:
    NetworkConnectivity connectivity_;
};

// The platform's connectivity monitor (QNetworkInformation), read on the application's main
// thread. Where it is unavailable (no backend, another thread) the state is unknown and reads
// as wifi, so that no request is reported offline without evidence.
class SystemNetworkConnectivity final : public NetworkConnectivitySource {
public:
    QCoro::Task<NetworkConnectivity> checkConnectivity() override;
};
