#pragma once

#include "nas_sdk/struct/sdk_user_info.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

class NasEndpoints;

// The addresses whose requests carry the session (`sid`, `nas`): the device's own addresses,
// the configured portal and the cloud service host. A full address that a caller passes and
// that is none of these gets no session, so that the session never leaves for a stranger.
// Addresses compare by host (without letter case) and port (the scheme's default when none).
class SessionScope {
public:
    // The scope of one request: its device address (the current one, or the option's server),
    // the worker's portal and cloud service addresses, and the stored user's portal, relay and
    // network interfaces.
    static SessionScope of(const QUrl& deviceAddress, const NasEndpoints& endpoints,
        const std::optional<SdkUserInfo>& user);

    // Adds an address.
    void allow(const QUrl& address);
    // Adds "host" or "host:port" reached over `scheme`.
    void allowHost(const QString& hostAndPort, const QString& scheme);

    bool contains(const QUrl& url) const;

private:
    QList<QPair<QString, int>> origins_;
};
