#include "nas_sdk/util/uuid.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QUuid>

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>

namespace {

// 100 ns intervals between the start of the Gregorian calendar (1582-10-15) and the Unix epoch.
constexpr std::uint64_t gregorianToUnixIntervals = 0x01B21DD213814000ULL;
constexpr std::uint64_t timestampMask = (std::uint64_t {1} << 60) - 1;

struct TimeFields {
    std::uint64_t timestamp; // 60 bits
    std::uint16_t clockSequence; // 14 bits
    std::array<std::uint8_t, 6> node;
};

// The process-wide generator state: the node id and clock sequence are chosen once, and the
// timestamp only moves forward, so two calls never give the same fields.
class TimeSource {
public:
    TimeSource()
    {
        auto& random = *QRandomGenerator::system();
        clockSequence_ = static_cast<std::uint16_t>(random.bounded(1U << 14));
        const quint64 bits = random.generate64();
        for (std::size_t i = 0; i < node_.size(); ++i) {
            node_[i] = static_cast<std::uint8_t>(bits >> (8 * i));
        }
        node_[0] |= 0x01; // multicast bit: a random node, not a hardware address
    }

    TimeFields next()
    {
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        const auto intervals = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(sinceEpoch).count();
        const std::uint64_t now = (static_cast<std::uint64_t>(intervals) + gregorianToUnixIntervals) & timestampMask;

        const std::lock_guard lock(mutex_);
        // A clock reading equal to or before the last one steps just past it.
        last_ = now > last_ ? now : last_ + 1;
        return TimeFields {last_, clockSequence_, node_};
    }

private:
    std::mutex mutex_;
    std::uint64_t last_ = 0;
    std::uint16_t clockSequence_ = 0;
    std::array<std::uint8_t, 6> node_ {};
};

TimeSource& timeSource()
{
    static TimeSource source;
    return source;
}

void putBigEndian(std::array<std::uint8_t, 16>& bytes, std::size_t offset, std::uint64_t value, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        bytes[offset + length - 1 - i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

QString toText(const std::array<std::uint8_t, 16>& bytes)
{
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    return QUuid::fromRfc4122(raw).toString(QUuid::WithoutBraces).toLower();
}

// Bytes 8-15: variant 10, the clock sequence, the node.
void putSequenceAndNode(std::array<std::uint8_t, 16>& bytes, const TimeFields& fields)
{
    bytes[8] = static_cast<std::uint8_t>(0x80 | ((fields.clockSequence >> 8) & 0x3F));
    bytes[9] = static_cast<std::uint8_t>(fields.clockSequence & 0xFF);
    for (std::size_t i = 0; i < fields.node.size(); ++i) {
        bytes[10 + i] = fields.node[i];
    }
}

} // namespace

namespace Uuid {

QString v1()
{
    const TimeFields fields = timeSource().next();
    std::array<std::uint8_t, 16> bytes {};
    putBigEndian(bytes, 0, fields.timestamp & 0xFFFFFFFFULL, 4); // time_low
    putBigEndian(bytes, 4, (fields.timestamp >> 32) & 0xFFFFULL, 2); // time_mid
    putBigEndian(bytes, 6, 0x1000ULL | ((fields.timestamp >> 48) & 0x0FFFULL), 2); // version, time_high
    putSequenceAndNode(bytes, fields);
    return toText(bytes);
}

QString v4()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QString v6()
{
    const TimeFields fields = timeSource().next();
    std::array<std::uint8_t, 16> bytes {};
    putBigEndian(bytes, 0, fields.timestamp >> 12, 6); // the 48 most significant timestamp bits
    putBigEndian(bytes, 6, 0x6000ULL | (fields.timestamp & 0x0FFFULL), 2); // version, the 12 least significant
    putSequenceAndNode(bytes, fields);
    return toText(bytes);
}

} // namespace Uuid
