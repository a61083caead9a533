/*
 * Answers a fake device's media-library requests, largely from a shared MediaLibraryCatalog whose
 * results are wrapped in a DeviceEnvelope. The constructor builds the catalog, paints its pictures
 * into a temporary folder and then registers the routes. The handlers capture shared pointers to
 * the catalog, the folder, the counter and the membership data instead of `this`, so they stay
 * usable after the endpoints object is gone. Film details and packs pass through withWebAddresses
 * on the way out, and the addresses it completes lead back to the `/web` route over the same
 * painted files.
 */
#include "tests/support/fake_device/media_library_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/request_fields.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstring>
#include <string>

using Json = nlohmann::ordered_json;
using namespace RequestFields;

namespace {

// A missing key, a string and a fraction such as 1.0 all give none, so the caller decides whether
// that is a bad request (`page`) or simply no filter (`status`).
std::optional<std::int64_t> integerOf(const Json& body, const char* key)
{
    if (body.contains(key) && body.at(key).is_number_integer()) {
        return body.at(key).get<std::int64_t>();
    }
    return std::nullopt;
}

// A picture of `size` with `title` on a gradient whose colours come from the title.
QByteArray paint(const QString& title, QSize size)
{
    // The pixels start out undefined; the gradient fill below has to cover the whole rectangle.
    QImage image(size, QImage::Format_RGB32);
    // The same title gives the same hue within a run. The second colour lies 60 degrees further
    // and wraps around: hue 330 ends at 30.
    const auto hue = static_cast<int>(qHash(title) % 360);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv(hue, 160, 200));
    gradient.setColorAt(1, QColor::fromHsv((hue + 60) % 360, 200, 60));
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    // Text needs the fonts of a GUI application; without one the gradient stays plain.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        QFont font = painter.font();
        // The font grows with the width but stays at 12 pixels or more: a backdrop 480 wide gets
        // 40, a poster 270 wide gets 22.
        font.setPixelSize(std::max(12, size.width() / 12));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(image.rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, title);
    }
    // The painter must finish with the image before it is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

// A file that can't be opened becomes a plain-text 404, unlike a path that localPicture refuses,
// which the routes answer with a failed envelope.
DeviceAnswer jpegOf(const QString& localPath)
{
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        DeviceAnswer missing;
        missing.status = 404;
        missing.contentType = "text/plain";
        missing.body = "no such picture";
        return missing;
    }
    DeviceAnswer answer;
    answer.contentType = "image/jpeg";
    answer.body = file.readAll().toStdString();
    return answer;
}

// The local file of a picture path below the picture folder; none for anything that leaves it.
std::optional<QString> localPicture(const QTemporaryDir& folder, std::string_view rest)
{
    // A string_view need not end in a null character, so its length is passed along.
    const QString relative = QString::fromUtf8(rest.data(), static_cast<qsizetype>(rest.size()));
    // Any `..` is refused, even inside a file name. The leading slash is required because the rest
    // is appended without a separator: `/poster/1000.jpg` passes, `poster/1000.jpg` and an empty
    // rest don't.
    if (relative.contains(QStringLiteral("..")) || !relative.startsWith(QLatin1Char('/'))) {
        return std::nullopt;
    }
    return folder.path() + relative;
}

// The answer's picture web addresses on the device's port under the host name "localhost", which
// the client takes for another host than the device's 127.0.0.1.
Json withWebAddresses(Json records, quint16 port)
{
    const std::string base = "http://localhost:" + std::to_string(port);
    // Changes its own copy, so the catalog keeps the relative addresses. Only the direct children
    // of `records` are looked at, not records nested deeper.
    for (Json& record : records) {
        for (const char* kind : {"poster", "backdrop"}) {
            // replaceRecord can put data of any shape into the library, so each level is checked
            // before it is indexed; operator[] on a wrong type would throw.
            if (!record.is_object() || !record.contains(kind) || !record[kind].is_array()) {
                continue;
            }
            for (Json& image : record[kind]) {
                // Just the addresses that start with `/web/` get the base in front; one that is
                // already absolute stays as it is.
                if (image.is_object() && image.contains("oriUrl") && image["oriUrl"].is_string()
                    && image["oriUrl"].get<std::string>().rfind("/web/", 0) == 0) {
                    image["oriUrl"] = base + image["oriUrl"].get<std::string>();
                }
            }
        }
    }
    return records;
}

