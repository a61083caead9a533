/*
 * Chooses the picture for a listing entry from its type and flags. Files get an icon by extension,
 * and pictures and videos also get a network address and a matching source for the image loader;
 * folders go through a chain of flag tests in which the first match wins.
 */
#include "app/pages/widgets/entry_image.h"

#include "nas_core/file_type/file_type_utils.h"
#include "nas_sdk/repository/thumbnail.h"
#include "nas_sdk/struct/sdk_file_records.h"

namespace {

constexpr int kSize = 76;

// The "file_type" field has priority; "ftype" is read only when that is empty.
QString kindOf(const SdkFileItem& entry)
{
    const QString kind = entry.getString("file_type");
    return kind.isEmpty() ? entry.getString("ftype") : kind;
}

QString lowerExtension(const QString& path)
{
    return FileTypeUtils::getExtension(path).toLower();
}

} // namespace

EntryImage getImage(const SdkFileItem& entry, bool recycleEntry)
{
    EntryImage image;
    if (entry.isFile()) {
        const QString kind = kindOf(entry);
        if (kind == QLatin1String("PIC") || kind == QLatin1String("VIDEO")) {
            const QString path = entry.absolutePath();
            const Thumbnail address(path);
            // A GIF needs its original file to keep moving, so the address and the source's
            // quality must both switch to the origin.
            const bool animated = FileTypeUtils::isGif(path);
            image.address = animated ? address.origin(entry.uname()) : address.thumbnail(entry.uname());
            image.source = ImageSource {entry.uname(), path, animated ? ImageQuality::origin : ImageQuality::normal,
                entry.getString("modify_time")};
            image.icon = Images::loadImage(FileTypeUtils::getFileType(lowerExtension(path)), kSize);
        } else {
            image.icon = Images::loadImage(FileTypeUtils::getFileType(entry.fileExtName()), kSize);
        }
        return image;
    }
    // For a recycle bin entry all four flags are false, so every folder there ends at the plain
    // icon.
    const bool system = !recycleEntry && entry.getBool("is_sys_dir");
    const bool shared = !recycleEntry && entry.isShared();
    const bool dual = !recycleEntry && entry.isDual();
    const bool usb = !recycleEntry && entry.getBool("is_usb");
    // Pairs are tested before single flags, or a shared system folder would match "shared" alone.
    // A folder with all three flags gets the system and shared icon.
    if (system && shared) {
        image.icon = Images::systemAndShare();
    } else if (dual && shared) {
        image.icon = Images::dualAndShared();
    } else if (dual && system) {
        image.icon = Images::system();
    } else if (dual) {
        image.icon = Images::dual();
    } else if (shared) {
        image.icon = Images::ShareFileIcon();
    } else if (system) {
        image.icon = Images::system();
    } else if (usb && entry.filePath() == QLatin1String("/")) {
        image.icon = Images::usb();
        image.centred = true;
    } else if (usb) {
        image.icon = Images::file_normal(kSize, kSize);
        image.centred = true;
    } else {
        image.icon = Images::file_normal(kSize, kSize);
    }
    return image;
}
