/*
 * Decides what a table row says about its folder, working from the service's record alone.
 * statusOf() and tooltipOf() choose an enum value by trying rules in a fixed order, and
 * statusText() and tooltipText() turn that value into words later, with the texts passed in. The
 * choice holds no translated text, so it stays valid when the language changes. The remaining
 * functions derive counts, ring fills, sizes, rates and the name's target; a negative number
 * stands for a missing one. Nothing here keeps state or changes the row.
 */
#include "app/pages/sync/sync_row_rules.h"

#include "nas_core/format/file_size.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/util/visible_name.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString syncing = QStringLiteral("syncing");
const QString scanning = QStringLiteral("scanning");
const QString syncWaiting = QStringLiteral("sync-waiting");
const QString syncPreparing = QStringLiteral("sync-preparing");
const QString errorState = QStringLiteral("error");
// Compared with the row's `error` text, unlike the values above, which are compared with its
// `state`.
const QString pathMissing = QStringLiteral("folder path missing");

int peerCount(const SdkVerySyncListItem& row)
{
    const auto peers = row.getList("peers");
    // Limited before the cast, because a list size can exceed what an int holds.
    return static_cast<int>(std::min<std::size_t>(peers.size(), static_cast<std::size_t>(std::numeric_limits<int>::max())));
}

// At least two peers, and the local copy as large as the global one (both known).
bool complete(const SdkVerySyncListItem& row)
{
    // Without the check for a negative size, two missing sizes could compare equal and pass as a
    // finished copy.
    const qint64 local = row.localBytes();
    return peerCount(row) >= 2 && local >= 0 && local == row.globalBytes();
}

SyncRowRules::Status errorStatus(const SdkVerySyncListItem& row)
{
    return row.error() == pathMissing ? SyncRowRules::Status::pathMissing : SyncRowRules::Status::stoppedByError;
}

// Compares whole segments, so "/disk10/a" does not count as lying on "disk1".
bool hasSegment(const QString& path, QLatin1StringView segment)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    return std::any_of(parts.cbegin(), parts.cend(), [segment](const QString& part) { return part == segment; });
}

} // namespace

namespace SyncRowRules {

QString displayName(const QString& path, const nas_file_manager::Translations& texts)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString last = VisibleName::of(slash < 0 ? path : path.mid(slash + 1));
    // Tested before "disk0", so a path holding both segments is labelled as the second disk.
    // "/disk1/photos" becomes the disc 2 text, a space and "photos".
    if (hasSegment(path, QLatin1StringView("disk1"))) {
        return texts.mine().disc2() + QLatin1Char(' ') + last;
    }
    if (hasSegment(path, QLatin1StringView("disk0"))) {
        return texts.mine().disc1() + QLatin1Char(' ') + last;
    }
    return last;
}

StatusCell statusOf(const SdkVerySyncListItem& row)
{
    const QString state = row.getString("state");
    // Activity outranks everything else: a folder that is syncing or scanning shows that even when
    // it is marked paused or has errors.
    if (state == syncing) {
        return {Status::synchronizing, std::nullopt};
    }
    if (state == scanning) {
        return {Status::scanning, std::nullopt};
    }
    const qint64 pullErrors = row.pullErrors();
    // From here a finished copy and an unfinished one follow separate rule lists. The order within
    // each matters, as paused hides an error and an error hides the pull errors.
    if (complete(row)) {
        if (row.paused()) {
            return {Status::paused, std::nullopt};
        }
        if (state == syncWaiting) {
            return {Status::waiting, std::nullopt};
        }
        if (state == syncPreparing) {
            return {Status::preparing, std::nullopt};
        }
        if (state == errorState) {
            return {errorStatus(row), std::nullopt};
        }
        if (pullErrors > 0) {
            // Only a complete folder carries the count into the cell; the unfinished case further
            // down reports incomplete without a number.
            return {Status::incomplete, pullErrors};
        }
        return {Status::inSync, std::nullopt};
    }
    if (row.paused()) {
        return {Status::paused, std::nullopt};
    }
    if (state == syncPreparing) {
        return {Status::preparing, std::nullopt};
    }
    if (state == errorState) {
        return {errorStatus(row), std::nullopt};
    }
    if (pullErrors >= 1) {
        return {Status::incomplete, std::nullopt};
    }
    return {Status::notSynced, std::nullopt};
}

