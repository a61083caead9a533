/*
 * Builds tiny JPEG heads byte by byte and checks the date that ExifDate reads from them, or that
 * it gives nothing. The builder lays out a TIFF block with fixed offsets in either byte order and
 * wraps it in a JPEG segment. The malformed cases start from such a valid head and damage one
 * spot, so they depend on its exact layout: changing the builder means recalculating their
 * positions.
 */
#include "nas_sdk/photo_library/exif_date.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace {

// A JPEG head whose EXIF block holds `tag` (DateTimeOriginal in the EXIF directory, or DateTime
// in the first one) with `date`.
class JpegBuilder {
public:
    explicit JpegBuilder(bool littleEndian)
        : little_(littleEndian)
    {
    }

    QByteArray withOriginal(const QByteArray& date) const
    {
        QByteArray tiff = header();
        // IFD0 at 8: one entry pointing to the EXIF directory at 26.
        u16(tiff, 1);
        // A directory with one entry takes 2 + 12 + 4 = 18 bytes. With the 8-byte header, the next
        // one starts at 26 and the text after it at 44.
        entry(tiff, 0x8769, 4, 1, 26);
        u32(tiff, 0);
        // EXIF directory at 26: DateTimeOriginal, its text at 44.
        u16(tiff, 1);
        // The count of 20 is 19 characters of date plus the closing zero. Text longer than four
        // bytes does not fit in the entry, so the entry holds its offset instead.
        entry(tiff, 0x9003, 2, 20, 44);
        u32(tiff, 0);
        tiff += date + QByteArray(1, '\0');
        return jpeg(tiff);
    }

    QByteArray withPlainDate(const QByteArray& date) const
    {
        QByteArray tiff = header();
        u16(tiff, 1);
        // No second directory here, so the text follows the first one directly at 26.
        entry(tiff, 0x0132, 2, 20, 26);
        u32(tiff, 0);
        tiff += date + QByteArray(1, '\0');
        return jpeg(tiff);
    }

    static QByteArray jpeg(const QByteArray& tiff)
    {
        // The length is given because the literal contains zero bytes, at which the constructor
        // would otherwise stop.
        QByteArray segment = QByteArray("Exif\0\0", 6) + tiff;
        QByteArray out("\xFF\xD8\xFF\xE1", 4);
        // The segment length includes its own two bytes but not the marker. A 64-byte TIFF block
        // makes a 70-byte segment and a length of 72.
        const int length = static_cast<int>(segment.size()) + 2;
        // High byte first in both variants: the chosen byte order applies only inside the TIFF
        // block.
        out += static_cast<char>((length >> 8) & 0xFF);
        out += static_cast<char>(length & 0xFF);
        out += segment;
        out += QByteArray("\xFF\xD9", 2);
        return out;
    }

private:
    QByteArray header() const
    {
        QByteArray tiff(little_ ? "II" : "MM");
        u16(tiff, 42);
        u32(tiff, 8);
        return tiff;
    }
    void u16(QByteArray& out, quint16 value) const
    {
        char bytes[2];
        if (little_) {
            qToLittleEndian(value, bytes);
        } else {
            qToBigEndian(value, bytes);
        }
        out.append(bytes, 2);
    }
    void u32(QByteArray& out, quint32 value) const
    {
        char bytes[4];
        if (little_) {
            qToLittleEndian(value, bytes);
        } else {
            qToBigEndian(value, bytes);
        }
        out.append(bytes, 4);
    }
    void entry(QByteArray& out, quint16 tag, quint16 type, quint32 count, quint32 value) const
    {
        u16(out, tag);
        u16(out, type);
        u32(out, count);
        u32(out, value);
    }

    bool little_;
};

// Built without a time zone and so in local time, like the date text, which names no zone either.
const QDateTime taken(QDate(2021, 3, 4), QTime(5, 6, 7));

TEST(ExifDateTest, ReadsTheOriginalTimeInBothByteOrders)
{
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "little endian" : "big endian");
        const std::optional<QDateTime> time = ExifDate::fromJpeg(JpegBuilder(little).withOriginal("2021:03:04 05:06:07"));
        ASSERT_TRUE(time.has_value());
        EXPECT_EQ(*time, taken);
    }
}

TEST(ExifDateTest, FallsBackToTheImageTime)
{
    const std::optional<QDateTime> time = ExifDate::fromJpeg(JpegBuilder(true).withPlainDate("2021:03:04 05:06:07"));
    ASSERT_TRUE(time.has_value());
    EXPECT_EQ(*time, taken);
}

struct MalformedCase {
    const char* name;
    QByteArray head;
};

// The case's name where a test's name shows its parameter.
void PrintTo(const MalformedCase& malformed, std::ostream* out)
{
    *out << malformed.name;
}

class ExifDateMalformedTest : public ::testing::TestWithParam<MalformedCase> { };

TEST_P(ExifDateMalformedTest, GivesNothing)
{
    EXPECT_FALSE(ExifDate::fromJpeg(GetParam().head).has_value());
}

QByteArray truncated(QByteArray jpeg, qsizetype keep)
{
    // Keeping 30 bytes leaves 18 of the TIFF block, which cuts the first directory's entry after 8
    // of its 12 bytes.
    jpeg.truncate(keep);
    return jpeg;
}

QByteArray withOffset(QByteArray jpeg, qsizetype at, char value)
{
    jpeg[at] = value;
    return jpeg;
}

// "yesterday afternoon" has 19 characters like a real date, so its length does not give it away.
// In the offset case, byte 39 is the high byte of a little-endian value, turning 44 into
// 0x7F00002C.
INSTANTIATE_TEST_SUITE_P(Cases, ExifDateMalformedTest,
    ::testing::Values(MalformedCase {"empty", QByteArray()},
        MalformedCase {"not_a_jpeg", QByteArray("GIF89a and more")},
        MalformedCase {"no_exif", QByteArray("\xFF\xD8\xFF\xD9", 4)},
        MalformedCase {"not_a_date", JpegBuilder(true).withOriginal("yesterday afternoon")},
        MalformedCase {"cut_short", truncated(JpegBuilder(true).withOriginal("2021:03:04 05:06:07"), 30)},
        // The TIFF block starts at byte 12; the text offset's high byte (at 12 + 39) sent far past it.
        MalformedCase {"offset_outside", withOffset(JpegBuilder(true).withOriginal("2021:03:04 05:06:07"), 12 + 39, '\x7F')},
        MalformedCase {"bad_byte_order", withOffset(JpegBuilder(true).withOriginal("2021:03:04 05:06:07"), 12, 'X')}),
    [](const ::testing::TestParamInfo<MalformedCase>& param) { return std::string(param.param.name); });

} // namespace
