/*
 * Serves an index of photos and videos, a list of phones and, for a made-up index, drawn
 * thumbnails. The constructor builds one book and registers routes whose handlers share it. The
 * book either keeps a generated list from its construction or reads the photo folder anew for each
 * index request. Both sources yield the same item type, newest first, and the index filters these
 * items and writes them as parallel lists.
 */
#include "tests/support/fake_device/photo_index_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/file_entry_json.h"
#include "tests/support/fake_device/request_fields.h"
#include "tests/support/fake_device/served_tree.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using Json = nlohmann::ordered_json;

namespace {

constexpr int kEntriesPerDay = 40;
const QStringList kSyntheticPhones {QStringLiteral("Pixel 7"), QStringLiteral("iPhone 14")};

struct PhotoItem {
    QString path;
    QString time;
    bool video = false;
    bool livp = false;
    std::int64_t duration = 0;
    std::int64_t size = 0;
    QString phone; // "" for a photo of no phone
};

// `value` written against `previous` as "N|rest", N counted in UTF-16 code units and never
// ending inside a character.
std::string frontCoded(const QString& previous, const QString& value)
{
    // After "/Phone album/Pixel 7/IMG_000001.jpg", the value "/Phone album/Pixel 7/IMG_000002.jpg"
    // shares 30 units and becomes "30|2.jpg". The first entry is compared with an empty string and
    // so is written whole after "0|".
    qsizetype shared = 0;
    while (shared < previous.size() && shared < value.size() && previous[shared] == value[shared]) {
        ++shared;
    }
    // Two different characters can share their high surrogate. The cut would then fall between the
    // halves and toStdString() could not encode the lone low one, so the whole pair goes into the
    // rest.
    if (shared > 0 && shared < value.size() && value[shared].isLowSurrogate()) {
        --shared;
    }
    return std::to_string(shared) + '|' + value.mid(shared).toStdString();
}

// Gives 3 to 402, derived from the name so that repeated requests report the same duration for the
// same file.
std::int64_t madeUpDuration(const QString& name) { return static_cast<std::int64_t>(qHash(name) % 400) + 3; }

} // namespace

// The served photos or the made-up ones. Thread-safe.
class PhotoIndexBook {
public:
    PhotoIndexBook(QString root, std::int64_t synthetic) : root_(std::move(root))
    {
        // made_ stays unset for a count of 0 or less, and that is what sends the other methods to
        // the folder. Both members are filled here and only read afterwards.
        if (synthetic > 0) {
            made_ = makeUp(synthetic);
            for (const PhotoItem& item : *made_) {
                madePaths_.insert(item.path);
            }
        }
    }

    Json index(const QString& ftype, const QString& model, std::optional<std::int64_t> size) const
    {
        // In folder mode this is a fresh scan, so files added or removed show up in the next
        // answer.
        const std::vector<PhotoItem> all = items();
        Json paths = Json::array();
        Json times = Json::array();
        Json types = Json::array();
        Json livps = Json::array();
        Json durations = Json::array();
        Json sizes = Json::array();
        QString previousPath;
        QString previousTime;
        for (const PhotoItem& item : all) {
            // paths holds just the entries that passed the filters, so the limit counts results
            // and not items looked at. A size of 0 gives empty lists.
            if (size && static_cast<std::int64_t>(paths.size()) >= *size) {
                break;
            }
            if ((ftype == QLatin1String("PIC") && item.video) || (ftype == QLatin1String("VIDEO") && !item.video)) {
                continue;
            }
            // An item without a phone has an empty name here, so it is listed for "ALL" or an
            // empty model but under no phone.
            if (model != QLatin1String("ALL") && !model.isEmpty() && item.phone != model) {
                continue;
            }
            paths.push_back(frontCoded(previousPath, item.path));
            times.push_back(frontCoded(previousTime, item.time));
            // The previous values move on only for entries that were written. A reader rebuilds
            // each path from the one before it in the answer, so coding against a filtered item
            // would garble the rest.
            previousPath = item.path;
            previousTime = item.time;
            types.push_back(item.video ? "VIDEO" : "PIC");
            livps.push_back(item.livp);
            // All six lists get one element per entry, since readers match them by position;
            // pictures take a 0 here to keep the durations aligned.
            durations.push_back(item.video ? item.duration : 0);
            sizes.push_back(item.size);
        }
        return Json {{"absolute_pathL", std::move(paths)}, {"create_timeL", std::move(times)},
            {"file_typeL", std::move(types)}, {"has_livpL", std::move(livps)}, {"durationL", std::move(durations)},
            {"file_size", std::move(sizes)}};
    }

