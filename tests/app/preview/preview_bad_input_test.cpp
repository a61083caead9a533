// Pictures the preview must refuse without holding them whole: headers declaring 60,000 x 60,000,
// truncated files and a web page served as a picture; the view ends on the unknown-file icon.
#include "tests/app/preview/preview_test_support.h"

#include "app/pages/preview/preview_entry_view.h"
#include "app/pages/preview/zoomable_image_view.h"

#include <QtEndian>

namespace {

using namespace preview_test;

// Encodes a valid picture in memory, which the cases below then damage in one chosen way.
QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// PNG's chunk checksum.
quint32 crc32(QByteArrayView bytes)
{
    quint32 crc = 0xFFFFFFFFU;
    for (const char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // Subtracting the low bit from zero gives all ones when it is set and zero when it is
            // not, so the polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
        }
    }
    return ~crc;
}

// The picture's header claims `declared` (JPEG: the frame header; PNG: IHDR, with its CRC).
QByteArray declaring(QByteArray bytes, QSize declared)
{
    if (bytes.startsWith("\x89PNG")) {
        // The signature takes 8 bytes, and the chunk's length and type 4 each, so the width starts
        // at 16 and the height at 20, both big-endian.
        qToBigEndian(static_cast<quint32>(declared.width()), bytes.data() + 16);
        qToBigEndian(static_cast<quint32>(declared.height()), bytes.data() + 20);
        // The checksum covers the type and the 13 data bytes, 17 from offset 12, and is stored at
        // 29. Without a new one, a decoder could reject the picture for its checksum and not for
        // its size.
        qToBigEndian(crc32(QByteArrayView(bytes.constData() + 12, 17)), bytes.data() + 29);
        return bytes;
    }
    // Starts after the two bytes of the start marker. The bound keeps the last write, at offsets 7
    // and 8 from the marker, inside the array.
    for (qsizetype at = 2; at + 9 < bytes.size(); ++at) {
        const auto marker = static_cast<unsigned char>(bytes.at(at + 1));
        // 0xC0 and 0xC2 mark baseline and progressive frames. The marker, the length and the
        // precision take 5 bytes, then come the height and the width, in that order.
        if (static_cast<unsigned char>(bytes.at(at)) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            qToBigEndian(static_cast<quint16>(declared.height()), bytes.data() + at + 5);
            qToBigEndian(static_cast<quint16>(declared.width()), bytes.data() + at + 7);
            break;
        }
    }
    return bytes;
}

TEST(PreviewBadInputTest, RefusesWhatItCannotHoldOrRead)
{
    // At 4 bytes a pixel this would need 14.4 GB, yet 60,000 still fits the 16-bit fields of a
    // JPEG header.
    const QSize huge(60'000, 60'000);
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"jpeg header of 60000 x 60000", declaring(jpeg(QSize(64, 64)), huge)},
        {"png header of 60000 x 60000", declaring(png(QSize(64, 64)), huge)},
        {"png cut short", png(QSize(400, 400)).left(300)},
        {"html served as a picture", QByteArray("<!doctype html><html><body>Not found</body></html>")},
        {"empty", QByteArray()},
    };
    for (const auto& row : rows) {
        const PreviewPictures::Decoded decoded = PreviewPictures::decodeBytes(row.bytes, QSize(1250, 720));
        EXPECT_TRUE(decoded.image.isNull()) << row.name;
    }
    // A large picture is read at the size it is drawn, not whole.
    const PreviewPictures::Decoded fitted = PreviewPictures::decodeBytes(jpeg(QSize(4000, 3000)), QSize(800, 600));
    // Both sides shrink by five, so the picture fills the box exactly, while the source size still
    // reports the original.
    EXPECT_EQ(fitted.image.size(), QSize(800, 600));
    EXPECT_EQ(fitted.sourceSize, QSize(4000, 3000));
}

class PreviewBadPictureTest : public PreviewTest {};

TEST_F(PreviewBadPictureTest, AWebPageServedAsAPictureEndsOnTheUnknownFileIcon)
{
    // The name promises a JPEG, so the refusal has to come from the content.
    serve(QStringLiteral("/bad/page.jpg"), QByteArray("<!doctype html><html><body>Not found</body></html>"));
    PreviewEntryView view(fileEntry(QStringLiteral("/bad/page.jpg"), 60), services().view, {}, false, window.get());
    view.resize(800, 600);
    view.show();
    // The image view may not exist at first, hence the null check before asking whether it failed.
    ASSERT_TRUE(waitUntil([&] { return view.image() != nullptr && view.image()->hasFailed(); }));
    EXPECT_FALSE(view.image()->hasImage());
}

} // namespace
