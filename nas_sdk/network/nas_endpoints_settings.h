#pragma once

#include <QString>

#include <chrono>

class SettingsStore;

// The addresses of the maker's cloud, the key of its signed tool calls and the longest silence
// of a device call, as settings of the user's settings store. Hosts are "host" or "host:port".
// The defaults name hosts that never resolve, so that nothing is sent anywhere until the
// maker's values are configured.
struct NasEndpointsSettings {
    static inline const QString portalHostKey = QStringLiteral("network/portalHost");
    static inline const QString cloudServiceHostKey = QStringLiteral("network/cloudServiceHost");
    // The push channel's host; blank: the portal host.
    static inline const QString pushHostKey = QStringLiteral("network/pushHost");
    static inline const QString signingKeyKey = QStringLiteral("network/signingKey");
    // Milliseconds, a positive whole number.
    static inline const QString receiveTimeoutKey = QStringLiteral("network/receiveTimeoutMs");
    // Milliseconds, a positive whole number.
    static inline const QString callDeadlineKey = QStringLiteral("network/callDeadlineMs");
    // Bytes, a positive whole number.
    static inline const QString maxAnswerBytesKey = QStringLiteral("network/maxAnswerBytes");

    static inline const QString defaultPortalHost = QStringLiteral("portal.tarvelo.invalid");
    static inline const QString defaultCloudServiceHost = QStringLiteral("tools.tarvelo.invalid");
    // As long as the connect time-out, which it therefore never cuts short.
    static constexpr std::chrono::milliseconds defaultReceiveTimeout {60000};
    // Ten minutes: the largest answer comes whole in far less on any usable connection.
    static constexpr std::chrono::milliseconds defaultCallDeadline {600000};
    // Far above the biggest listing a device sends.
    static constexpr qint64 defaultMaxAnswerBytes = qint64 {256} * 1024 * 1024;

    // The cloud portal host (`originServer`): default portal of every device.
    QString portalHost = defaultPortalHost;
    // The host of the push channel; "" when it is the portal host.
    QString pushHost;
    // The host of the maker's cloud service (base domain, same-network device list).
    QString cloudServiceHost = defaultCloudServiceHost;
    // The key of the signed tool calls; "" when not configured. Never logged.
    QString signingKey;
    // How long a request of the shared client may go without a byte moving either way before
    // it fails, unless the request sets its own bound. Streams keep their own rules.
    std::chrono::milliseconds receiveTimeout = defaultReceiveTimeout;
    // How long a call of the shared client may take in all, however its bytes trickle in.
    // Streams keep their own rules.
    std::chrono::milliseconds callDeadline = defaultCallDeadline;
    // The largest answer of a call of the shared client: a bigger one fails as a network error
    // and is not read on. Streamed downloads have no such bound.
    qint64 maxAnswerBytes = defaultMaxAnswerBytes;

    // The settings stored in `store`; a missing or blank entry, or a time-out or size that is not a
    // positive whole number (of milliseconds, of bytes), keeps its default.
    static NasEndpointsSettings read(const SettingsStore& store);

    // For logs: the hosts, the time-out, and whether a signing key is set (never the key).
    QString toString() const;

    bool operator==(const NasEndpointsSettings&) const = default;
};
