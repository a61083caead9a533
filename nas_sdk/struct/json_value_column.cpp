#include "nas_sdk/struct/json_value_column.h"

#include <algorithm>

void JsonValueColumn::reserve(std::size_t rows)
{
    kinds_.reserve(rows);
    reserved_ = rows;
}

void JsonValueColumn::push(Kind kind, std::int64_t payload)
{
    const bool needsPayload = kind == Kind::integer || kind == Kind::text || kind == Kind::other;
    if (needsPayload && payload_.empty()) {
        payload_.reserve(std::max(reserved_, kinds_.size() + 1));
        payload_.resize(kinds_.size(), 0);
    }
    kinds_.push_back(kind);
    if (!payload_.empty() || needsPayload) {
        payload_.push_back(payload);
    }
}

void JsonValueColumn::appendNull()
{
    push(Kind::null, 0);
}

void JsonValueColumn::appendBool(bool value)
{
    push(value ? Kind::trueValue : Kind::falseValue, 0);
}

void JsonValueColumn::appendInteger(std::int64_t value)
{
    push(Kind::integer, value);
}

void JsonValueColumn::appendText(std::string_view value)
{
    std::int64_t id = 0;
    if (const auto found = textIds_.find(value); found != textIds_.end()) {
        id = found->second;
    } else {
        id = static_cast<std::int64_t>(texts_.size());
        texts_.emplace_back(value);
        textIds_.emplace(texts_.back(), id);
    }
    push(Kind::text, id);
}

void JsonValueColumn::append(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
        appendNull();
        return;
    case Json::value_t::boolean:
        appendBool(value.get<bool>());
        return;
    case Json::value_t::number_integer:
        appendInteger(value.get<std::int64_t>());
        return;
    case Json::value_t::string:
        appendText(value.get_ref<const std::string&>());
        return;
    default:
        others_.push_back(value);
        push(Kind::other, static_cast<std::int64_t>(others_.size() - 1));
        return;
    }
}

void JsonValueColumn::finish()
{
    textIds_.clear();
    textIds_.rehash(0);
    others_.shrink_to_fit();
}

JsonValueColumn::Json JsonValueColumn::value(std::size_t row) const
{
    switch (kinds_[row]) {
    case Kind::null:
        return Json();
    case Kind::falseValue:
        return false;
    case Kind::trueValue:
        return true;
    case Kind::integer:
        return payload_[row];
    case Kind::text:
        return texts_[static_cast<std::size_t>(payload_[row])];
    case Kind::other:
        return others_[static_cast<std::size_t>(payload_[row])];
    }
    return Json();
}

std::optional<bool> JsonValueColumn::boolean(std::size_t row) const
{
    if (kinds_[row] == Kind::trueValue || kinds_[row] == Kind::falseValue) {
        return kinds_[row] == Kind::trueValue;
    }
    return std::nullopt;
}

std::optional<std::int64_t> JsonValueColumn::integer(std::size_t row) const
{
    return kinds_[row] == Kind::integer ? std::optional<std::int64_t>(payload_[row]) : std::nullopt;
}

const std::string* JsonValueColumn::text(std::size_t row) const
{
    return kinds_[row] == Kind::text ? &texts_[static_cast<std::size_t>(payload_[row])] : nullptr;
}
