/*
 * Turns a raw camera file into JPEG bytes through LibRaw, either by taking out the embedded
 * preview or by decoding at half size. Both routes start in open(), which bounds the declared
 * sensor size before anything is unpacked, and both report errors as text in Result. Smart
 * pointers own the LibRaw handle and the processed image, so an early return releases them.
 * detectFileFormat stands apart and looks only at leading bytes.
 */
#include "nas_picture/raw/raw_decode.h"

#include "nas_picture/raw/raw_library.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <memory>

namespace {

// A handle exists only once the library has loaded.
struct HandleClose {
    void operator()(libraw_data_t* handle) const { RawLibrary::get()->close(handle); }
};
using Handle = std::unique_ptr<libraw_data_t, HandleClose>;

// LibRaw allocates the processed image separately from the handle, so closing the handle does not
// free it.
struct ImageClear {
    void operator()(libraw_processed_image_t* image) const { RawLibrary::get()->dcrawClearMem(image); }
};

RawDecode::Result failure(const QString& text)
{
    RawDecode::Result result;
    result.error = text;
    return result;
}

// Opens the file and checks its declared size; the handle, or the error.
Handle open(const QString& path, QString& error)
{
    const RawLibrary* raw = RawLibrary::get();
    if (raw == nullptr) {
        error = QStringLiteral("LibRaw did not load: ") + RawLibrary::loadError();
        return nullptr;
    }
    Handle handle(raw->init(0));
    if (handle == nullptr) {
        error = QStringLiteral("libraw_init failed");
        return nullptr;
    }
    // The memory ceiling goes in before the file is opened, so it holds for every later step on
    // this handle.
    handle->params.max_raw_memory_mb = RawDecode::maxRawMemoryMb;
    const int opened = raw->openFile(handle.get(), path.toUtf8().constData());
    if (opened != LIBRAW_SUCCESS) {
        error = QStringLiteral("libraw_open_file: %1").arg(opened);
        return nullptr;
    }
    // Widened before multiplying: 65535 x 65535 is 4294836225, which overflows a 32-bit int. A
    // zero side gives 0 and is refused as well.
    const qint64 pixels = static_cast<qint64>(handle->sizes.raw_width) * handle->sizes.raw_height;
    if (pixels <= 0 || pixels > RawDecode::maxSensorPixels) {
        error = QStringLiteral("declared size refused: %1 x %2").arg(handle->sizes.raw_width).arg(handle->sizes.raw_height);
        return nullptr;
    }
    return handle;
}

QString cameraOf(const libraw_data_t& data)
{
    // qstrnlen stops at the end of the fixed array, so a name that fills it without a closing zero
    // is not read past its end.
    return QString::fromUtf8(data.idata.make, static_cast<qsizetype>(qstrnlen(data.idata.make, sizeof data.idata.make)))
           + QLatin1Char(' ')
           + QString::fromUtf8(data.idata.model, static_cast<qsizetype>(qstrnlen(data.idata.model, sizeof data.idata.model)));
}

} // namespace

namespace RawDecode {

QString detectFileFormat(const QByteArray& head)
{
    // Two hex digits stand for each byte, so JPEG needs two bytes of `head` and the others four; a
    // shorter or empty head ends as UNKNOWN.
    const QByteArray hex = head.left(8).toHex().toUpper();
    if (hex.startsWith("FFD8")) {
        return QStringLiteral("JPEG");
    }
    if (hex.startsWith("89504E47")) {
        return QStringLiteral("PNG");
    }
    // These are the little-endian and big-endian TIFF headers. Many raw formats share them, so the
    // two kinds are not told apart here.
    if (hex.startsWith("49492A00") || hex.startsWith("4D4D002A")) {
        return QStringLiteral("RAW/TIFF");
    }
    return QStringLiteral("UNKNOWN");
}

Result embeddedPreview(const QString& path)
{
    QString error;
    const Handle handle = open(path, error);
    if (handle == nullptr) {
        return failure(error);
    }
    // Not null here: open() gives a handle only when the library has loaded.
    const RawLibrary& raw = *RawLibrary::get();
    if (raw.unpackThumb(handle.get()) != LIBRAW_SUCCESS || handle->thumbnail.tformat != LIBRAW_THUMBNAIL_JPEG
        || handle->thumbnail.thumb == nullptr || handle->thumbnail.tlength == 0) {
        return failure(QStringLiteral("no JPEG preview"));
    }
    // This constructor copies the bytes, which must outlive the handle that owns the thumbnail.
    QByteArray bytes(handle->thumbnail.thumb, static_cast<qsizetype>(handle->thumbnail.tlength));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "jpeg");
    // The size comes from the JPEG header, so an oversized preview is refused without decoding its
    // pixels.
    const QSize size = reader.size();
    if (!size.isValid() || static_cast<qint64>(size.width()) * size.height() > maxSensorPixels) {
        return failure(QStringLiteral("the preview does not decode"));
    }
    Result result;
    result.jpegBytes = bytes;
    result.cameraName = cameraOf(*handle);
    result.size = size;
    return result;
}

Result halfSize(const QString& path)
{
    QString error;
    const Handle handle = open(path, error);
    if (handle == nullptr) {
        return failure(error);
    }
    // These have to be set before dcrawProcess, which reads them. half_size makes one pixel from
    // each 2 x 2 sensor block, so 6000 x 4000 becomes about 3000 x 2000.
    handle->params.half_size = 1;
    handle->params.user_qual = 0;
    handle->params.four_color_rgb = 1;
    const QString camera = cameraOf(*handle);
    const RawLibrary& raw = *RawLibrary::get();
    if (raw.unpack(handle.get()) != LIBRAW_SUCCESS || raw.dcrawProcess(handle.get()) != LIBRAW_SUCCESS) {
        return failure(QStringLiteral("decoding failed"));
    }
    int code = 0;
    const std::unique_ptr<libraw_processed_image_t, ImageClear> image(raw.dcrawMakeMemImage(handle.get(), &code));
    // The QImage below reads three 8-bit channels per pixel, so other layouts and short buffers
    // stop here: 3000 x 2000 needs 18000000 bytes.
    if (image == nullptr || code != LIBRAW_SUCCESS || image->colors != 3 || image->bits != 8
        || image->data_size < static_cast<unsigned>(image->width) * image->height * 3U) {
        return failure(QStringLiteral("decoding into memory failed"));
    }
    // The QImage wraps the pixels without copying, so `image` must stay alive until the save is
    // done. The row length is passed because LibRaw packs rows tightly while QImage assumes 4-byte
    // alignment: width 5 takes 15 bytes, not 16.
    const QImage frame(image->data, image->width, image->height, image->width * 3, QImage::Format_RGB888);
    Result result;
    // The encoder writes through this buffer straight into result.jpegBytes.
    QBuffer buffer(&result.jpegBytes);
    buffer.open(QIODevice::WriteOnly);
    if (!frame.save(&buffer, "JPEG", 90)) {
        return failure(QStringLiteral("JPEG encoding failed"));
    }
    result.cameraName = camera;
    result.size = frame.size();
    return result;
}

} // namespace RawDecode
