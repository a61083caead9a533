/*
 * Keeps two flags per drive in the settings store: one for the agreement itself, one for having
 * agreed before. confirm() sets both and reset() clears both, while the two readers change
 * nothing.
 */
#include "nas_cloud_drive/cloud_consent.h"

#include "nas_core/util/sp_util.h"

namespace {

QString checkKey(EnumCloudPlatform drive)
{
    return drive == EnumCloudPlatform::baiduCloud ? QStringLiteral("isBaiduCheck") : QStringLiteral("isMobileCheck");
}

QString firstKey(EnumCloudPlatform drive)
{
    return drive == EnumCloudPlatform::baiduCloud ? QStringLiteral("isBaiduFirst") : QStringLiteral("isMobileFirst");
}

} // namespace

namespace CloudConsent {

bool opensDirectly(EnumCloudPlatform drive)
{
    return SpUtil::getBool(checkKey(drive));
}

bool initialTick(EnumCloudPlatform drive)
{
    // Nothing stored gives true; with the first flag set, the stored agreement decides, so true
    // and false give an unticked box.
    return !SpUtil::getBool(firstKey(drive)) || SpUtil::getBool(checkKey(drive));
}

bool confirm(EnumCloudPlatform drive, bool ticked)
{
    if (!ticked) {
        return false;
    }
    SpUtil::putBool(firstKey(drive), true);
    SpUtil::putBool(checkKey(drive), true);
    return true;
}

void reset(EnumCloudPlatform drive)
{
    SpUtil::putBool(firstKey(drive), false);
    SpUtil::putBool(checkKey(drive), false);
}

} // namespace CloudConsent