    QStringList phones() const
    {
        if (made_) {
            return kSyntheticPhones;
        }
        QStringList names;
        for (const QFileInfo& folder :
            QDir(root_ + PhotoIndexEndpoints::photoFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            names.append(folder.fileName());
        }
        return names;
    }

    bool isMadeUp(const QString& devicePath) const
    {
        // The set is empty in folder mode, so this is then false for every path.
        return madePaths_.contains(devicePath);
    }

private:
    std::vector<PhotoItem> items() const
    {
        if (made_) {
            return *made_;
        }
        return scan();
    }

    static std::vector<PhotoItem> makeUp(std::int64_t count)
    {
        std::vector<PhotoItem> items;
        items.reserve(static_cast<std::size_t>(count));
        // A fixed start date instead of the clock keeps the times the same from run to run.
        const QDateTime newest(QDate(2026, 12, 20), QTime(21, 0));
        const std::int64_t perDay = kEntriesPerDay;
        for (std::int64_t i = 0; i < count; ++i) {
            PhotoItem item;
            // Entries 3, 10, 17 and so on are videos; 5, 16, 27 and so on are live photos. Entry
            // 38 fits both patterns and stays a plain video, as only pictures can have a live
            // part.
            item.video = i % 7 == 3;
            item.livp = !item.video && i % 11 == 5;
            // The phone changes every five entries: 0 to 4 belong to the first, 5 to 9 to the
            // second, 10 to 14 to the first again.
            item.phone = kSyntheticPhones.at(static_cast<qsizetype>((i / 5) % kSyntheticPhones.size()));
            const QString name = QStringLiteral("IMG_%1.%2").arg(i + 1, 6, 10, QLatin1Char('0')).arg(item.video ? u"mp4" : u"jpg");
            item.path = PhotoIndexEndpoints::syntheticFolder + QLatin1Char('/') + item.phone + QLatin1Char('/') + name;
            // Entries step back one minute each and a day every kEntriesPerDay: entry 39 is at
            // 20:21 on the first day, entry 40 at 21:00 the day before. The list is thus newest
            // first without sorting.
            const QDateTime time = newest.addDays(-(i / perDay)).addSecs(-(i % perDay) * 60);
            item.time = time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            item.duration = item.video ? madeUpDuration(name) : 0;
            // Sizes run from 1,000,000 to 3,997,000 bytes and repeat after 1000 entries.
            item.size = 1'000'000 + (i % 1000) * 3'000;
            items.push_back(std::move(item));
        }
        return items;
    }

    // The pictures and videos below the photo folder, newest first; a video beside a picture of
    // the same base name is that picture's live part.
    std::vector<PhotoItem> scan() const
    {
        const QString folder = root_ + PhotoIndexEndpoints::photoFolder;
        std::vector<PhotoItem> pictures;
        std::map<QString, QFileInfo> videos; // by device path without the extension
        ServedTree::walk(folder, [&](const QFileInfo& entry, const QString& inside) {
            // frontCoded() separates its count from the text with "|", so paths containing that
            // character are kept out of the index.
            if (entry.isDir() || inside.contains(QLatin1Char('|'))) {
                return;
            }
            const QString kind = FileEntryJson::kindOf(entry.fileName());
            const QString devicePath = PhotoIndexEndpoints::photoFolder + inside;
            // The inner path starts with "/", so a phone needs a second one: "/Pixel 7/a.jpg"
            // gives "Pixel 7", while "/a.jpg" lies directly in the photo folder and gives no
            // phone.
            const QString phone = inside.count(QLatin1Char('/')) >= 2 ? inside.section(QLatin1Char('/'), 1, 1) : QString();
            if (kind == QLatin1String("PIC")) {
                pictures.push_back(PhotoItem {devicePath,
                    entry.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), false, false, 0, entry.size(), phone});
            } else if (kind == QLatin1String("VIDEO")) {
                // The key drops the suffix and its dot, "/Photos/x/a.mp4" becoming "/Photos/x/a",
                // to be comparable with the base of a picture's path below.
                videos.emplace(devicePath.left(devicePath.size() - entry.suffix().size() - 1), entry);
            }
        });
        std::vector<PhotoItem> items;
        for (PhotoItem& picture : pictures) {
            const QString base = picture.path.left(picture.path.lastIndexOf(QLatin1Char('.')));
            // Pairing has to wait until the walk is over, as a video may be met before or after
            // its picture. Erasing the video also keeps it from being listed a second time on its
            // own.
            if (videos.erase(base) > 0) {
                picture.livp = true;
            }
            items.push_back(std::move(picture));
        }
        // What is left has no picture beside it and is listed as a video; its path is put together
        // again from the key and the suffix.
        for (const auto& [base, entry] : videos) {
            const QString devicePath = base + QLatin1Char('.') + entry.suffix();
            const QString inside = devicePath.mid(PhotoIndexEndpoints::photoFolder.size());
            const QString phone = inside.count(QLatin1Char('/')) >= 2 ? inside.section(QLatin1Char('/'), 1, 1) : QString();
            items.push_back(PhotoItem {devicePath, entry.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                true, false, madeUpDuration(entry.fileName()), entry.size(), phone});
        }
        // The times can be compared as text because the format runs from year to second with fixed
        // widths. Equal times fall back to the path, which keeps the order stable between scans.
        std::stable_sort(items.begin(), items.end(), [](const PhotoItem& a, const PhotoItem& b) {
            return a.time != b.time ? a.time > b.time : a.path < b.path;
        });
        return items;
    }

