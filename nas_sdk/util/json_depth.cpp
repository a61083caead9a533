/*
 * Holds JSON to one nesting limit, both as text and as a finished tree. Text runs through
 * nlohmann's SAX parser into one of two handlers: one builds the tree, the other only counts.
 * Either stops the parse by returning false from a start callback. Finished trees are measured
 * with an explicit stack and copied with bounded recursion. The two handlers must refuse at the
 * same depth, because accepts() foretells what parse() will take.
 */
#include "nas_sdk/util/json_depth.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// The standard tree builder with a depth count in front: a list or map that would open past
// the limit stops the parse.
class DepthLimitedBuilder {
public:
    explicit DepthLimitedBuilder(Json& result)
        : builder_(result, /*allow_exceptions=*/false)
    {
    }

    bool null() { return builder_.null(); }
    bool boolean(bool value) { return builder_.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return builder_.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return builder_.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text)
    {
        return builder_.number_float(value, text);
    }
    bool string(Json::string_t& value) { return builder_.string(value); }
    bool binary(Json::binary_t& value) { return builder_.binary(value); }
    bool key(Json::string_t& value) { return builder_.key(value); }

    // open() has to run first: when it refuses, the short circuit keeps the builder from adding
    // the list or map.
    bool start_object(std::size_t elements) { return open() && builder_.start_object(elements); }
    bool end_object()
    {
        --depth_;
        return builder_.end_object();
    }
    bool start_array(std::size_t elements) { return open() && builder_.start_array(elements); }
    bool end_array()
    {
        --depth_;
        return builder_.end_array();
    }

    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error)
    {
        return builder_.parse_error(position, token, error);
    }

    // A refusal in open() never reaches builder_, so is_errored() alone would miss it.
    bool failed() const { return tooDeep_ || builder_.is_errored(); }

private:
    bool open()
    {
        // The count includes the structure being opened: the 512th passes, the 513th stops the
        // parse.
        if (++depth_ > JsonDepth::maxDepth) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> builder_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

// Only counts the depth: for checking a value without building it.
class DepthCounter {
public:
    // Starting at `enclosing` charges the outer levels to this text: "[[1]]" at 510 reaches 512
    // and passes, at 511 it reaches 513 and fails.
    explicit DepthCounter(int enclosing) : depth_(enclosing) {}

    bool null() { return true; }
    bool boolean(bool /*value*/) { return true; }
    bool number_integer(Json::number_integer_t /*value*/) { return true; }
    bool number_unsigned(Json::number_unsigned_t /*value*/) { return true; }
    bool number_float(Json::number_float_t /*value*/, const Json::string_t& /*text*/) { return true; }
    bool string(Json::string_t& /*value*/) { return true; }
    bool binary(Json::binary_t& /*value*/) { return true; }
    bool key(Json::string_t& /*value*/) { return true; }
    bool start_object(std::size_t /*elements*/) { return ++depth_ <= JsonDepth::maxDepth; }
    bool end_object()
    {
        --depth_;
        return true;
    }
    bool start_array(std::size_t /*elements*/) { return ++depth_ <= JsonDepth::maxDepth; }
    bool end_array()
    {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const nlohmann::detail::exception& /*error*/)
    {
        return false;
    }

private:
    int depth_;
};

} // namespace

namespace JsonDepth {

bool accepts(std::string_view text, int enclosing)
{
    DepthCounter counter(enclosing);
    // sax_parse is strict by default, so anything but whitespace after the first value also gives
    // false.
    return Json::sax_parse(text.begin(), text.end(), &counter);
}


Json parse(std::string_view text)
{
    Json result;
    DepthLimitedBuilder builder(result);
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
    if (!parsed || builder.failed()) {
        // A stopped parse can leave a partly built tree in `result`; returning a discarded value
        // keeps it from callers.
        return Json(Json::value_t::discarded);
    }
    return result;
}

Json parse(const QByteArray& text)
{
    return parse(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

bool nestsTooDeep(const Json& value)
{
    // Each structure with the number of structures around it, itself included.
    std::vector<std::pair<const Json*, int>> open;
    if (value.is_structured()) {
        open.emplace_back(&value, 1);
    }
    while (!open.empty()) {
        // The binding copies the pair, so it stays valid after pop_back() and while the loop below
        // grows the vector.
        const auto [structure, depth] = open.back();
        open.pop_back();
        if (depth > maxDepth) {
            return true;
        }
        for (const Json& element : *structure) {
            if (element.is_structured()) {
                open.emplace_back(&element, depth + 1);
            }
        }
    }
    return false;
}

namespace {

// `depth` counts the structures around `value`, without itself, so it starts at 0 where
// nestsTooDeep() starts at 1. A list at depth 511 is the 512th level and is kept; one at 512
// becomes the text, even if empty. The result therefore passes nestsTooDeep().
Json cutAt(const Json& value, int depth)
{
    if (!value.is_structured()) {
        return value;
    }
    if (depth >= maxDepth) {
        return "[too deep]";
    }
    if (value.is_object()) {
        // Starting from an explicit object keeps an empty map as {}; a default Json would stay
        // null.
        Json result = Json::object();
        for (const auto& [key, member] : value.items()) {
            result[key] = cutAt(member, depth + 1);
        }
        return result;
    }
    Json result = Json::array();
    for (const Json& element : value) {
        result.push_back(cutAt(element, depth + 1));
    }
    return result;
}

} // namespace

Json cut(const Json& value)
{
    return cutAt(value, 0);
}

} // namespace JsonDepth