TooltipText tooltipOf(const SdkVerySyncListItem& row)
{
    const QString state = row.getString("state");
    if (state == syncing) {
        return {Tooltip::synchronizing, std::nullopt};
    }
    if (state == scanning) {
        return {Tooltip::scanning, std::nullopt};
    }
    // The tooltip has fewer cases than the cell. Waiting and preparing have no value here, so a
    // complete folder in either state reads as synchronized or, with pull errors, as incomplete.
    if (complete(row)) {
        if (row.paused()) {
            return {Tooltip::paused, std::nullopt};
        }
        if (state == errorState) {
            return {row.error() == pathMissing ? Tooltip::pathMissing : Tooltip::stoppedByError, std::nullopt};
        }
        // A negative count, meaning a missing one, also lands here and reads as synchronized.
        if (row.pullErrors() < 1) {
            return {Tooltip::synchronized, std::nullopt};
        }
        return {Tooltip::incomplete, row.pullErrors()};
    }
    if (row.paused()) {
        return {Tooltip::paused, std::nullopt};
    }
    return {Tooltip::unSynchronized, std::nullopt};
}

QString statusText(const StatusCell& cell, const nas_file_manager::Translations& texts)
{
    const auto& mine = texts.mine();
    // There is no default branch, so a compiler that checks enum switches can point out a status
    // added without a text.
    switch (cell.status) {
    case Status::synchronizing:
        return mine.synchronizing();
    case Status::scanning:
        return mine.scanning();
    case Status::paused:
        return mine.paused();
    case Status::waiting:
        return mine.waitingForSync();
    case Status::preparing:
        return mine.preparingForSync();
    case Status::pathMissing:
        return mine.dirPathDoesNotExist();
    case Status::stoppedByError:
        return mine.stoppedErrorOccurred();
    case Status::incomplete:
        // With a count of 3 the text is the word for incomplete, a space and "3"; without a count
        // it is the word alone.
        return cell.pullErrors.has_value() ? mine.incomplete() + QLatin1Char(' ') + QString::number(*cell.pullErrors)
                                           : mine.incomplete();
    case Status::inSync:
        return mine.synchronized();
    case Status::notSynced:
        return mine.unSynchronized();
    }
    return {};
}

QString tooltipText(const TooltipText& tooltip, const nas_file_manager::Translations& texts)
{
    const auto& mine = texts.mine();
    switch (tooltip.tooltip) {
    case Tooltip::synchronizing:
        return mine.synchronizing();
    case Tooltip::scanning:
        return mine.scanning();
    case Tooltip::paused:
        return mine.paused();
    case Tooltip::pathMissing:
        return mine.dirPathDoesNotExist();
    case Tooltip::stoppedByError:
        return mine.stoppedErrorOccurred();
    case Tooltip::synchronized:
        return mine.synchronized();
    case Tooltip::incomplete:
        return mine.incomplete() + QLatin1Char(' ') + QString::number(tooltip.pullErrors.value_or(0));
    case Tooltip::unSynchronized:
        return mine.unSynchronized();
    }
    return {};
}

Ring ringOf(qint64 part, qint64 whole)
{
    // Also keeps the division below from ever seeing a zero divisor.
    if (part < 0 || whole <= 0) {
        return {0.0, QStringLiteral("0%")};
    }
    // The clamp covers a part larger than the whole: 120 of 100 fills the ring and reads "100%".
    const double ratio = std::clamp(static_cast<double>(part) / static_cast<double>(whole), 0.0, 1.0);
    // Two decimals of the ratio are a whole percentage: round it once, so 0.29 reads 29%.
    const auto percent = static_cast<int>(std::lround(ratio * 100.0));
    // The fill keeps the exact ratio and only the label is rounded. 2 of 3 reads "67%", and 999 of
    // 1000 reads "100%" with the ring not quite closed.
    return {ratio, QString::number(percent) + QLatin1Char('%')};
}

