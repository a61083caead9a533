/*
 * Builds a small DNG file in memory, byte by byte, in little-endian TIFF layout. The entry helpers
 * turn tag values into bytes, writeIfd() lays a list of entries out as a directory at the end of
 * the file, and dng() puts the parts together: header, pixels, preview, main directory and, when
 * there is preview data, a second directory for it. Data goes in before the directories that point
 * at it, and the two offsets not known in time, in the header and at the end of the main
 * directory, are patched afterwards.
 */
#include "tests/support/raw_samples.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <vector>

namespace {

// The TIFF field type codes, written unchanged into an entry.
enum Type : quint16 { byte = 1, ascii = 2, shortType = 3, longType = 4, rational = 5, srational = 10 };

// One directory entry before layout. `count` is the number of values, not of bytes: three
// rationals have a count of 3 and 24 bytes of data.
struct Entry {
    quint16 tag;
    quint16 type;
    quint32 count;
    QByteArray data; // little-endian values
};

QByteArray le16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

Entry shortEntry(quint16 tag, std::vector<quint16> values)
{
    QByteArray data;
    for (const quint16 value : values) {
        data += le16(value);
    }
    return Entry {tag, shortType, static_cast<quint32>(values.size()), data};
}

Entry longEntry(quint16 tag, quint32 value)
{
    return Entry {tag, longType, 1, le32(value)};
}

Entry bytesEntry(quint16 tag, QByteArray values)
{
    return Entry {tag, byte, static_cast<quint32>(values.size()), values};
}

// The terminating NUL belongs to the value and is counted, so "NasTest" has a count of 8.
Entry asciiEntry(quint16 tag, const char* text)
{
    QByteArray data(text);
    data.append('\0');
    return Entry {tag, ascii, static_cast<quint32>(data.size()), data};
}

// Serves both rational types: the cast to unsigned keeps the bit pattern of a negative number, and
// `type` tells the reader how to take it.
Entry rationalEntry(quint16 tag, quint16 type, std::vector<std::pair<qint32, qint32>> values)
{
    QByteArray data;
    for (const auto& [numerator, denominator] : values) {
        data += le32(static_cast<quint32>(numerator));
        data += le32(static_cast<quint32>(denominator));
    }
    return Entry {tag, type, static_cast<quint32>(values.size()), data};
}

// Writes one IFD at the end of `file` (its large values after it); returns where the IFD's
// "next" offset sits. Entries must be sorted by tag. `stripTag` entries are patched later.
quint32 writeIfd(QByteArray& file, std::vector<Entry> entries)
{
    const quint32 start = static_cast<quint32>(file.size());
    // A directory is a 2-byte entry count, 12 bytes per entry and a 4-byte next offset, so with 10
    // entries the large values begin 126 bytes after its start.
    const quint32 valuesStart = start + 2 + static_cast<quint32>(entries.size()) * 12 + 4;
    QByteArray values;
    QByteArray table = le16(static_cast<quint16>(entries.size()));
    for (const Entry& entry : entries) {
        table += le16(entry.tag) + le16(entry.type) + le32(entry.count);
        // Values of up to four bytes sit in the entry itself, filled up with zeros at the end;
        // longer ones leave their file offset there. Two shorts fit, three (6 bytes) do not.
        if (entry.data.size() <= 4) {
            table += entry.data + QByteArray(4 - static_cast<int>(entry.data.size()), '\0');
        } else {
            table += le32(valuesStart + static_cast<quint32>(values.size()));
            values += entry.data;
            // TIFF wants values at even offsets, so an odd-sized one is padded before the next
            // follows. This relies on the directory itself starting at an even offset.
            if (values.size() % 2 != 0) {
                values.append('\0');
            }
        }
    }
    const quint32 next = start + 2 + static_cast<quint32>(entries.size()) * 12;
    // A next offset of zero ends the chain of directories; the caller overwrites it to link
    // another one.
    table += le32(0);
    file += table + values;
    return next;
}

QByteArray previewJpeg(QSize size)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

} // namespace

