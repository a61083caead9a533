/*
 * Turns device, port and partition records into the texts and ring fractions that the cards
 * display, without touching a widget. Percentages and temperatures go through ring(), which
 * formats the value and limits the fill. Values that cannot be read or make no sense become "--"
 * on the way, so callers need no checks of their own. The functions keep no state between calls.
 */
#include "app/pages/setting/device/device_figures.h"

#include "app/pages/setting/disk/disk_size_format.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>

namespace device_figures {

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// A figure of the record; not a number when the device sent something else.
double figure(const std::function<double()>& read)
{
    // A getter that throws gives NaN instead of ending the whole list. NaN survives arithmetic
    // such as 100 - NaN, so ring() still recognises it and shows "--".
    try {
        return read();
    } catch (const std::exception&) {
        return notANumber;
    }
}

bool hasUsage(const SdkFileUsbPart& partition)
{
    // These bounds keep the division in partitionRing() away from zero and the used amount within
    // 0..size.
    return partition.size() > 0 && partition.fsavail() >= 0 && partition.fsavail() <= partition.size();
}

} // namespace

Ring ring(double value, double full, const QString& unit)
{
    // Written as !(full > 0) so that a NaN `full` is refused too; full <= 0 would let it pass.
    if (!std::isfinite(value) || !(full > 0)) {
        return {QStringLiteral("--"), 0};
    }
    const double share = value / full;
    // The fill is limited but the text is not: 120 of 100 reads "120.0%" on a full ring.
    return {QString::number(value, 'f', 1) + unit, std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0.0};
}

QList<Ring> loadRings(const SdkPerformanceParameters& figures)
{
    const QString percent = QStringLiteral("%");
    const QString degrees = QStringLiteral("℃");
    // The order must match the captions in DeviceInformationWidget::statusCard(), because values
    // and rings are paired by position. The processor figure is the idle share turned round: 93.5
    // idle gives "6.5%" and a fill of 0.065.
    return {ring(100 - figure([&] { return figures.cpu_percent_idle(); }), 100, percent),
        ring(figure([&] { return figures.cpu_temperature(); }), 1000, degrees),
        ring(figure([&] { return figures.disk_percent_util(); }), 100, percent),
        ring(figure([&] { return figures.mem_percent_util(); }), 100, percent),
        ring(figure([&] { return figures.disk_temperature(); }), 100, degrees)};
}

QString portTitle(const SdkNetworkWlan0& port, const nas_file_manager::Translations& texts)
{
    const qint64 index = port.index();
    return texts.mine().networkPort() + (index == -1 ? QString() : QString::number(index));
}

QList<DetailRow> portDetails(const SdkNetworkWlan0& port, const nas_file_manager::Translations& texts)
{
    const auto& mine = texts.mine();
    const bool up = port.carrier() == 1;
    // A port that is up might read "1000Mb/S | ", the duplex text, then " | MTU1500". Any duplex
    // value other than "full" counts as half.
    const QString link = up ? QString::number(port.speed()) + QStringLiteral("Mb/S | ")
            + (port.duplex() == QStringLiteral("full") ? mine.fullDuplex() : mine.halfDuplex()) + QStringLiteral(" | MTU")
            + port.mtu()
                            : QStringLiteral("--");
    return {{portTitle(port, texts), port.type() == QStringLiteral("bond") ? QStringLiteral("Bond6") : port.connection()},
        {QStringLiteral("IPV4"), up ? mine.connected() : mine.unconnected()}, {mine.v4Address(), port.ipv4_addr()},
        {QStringLiteral("IPV6"), QStringLiteral("--")}, {mine.newMacAddress(), port.mac_addr()}, {mine.networkConfig(), link}};
}

// The steps follow the rows of the two-column partition list: 1 or 2 partitions make one row, 3 or
// 4 make two. From 5 on the height stays at 1800.
int minimumHeightFor(qsizetype partitions)
{
    if (partitions <= 0) {
        return 1000;
    }
    if (partitions <= 2) {
        return 1150;
    }
    if (partitions <= 4) {
        return 1400;
    }
    return 1800;
}

Ring partitionRing(const SdkFileUsbPart& partition)
{
    if (!hasUsage(partition)) {
        return {QStringLiteral("--"), 0};
    }
    const double used = static_cast<double>(partition.size() - partition.fsavail());
    // The cast to double matters, as whole-number division would cut the share to 0 or 1. Size
    // 1000 with 250 free gives 750 used, "75.0%" and a fill of 0.75.
    return ring(used / static_cast<double>(partition.size()) * 100, 100, QStringLiteral("%"));
}

Amount usedAmount(const SdkFileUsbPart& partition)
{
    if (!hasUsage(partition)) {
        return {QStringLiteral("--"), QString()};
    }
    const qint64 used = partition.size() - partition.fsavail();
    return {setting::toGBString(used), setting::getSizeUnitFromBytes(used)};
}

Amount totalAmount(const SdkFileUsbPart& partition)
{
    // The total depends on the size alone, so it can still be shown while usedAmount() gives "--",
    // as with size 500 and free space 600.
    if (partition.size() <= 0) {
        return {QStringLiteral("--"), QString()};
    }
    return {setting::toGBString(partition.size()), setting::getSizeUnitFromBytes(partition.size())};
}

} // namespace device_figures
