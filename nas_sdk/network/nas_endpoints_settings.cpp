#include "nas_sdk/network/nas_endpoints_settings.h"

#include "nas_sdk/storage/settings_store.h"

namespace {

QString readOr(const SettingsStore& store, const QString& key, const QString& fallback)
{
    const std::optional<QString> stored = store.readText(key);
    if (!stored) {
        return fallback;
    }
    const QString trimmed = stored->trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

} // namespace

NasEndpointsSettings NasEndpointsSettings::read(const SettingsStore& store)
{
    NasEndpointsSettings settings;
    settings.portalHost = readOr(store, portalHostKey, defaultPortalHost);
    settings.cloudServiceHost = readOr(store, cloudServiceHostKey, defaultCloudServiceHost);
    settings.signingKey = readOr(store, signingKeyKey, QString());
    return settings;
}

QString NasEndpointsSettings::toString() const
{
    return QStringLiteral("NasEndpointsSettings(portalHost: ") + portalHost + QStringLiteral(", cloudServiceHost: ")
           + cloudServiceHost + QStringLiteral(", signingKey: ")
           + (signingKey.isEmpty() ? QStringLiteral("not set") : QStringLiteral("set")) + QLatin1Char(')');
}
