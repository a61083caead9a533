#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Bencoding, as torrent files use it: reading (with a depth bound, for hostile input) and the
// writing of small values, for the fake device's torrents and the tests that make them.
struct BValue {
    enum class Kind { integer, text, list, dictionary };

    Kind kind = Kind::integer;
    std::int64_t integer = 0;
    std::string text;
    std::vector<BValue> list;
    std::vector<std::pair<std::string, BValue>> dictionary;
    // Where the value lies in the input, for hashing the `info` dictionary as it came.
    std::size_t begin = 0;
    std::size_t end = 0;

    // The entry of a dictionary, or null.
    const BValue* find(std::string_view key) const;
};

namespace Bencode {

inline constexpr int maxDepth = 64;

// The one value that fills `bytes` exactly; none for anything else.
std::optional<BValue> parse(std::string_view bytes);

std::string text(std::string_view value);
std::string integer(std::int64_t value);
// Entries in the order given (torrents sort their keys; these helpers leave that to callers).
std::string dictionary(const std::vector<std::pair<std::string, std::string>>& encodedEntries);
std::string list(const std::vector<std::string>& encodedItems);

} // namespace Bencode
