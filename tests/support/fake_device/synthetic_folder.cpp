/*
 * Makes up a folder listing from entry numbers alone: the index decides the kind, kind and index
 * decide the name, and index gives size and time, so nothing is stored per entry. indexOf runs the
 * other way, from a path back to the index, and confirms the result by building the entry again.
 * The names made by entry and the parsing in indexOf must therefore change together.
 */
#include "tests/support/fake_device/synthetic_folder.h"

#include <QDateTime>

namespace {

// One folder for each full 50 entries: a count of 10,000 gives 200 folders, a count of 49 gives
// none.
constexpr std::int64_t kFolderEvery = 50;

std::string number(std::int64_t index)
{
    // Names count from one: index 0 becomes "00001", and index 99999 becomes "100000" without
    // padding.
    std::string text = std::to_string(index + 1);
    // The size is compared first because the subtraction is unsigned and would wrap round for six
    // digits or more.
    return std::string(text.size() < 5 ? 5 - text.size() : 0, '0') + text;
}

} // namespace

SyntheticFolder::SyntheticFolder(QString name, std::int64_t count, bool allPictures, QString uname)
    : name_(std::move(name))
    , count_(std::max<std::int64_t>(0, count))
    , allPictures_(allPictures)
    , uname_(std::move(uname))
{
}

SyntheticFolder::Kind SyntheticFolder::kindOf(std::int64_t index) const
{
    if (allPictures_) {
        return Kind::picture;
    }
    const std::int64_t folders = count_ / kFolderEvery;
    if (index < folders) {
        return Kind::folder;
    }
    // The remaining entries repeat in fours. With a count of 100 there are two folders, so indexes
    // 2 and 3 are pictures, 4 is a video, 5 a document, and 6 starts again with a picture.
    switch ((index - folders) % 4) {
    case 0:
    case 1:
        return Kind::picture;
    case 2:
        return Kind::video;
    default:
        return Kind::document;
    }
}

nlohmann::ordered_json SyntheticFolder::rootEntry() const
{
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    entry["absolute_path"] = path().toStdString();
    entry["absolute_path_parent"] = "/";
    entry["file_name"] = name_.toStdString();
    entry["file_ext_name"] = "";
    entry["file_path"] = path().toStdString();
    entry["file_size"] = 0;
    entry["file_type"] = "";
    entry["is_file"] = false;
    entry["is_usb"] = false;
    entry["is_shared"] = false;
    entry["is_sys_dir"] = false;
    entry["is_dual"] = false;
    entry["uname"] = uname_.toStdString();
    entry["create_time"] = "2024-01-01 00:00:00";
    entry["modify_time"] = "2024-01-01 00:00:00";
    return entry;
}

// The index is not checked here, so callers must keep it from 0 to count - 1.
nlohmann::ordered_json SyntheticFolder::entry(std::int64_t index) const
{
    const Kind kind = kindOf(index);
    std::string name;
    std::string extension;
    std::string type;
    switch (kind) {
    case Kind::folder:
        name = "Folder " + number(index);
        break;
    case Kind::picture:
        extension = "jpg";
        type = "PIC";
        name = "IMG_" + number(index) + ".jpg";
        break;
    case Kind::video:
        extension = "mp4";
        type = "VIDEO";
        name = "Clip " + number(index) + ".mp4";
        break;
    case Kind::document:
        extension = "pdf";
        type = "OTHER";
        name = "Report " + number(index) + ".pdf";
        break;
    }
    const std::string full = path().toStdString() + "/" + name;
    // One minute apart, newest last, so that "newest first" reverses the listing.
    const QDateTime time = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(index * 60);
    const std::string stamp = time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    entry["absolute_path"] = full;
    entry["absolute_path_parent"] = path().toStdString();
    entry["file_name"] = name;
    entry["file_ext_name"] = extension;
    entry["file_path"] = full;
    // Sizes vary but repeat on every listing: index 10 gives 4096 + 79190 = 83286 bytes.
    entry["file_size"] = kind == Kind::folder ? 0 : 4096 + (index * 7919) % 5000000;
    entry["file_type"] = type;
    entry["is_file"] = kind != Kind::folder;
    entry["is_usb"] = false;
    entry["is_shared"] = false;
    entry["is_sys_dir"] = false;
    entry["is_dual"] = false;
    entry["uname"] = uname_.toStdString();
    entry["create_time"] = stamp;
    entry["modify_time"] = stamp;
    return entry;
}

std::optional<std::int64_t> SyntheticFolder::indexOf(const QString& devicePath) const
{
    const QString prefix = path() + QLatin1Char('/');
    if (!devicePath.startsWith(prefix)) {
        return std::nullopt;
    }
    const QString name = devicePath.mid(prefix.size());
    // The number is the run of digits before the extension.
    qsizetype end = name.lastIndexOf(QLatin1Char('.'));
    // Folder names have no extension, so their digits run to the end of the name.
    if (end < 0) {
        end = name.size();
    }
    qsizetype start = end;
    while (start > 0 && name.at(start - 1).isDigit()) {
        --start;
    }
    bool valid = false;
    // An empty run of digits fails the conversion, which also turns away names without a number.
    const std::int64_t value = name.mid(start, end - start).toLongLong(&valid);
    if (!valid || value < 1 || value > count_) {
        return std::nullopt;
    }
    const std::int64_t index = value - 1;
    // A matching number is not enough: "IMG_1.jpg" parses as 1, but entry 0 is called
    // "IMG_00001.jpg" in an all-picture folder. Comparing whole names also rejects a wrong prefix,
    // a wrong extension or a deeper path.
    if (QString::fromStdString(entry(index).at("file_name").get<std::string>()) != name) {
        return std::nullopt;
    }
    return index;
}
