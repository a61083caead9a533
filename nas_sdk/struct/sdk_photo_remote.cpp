#include "nas_sdk/struct/sdk_photo_remote.h"

#include "nas_sdk/struct/front_coded_column.h"
#include "nas_sdk/struct/iso_date_time.h"
#include "nas_sdk/struct/json_text.h"
#include "nas_sdk/struct/sdk_format_error.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

using Json = SdkObject::Json;

namespace {

// The list under `key`, or an empty list when it is missing or no list.
const Json& column(const Json& data, std::string_view key)
{
    static const Json empty = Json::array();
    const Json* found = JsonText::find(data, key);
    return found != nullptr && found->is_array() ? *found : empty;
}

// The keys of a record's object, in their order.
constexpr std::array<std::string_view, 6> itemKeys{"absolute_path", "create_time", "has_livp",
                                                  "file_type",     "duration",    "file_size"};

// The object of one item, reused from item to item: a record built from it by move takes its
// values, and its keys and storage are kept for the next item when the record leaves them.
class ItemObject {
public:
    // The first of the six entries in key order, values to be filled in.
    Json::object_t::iterator entries()
    {
        if (!hasItemShape()) {
            item_ = Json::object();
            auto& fresh = item_.get_ref<Json::object_t&>();
            fresh.reserve(itemKeys.size());
            for (const std::string_view key : itemKeys) {
                fresh.emplace_back(std::string(key), Json());
            }
        }
        return item_.get_ref<Json::object_t&>().begin();
    }
    Json&& take() { return std::move(item_); }

private:
    bool hasItemShape() const
    {
        if (!item_.is_object() || item_.size() != itemKeys.size()) {
            return false;
        }
        auto entry = item_.get_ref<const Json::object_t&>().begin();
        for (const std::string_view key : itemKeys) {
            if (entry->first != key) {
                return false;
            }
            ++entry;
        }
        return true;
    }

    Json item_;
};

} // namespace

QList<SdkPhotoRemote> SdkPhotoRemote::getPhotoListFromSlimAll(const Json& data)
{
    QList<SdkPhotoRemote> photos;
    if (!data.is_object()) {
        return photos;
    }
    const Json& paths = column(data, "absolute_pathL");
    const Json& times = column(data, "create_timeL");
    const Json& livps = column(data, "has_livpL");
    const Json& types = column(data, "file_typeL");
    const Json& durations = column(data, "durationL");
    const Json& sizes = column(data, "file_size");
    const std::size_t count = paths.size();
    const std::array<std::pair<std::string_view, const Json*>, 5> others{{
        {"create_timeL", &times},
        {"has_livpL", &livps},
        {"file_typeL", &types},
        {"durationL", &durations},
        {"file_size", &sizes},
    }};
    for (const auto& [key, list] : others) {
        if (list->size() < count) {
            throw SdkFormatError("photo index column " + std::string(key) + " has " + std::to_string(list->size())
                                 + " elements for " + std::to_string(count) + " paths");
        }
    }

    photos.reserve(static_cast<qsizetype>(count));
    FrontCodedColumn pathColumn("absolute_pathL");
    FrontCodedColumn timeColumn("create_timeL");
    ItemObject item;
    for (std::size_t i = 0; i < count; ++i) {
        const auto entries = item.entries();
        entries[0].second = pathColumn.next(paths[i]);
        entries[1].second = timeColumn.next(times[i]);
        entries[2].second = livps[i];
        entries[3].second = types[i];
        entries[4].second = durations[i];
        entries[5].second = sizes[i];
        photos.emplaceBack(item.take());
    }
    return photos;
}

QString SdkPhotoRemote::title() const
{
    const QString path = absolutePath();
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QDateTime SdkPhotoRemote::createtime() const
{
    const QString text = getString("create_time");
    if (const std::optional<QDateTime> time = parseIsoDateTime(text)) {
        return *time;
    }
    throw SdkFormatError("create_time is no date-time: \"" + text.toStdString() + '"');
}
