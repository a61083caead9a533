#pragma once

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
    void appendNull() { push(Kind::null, 0); }
    void appendBool(bool value) { push(value ? Kind::trueValue : Kind::falseValue, 0); }
    void appendInteger(std::int64_t value) { push(Kind::integer, value); }
    void appendText(std::string_view value);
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

    void push(Kind kind, std::int64_t payload)
    {
        const bool needsPayload = kind == Kind::integer || kind == Kind::text || kind == Kind::other;
        if (needsPayload && payload_.empty()) {
            startPayload();
        }
        kinds_.push_back(kind);
        if (needsPayload || !payload_.empty()) {
            payload_.push_back(payload);
        }
    }
    // Gives the rows before the first that needs a payload theirs.
    void startPayload();

    std::vector<Kind> kinds_;
    // One entry per row once the first row that needs one came; zero for the rows before.
    std::vector<std::int64_t> payload_;
    std::size_t reserved_ = 0;
    std::deque<std::string> texts_; // a deque: its texts never move, so the map may view them
    std::unordered_map<std::string_view, std::int64_t> textIds_;
    std::vector<Json> others_;
};
