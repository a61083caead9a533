#pragma once

#include "nas_sdk/struct/small_compare.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A column of JSON values kept as they came, compactly for the usual kinds: booleans and nulls
// in one byte, integers and repeated texts (kinds of files) in one byte and one number, any
// other value as its own JSON. Append-only while building; read-only once built.
class JsonValueColumn {
public:
    using Json = nlohmann::ordered_json;

    void reserve(std::size_t rows);
    [[gnu::always_inline]] void appendNull() { pushBare(Kind::null); }
    [[gnu::always_inline]] void appendBool(bool value) { pushBare(value ? Kind::trueValue : Kind::falseValue); }
    [[gnu::always_inline]] void appendInteger(std::int64_t value) { pushWithPayload(Kind::integer, value); }
    void appendText(std::string_view value)
    {
        // The usual row repeats the text of the row before it.
        if (lastText_ >= 0 && sameSmall(texts_[static_cast<std::size_t>(lastText_)], value)) {
            pushWithPayload(Kind::text, lastText_);
            return;
        }
        appendOtherText(value);
    }
    void append(const Json& value); // any value; the usual kinds go to the compact forms
    // Drops what only building needs.
    void finish();

    std::size_t size() const { return kinds_.size(); }
    Json value(std::size_t row) const;
    bool isNull(std::size_t row) const { return kinds_[row] == Kind::null; }
    // The boolean of a boolean row, nothing for other rows.
    std::optional<bool> boolean(std::size_t row) const;
    // The integer of an integer row, nothing for other rows.
    std::optional<std::int64_t> integer(std::size_t row) const;
    // The text of a text row, nothing for other rows.
    const std::string* text(std::size_t row) const;

private:
    enum class Kind : std::uint8_t { null, falseValue, trueValue, integer, text, other };

    // Inline always: one of them runs for most elements of a large answer.
    [[gnu::always_inline]] void pushBare(Kind kind)
    {
        kinds_.push_back(kind);
        if (!payload_.empty()) {
            payload_.push_back(0);
        }
    }
    [[gnu::always_inline]] void pushWithPayload(Kind kind, std::int64_t payload)
    {
        if (payload_.empty()) {
            startPayload();
        }
        kinds_.push_back(kind);
        payload_.push_back(payload);
    }
    // Gives the rows before the first that needs a payload theirs.
    void startPayload();
    void appendOtherText(std::string_view value);

    std::vector<Kind> kinds_;
    // One entry per row once the first row that needs one came; zero for the rows before.
    std::vector<std::int64_t> payload_;
    std::size_t reserved_ = 0;
    std::deque<std::string> texts_; // a deque: its texts never move, so the map may view them
    std::unordered_map<std::string_view, std::int64_t> textIds_;
    std::int64_t lastText_ = -1; // the text of the last text row
    std::vector<Json> others_;
};
