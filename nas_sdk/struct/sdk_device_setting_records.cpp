/*
 * Turns raw values of the device's settings answers into forms a caller can show or compare: rates
 * as text, share paths as URLs, fan speeds as named levels. The records keep their JSON in the
 * SdkObject base and look values up when asked.
 */
#include "nas_sdk/struct/sdk_device_setting_records.h"

#include "nas_sdk/struct/json_text.h"
#include "nas_sdk/struct/sdk_list_readers.h"

#include <array>

using Json = SdkObject::Json;

namespace {

// Two decimals at most, without trailing zeros: 1.50 -> "1.5", 2.00 -> "2".
QString shortDecimal(double value)
{
    // Format 'f' with 2 digits always writes a decimal point, so the trimming stops there and
    // whole-number zeros survive: 100 -> "100.00" -> "100." -> "100".
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return text;
}

} // namespace

QStringList SdkNetworkWlan0::dnsL() const
{
    QStringList servers;
    for (const auto& server : getList("dnsL")) {
        servers.append(JsonText::stringOf(server));
    }
    return servers;
}

QString SdkNetworkWlan0::rateText(qint64 bitsPerSecond)
{
    static constexpr std::array units {"B", "KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bitsPerSecond) / 8.0;
    // Zero and negative rates end here too, and this text carries no "/S".
    if (value < 1.0) {
        return QStringLiteral("0 B");
    }
    std::size_t unit = 0;
    // The second condition keeps the index inside the array, so larger rates stay in TB. For
    // 12000000 bits: 1500000 B, then 1464.84 KB, then 1.43 MB, giving "1.43 MB/S".
    while (value >= 1024.0 && unit + 1 < units.size()) {
        value /= 1024.0;
        ++unit;
    }
    return shortDecimal(value) + QLatin1Char(' ') + QLatin1String(units[unit]) + QStringLiteral("/S");
}

QList<SdkSambaDetail> SdkSambaDetail::getSambaList(const Json& value)
{
    return SdkListReaders::everyElement<SdkSambaDetail>(value);
}

QString SdkSambaDetail::smbUrl() const
{
    QString url = samba_url();
    url.replace(QStringLiteral("\\\\"), QStringLiteral("//"));
    url.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only "smb:" is added because the two slashes come from the path's leading backslashes.
    return QStringLiteral("smb:") + url;
}

QList<SdkDlnaItem> SdkDlna::dirs() const
{
    return SdkListReaders::everyElement<SdkDlnaItem>(getList("dirs"));
}

QString toString(FanSpeedLevel level)
{
    switch (level) {
    case FanSpeedLevel::automatic:
        return QStringLiteral("automatic");
    case FanSpeedLevel::silent:
        return QStringLiteral("silent");
    case FanSpeedLevel::standard:
        return QStringLiteral("standard");
    case FanSpeedLevel::full:
        return QStringLiteral("full");
    }
    return QStringLiteral("automatic");
}

FanSpeedLevel fanSpeedLevelFrom(qint64 speed)
{
    switch (speed) {
    case 60:
        return FanSpeedLevel::silent;
    case 80:
        return FanSpeedLevel::standard;
    case 100:
        return FanSpeedLevel::full;
    // Covers 0 as well as unknown speeds, so a round trip is lossy: 70 becomes automatic, which
    // fanSpeedValue turns into 0.
    default:
        return FanSpeedLevel::automatic;
    }
}

qint64 fanSpeedValue(FanSpeedLevel level)
{
    switch (level) {
    case FanSpeedLevel::automatic:
        return 0;
    case FanSpeedLevel::silent:
        return 60;
    case FanSpeedLevel::standard:
        return 80;
    case FanSpeedLevel::full:
        return 100;
    }
    return 0;
}

bool SdkAppItem::isInstalled() const
{
    // An empty status differs from "none", so the two flags then decide.
    return appStatus() != QLatin1String("none") && imgOk() && containerOk();
}
