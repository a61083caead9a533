#include "nas_sdk/struct/sdk_object.h"

#include "nas_sdk/struct/json_text.h"
#include "nas_sdk/struct/sdk_format_error.h"

using Json = SdkObject::Json;

SdkObject::SdkObject() : map_(std::make_shared<Json>(Json::object())) {}

SdkObject::SdkObject(const Json& map) : map_(std::make_shared<Json>(Json::object()))
{
    if (!map.is_object()) {
        return;
    }
    // The source's keys are unique already: append without a search per key.
    auto& target = map_->get_ref<Json::object_t&>();
    const auto& source = map.get_ref<const Json::object_t&>();
    target.reserve(source.size());
    for (const auto& [key, value] : source) {
        if (!value.is_null()) {
            target.emplace_back(key, value);
        }
    }
}

SdkObject::SdkObject(Json&& map) : map_(std::make_shared<Json>(Json::object()))
{
    if (!map.is_object()) {
        return;
    }
    auto& target = map_->get_ref<Json::object_t&>();
    auto& source = map.get_ref<Json::object_t&>();
    target.reserve(source.size());
    for (auto& [key, value] : source) {
        if (!value.is_null()) {
            target.emplace_back(key, std::move(value));
        }
    }
}

const Json* SdkObject::find(std::string_view key) const
{
    return JsonText::find(*map_, key);
}

QString SdkObject::getString(std::string_view key) const
{
    const Json* value = find(key);
    return value != nullptr ? JsonText::stringOf(*value) : QString();
}

qint64 SdkObject::getInt(std::string_view key) const
{
    const Json* value = find(key);
    return value != nullptr ? JsonText::intOf(*value) : -1;
}

bool SdkObject::getBool(std::string_view key) const
{
    const Json* value = find(key);
    return value != nullptr && JsonText::boolOf(*value);
}

double SdkObject::getDouble(std::string_view key) const
{
    const Json* value = find(key);
    if (value == nullptr || value->is_null()) {
        return 0.0;
    }
    if (value->is_number()) {
        return value->get<double>();
    }
    throw SdkFormatError(std::string(key) + " is no number: " + std::string(value->type_name()));
}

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

Json SdkObject::set(std::string_view key, Json value)
{
    (*map_)[std::string(key)] = value;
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

void SdkObject::put(std::string_view key, const SdkObject& record)
{
    set(key, record.json());
}

QString SdkObject::toString() const
{
    return QString::fromStdString(map_->dump(-1, ' ', false, Json::error_handler_t::replace));
}