int deviceCount(const SdkVerySyncListItem& row)
{
    // The list counts this device too, hence the minus one. An empty list gives -1, which
    // devicesText() avoids by testing for peers first.
    return peerCount(row) - 1;
}

int connectedDeviceCount(const SdkVerySyncListItem& row)
{
    const auto peers = row.getList("peers");
    if (peers.size() < 2) {
        return 0;
    }
    int connected = 0;
    for (const auto& peer : peers) {
        // Entries that are no object are skipped before the lookup, and a peer without `connected`
        // counts as not connected.
        if (peer.is_object() && peer.value("connected", false)) {
            ++connected;
        }
    }
    // This device's own entry may be marked connected as well. With three peers all connected the
    // loop counts 3, and the limit brings it to 2, so the cell reads "2/2" and not "3/2".
    return std::min(connected, deviceCount(row));
}

QString devicesText(const SdkVerySyncListItem& row)
{
    if (peerCount(row) < 1) {
        return QStringLiteral("-");
    }
    return QString::number(connectedDeviceCount(row)) + QLatin1Char('/') + QString::number(deviceCount(row));
}

QString sizeText(qint64 bytes)
{
    // Zero is a real size and is formatted; only a negative value becomes the dash.
    return bytes < 0 ? QStringLiteral("-") : filesize(bytes);
}

std::optional<qint64> receiveRate(const SdkVerySyncListItem& row)
{
    const qint64 rate = row.getInt("totalIncoming");
    // Requires the state that sendRate() excludes, so a row shows at most one of the two rates.
    if (row.getString("state") == syncing && rate > 0) {
        return rate;
    }
    return std::nullopt;
}

std::optional<qint64> sendRate(const SdkVerySyncListItem& row)
{
    const qint64 rate = row.getInt("totalOutgoing");
    if (row.getString("state") != syncing && rate > 0) {
        return rate;
    }
    return std::nullopt;
}

std::optional<QString> nameTarget(const QString& path, const QString& uname)
{
    // An empty name has to be refused here, because splitting a path with a leading "/" yields an
    // empty first segment that it would match.
    if (uname.isEmpty()) {
        return std::nullopt;
    }
    const QStringList parts = path.split(QLatin1Char('/'));
    const qsizetype at = parts.indexOf(uname);
    if (at < 0) {
        return std::nullopt;
    }
    QStringList rest;
    // Empty segments are dropped, so doubled and trailing slashes disappear: with `uname` "u1",
    // "/disk0/u1/docs//a/" gives "/docs/a" and "/disk0/u1" gives "/".
    for (qsizetype index = at + 1; index < parts.size(); ++index) {
        if (!parts[index].isEmpty()) {
            rest.append(parts[index]);
        }
    }
    return QLatin1Char('/') + rest.join(QLatin1Char('/'));
}

QString connectionName(const QString& type, const nas_file_manager::Translations& texts)
{
    const auto& mine = texts.mine();
    // Only the beginning is compared, so a longer type such as "tcp-client" still counts as TCP. A
    // type matching none of the prefixes, an empty one included, gets the general text for a
    // direct connection.
    if (type.startsWith(QLatin1String("tcp"))) {
        return mine.directTCP();
    }
    if (type.startsWith(QLatin1String("udp"))) {
        return mine.directUDP();
    }
    if (type.startsWith(QLatin1String("p2p"))) {
        return mine.directP2P();
    }
    return mine.direct();
}

QString cryptoName(const QString& crypto, const nas_file_manager::Translations& texts)
{
    // Looks for the cipher anywhere in the name, since it may stand among other parts; everything
    // else is reported as unknown.
    return crypto.contains(QLatin1String("AES_128")) ? QStringLiteral("AES128") : texts.common().unknown();
}

} // namespace SyncRowRules
