/*
 * Finds the date in a JPEG head by working through nested structures from the outside in. fromFile
 * reads the head, fromJpeg steps over segments to the one that starts with the Exif mark, and
 * fromTiff looks up tags in the directories of the block inside it. TiffView does the reading
 * there: readHeader settles the byte order first, and find and date build on u16 and u32. A step
 * that fails returns an empty optional, which its caller passes on or answers by trying the other
 * date tag.
 */
#include "nas_sdk/photo_library/exif_date.h"

#include <QFile>

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::uint16_t tagDateTime = 0x0132;
constexpr std::uint16_t tagExifIfd = 0x8769;
constexpr std::uint16_t tagDateTimeOriginal = 0x9003;
constexpr std::uint16_t typeAscii = 2;
constexpr std::uint16_t typeLong = 4;
constexpr int dateLength = 19; // "YYYY:MM:DD HH:MM:SS"

// A bounds-checked view of the TIFF block inside the EXIF segment.
class TiffView {
public:
    TiffView(const char* data, qsizetype size)
        : data_(data)
        , size_(size)
    {
    }

    // Must succeed before the other reads, since it sets the byte order that u16 and u32 use.
    bool readHeader()
    {
        if (size_ < 8) {
            return false;
        }
        if (data_[0] == 'I' && data_[1] == 'I') {
            little_ = true;
        } else if (data_[0] == 'M' && data_[1] == 'M') {
            little_ = false;
        } else {
            return false;
        }
        const auto magic = u16(2);
        return magic && *magic == 42;
    }

    std::optional<std::uint16_t> u16(qsizetype at) const
    {
        if (at < 0 || at > size_ - 2) {
            return std::nullopt;
        }
        const auto b0 = static_cast<std::uint16_t>(static_cast<unsigned char>(data_[at]));
        const auto b1 = static_cast<std::uint16_t>(static_cast<unsigned char>(data_[at + 1]));
        return static_cast<std::uint16_t>(little_ ? (b0 | (b1 << 8)) : ((b0 << 8) | b1));
    }

    std::optional<std::uint32_t> u32(qsizetype at) const
    {
        // Which half comes first depends on the byte order: the little-endian bytes 08 00 00 00
        // give low 8 and high 0, so 8.
        const auto low = u16(little_ ? at : at + 2);
        const auto high = u16(little_ ? at + 2 : at);
        if (!low || !high) {
            return std::nullopt;
        }
        return (static_cast<std::uint32_t>(*high) << 16) | *low;
    }

    // The entry of `tag` in the directory at `ifd`: its type, count and value field position.
    struct Entry {
        std::uint16_t type = 0;
        std::uint32_t count = 0;
        qsizetype valueAt = 0;
    };
    std::optional<Entry> find(qsizetype ifd, std::uint16_t tag) const
    {
        const auto entries = u16(ifd);
        if (!entries) {
            return std::nullopt;
        }
        for (int i = 0; i < *entries; ++i) {
            // A directory is a two-byte count followed by entries of 12 bytes, so entry 0 starts
            // at ifd + 2 and entry 3 at ifd + 38.
            const qsizetype at = ifd + 2 + qsizetype {12} * i;
            const auto entryTag = u16(at);
            const auto type = u16(at + 2);
            const auto count = u32(at + 4);
            if (!entryTag || !type || !count) {
                return std::nullopt;
            }
            if (*entryTag == tag) {
                return Entry {*type, *count, at + 8};
            }
        }
        return std::nullopt;
    }

    std::optional<QDateTime> date(const Entry& entry) const
    {
        if (entry.type != typeAscii || entry.count < dateLength) {
            return std::nullopt;
        }
        // The text is longer than the four-byte value field, so the field holds its offset from
        // the start of the block.
        const auto offset = u32(entry.valueAt);
        if (!offset || *offset > static_cast<std::uint32_t>(size_ - dateLength)) {
            return std::nullopt;
        }
        const QString text = QString::fromLatin1(data_ + *offset, dateLength);
        // A blank date such as 0000:00:00 00:00:00 does not parse and so counts as absent.
        QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
        if (!time.isValid()) {
            return std::nullopt;
        }
        return time;
    }

    qsizetype size() const { return size_; }

private:
    const char* data_;
    qsizetype size_;
    bool little_ = true;
};

std::optional<QDateTime> fromTiff(const char* data, qsizetype size)
{
    TiffView tiff(data, size);
    if (!tiff.readHeader()) {
        return std::nullopt;
    }
    const auto ifd0 = tiff.u32(4);
    if (!ifd0 || *ifd0 >= static_cast<std::uint32_t>(size)) {
        return std::nullopt;
    }
    const auto first = static_cast<qsizetype>(*ifd0);
    if (const auto exif = tiff.find(first, tagExifIfd); exif && exif->type == typeLong) {
        const auto exifIfd = tiff.u32(exif->valueAt);
        if (exifIfd && *exifIfd < static_cast<std::uint32_t>(size)) {
            if (const auto original = tiff.find(static_cast<qsizetype>(*exifIfd), tagDateTimeOriginal)) {
                if (auto time = tiff.date(*original)) {
                    return time;
                }
            }
        }
    }
    // Reached also when DateTimeOriginal exists but holds no valid date.
    if (const auto plain = tiff.find(first, tagDateTime)) {
        return tiff.date(*plain);
    }
    return std::nullopt;
}

} // namespace

namespace ExifDate {

std::optional<QDateTime> fromJpeg(const QByteArray& head)
{
    // A plain char may be signed, and then 0xFF would compare as -1. The position is not checked
    // here, so callers compare it with head.size() first.
    const auto byte = [&head](qsizetype at) { return static_cast<unsigned char>(head[at]); };
    if (head.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) {
        return std::nullopt;
    }
    qsizetype at = 2;
    while (at + 4 <= head.size()) {
        if (byte(at) != 0xFF) {
            return std::nullopt;
        }
        const unsigned char marker = byte(at + 1);
        if (marker == 0xDA || marker == 0xD9) { // image data or its end: no metadata after this
            return std::nullopt;
        }
        // The length counts its own two bytes but not the two of the marker: 00 10 at position 2
        // means 16, so a body of 14 bytes from 6 and the next segment at 20.
        const qsizetype length = (qsizetype {byte(at + 2)} << 8) | byte(at + 3);
        if (length < 2 || at + 2 + length > head.size()) {
            return std::nullopt;
        }
        const qsizetype body = at + 4;
        const qsizetype bodySize = length - 2;
        // The size 6 is passed because the mark ends in two nulls. Other 0xE1 segments fail this
        // test and are stepped over.
        if (marker == 0xE1 && bodySize > 6 && head.mid(body, 6) == QByteArray("Exif\0\0", 6)) {
            return fromTiff(head.constData() + body + 6, bodySize - 6);
        }
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<QDateTime> fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return fromJpeg(file.read(std::min(file.size(), headLimit)));
}

} // namespace ExifDate
