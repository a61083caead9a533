/*
 * Implements the JSON-backed base of the records, whose Storage holds either a map inside a shared
 * tree or a row of unparsed text. The scalar getters read a single member straight from the row's
 * text; whatever needs the map goes through materialize(), which parses the row once and drops the
 * text. Sub-records can point into their parent's tree through share(), and mutableMap() copies a
 * map marked as shared before a write. Constructors that take JSON leave out top-level nulls, so a
 * null member reads like a missing one.
 */
#include "nas_sdk/struct/sdk_object.h"

#include "nas_sdk/log/redaction.h"
#include "nas_sdk/struct/json_scanner.h"
#include "nas_sdk/struct/json_text.h"
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/util/json_depth.h"

#include <algorithm>

using Json = SdkObject::Json;

namespace {
std::shared_ptr<Json> newEmptyMap()
{
    return std::make_shared<Json>(Json::object());
}
} // namespace

SdkObject::SdkObject()
{
    auto tree = newEmptyMap();
    // Taken before the tree is moved into Storage, because the moved-from pointer would give null.
    Json* map = tree.get();
    storage_ = std::make_shared<Storage>(Storage {std::move(tree), map});
}

SdkObject::SdkObject(const Json& map) : SdkObject()
{
    if (!map.is_object()) {
        return;
    }
    // The source's keys are unique already: append without a search per key.
    auto& target = storage_->map->get_ref<Json::object_t&>();
    const auto& source = map.get_ref<const Json::object_t&>();
    target.reserve(source.size());
    for (const auto& [key, value] : source) {
        // {"a": 1, "b": null} is kept as {"a": 1}; nulls deeper inside a value stay.
        if (!value.is_null()) {
            target.emplace_back(key, value);
        }
    }
}

SdkObject::SdkObject(Json&& map)
{
    const bool isMap = map.is_object();
    // Must be worked out before the next statement, which may empty `map` by moving from it.
    const bool holdsNull = isMap && std::any_of(map.begin(), map.end(), [](const Json& value) { return value.is_null(); });
    // A map without nulls is taken over whole; otherwise its other entries are moved one by one.
    auto tree = std::make_shared<Json>(isMap && !holdsNull ? std::move(map) : Json::object());
    Json* target = tree.get();
    storage_ = std::make_shared<Storage>(Storage {std::move(tree), target});
    // Also the way out for a value that is no map, which leaves the record empty.
    if (!holdsNull) {
        return;
    }
    auto& members = target->get_ref<Json::object_t&>();
    auto& source = map.get_ref<Json::object_t&>();
    members.reserve(source.size());
    for (auto& [key, value] : source) {
        if (!value.is_null()) {
            members.emplace_back(key, std::move(value));
        }
    }
}

SdkObject::SdkObject(const SharedNode& shared)
    : storage_(std::make_shared<Storage>(Storage {shared.tree_, shared.node_}))
{
}

SdkObject::SdkObject(RawRow raw)
    : storage_(std::make_shared<Storage>(Storage {nullptr, nullptr, false, std::move(raw.records), raw.row}))
{
}

// Parses the row on first need and does nothing afterwards. Although const, it changes the Storage
// that storage_ points to. Callers make sure that storage_ is not null.
void SdkObject::materialize() const
{
    Storage& storage = *storage_;
    if (storage.map != nullptr) {
        return;
    }
    // The row's object was checked when the table was built; parsed alone it builds the same
    // map as the answer's tree held, and the nulls go as in the constructor.
    Json parsed = JsonDepth::parse(storage.raw->object(storage.row));
    Json map = Json::object();
    if (parsed.is_object()) {
        auto& members = map.get_ref<Json::object_t&>();
        for (auto& [key, value] : parsed.get_ref<Json::object_t&>()) {
            if (!value.is_null()) {
                members.emplace_back(key, std::move(value));
            }
        }
    }
    storage.tree = std::make_shared<Json>(std::move(map));
    storage.map = storage.tree.get();
    storage.raw.reset();
}

// Looks a member up in the unparsed row. `onRow` false sends the getter on to find(); `onRow` true
// without a literal means the key is missing or null. Use the literal before calling anything that
// materializes, since that releases this record's hold on the row's text.
SdkObject::RawLookup SdkObject::rawLookup(std::string_view key) const
{
    if (storage_ == nullptr || storage_->map != nullptr) {
        return {};
    }
    std::optional<std::string_view> literal = storage_->raw->value(storage_->row, key);
    if (literal && *literal == "null") {
        literal.reset();
    }
    return RawLookup {true, literal};
}

const Json* SdkObject::find(std::string_view key) const
{
    if (storage_ == nullptr) {
        return nullptr;
    }
    materialize();
    return JsonText::find(*storage_->map, key);
}

// Returns a reference into the current tree. A later write may move the record to a copied tree,
// so do not keep the reference across writes.
const Json& SdkObject::json() const
{
    static const Json empty = Json::object();
    if (storage_ == nullptr) {
        return empty;
    }
    materialize();
    return *storage_->map;
}

void SdkObject::adopt(Json&& map) const
{
    auto tree = std::make_shared<Json>(map.is_object() ? std::move(map) : Json::object());
    Json* target = tree.get();
    storage_ = std::make_shared<Storage>(Storage {std::move(tree), target});
}

