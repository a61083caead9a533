/*
 * Takes generated UUID texts apart again to check them. A pattern over many texts gives the
 * version and variant digits, and fixed character offsets give the hex fields from which the
 * 60-bit timestamp is rebuilt and compared with the system clock. The order of calls matters: a
 * later UUID must carry a later timestamp, across versions 1 and 6 alike.
 */
#include "nas_sdk/util/uuid.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

constexpr std::uint64_t gregorianToUnixIntervals = 0x01B21DD213814000ULL;

std::uint64_t hexAt(const QString& text, qsizetype from, qsizetype length)
{
    return text.mid(from, length).toULongLong(nullptr, 16);
}

// The milliseconds since the Unix epoch held by a 60-bit UUID timestamp.
qint64 unixMsOf(std::uint64_t timestamp)
{
    // The timestamp counts steps of 100 ns, so 10'000 of them make a millisecond. The subtraction
    // is unsigned: a timestamp before 1970 would wrap to a huge value and fail the upper bound.
    return static_cast<qint64>((timestamp - gregorianToUnixIntervals) / 10'000);
}

struct Version {
    const char* name;
    std::function<QString()> make;
    char digit;
};

const Version versions[] = {
    {"v1", Uuid::v1, '1'},
    {"v4", Uuid::v4, '4'},
    {"v6", Uuid::v6, '6'},
};

TEST(UuidTest, CanonicalLowerCaseTextWithVersionAndVariant)
{
    const QRegularExpression canonical(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-([0-9a-f])[0-9a-f]{3}-([0-9a-f])[0-9a-f]{3}-[0-9a-f]{12}$"));
    for (const Version& version : versions) {
        SCOPED_TRACE(version.name);
        QSet<QString> seen;
        for (int i = 0; i < 2000; ++i) {
            const QString uuid = version.make();
            const auto match = canonical.match(uuid);
            ASSERT_TRUE(match.hasMatch()) << uuid.toStdString();
            EXPECT_EQ(match.captured(1), QChar::fromLatin1(version.digit));
            EXPECT_TRUE(QStringLiteral("89ab").contains(match.captured(2))) << "RFC variant";
            seen.insert(uuid);
        }
        EXPECT_EQ(seen.size(), 2000) << "unique";
    }
}

TEST(UuidTest, TimeBasedVersionsCarryTheCurrentTimeAndAMulticastNode)
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QString v1 = Uuid::v1();
    const QString v6 = Uuid::v6();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    // Character 14 is the version digit, so the 12-bit field starts at 15. Version 1 begins with
    // the low 32 bits of the time, version 6 with the high 32 bits, hence the different shifts.
    const std::uint64_t v1Time = (hexAt(v1, 15, 3) << 48) | (hexAt(v1, 9, 4) << 32) | hexAt(v1, 0, 8);
    const std::uint64_t v6Time = (hexAt(v6, 0, 8) << 28) | (hexAt(v6, 9, 4) << 12) | hexAt(v6, 15, 3);
    for (const std::uint64_t timestamp : {v1Time, v6Time}) {
        EXPECT_GE(unixMsOf(timestamp), before - 1);
        EXPECT_LE(unixMsOf(timestamp), after + 1);
    }
    EXPECT_LT(v1Time, v6Time) << "one process-wide sequence of timestamps";
    EXPECT_EQ(hexAt(v1, 24, 2) & 0x01, 1U) << "random node: multicast bit set";
    EXPECT_EQ(v1.mid(19), v6.mid(19)) << "the process's clock sequence and node";
}

TEST(UuidTest, Version6TextsSortByCreation)
{
    QString previous = Uuid::v6();
    for (int i = 0; i < 1000; ++i) {
        const QString next = Uuid::v6();
        // Plain text order equals time order here because the fields have a fixed width and the
        // highest bits come first.
        ASSERT_LT(previous, next);
        previous = next;
    }
}

} // namespace
