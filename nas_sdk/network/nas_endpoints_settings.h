#pragma once

#include <QString>

class SettingsStore;

// The addresses of the maker's cloud and the key of its signed tool calls, as settings of the
// user's settings store. Hosts are "host" or "host:port". The defaults name hosts that never
// resolve, so that nothing is sent anywhere until the maker's values are configured.
struct NasEndpointsSettings {
    static inline const QString portalHostKey = QStringLiteral("network/portalHost");
    static inline const QString cloudServiceHostKey = QStringLiteral("network/cloudServiceHost");
    static inline const QString signingKeyKey = QStringLiteral("network/signingKey");

    static inline const QString defaultPortalHost = QStringLiteral("portal.tarvelo.invalid");
    static inline const QString defaultCloudServiceHost = QStringLiteral("tools.tarvelo.invalid");

    // The cloud portal host (`originServer`): default portal of every device.
    QString portalHost = defaultPortalHost;
    // The host of the maker's cloud service (base domain, same-network device list).
    QString cloudServiceHost = defaultCloudServiceHost;
    // The key of the signed tool calls; "" when not configured. Never logged.
    QString signingKey;

    // The settings stored in `store`; a missing or blank entry keeps its default.
    static NasEndpointsSettings read(const SettingsStore& store);

    // For logs: the hosts, and whether a signing key is set (never the key).
    QString toString() const;

    bool operator==(const NasEndpointsSettings&) const = default;
};
