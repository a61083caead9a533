#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Whether two texts are equal, without a call for the short ones (kinds of files, words): up to
// 16 bytes are compared as two overlapping words of the size class, longer ones by memcmp.
inline bool sameSmall(std::string_view a, std::string_view b)
{
    const std::size_t size = a.size();
    if (size != b.size()) {
        return false;
    }
    const auto pair = [&a, &b, size](auto word) {
        auto first = word;
        auto other = word;
        std::memcpy(&first, a.data(), sizeof word);
        std::memcpy(&other, b.data(), sizeof word);
        auto last = word;
        auto otherLast = word;
        std::memcpy(&last, a.data() + size - sizeof word, sizeof word);
        std::memcpy(&otherLast, b.data() + size - sizeof word, sizeof word);
        return ((first ^ other) | (last ^ otherLast)) == 0;
    };
    if (size > 16) {
        return std::memcmp(a.data(), b.data(), size) == 0;
    }
    if (size >= 8) {
        return pair(std::uint64_t {});
    }
    if (size >= 4) {
        return pair(std::uint32_t {});
    }
    for (std::size_t i = 0; i < size; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}
