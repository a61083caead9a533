#pragma once

#include "nas_sdk/struct/sdk_object.h"

#include <QList>
#include <QString>
#include <QStringList>

// The device's answers about its own settings and state: network ports, the SMB, DLNA and
// Time Machine services, load, fan and unit settings, the account's mobile terminals, and the
// apps of the app centre with the progress of their download. All of them are read-only.

// ---- network ------------------------------------------------------------------------------

// The state of one network port.
class SdkNetworkWlan0 : public SdkObject {
public:
    using SdkObject::SdkObject;
    static SdkNetworkWlan0 fromJson(const Json& map) { return SdkNetworkWlan0(map); }

    SDK_STRING(name, "name")
    // "bond" for the bonded interface.
    SDK_STRING(type, "type")
    SDK_STRING(connection, "connection")
    // -1 when the device gives no port number.
    SDK_INT(index, "index")
    SDK_STRING(ipv4_addr, "ipv4_addr")
    SDK_STRING(ipv4_mask, "ipv4_mask")
    SDK_STRING(mac_addr, "mac_addr")
    // The DNS servers, each element in its text form.
    QStringList dnsL() const;
    // 1 when the link is up; anything else means not connected.
    SDK_INT(carrier, "carrier")
    // Mb/s; meaningful only while `carrier` is 1.
    SDK_INT(speed, "speed")
    // "full" for full duplex, anything else is half duplex.
    SDK_STRING(duplex, "duplex")
    SDK_STRING(mtu, "mtu")
    // Bits per second.
    SDK_INT(txSpeed, "tx_speed")
    SDK_INT(rxSpeed, "rx_speed")

    bool isConnected() const { return carrier() == 1; }
    QString txSpeedText() const { return rateText(txSpeed()); }
    QString rxSpeedText() const { return rateText(rxSpeed()); }

    // A rate in bits per second as bytes per second: divided by 8, then by 1024 while at least
    // 1024 (at most up to "TB"), two decimals without trailing zeros, the unit and "/S":
    // 8192 -> "1 KB/S", 8 -> "1 B/S". A rate below 1 byte is "0 B".
    static QString rateText(qint64 bitsPerSecond);
};

// The network state of the device: each port reads as an empty one when the device leaves it
// out (`bond0` has an IPv4 address only while bonding is on).
class SdkNetworkConfig2 : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_MAP_RECORD(eth0, SdkNetworkWlan0, "eth0")
    SDK_MAP_RECORD(eth1, SdkNetworkWlan0, "eth1")
    SDK_MAP_RECORD(bond0, SdkNetworkWlan0, "bond0")
    SDK_MAP_RECORD(wlan0, SdkNetworkWlan0, "wlan0")
};

// ---- sharing services ---------------------------------------------------------------------

// The SMB service.
class SdkSambaDetail : public SdkObject {
public:
    using SdkObject::SdkObject;

    // One record per element, in order (a non-map element gives an empty record); an empty
    // list for a value that is no list.
    static QList<SdkSambaDetail> getSambaList(const Json& value);

    SDK_BOOL(service_start, "service_start")
    // The signed-in user has an SMB password.
    SDK_BOOL(account_start, "account_start")
    // \\<address>\<share>
    SDK_STRING(samba_url, "samba_url")

    // The share address in URL form: "\\host\share" becomes "smb://host/share".
    QString smbUrl() const;
};

// The folders one device user shares through DLNA; `paths` and `user_disabled` are read by key.
class SdkDlnaItem : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(uname, "uname")
};

// The DLNA media server.
class SdkDlna : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_BOOL(isDlnaEnable, "enable")
    // One record per element (a non-map element gives an empty record).
    QList<SdkDlnaItem> dirs() const;
};

// The Time Machine target.
class SdkTimeMachine : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_BOOL(isTimeMachineEnable, "isTimeMachineEnable")
    // Quota in `sizeUnit`; -1 means no quota.
    SDK_INT(size, "size")
    // "GB" or "TB".
    SDK_STRING(sizeUnit, "sizeUnit")
    SDK_STRING(dir, "dir")
    SDK_INT(storageType, "storageType")
};

// ---- load, fan and unit settings ----------------------------------------------------------

// The device's load, in percent and degrees Celsius. Each getter throws SdkFormatError unless
// the value is null or a number.
class SdkPerformanceParameters : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_DOUBLE(cpu_percent_idle, "cpu_percent_idle")
    SDK_DOUBLE(cpu_temperature, "cpu_temperature")
    SDK_DOUBLE(mem_percent_util, "mem_percent_util")
    SDK_DOUBLE(disk_percent_util, "disk_percent_util")
    SDK_DOUBLE(disk_temperature, "disk_temperature")
};

// The fan settings the device knows, by their speed value.
enum class FanSpeedLevel { automatic, silent, standard, full };

// The setting's name ("automatic", "silent" ...).
QString toString(FanSpeedLevel level);
// 0, 60, 80 and 100 give their setting; any other speed is automatic.
FanSpeedLevel fanSpeedLevelFrom(qint64 speed);
// The speed value the device takes for the setting (0, 60, 80, 100).
qint64 fanSpeedValue(FanSpeedLevel level);

class SdkFanSpeedData : public SdkObject {
public:
    using SdkObject::SdkObject;

    // 0 automatic, 60 silent, 80 standard, 100 full speed.
    SDK_INT(speed, "speed")
    FanSpeedLevel level() const { return fanSpeedLevelFrom(speed()); }
};

// Unit settings of the device.
class SdkDevInfoList : public SdkObject {
public:
    using SdkObject::SdkObject;

    // 1 for lights on; anything else (a boolean too) is off.
    SDK_INT(light, "light")
    // Minutes of idleness before the disks sleep (10, 30, 60); 255 means never.
    SDK_INT(diskSleep, "disk_sleep")
    SDK_STRING(totalStandbyTime, "total_standby_time")

    bool isLightOn() const { return light() == 1; }
};

// One mobile terminal of the account.
class SdkListDev : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(name, "name")
    SDK_STRING(absolutePath, "absolute_path")
};

// ---- app centre ---------------------------------------------------------------------------

// One app of the app centre.
class SdkAppItem : public SdkObject {
public:
    using SdkObject::SdkObject;

    // "none" when the app is not installed.
    SDK_STRING(appStatus, "app_status")
    SDK_BOOL(ready, "ready")
    SDK_BOOL(imgOk, "img_ok")
    SDK_BOOL(containerOk, "container_ok")
    SDK_STRING(appName, "appName")

    // Installed: a status other than "none", with both its image and its container present.
    bool isInstalled() const;
};

class SdkAppDownloadResult : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(taskId, "task_id")
};

class SdkAppStartResult : public SdkObject {
public:
    using SdkObject::SdkObject;

    // "running" once the app runs.
    SDK_STRING(appStatus, "app_status")
};

// The progress of an app download, as the push channel reports it.
class SdkDownloadProgress : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(appName, "appName")
    // "download" or "install".
    SDK_STRING(action, "action")
    // "downloaded", "installing", "stopped" or "installed".
    SDK_STRING(status, "status")
    // Percent done; throws SdkFormatError unless the value is null or a number.
    SDK_DOUBLE(progress, "progress")
    SDK_STRING(speed, "speed")
};