namespace RawSamples {

QByteArray dng(const DngOptions& options)
{
    const int width = options.size.width();
    const int height = options.size.height();
    // Only the width and height tags take the declared size. The strip's row and byte counts keep
    // to the real pixels, so a declared size that differs contradicts the data.
    const QSize declared = options.declared.isEmpty() ? options.size : options.declared;
    QByteArray pixels;
    pixels.reserve(width * height * 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The gradient stays below the 4095 given in tag 50717: in a 64 by 64 image the last
            // sample is 200 + 2953 + 787 = 3940.
            pixels += le16(static_cast<quint16>(200 + (x * 3000) / qMax(1, width) + (y * 800) / qMax(1, height)));
        }
    }
    QByteArray preview;
    if (options.preview == DngOptions::Preview::jpeg) {
        preview = previewJpeg(options.previewSize);
    } else if (options.preview == DngOptions::Preview::notJpeg) {
        // These bytes still get a directory that describes them as a JPEG of previewSize, so a
        // reader finds out only on decoding.
        preview = QByteArray("<html>no picture</html>").repeated(8);
    }

    // The 8 is a placeholder for the offset of the first directory, which is not known until the
    // data has been added.
    QByteArray file = QByteArray("II") + le16(42) + le32(8);
    // Pixel data and preview go first, right after the header, so their offsets are known.
    const quint32 pixelsAt = static_cast<quint32>(file.size());
    file += pixels;
    const quint32 previewAt = static_cast<quint32>(file.size());
    file += preview;
    // The pixels take two bytes each, but a preview can have an odd length, and the directory must
    // start at an even offset.
    if (file.size() % 2 != 0) {
        file.append('\0');
    }
    const quint32 ifd0 = static_cast<quint32>(file.size());
    qToLittleEndian(ifd0, file.data() + 4);
    const quint32 next = writeIfd(file,
        {
            longEntry(254, 0),
            longEntry(256, static_cast<quint32>(declared.width())),
            longEntry(257, static_cast<quint32>(declared.height())),
            shortEntry(258, {16}),
            shortEntry(259, {1}),
            shortEntry(262, {32803}),
            asciiEntry(271, "NasTest"),
            asciiEntry(272, "Synthetic"),
            longEntry(273, pixelsAt),
            shortEntry(274, {1}),
            shortEntry(277, {1}),
            longEntry(278, static_cast<quint32>(height)),
            longEntry(279, static_cast<quint32>(pixels.size())),
            shortEntry(284, {1}),
            shortEntry(33421, {2, 2}),
            bytesEntry(33422, QByteArray::fromHex("00010102")),
            bytesEntry(50706, QByteArray::fromHex("01040000")),
            asciiEntry(50708, "NasTest Synthetic"),
            longEntry(50717, 4095),
            rationalEntry(50721, srational, {{1, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}}),
            rationalEntry(50728, rational, {{1, 1}, {1, 1}, {1, 1}}),
            shortEntry(50778, {21}),
        });
    // Without preview bytes the next offset stays zero and the file has one directory. Otherwise
    // the size is read before writeIfd() appends, as that is where the second directory will
    // start.
    if (!preview.isEmpty()) {
        const quint32 ifd1 = static_cast<quint32>(file.size());
        qToLittleEndian(ifd1, file.data() + next);
        writeIfd(file,
            {
                longEntry(254, 1),
                longEntry(256, static_cast<quint32>(options.previewSize.width())),
                longEntry(257, static_cast<quint32>(options.previewSize.height())),
                shortEntry(258, {8, 8, 8}),
                shortEntry(259, {7}),
                shortEntry(262, {6}),
                longEntry(273, previewAt),
                shortEntry(277, {3}),
                longEntry(278, static_cast<quint32>(options.previewSize.height())),
                longEntry(279, static_cast<quint32>(preview.size())),
            });
    }
    return file;
}

} // namespace RawSamples
