/*
 * Turns the photo index, a JSON object of parallel lists, into photo records that read their
 * fields straight from shared columns. The static factory checks the list lengths, feeds the lists
 * into an assembly and makes one record per row, each holding only a pointer to the columns and a
 * row number. Each typed getter first asks whether the record still views its row: if so it
 * converts the column value, otherwise it defers to the map-backed base. Writing, or asking for
 * the whole object, builds a map from the row, and from then on the record answers from that map.
 */
#include "nas_sdk/struct/sdk_photo_remote.h"

#include "nas_sdk/struct/photo_index_assembly.h"
#include "nas_sdk/struct/iso_date_time.h"
#include "nas_sdk/struct/json_text.h"
#include "nas_sdk/struct/sdk_format_error.h"

#include <array>
#include <optional>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

using Json = SdkObject::Json;

namespace {

// The list under `key`, or an empty list when it is missing or no list.
const Json& column(const Json& data, std::string_view key)
{
    // Static because a reference to it is returned; the result otherwise points into `data`, which
    // must outlive its use.
    static const Json empty = Json::array();
    const Json* found = JsonText::find(data, key);
    return found != nullptr && found->is_array() ? *found : empty;
}

// A list element as the front-coded columns take it: its text, nothing when it is no text.
std::optional<std::string_view> textElement(const Json& element)
{
    if (!element.is_string()) {
        return std::nullopt;
    }
    // The view points into the element's own string, so it holds only as long as the JSON does.
    return element.get_ref<const std::string&>();
}

} // namespace

SdkPhotoRemote::SdkPhotoRemote(PhotoIndexColumns::Pointer columns, std::uint32_t row)
    : PlayableItem(SdkObject::Unmapped {}), columns_(std::move(columns)), row_(row)
{
}

