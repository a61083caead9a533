/*
 * Stores a column of JSON values compactly: a kind for each row, plus a 64-bit payload holding
 * either the integer itself or an index into the stored texts or the other values. Equal texts
 * share one entry, found by comparing the first few and then by a hash lookup. Rows are appended
 * first, finish() then drops the lookup table, and the readers decode a row from its kind and
 * payload.
 */
#include "nas_sdk/struct/json_value_column.h"

#include <algorithm>

void JsonValueColumn::reserve(std::size_t rows)
{
    kinds_.reserve(rows);
    reserved_ = rows;
}

void JsonValueColumn::startPayload()
{
    // Rows appended before the payload existed get zeros, so both arrays keep the same row index.
    // With 5 rows and nothing reserved, there is room for 6.
    payload_.reserve(std::max(reserved_, kinds_.size() + 1));
    payload_.resize(kinds_.size(), 0);
}

void JsonValueColumn::appendOtherText(std::string_view value)
{
    std::int64_t id = 0;
    // A column holds a few distinct texts (kinds of files): they are looked at first.
    const std::size_t few = std::min<std::size_t>(texts_.size(), 4);
    for (std::size_t k = 0; k < few; ++k) {
        if (sameSmall(texts_[k], value)) {
            lastText_ = static_cast<std::int64_t>(k);
            pushWithPayload(Kind::text, lastText_);
            return;
        }
    }
    if (const auto found = textIds_.find(value); found != textIds_.end()) {
        id = found->second;
    } else {
        // The id is taken before the text is added, so it equals the text's index: with four texts
        // stored, the fifth gets 4.
        id = static_cast<std::int64_t>(texts_.size());
        texts_.emplace_back(value);
        textIds_.emplace(texts_.back(), id);
    }
    lastText_ = id;
    pushWithPayload(Kind::text, id);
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
    // Unsigned integers, reals, lists and maps are kept whole, and the payload is their index.
    default:
        others_.push_back(value);
        pushWithPayload(Kind::other, static_cast<std::int64_t>(others_.size() - 1));
        return;
    }
}

void JsonValueColumn::finish()
{
    // Call this after the last append: without the lookup, a repeated text could be stored again
    // under a new id.
    textIds_.clear();
    textIds_.rehash(0);
    others_.shrink_to_fit();
}

JsonValueColumn::Json JsonValueColumn::value(std::size_t row) const
{
    // The row is not range-checked. Null and booleans are answered from the kind alone, without
    // reading payload_.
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
