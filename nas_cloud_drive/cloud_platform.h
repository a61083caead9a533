#pragma once

#include <QString>

// The cloud drives the device can import from.
enum class EnumCloudPlatform { unknown, baiduCloud, mobile139 };

// "EnumCloudPlatform." and the value's name.
QString toString(EnumCloudPlatform platform);
// The drive kind the device's "/pan" endpoints take: "Baidu" or "Mobile139" (unknown: "Mobile139",
// as everything that serves both drives picks Baidu only when it is chosen).
QString panTypeOf(EnumCloudPlatform platform);

// The process-wide choice of the drive that the cloud screens serve; unknown at start. UI thread.
class CloudPlatform {
public:
    CloudPlatform() = delete;

    static EnumCloudPlatform platform();
    static void setPlatform(EnumCloudPlatform platform);
    static bool isBaiduPlatform() { return platform() == EnumCloudPlatform::baiduCloud; }
    static bool isMobilePlatform() { return platform() == EnumCloudPlatform::mobile139; }
    // The chosen drive's kind.
    static QString panType() { return panTypeOf(platform()); }
};
