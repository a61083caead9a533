/*
 * Maps drives to their texts and holds the chosen drive in one function-local static, reached
 * through chosen() by both getter and setter.
 */
#include "nas_cloud_drive/cloud_platform.h"

namespace {

EnumCloudPlatform& chosen()
{
    static EnumCloudPlatform value = EnumCloudPlatform::unknown;
    return value;
}

} // namespace

QString toString(EnumCloudPlatform platform)
{
    // There is no default label, so a compiler can warn when a new drive lacks a case; unknown
    // falls through to the last return.
    switch (platform) {
    case EnumCloudPlatform::baiduCloud: return QStringLiteral("EnumCloudPlatform.baiduCloud");
    case EnumCloudPlatform::mobile139: return QStringLiteral("EnumCloudPlatform.mobile139");
    case EnumCloudPlatform::unknown: break;
    }
    return QStringLiteral("EnumCloudPlatform.unknown");
}

QString panTypeOf(EnumCloudPlatform platform)
{
    return platform == EnumCloudPlatform::baiduCloud ? QStringLiteral("Baidu") : QStringLiteral("Mobile139");
}

EnumCloudPlatform CloudPlatform::platform()
{
    return chosen();
}

void CloudPlatform::setPlatform(EnumCloudPlatform platform)
{
    chosen() = platform;
}
