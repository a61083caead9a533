/*
 * Fills the network settings from the text entries of a settings store, field by field, so one bad
 * entry does not affect the others. Every entry goes through readOr(), which trims it; the
 * time-outs and the size limit are then parsed from the trimmed text.
 */
#include "nas_sdk/network/nas_endpoints_settings.h"

#include "nas_sdk/storage/settings_store.h"

namespace {

// A blank entry counts as missing: spaces alone give the fallback, and " host " gives "host".
QString readOr(const SettingsStore& store, const QString& key, const QString& fallback)
{
    const std::optional<QString> stored = store.readText(key);
    if (!stored) {
        return fallback;
    }
    const QString trimmed = stored->trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

std::chrono::milliseconds durationOr(const SettingsStore& store, const QString& key, std::chrono::milliseconds fallback)
{
    bool parsed = false;
    // A missing entry becomes empty text, which does not parse, so it takes the same way out as a
    // malformed one: "1500" gives 1500 ms, while "0", "-5" and "1.5" give the fallback.
    const qint64 milliseconds = readOr(store, key, QString()).toLongLong(&parsed);
    return parsed && milliseconds > 0 ? std::chrono::milliseconds(milliseconds) : fallback;
}

} // namespace

NasEndpointsSettings NasEndpointsSettings::read(const SettingsStore& store)
{
    NasEndpointsSettings settings;
    settings.portalHost = readOr(store, portalHostKey, defaultPortalHost);
    settings.pushHost = readOr(store, pushHostKey, QString());
    settings.cloudServiceHost = readOr(store, cloudServiceHostKey, defaultCloudServiceHost);
    settings.signingKey = readOr(store, signingKeyKey, QString());
    settings.receiveTimeout = durationOr(store, receiveTimeoutKey, defaultReceiveTimeout);
    settings.callDeadline = durationOr(store, callDeadlineKey, defaultCallDeadline);
    bool parsed = false;
    // Same rule as in durationOr(); a number too large for 64 bits fails to parse and gives the
    // default as well.
    const qint64 maxBytes = readOr(store, maxAnswerBytesKey, QString()).toLongLong(&parsed);
    settings.maxAnswerBytes = parsed && maxBytes > 0 ? maxBytes : defaultMaxAnswerBytes;
    return settings;
}

QString NasEndpointsSettings::toString() const
{
    return QStringLiteral("NasEndpointsSettings(portalHost: ") + portalHost + QStringLiteral(", cloudServiceHost: ")
           + cloudServiceHost + QStringLiteral(", receiveTimeout: ") + QString::number(receiveTimeout.count())
           + QStringLiteral("ms, callDeadline: ") + QString::number(callDeadline.count())
           + QStringLiteral("ms, maxAnswerBytes: ")
           + QString::number(maxAnswerBytes) + QStringLiteral(", signingKey: ")
           + (signingKey.isEmpty() ? QStringLiteral("not set") : QStringLiteral("set")) + QLatin1Char(')');
}
