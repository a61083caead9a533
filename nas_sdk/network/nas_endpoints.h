#pragma once

#include "nas_sdk/network/nas_endpoints_settings.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <memory>

// One worker's program-wide addresses: the cloud portal host `originServer`, the default origin
// `originServerUri` ("https://" + that host) and the cloud service host, from the settings
// store. Each worker reads them once (load()); the UI worker may replace its default origin
// with the base domain learnt from the cloud service, the other workers keep the one built from
// the portal host. Use it on its own worker only.
class NasEndpoints {
public:
    // The calling worker's instance; its values are the defaults until load() has read the
    // settings.
    static std::shared_ptr<NasEndpoints> current();
    // The calling worker's instance with the settings read (once per worker); unreadable
    // settings leave the defaults, and the failure is logged.
    static QCoro::Task<std::shared_ptr<NasEndpoints>> load();

    // Replaces the settings, as if read, and resets the default origin to the portal host.
    void use(NasEndpointsSettings settings);

    bool isLoaded() const { return loaded_; }
    const NasEndpointsSettings& settings() const { return settings_; }

    // The cloud portal host; it never changes after loading.
    const QString& originServer() const { return settings_.portalHost; }
    // The default origin: https on the portal host, or what replaced it.
    const QUrl& originServerUri() const { return originServerUri_; }
    void setOriginServerUri(QUrl uri) { originServerUri_ = std::move(uri); }
    // https on the portal host itself, whatever replaced the default origin.
    QUrl portalUri() const;
    // https on the cloud service host.
    QUrl cloudServiceUri() const;

    // "https://" + host, no path; an empty address when the host text does not make one.
    static QUrl httpsOn(const QString& host);

private:
    NasEndpointsSettings settings_;
    QUrl originServerUri_ = httpsOn(settings_.portalHost);
    bool loaded_ = false;
};
