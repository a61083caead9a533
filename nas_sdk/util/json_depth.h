#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>

#include <string_view>

// JSON from outside (the device, the portal, the local network) is parsed only up to a fixed
// nesting depth. Every walk over a JSON tree may then recurse this deep and no deeper.
namespace JsonDepth {

// Lists and maps inside each other: a deeper text is refused like malformed JSON.
inline constexpr int maxDepth = 512;

// The parsed value, or a discarded one (is_discarded()) when the text is not JSON or nests
// deeper than maxDepth. Never throws; the parse itself uses no recursion.
nlohmann::ordered_json parse(std::string_view text);
nlohmann::ordered_json parse(const QByteArray& text);

// Whether lists and maps nest deeper than maxDepth in a value, which only a tree built in code
// can. Walks the value without recursion.
bool nestsTooDeep(const nlohmann::ordered_json& value);
// A copy in which every list or map past maxDepth is the text "[too deep]"; recurses at most
// maxDepth levels.
nlohmann::ordered_json cut(const nlohmann::ordered_json& value);
// True when `text` is one JSON value that parse() would take at `enclosing` levels inside an
// answer (0: the answer itself): valid, and no deeper than maxDepth counted from the answer's top.
// Builds nothing.
bool accepts(std::string_view text, int enclosing);

} // namespace JsonDepth