    const QString root_;
    // Set exactly when the index is made up.
    std::optional<std::vector<PhotoItem>> made_;
    QSet<QString> madePaths_;
};

namespace {

// A made-up photo: a gradient whose colours come from the name (no text: the device program has
// no fonts).
DeviceAnswer drawnThumbnail(const QString& devicePath, bool high)
{
    // Thumbnails are 4:3, so 400 by 300 for high quality and 200 by 150 otherwise.
    const int edge = high ? 400 : 200;
    QImage picture(edge, edge * 3 / 4, QImage::Format_RGB32);
    const QString name = QFileInfo(devicePath).completeBaseName();
    const auto hue = static_cast<int>(qHash(name) % 360);
    // The second hue lies 30 to 149 degrees further on, so the two ends of the gradient always
    // differ visibly in hue.
    const auto second = static_cast<int>((qHash(name) / 360) % 120) + 30;
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, picture.width(), picture.height());
    gradient.setColorAt(0, QColor::fromHsv(hue, 90, 230));
    gradient.setColorAt(1, QColor::fromHsv((hue + second) % 360, 160, 140));
    painter.fillRect(picture.rect(), gradient);
    // Painting has to be finished before the image is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 80);
    DeviceAnswer answer;
    answer.contentType = "image/jpeg";
    answer.body = bytes.toStdString();
    return answer;
}

} // namespace

PhotoIndexEndpoints::PhotoIndexEndpoints(FakeDevice& device, std::int64_t synthetic)
    : book_(std::make_shared<PhotoIndexBook>(device.folder().root(), synthetic))
{
    // The handlers capture this shared pointer and not `this`, so the book stays alive for as long
    // as a route holds it, even after this object is gone.
    const std::shared_ptr<PhotoIndexBook> book = book_;
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/dcim/getAlbumSlimAll")),
        [book](const DeviceRequest& request) {
            const QString ftype = QString::fromStdString(request.request.queryValue("ftype").value_or("ALL"));
            const QString model = QString::fromStdString(request.request.queryValue("model").value_or("ALL"));
            std::optional<std::int64_t> size;
            // An absent size means no limit, whereas one that is present but yields no count is
            // refused instead of being ignored.
            if (request.request.queryValue("size")) {
                size = RequestFields::count(request.request, "size", 0);
                if (!size) {
                    return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
                }
            }
            // An unknown type is an error, but the model is not checked: an unknown phone simply
            // gives empty lists.
            if (ftype != QLatin1String("ALL") && ftype != QLatin1String("PIC") && ftype != QLatin1String("VIDEO")) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            return DeviceEnvelope::success(book->index(ftype, model, size));
        });
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/user/getTerminalList")),
        [book](const DeviceRequest&) {
            Json list = Json::array();
            for (const QString& phone : book->phones()) {
                list.push_back(Json {{"file_name", phone.toStdString()}, {"type", "mobile"}});
            }
            // Read before the list is moved into the answer, after which its size could no longer
            // be relied on.
            const auto total = static_cast<std::int64_t>(list.size());
            return DeviceEnvelope::success(Json {{"total", total}, {"list", std::move(list)}});
        });
    if (synthetic > 0) {
        const RouteOptions pictureRoute {.access = RouteAccess::session, .refusalStatus = 401};
        const std::string folder = syntheticFolder.toStdString();
        // Registers the folder twice, directly below the thumbnail path and below "/<uname>", so
        // that addresses with and without the user name both work.
        for (const std::string& owner : {std::string(), '/' + device.options().uname.toStdString()}) {
            const std::string base = FakeDevice::apiPath("/fs/thumbnail") + owner;
            device.addRoute(HttpMethod::get, PathPattern::under(base + folder),
                [book, base](const DeviceRequest& request) {
                    // Cutting off this route's own base leaves the device path, such as "/Phone
                    // album/Pixel 7/IMG_000001.jpg", which is the form the book stores.
                    const QString devicePath = QString::fromStdString(request.request.path.substr(base.size()));
                    if (!book->isMadeUp(devicePath)) {
                        return DeviceEnvelope::failure(DeviceCodes::notFound, 404);
                    }
                    return drawnThumbnail(devicePath, request.request.queryValue("quality").value_or("") == "High");
                }, pictureRoute);
        }
    }
}

PhotoIndexEndpoints::~PhotoIndexEndpoints() = default;