QList<SdkPhotoRemote> SdkPhotoRemote::getPhotoListFromSlimAll(const Json& data)
{
    if (!data.is_object()) {
        return {};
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
    // Only a shorter list is refused: with 3 paths, 2 times throw, while 5 times pass and the last
    // two are never read. A missing list counts as length 0, so it passes only when there are no
    // paths.
    for (const auto& [key, list] : others) {
        if (list->size() < count) {
            throw SdkFormatError("photo index column " + std::string(key) + " has " + std::to_string(list->size())
                                 + " elements for " + std::to_string(count) + " paths");
        }
    }

    PhotoIndexAssembly assembly(count);
    // Front-coded texts build on the ones before them, so paths and times must each go in from
    // first to last.
    for (std::size_t i = 0; i < count; ++i) {
        assembly.path(textElement(paths[i]));
    }
    for (std::size_t i = 0; i < count; ++i) {
        assembly.time(textElement(times[i]));
    }
    const std::array<std::pair<JsonValueColumn*, const Json*>, 4> values{{
        {&assembly.livps(), &livps},
        {&assembly.types(), &types},
        {&assembly.durations(), &durations},
        {&assembly.sizes(), &sizes},
    }};
    for (const auto& [target, list] : values) {
        for (std::size_t i = 0; i < count; ++i) {
            target->append((*list)[i]);
        }
    }
    return fromColumns(assembly.finish());
}

// The adopt tag takes the pointer without raising its reference count, yet the destructor still
// lowers it. The caller must therefore have added one reference for this record beforehand.
SdkPhotoRemote::SdkPhotoRemote(const PhotoIndexColumns* columns, std::uint32_t row, Counted /*counted*/) noexcept
    : PlayableItem(SdkObject::Unmapped {}), columns_(columns, QAdoptSharedDataTag {}), row_(row)
{
}

QList<SdkPhotoRemote> SdkPhotoRemote::fromColumns(const PhotoIndexColumns::Pointer& columns)
{
    QList<SdkPhotoRemote> photos;
    const std::size_t count = columns ? columns->size() : 0;
    if (count == 0) {
        return photos;
    }
    // The reference count is an int.
    if (count >= static_cast<std::size_t>(std::numeric_limits<int>::max() / 2)) {
        throw SdkFormatError("photo index: too many items");
    }
    // Room first, then one count of all the rows' references: nothing below can throw.
    photos.reserve(static_cast<qsizetype>(count));
    const PhotoIndexColumns* const shared = columns.data();
    // With 3 rows and one outside owner the count goes from 1 to 4, and falls back to 1 once the
    // three records are gone. Relaxed order is enough, since `columns` holds a reference
    // throughout.
    shared->ref.fetchAndAddRelaxed(static_cast<int>(count));
    for (std::size_t row = 0; row < count; ++row) {
        photos.emplaceBack(shared, static_cast<std::uint32_t>(row), Counted {});
    }
    return photos;
}

const SdkObject& SdkPhotoRemote::asMap() const
{
    // Adopting a map makes viewsRow() false, so the row is converted at most once per record.
    // `columns_` is kept, so the record still holds its reference to the columns.
    if (viewsRow()) {
        adopt(columns_->object(row_));
    }
    return *this;
}

QString SdkPhotoRemote::getString(std::string_view key) const
{
    if (!viewsRow()) {
        return SdkObject::getString(key);
    }
    if (key == PhotoIndexColumns::itemKeys[0]) {
        return QString::fromStdString(columns_->paths.value(row_));
    }
    // A type that is no text falls through to the general conversion below.
    if (key == PhotoIndexColumns::itemKeys[3]) {
        if (const std::string* text = columns_->types.text(row_)) {
            return QString::fromStdString(*text);
        }
    }
    const Json value = columns_->field(row_, key);
    return value.is_null() ? QString() : JsonText::stringOf(value);
}

qint64 SdkPhotoRemote::getInt(std::string_view key) const
{
    if (!viewsRow()) {
        return SdkObject::getInt(key);
    }
    const Json value = columns_->field(row_, key);
    return value.is_null() ? -1 : JsonText::intOf(value);
}

bool SdkPhotoRemote::getBool(std::string_view key) const
{
    if (!viewsRow()) {
        return SdkObject::getBool(key);
    }
    const Json value = columns_->field(row_, key);
    return !value.is_null() && JsonText::boolOf(value);
}

double SdkPhotoRemote::getDouble(std::string_view key) const
{
    if (!viewsRow()) {
        return SdkObject::getDouble(key);
    }
    const Json value = columns_->field(row_, key);
    if (value.is_null()) {
        return 0.0;
    }
    // Booleans and numeric texts are not numbers here, so both reach the throw.
    if (value.is_number()) {
        return value.get<double>();
    }
    throw SdkFormatError(std::string(key) + " is no number: " + std::string(value.type_name()));
}

Json SdkPhotoRemote::getMap(std::string_view key) const
{
    if (!viewsRow()) {
        return SdkObject::getMap(key);
    }
    Json value = columns_->field(row_, key);
    return value.is_object() ? value : Json::object();
}

Json SdkPhotoRemote::getList(std::string_view key) const
{
    if (!viewsRow()) {
        return SdkObject::getList(key);
    }
    Json value = columns_->field(row_, key);
    return value.is_array() ? value : Json::array();
}

Json SdkPhotoRemote::get(std::string_view key) const
{
    return viewsRow() ? columns_->field(row_, key) : SdkObject::get(key);
}

Json SdkPhotoRemote::set(std::string_view key, Json value)
{
    // The map must exist before the base writes to it; built from the row, it keeps the item's
    // other fields beside the new value.
    asMap();
    return SdkObject::set(key, std::move(value));
}

QString SdkPhotoRemote::toString() const
{
    return asMap().SdkObject::toString();
}

const Json& SdkPhotoRemote::json() const
{
    return asMap().SdkObject::json();
}

QString SdkPhotoRemote::absolutePath() const
{
    return getString("absolute_path");
}

bool SdkPhotoRemote::livp() const
{
    if (viewsRow()) {
        // This tests whether a boolean is stored, not whether it is true: a stored false returns
        // here, and other kinds of value go through getBool().
        if (const std::optional<bool> value = columns_->livps.boolean(row_)) {
            return *value;
        }
    }
    return getBool("has_livp");
}

QString SdkPhotoRemote::title() const
{
    const QString path = absolutePath();
    // For "/a/b.jpg" the last slash is at 2, so the text from 3 on, "b.jpg", is returned. Without
    // a slash the index is -1 and the cut starts at 0.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QDateTime SdkPhotoRemote::createtime() const
{
    // Parsed anew on every call, so code that sorts by time does well to keep the result.
    const QString text = getString("create_time");
    if (const std::optional<QDateTime> time = parseIsoDateTime(text)) {
        return *time;
    }
    throw SdkFormatError("create_time is no date-time: \"" + text.toStdString() + '"');
}