// nlohmann reads a list of pairs with string keys as an object, so the inner braces give each
// switch an object with an `enabled` member, not nested arrays.
Json strategyData()
{
    Json module = Json::object();
    for (const char* key : {"vrux", "videoPlayback", "aria2", "verysync", "aiPhotoAlbum", "ipc", "hs", "zuvevo",
             "sniffDown"}) {
        module[key] = {{"enabled", true}};
    }
    module["pan"] = {{"enabled", true}, {"baiduCloud", true}};
    module["moviewall"] = {{"enabled", true}, {"language", "EN"}, {"country", "EN"}};
    return Json {{"strategyObj_svr", {{"nasModuleStrategy", std::move(module)}}}, {"strategy_compose", Json::object()}};
}

} // namespace

// The membership's expiry is worked out once, 30 days from construction, and doesn't move with
// later requests.
MediaLibraryEndpoints::MediaLibraryEndpoints(FakeDevice& device, int entries)
    : catalog_(std::make_shared<MediaLibraryCatalog>(entries))
    , pictures_(std::make_shared<QTemporaryDir>())
    , memberInfo_(std::make_shared<std::optional<Json>>(Json {{"info",
          {{"isVip", true},
              {"vipExpireTime",
                  QDateTime::currentDateTime().addDays(30).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()}}}}))
{
    // Painting comes before the routes, so the files exist by the time a picture can be asked for.
    paintPictures();
    const auto catalog = catalog_;
    const auto api = [](const char* path) { return PathPattern::exact(FakeDevice::apiPath(path)); };
    device.addRoute(HttpMethod::post, api("/moviewall/getFilmList"), [catalog](const DeviceRequest& request) {
        const auto body = objectBody(request.request);
        if (!body) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        const auto page = integerOf(*body, "page");
        const auto size = integerOf(*body, "size");
        // Both numbers are required. Page 0 is accepted, and a size must lie between 1 and 10000,
        // so the catalog never gets a zero or negative page size from here.
        if (!page || !size || *page < 0 || *size <= 0 || *size > 10000) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        MediaLibraryCatalog::Filters filters;
        // A filter of the wrong type counts as absent and doesn't fail the request, unlike `page`
        // and `size`.
        filters.status = integerOf(*body, "status");
        filters.type = integerOf(*body, "type");
        filters.favorite = integerOf(*body, "favorite");
        filters.orderby = integerOf(*body, "orderby");
        filters.playHistory = body->contains("play_history") && body->at("play_history").is_boolean()
            && body->at("play_history").get<bool>();
        if (const auto tag = text(*body, "tag")) {
            filters.tag = tag->toStdString();
        }
        return DeviceEnvelope::success(catalog->filmList(*page, *size, filters));
    });
    FakeDevice* const served = &device;
    device.addRoute(HttpMethod::post, api("/moviewall/getFilmsDetail"), [catalog, served](const DeviceRequest& request) {
        const auto body = objectBody(request.request);
        const auto ids = body ? integers(*body, "file_idL") : std::nullopt;
        if (!ids) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        // The port is read when the request is answered, not when the route is added.
        return DeviceEnvelope::success(withWebAddresses(catalog->filmsDetail(*ids), served->port()));
    });
    device.addRoute(HttpMethod::post, api("/moviewall/getPackInfo"), [catalog, served](const DeviceRequest& request) {
        const auto body = objectBody(request.request);
        const auto pack = body ? integerOf(*body, "pack_id") : std::nullopt;
        if (!pack) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        return DeviceEnvelope::success(withWebAddresses(catalog->packInfo(*pack), served->port()));
    });
    device.addRoute(HttpMethod::get, api("/moviewall/getTagList"),
        [catalog](const DeviceRequest&) { return DeviceEnvelope::success(catalog->tagList()); });
    device.addRoute(HttpMethod::get, api("/moviewall/getScrapeList"),
        [catalog](const DeviceRequest&) { return DeviceEnvelope::success(catalog->scrapeList()); });
    device.addRoute(HttpMethod::post, api("/moviewall/checkScrape"),
        [catalog, counter = checkScrapes_](const DeviceRequest&) {
            // The counter is atomic and shared, so checkScrapeCount can be read from another
            // thread while requests are served.
            ++*counter;
            catalog->checkScrape();
            return DeviceEnvelope::success(nullptr);
        });
    device.addRoute(HttpMethod::post, api("/moviewall/getFilmMetaData"), [catalog](const DeviceRequest& request) {
        const auto body = objectBody(request.request);
        const auto path = body ? text(*body, "absolute_path") : std::nullopt;
        if (!path) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        return DeviceEnvelope::success(catalog->metaData(path->toStdString()));
    });
    device.addRoute(HttpMethod::get, api("/strategy/getStrategy"),
        [](const DeviceRequest&) { return DeviceEnvelope::success(strategyData()); });
    device.addRoute(HttpMethod::get, api("/hs/get_hs_member_info"),
        [mutex = memberMutex_, info = memberInfo_](const DeviceRequest&) {
            // Held until the answer is built, because setMemberInfo may replace the value
            // meanwhile. The double dereference goes through the shared pointer and then the
            // optional.
            const std::lock_guard lock(*mutex);
            if (!info->has_value()) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            return DeviceEnvelope::success(**info);
        });
    // Each holder of this pointer keeps the temporary folder on disk; it is deleted when the last
    // one lets go.
    const auto pictures = pictures_;
    device.addRoute(HttpMethod::get,
        PathPattern::under(FakeDevice::apiPath("/fs/file") + MediaLibraryCatalog::pictureFolder),
        [pictures](const DeviceRequest& request) {
            const auto local = localPicture(*pictures, request.pathRest);
            return local ? jpegOf(*local) : DeviceEnvelope::failure(DeviceCodes::parameterInvalid, 404);
        });
    // The same files as the route above, but open to requests without a session.
    device.addRoute(HttpMethod::get, PathPattern::under("/web"),
        [pictures](const DeviceRequest& request) {
            const auto local = localPicture(*pictures, request.pathRest);
            return local ? jpegOf(*local) : DeviceEnvelope::failure(DeviceCodes::parameterInvalid, 404);
        },
        RouteOptions {RouteAccess::open});
}

