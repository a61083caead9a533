/*
 * Finds the address in force for each purpose: the named getters go through read, which takes the
 * stored setting or the built-in default and passes on what isUsable accepts. The setting is read
 * at each call.
 */
#include "app/pages/extent/extension_addresses.h"

#include "nas_core/util/sp_util.h"

#include <QHostAddress>

bool ExtensionAddresses::isUsable(const QUrl& url)
{
    // An address with a user name or password is refused under either scheme.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) {
        return true;
    }
    if (scheme != QLatin1String("http")) {
        return false;
    }
    const QString host = url.host().toLower();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

std::optional<QUrl> ExtensionAddresses::read(const QString& key, const QString& fallback)
{
    const QString stored = SpUtil::getString(key).trimmed();
    // An unusable stored address yields none; the fallback replaces a blank one only.
    const QUrl url(stored.isEmpty() ? fallback : stored, QUrl::StrictMode);
    if (!isUsable(url)) {
        return std::nullopt;
    }
    return url;
}

std::optional<QUrl> ExtensionAddresses::chromeStore()
{
    return read(chromeStoreKey, defaultChromeStore);
}

std::optional<QUrl> ExtensionAddresses::edgeStore()
{
    return read(edgeStoreKey, defaultEdgeStore);
}

std::optional<QUrl> ExtensionAddresses::crxFile()
{
    return read(crxFileKey, defaultCrxFile);
}

std::optional<QUrl> ExtensionAddresses::tutorial(const QString& languageCode)
{
    return languageCode == QLatin1String("en") ? read(tutorialEnKey, defaultTutorialEn) : read(tutorialZhKey, defaultTutorialZh);
}

std::optional<QUrl> ExtensionAddresses::poster()
{
    return read(posterKey, defaultPoster);
}
