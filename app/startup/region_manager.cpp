/*
 * Maps a locale's language to one of two regions and keeps the result in one instance for the
 * whole process.
 */
#include "app/startup/region_manager.h"

#include "nas_sdk/log/log.h"

QString toString(AppRegion region)
{
    return region == AppRegion::domestic ? QStringLiteral("AppRegion.domestic") : QStringLiteral("AppRegion.international");
}

RegionManager& RegionManager::instance()
{
    // The instance is made on first use. Its fields have no lock, so initialize() must finish
    // before another thread reads them.
    static RegionManager manager;
    return manager;
}

AppRegion RegionManager::regionOf(const QLocale& locale)
{
    // QLocale reads any Chinese variant (zh_CN, zh_TW, zh_Hant) as the language Chinese.
    return locale.language() == QLocale::Chinese ? AppRegion::domestic : AppRegion::international;
}

void RegionManager::initialize(const QLocale& systemLocale)
{
    systemLocale_ = systemLocale;
    // Needed for the log line only; the decision compares QLocale's language value.
    const QString languageCode = QLocale::languageToCode(systemLocale.language());
    Log::e(QStringLiteral("region_manager _detectRegion locale :") + systemLocale.name()
        + QStringLiteral("  locale.languageCode\uFF1A") + languageCode);
    region_ = regionOf(systemLocale);
}