// Takes effect with the next request, since the handler shares this optional rather than holding a
// copy.
void MediaLibraryEndpoints::setMemberInfo(std::optional<Json> data)
{
    const std::lock_guard lock(*memberMutex_);
    *memberInfo_ = std::move(data);
}

void MediaLibraryEndpoints::paintPictures()
{
    // Without a temporary folder nothing is painted, and picture requests then end in a 404.
    if (!pictures_->isValid()) {
        return;
    }
    for (const auto& [path, title] : catalog_->pictures()) {
        // Cutting the 11 characters of the picture folder turns `/.moviewall/poster/1000.jpg` into
        // `/poster/1000.jpg`, the same form that localPicture later receives.
        const QString devicePath = QString::fromStdString(path);
        // The folder below the picture folder: "/poster/1000.jpg" or "/backdrop/1000.jpg".
        const QString relative = devicePath.mid(static_cast<qsizetype>(std::strlen(MediaLibraryCatalog::pictureFolder)));
        const bool backdrop = relative.startsWith(QStringLiteral("/backdrop/"));
        const QString local = pictures_->path() + relative;
        // QFile doesn't create missing folders, so the parent is made first; mkpath also succeeds
        // when it already exists.
        QDir().mkpath(QFileInfo(local).path());
        QFile file(local);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(paint(QString::fromStdString(title), backdrop ? QSize(480, 290) : QSize(270, 395)));
        }
    }
}
