#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies of a few bytes (the parts of paths and times) without a call: up to 32 bytes are moved
// as two overlapping words of the size class, larger ones by memcpy. Reads and writes only the
// `size` bytes at each end; the ranges must not overlap.
[[gnu::always_inline]] inline void copySmall(char* to, const char* from, std::size_t size)
{
    const auto pair = [to, from, size](auto word) {
        std::memcpy(&word, from, sizeof word);
        auto last = word;
        std::memcpy(&last, from + size - sizeof word, sizeof word);
        std::memcpy(to, &word, sizeof word);
        std::memcpy(to + size - sizeof word, &last, sizeof word);
    };
    struct Sixteen {
        char bytes[16];
    };
    if (size > 32) {
        std::memcpy(to, from, size);
    } else if (size >= 16) {
        pair(Sixteen {});
    } else if (size >= 8) {
        pair(std::uint64_t {});
    } else if (size >= 4) {
        pair(std::uint32_t {});
    } else if (size > 0) {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    }
}
