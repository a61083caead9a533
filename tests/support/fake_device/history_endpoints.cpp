/*
 * Keeps one in-memory list of viewing entries and answers the four history routes from it. The
 * route handlers check a request's fields and then call the book, which does its work under one
 * mutex. Reading, adding, removing and counting first fill the list from the served folder if that
 * has not happened yet; clearing marks it as filled instead. Entries sit newest first, and their
 * ids rise in the order of insertion, so a larger id stands nearer the front.
 */
#include "tests/support/fake_device/history_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/file_entry_json.h"
#include "tests/support/fake_device/request_fields.h"
#include "tests/support/fake_device/served_tree.h"

#include <QDateTime>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

using Json = nlohmann::ordered_json;
using namespace RequestFields;

namespace {
constexpr std::int64_t kDefaultPageSize = 30;
constexpr int kPicturesPerEntry = 20;
constexpr std::int64_t kSeededDuration = 95;

std::string utf8(const QString& text) { return text.toStdString(); }
} // namespace

// The entries, newest first. Thread-safe.
class HistoryBook {
public:
    // Only remembers where to look. The folder is walked at the first use, so files put there
    // before that are still seeded, and later ones are not.
    HistoryBook(QString root, QString uname) : root_(std::move(root)), uname_(std::move(uname)) {}

    Json page(std::int64_t page, std::int64_t size)
    {
        const std::lock_guard lock(mutex_);
        seed();
        Json list = Json::array();
        // The start is clamped to the number of entries, so a page past the end is empty while the
        // total stays true. With 70 entries and size 30, page 2 starts at 60 and lists 10; page 3
        // would start at 90, is clamped to 70 and lists none.
        const auto first = static_cast<std::size_t>(std::min<std::int64_t>(page * size, static_cast<std::int64_t>(entries_.size())));
        for (std::size_t i = first; i < entries_.size() && static_cast<std::int64_t>(list.size()) < size; ++i) {
            list.push_back(entries_[i]);
        }
        return Json {{"total", static_cast<std::int64_t>(entries_.size())}, {"list", std::move(list)}};
    }