// Hands out `element`, which must lie in this record's own tree, together with shared ownership of
// that tree, so it stays alive even if this record goes away. Marking the storage as shared makes
// the next write here copy first, leaving the element handed out unchanged.
SdkObject::SharedNode SdkObject::share(const Json& element) const
{
    if (storage_ == nullptr) {
        adopt(Json::object());
    }
    materialize();
    storage_->shared = true;
    // The element lives in this record's tree, which the caller may not change but through a
    // record; every record copies a shared map before it writes (mutableMap).
    return SharedNode(storage_->tree, const_cast<Json*>(&element));
}

Json& SdkObject::mutableMap()
{
    if (storage_ == nullptr) {
        adopt(Json::object());
    }
    materialize();
    Storage& storage = *storage_;
    // The copy is made from this record's own node, which may be just a part of a larger tree, and
    // is finished before the assignment releases the old tree. The Storage object itself stays the
    // same, so whoever holds it sees the write.
    if (storage.shared) {
        storage.tree = std::make_shared<Json>(*storage.map);
        storage.map = storage.tree.get();
        storage.shared = false;
    }
    return *storage.map;
}

namespace {

// A member text as the map would hold it; only for texts the fast paths below leave.
Json parsedLiteral(std::string_view literal)
{
    // JSON text that cannot be parsed becomes null.
    Json value = JsonDepth::parse(literal);
    return value.is_discarded() ? Json() : value;
}

QString utf8Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Stricter than the other scalar getters: missing or null gives 0.0, but a text such as "1.5"
// throws SdkFormatError.
double doubleOf(std::string_view key, const Json* value)
{
    if (value == nullptr || value->is_null()) {
        return 0.0;
    }
    if (value->is_number()) {
        return value->get<double>();
    }
    throw SdkFormatError(std::string(key) + " is no number: " + std::string(value->type_name()));
}

} // namespace

QString SdkObject::getString(std::string_view key) const
{
    if (const RawLookup raw = rawLookup(key); raw.onRow) {
        if (!raw.literal) {
            return QString();
        }
        // Text that plainText() does not accept is parsed as JSON and converted by the same
        // stringOf() as a map's value.
        if (const auto text = JsonScanner::plainText(*raw.literal)) {
            return utf8Text(*text);
        }
        return JsonText::stringOf(parsedLiteral(*raw.literal));
    }
    const Json* value = find(key);
    return value != nullptr ? JsonText::stringOf(*value) : QString();
}

// Missing and null both give -1, so a caller cannot tell them from a stored -1.
qint64 SdkObject::getInt(std::string_view key) const
{
    if (const RawLookup raw = rawLookup(key); raw.onRow) {
        if (!raw.literal) {
            return -1;
        }
        if (const auto integer = JsonScanner::plainInteger(*raw.literal)) {
            return *integer;
        }
        return JsonText::intOf(parsedLiteral(*raw.literal));
    }
    const Json* value = find(key);
    return value != nullptr ? JsonText::intOf(*value) : -1;
}

bool SdkObject::getBool(std::string_view key) const
{
    if (const RawLookup raw = rawLookup(key); raw.onRow) {
        if (!raw.literal) {
            return false;
        }
        // Matches the bare JSON words; a quoted "true" still carries its quotes here and goes to
        // boolOf().
        if (*raw.literal == "true" || *raw.literal == "false") {
            return *raw.literal == "true";
        }
        return JsonText::boolOf(parsedLiteral(*raw.literal));
    }
    const Json* value = find(key);
    return value != nullptr && JsonText::boolOf(*value);
}

double SdkObject::getDouble(std::string_view key) const
{
    if (const RawLookup raw = rawLookup(key); raw.onRow) {
        if (!raw.literal) {
            return 0.0;
        }
        const Json value = parsedLiteral(*raw.literal);
        return doubleOf(key, &value);
    }
    return doubleOf(key, find(key));
}

// Returns a copy, so changing the result does not change the record; a value of another kind gives
// an empty map.
Json SdkObject::getMap(std::string_view key) const
{
    const Json* value = find(key);
    return value != nullptr && value->is_object() ? *value : Json::object();
}

Json SdkObject::getList(std::string_view key) const
{
    const Json* value = find(key);
    return value != nullptr && value->is_array() ? *value : Json::array();
}

Json SdkObject::get(std::string_view key) const
{
    const Json* value = find(key);
    return value != nullptr ? *value : Json();
}

// Stores a copy of `value` and returns it; the put() overloads all write through here.
Json SdkObject::set(std::string_view key, Json value)
{
    mutableMap()[std::string(key)] = value;
    return value;
}

void SdkObject::put(std::string_view key, const QString& value)
{
    set(key, value.toStdString());
}

void SdkObject::put(std::string_view key, qint64 value)
{
    set(key, value);
}

void SdkObject::put(std::string_view key, bool value)
{
    set(key, value);
}

void SdkObject::put(std::string_view key, double value)
{
    set(key, value);
}

// Stores a copy of the record's map, so later changes to `record` do not show up here.
void SdkObject::put(std::string_view key, const SdkObject& record)
{
    set(key, record.json());
}

QString SdkObject::toString() const
{
    // The map passes through Redaction::redact() before it is dumped on one line. The replace
    // handler substitutes invalid UTF-8, where the default one would throw.
    return QString::fromStdString(Redaction::redact(json()).dump(-1, ' ', false, Json::error_handler_t::replace));
}
