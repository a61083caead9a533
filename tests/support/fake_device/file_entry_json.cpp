/*
 * Builds the JSON entry that describes one file or folder of the device, and decides which files
 * count as pictures, videos or parts of a live photo. make gathers the fields from the local
 * file's metadata and the device path it is given, and uses kindOf and isLivePicture for the
 * derived ones. No state is kept between calls, but the live photo checks look at the disk each
 * time.
 */
#include "tests/support/fake_device/file_entry_json.h"

#include <QDateTime>
#include <QStringList>

namespace {

using Json = nlohmann::ordered_json;

// JSON strings have to be UTF-8, which is what toStdString produces.
std::string utf8(const QString& text)
{
    return text.toStdString();
}

std::string deviceTime(const QDateTime& time)
{
    return utf8(time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// "/Photos/a.jpg" gives "/Photos". "/Photos" has its only slash at 0 and gives "/", as does the
// root itself.
QString parentOf(const QString& devicePath)
{
    const auto slash = devicePath.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : devicePath.left(slash);
}

} // namespace

namespace FileEntryJson {

QString kindOf(const QString& fileName)
{
    static const QStringList kPictures{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("webp"), QStringLiteral("heic"),
        QStringLiteral("dng")};
    static const QStringList kVideos{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("mkv"),
        QStringLiteral("avi"), QStringLiteral("m4v"), QStringLiteral("webm")};
    // Only the part after the last dot counts, in any case: "A.JPG" is a picture, while
    // "a.jpg.livp.mov" is a video.
    const auto extension = QFileInfo(fileName).suffix().toLower();
    if (kPictures.contains(extension)) {
        return QStringLiteral("PIC");
    }
    if (kVideos.contains(extension)) {
        return QStringLiteral("VIDEO");
    }
    return QStringLiteral("OTHER");
}

QString liveClipSuffix()
{
    return QStringLiteral(".livp.mov");
}

bool isLivePicture(const QFileInfo& file)
{
    return !file.isDir() && kindOf(file.fileName()) == QLatin1String("PIC")
           && QFileInfo(file.absoluteFilePath() + liveClipSuffix()).isFile();
}

bool isLiveClip(const QFileInfo& file)
{
    // "a.jpg.livp.mov" is cut back to "a.jpg", which must be an existing picture. A clip left
    // without its picture is therefore not a live clip.
    const QString path = file.absoluteFilePath();
    if (file.isDir() || !path.endsWith(liveClipSuffix())) {
        return false;
    }
    const QFileInfo picture(path.left(path.size() - liveClipSuffix().size()));
    return picture.isFile() && kindOf(picture.fileName()) == QLatin1String("PIC");
}

Json make(const QFileInfo& file, const QString& devicePath, const QString& uname)
{
    const bool isFile = !file.isDir();
    // Some file systems record no birth time; the last modification stands in for it then.
    const auto created = file.birthTime().isValid() ? file.birthTime() : file.lastModified();
    // ordered_json keeps the order of insertion, so the keys go out in the order written here.
    Json entry = Json::object();
    entry["absolute_path"] = utf8(devicePath);
    entry["absolute_path_parent"] = utf8(parentOf(devicePath));
    entry["file_name"] = utf8(file.fileName());
    entry["file_ext_name"] = isFile ? utf8(file.suffix()) : std::string();
    entry["file_path"] = utf8(devicePath);
    entry["file_size"] = isFile ? static_cast<std::int64_t>(file.size()) : std::int64_t{0};
    entry["file_type"] = isFile ? utf8(kindOf(file.fileName())) : std::string();
    entry["is_file"] = isFile;
    // fileInfo in the operation endpoints overwrites this flag and "file_path" for entries on a
    // mounted disk.
    entry["is_usb"] = false;
    entry["is_shared"] = false;
    entry["is_sys_dir"] = false;
    entry["is_dual"] = false;
    entry["is_shortcut"] = false;
    entry["is_sandbox"] = false;
    // The chat assistant's folder (ChatEndpoints::folder) opens its page.
    entry["is_zuvevo"] = !isFile && devicePath == QLatin1String("/ZUVevo");
    entry["has_livp"] = isLivePicture(file);
    entry["uname"] = utf8(uname);
    entry["create_time"] = deviceTime(created);
    entry["modify_time"] = deviceTime(file.lastModified());
    return entry;
}

} // namespace FileEntryJson
