/*
 * Turns a picture source into a device request: the quality picks the base path, and the owner,
 * when there is one, comes before the picture's path.
 */
#include "app/image_loader/image_device_request.h"

#include "nas_sdk/api/fs/fs_path.h"

NasRequest deviceRequestOf(const ImageSource& source)
{
    NasRequest request;
    const bool whole = source.quality == ImageQuality::origin;
    const QString base = whole ? QStringLiteral("/fs/file") : QStringLiteral("/fs/thumbnail");
    const QString owned = source.owner.isEmpty() ? base : FsPath::join(base, source.owner);
    request.path = FsPath::below(owned, source.path);
    // Normal quality sends no query; High and Origin do.
    if (source.quality != ImageQuality::normal) {
        request.query["quality"] = toString(source.quality).toStdString();
    }
    return request;
}