    void add(Json entry)
    {
        const std::lock_guard lock(mutex_);
        // Seeding comes first so that the seeded entries get the lower ids and stay behind the new
        // one.
        seed();
        entry["history_id"] = nextId_++;
        entry["create_time"] = utf8(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        entry["term_model"] = "Desktop";
        entries_.insert(entries_.begin(), std::move(entry));
    }

    void remove(const std::vector<std::int64_t>& ids)
    {
        const std::lock_guard lock(mutex_);
        seed();
        // Ids that match no entry are ignored, so removing the same id twice does no harm.
        std::erase_if(entries_, [&ids](const Json& entry) {
            return std::find(ids.begin(), ids.end(), entry.value("history_id", std::int64_t {-1})) != ids.end();
        });
    }

    void clear()
    {
        const std::lock_guard lock(mutex_);
        // Without this, clearing a history that was never read would let the next call seed it
        // again. The id counter is left alone, so ids from before are not given out a second time.
        seeded_ = true;
        entries_.clear();
    }

    std::size_t size()
    {
        const std::lock_guard lock(mutex_);
        seed();
        return entries_.size();
    }

private:
    // Runs once, and the caller must already hold the mutex: it is not recursive, so locking it
    // here as well would deadlock.
    void seed()
    {
        if (seeded_) {
            return;
        }
        seeded_ = true;
        std::map<QString, Json> picturesByFolder;
        std::vector<Json> videos;
        ServedTree::walk(root_, [&](const QFileInfo& entry, const QString& devicePath) {
            // Live clips are passed over before the kind is looked at, so they get no video entry
            // of their own.
            if (entry.isDir() || FileEntryJson::isLiveClip(entry)) {
                return;
            }
            const QString kind = FileEntryJson::kindOf(entry.fileName());
            if (kind == QLatin1String("PIC")) {
                Json& pictures = picturesByFolder[RequestFields::parentPath(devicePath)];
                if (!pictures.is_array()) {
                    pictures = Json::array();
                }
                // A folder with 25 pictures still makes one entry, holding the first 20 that the
                // walk reaches.
                if (pictures.size() < kPicturesPerEntry) {
                    pictures.push_back(Json {{"path_uname", utf8(uname_)}, {"absolute_path", utf8(devicePath)},
                        {"has_livp", FileEntryJson::isLivePicture(entry)}});
                }
            } else if (kind == QLatin1String("VIDEO")) {
                videos.push_back(Json {{"type", 5}, {"file_name", utf8(entry.fileName())},
                    {"absolute_path", utf8(devicePath)}, {"path_uname", utf8(uname_)},
                    {"duration", kSeededDuration}, {"pos", 10}});
            }
        });
        // Taken once, so all seeded entries carry the same time and only their place and id tell
        // their order.
        const QString day = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        std::vector<Json> seeded;
        for (auto& [folder, pictures] : picturesByFolder) {
            seeded.push_back(Json {{"type", 4}, {"pictureL", std::move(pictures)}});
        }
        for (Json& video : videos) {
            seeded.push_back(std::move(video));
        }
        // Each entry goes to the front, which reverses the order of `seeded`: two picture folders
        // and one video get ids 1, 2 and 3 and are listed as 3, 2, 1, the video first.
        for (Json& entry : seeded) {
            entry["history_id"] = nextId_++;
            entry["create_time"] = utf8(day);
            entry["term_model"] = "Fake phone";
            entries_.insert(entries_.begin(), std::move(entry));
        }
    }

    std::mutex mutex_;
    const QString root_;
    const QString uname_;
    bool seeded_ = false;
    std::int64_t nextId_ = 1;
    std::vector<Json> entries_;
};

HistoryEndpoints::HistoryEndpoints(FakeDevice& device)
    : book_(std::make_shared<HistoryBook>(device.folder().root(), device.storage().uname()))
{
    // The handlers hold the book itself and not this object, so it lives as long as any route that
    // uses it.
    const std::shared_ptr<HistoryBook> book = book_;
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/misc/getHistory")),
        [book](const DeviceRequest& request) {
            const auto page = count(request.request, "page", 0);
            const auto size = count(request.request, "size", kDefaultPageSize);
            if (!page.has_value() || !size.has_value() || *size <= 0 || *page < 0 || *page > 1'000'000) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            return DeviceEnvelope::success(book->page(*page, *size));
        });
    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/misc/addToHistory")),
        [book](const DeviceRequest& request) {
            const auto body = objectBody(request.request);
            // Without a usable body `type` stays empty, which equals neither name below, so the
            // request is refused before `body` is dereferenced.
            const auto type = body ? text(*body, "type") : std::nullopt;
            if (type == QStringLiteral("picture") && body->contains("pictureL") && body->at("pictureL").is_array()) {
                book->add(Json {{"type", 4}, {"pictureL", body->at("pictureL")}});
            } else if (type == QStringLiteral("film")) {
                // A film without a path or uname is still recorded, with empty text in their
                // place; a missing duration or position becomes 0.
                const QString path = text(*body, "absolute_path").value_or(QString());
                book->add(Json {{"type", 5}, {"file_name", utf8(RequestFields::nameOf(path))},
                    {"absolute_path", utf8(path)}, {"path_uname", utf8(text(*body, "path_uname").value_or(QString()))},
                    {"duration", body->value("duration", std::int64_t {0})}, {"pos", body->value("pos", std::int64_t {0})}});
            } else {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            return DeviceEnvelope::success(Json::object());
        });
    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/misc/removeFromHistory")),
        [book](const DeviceRequest& request) {
            const auto body = objectBody(request.request);
            const auto ids = body ? integers(*body, "history_idL") : std::nullopt;
            if (!ids.has_value()) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            book->remove(*ids);
            return DeviceEnvelope::success(Json::object());
        });
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/misc/clearHistory")),
        [book](const DeviceRequest&) {
            book->clear();
            return DeviceEnvelope::success(Json::object());
        });
}

HistoryEndpoints::~HistoryEndpoints() = default;

std::size_t HistoryEndpoints::size() const { return book_->size(); }
