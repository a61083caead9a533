/*
 * Answers thumbnail requests with JPEG bytes made on demand. The route added by addTo resolves the
 * path in the served tree and picks the edge length, then reads a real picture, draws a frame for
 * a video, or turns to the made-up folder when there is no local file. Each source hands back a
 * QImage, where null means that there is no thumbnail and leads to 404; jpegAnswer encodes the
 * others.
 */
#include "tests/support/fake_device/thumbnail_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/fake_device.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>
#include <QStringList>

namespace {

bool isVideo(const QString& path)
{
    // Entries must be lower case, as the suffix is lowered before the search. The extension alone
    // decides; the file is not opened.
    static const QStringList extensions {QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("mkv"),
        QStringLiteral("avi"), QStringLiteral("3gp"), QStringLiteral("ts"), QStringLiteral("webm")};
    return extensions.contains(QFileInfo(path).suffix().toLower());
}

// A frame for a video: a dark picture with a play mark, its colour taken from the name.
QImage videoFrame(const QString& name, int edge)
{
    // A 16:9 frame: an edge of 256 gives 256 × 144.
    QImage frame(edge, edge * 9 / 16, QImage::Format_RGB32);
    // The remainder keeps the hue within 0 to 359, the range fromHsv accepts.
    const auto hue = static_cast<int>(qHash(name) % 360);
    frame.fill(QColor::fromHsv(hue, 120, 90));
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    // At 256 × 144 the mark is 48 and the centre (127, 71), so the triangle has corners (103, 47)
    // and (103, 95) and its tip at (151, 71).
    const int mark = frame.height() / 3;
    const QPoint centre = frame.rect().center();
    painter.drawPolygon(QPolygon({centre + QPoint(-mark / 2, -mark / 2), centre + QPoint(-mark / 2, mark / 2),
        centre + QPoint(mark / 2, 0)}));
    return frame;
}

// The served picture, read at no more than `edge` pixels on its longer side.
QImage pictureAt(const QString& localPath, int edge)
{
    QImageReader reader(localPath);
    // Applies the orientation stored in the picture, so that photos taken sideways come out
    // upright.
    reader.setAutoTransform(true);
    const QSize whole = reader.size();
    // Scaling while reading saves decoding at full size where the format supports it: 4000 × 3000
    // becomes 256 × 192. The box is square, so a quarter turn afterwards still fits. Smaller
    // pictures are not enlarged.
    if (whole.isValid() && (whole.width() > edge || whole.height() > edge)) {
        reader.setScaledSize(whole.scaled(edge, edge, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    // Catches pictures whose size was not known before reading and which therefore came in whole.
    if (!image.isNull() && (image.width() > edge || image.height() > edge)) {
        image = image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

DeviceAnswer jpegAnswer(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no transparency, so the picture is first brought to a format without an alpha
    // channel.
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 85);
    DeviceAnswer answer;
    answer.contentType = "image/jpeg";
    answer.body = bytes.toStdString();
    return answer;
}

// A picture of the made-up folder: a 4:3 gradient whose colour comes from the name.
QImage drawnPicture(const QString& name, int edge)
{
    QImage picture(edge, edge * 3 / 4, QImage::Format_RGB32);
    const auto hue = static_cast<int>(qHash(name) % 360);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, picture.width(), picture.height());
    gradient.setColorAt(0, QColor::fromHsv(hue, 90, 230));
    // The second hue wraps round the colour circle: 330 + 60 becomes 30.
    gradient.setColorAt(1, QColor::fromHsv((hue + 60) % 360, 160, 140));
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

// The thumbnail of an entry of the made-up folder; null for any other path.
QImage bigFolderThumbnail(const FakeDevice& device, const QString& devicePath, int edge)
{
    const SyntheticFolder* big = device.bigFolder();
    // Without a made-up folder the index stays empty, so the pointer is not used further down.
    const auto index = big != nullptr ? big->indexOf(devicePath) : std::nullopt;
    if (!index.has_value()) {
        return {};
    }
    const QString name = QFileInfo(devicePath).fileName();
    switch (big->kindOf(*index)) {
    case SyntheticFolder::Kind::picture:
        return drawnPicture(name, edge);
    case SyntheticFolder::Kind::video:
        return videoFrame(name, edge);
    default:
        return {};
    }
}

DeviceAnswer thumbnail(const FakeDevice& device, const DeviceRequest& request)
{
    const auto resolved = device.folder().resolve(request.pathRest);
    if (!resolved.has_value()) {
        return DeviceEnvelope::failure(DeviceCodes::permissionError, 403);
    }
    const QFileInfo info(resolved->localPath);
    // The comparison is exact: "high", another value or no value gives the normal size.
    const bool high = request.request.queryValue("quality").value_or("") == "High";
    const int edge = high ? ThumbnailEndpoints::highEdge : ThumbnailEndpoints::normalEdge;
    // Entries of the made-up folder have no local file and are handled here, as are directories
    // and missing paths. A real file at the same path is served first.
    if (!info.isFile()) {
        const QImage drawn = bigFolderThumbnail(device, resolved->devicePath, edge);
        if (drawn.isNull()) {
            return DeviceEnvelope::failure(DeviceCodes::notFound, 404);
        }
        return jpegAnswer(drawn);
    }
    // A file that is neither a video by its extension nor readable as a picture gives a null
    // image.
    const QImage image = isVideo(resolved->localPath) ? videoFrame(info.fileName(), edge) : pictureAt(resolved->localPath, edge);
    if (image.isNull()) {
        return DeviceEnvelope::failure(DeviceCodes::notFound, 404);
    }
    return jpegAnswer(image);
}

} // namespace

namespace ThumbnailEndpoints {

void addTo(FakeDevice& device)
{
    const RouteOptions pictureRoute {.access = RouteAccess::session, .refusalStatus = 401};
    device.addRoute(
        HttpMethod::get, PathPattern::under(FakeDevice::apiPath("/fs/thumbnail")),
        [&device](const DeviceRequest& request) { return thumbnail(device, request); }, pictureRoute);
}

} // namespace ThumbnailEndpoints
