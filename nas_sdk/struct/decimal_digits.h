#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Runs of decimal digits read a block at a time, for the readers of large answers.
namespace DecimalDigits {

#if defined(__SSE2__)
// How many of the 16 bytes at `at` are digits before the first one that is not (16 when all are).
inline std::size_t runInBlock(const char* at)
{
    const __m128i offsets = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), _mm_set1_epi8('0'));
    const auto digits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offsets, _mm_set1_epi8(9)), offsets)));
    return static_cast<std::size_t>(__builtin_ctz(~digits));
}
#endif

// The eight bytes at `at` less '0' each: digits become their values. A borrow from a byte that
// is no digit only reaches the bytes after it, which valueOf() shifts out.
inline std::uint64_t digitWord(const char* at)
{
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word - 0x3030303030303030U;
}

// The number that eight digit values make, the first in the lowest byte.
inline std::uint64_t eightDigits(std::uint64_t values)
{
    values = values * 10 + (values >> 8);
    return ((values & 0x000000FF000000FFU) * (100 + (1000000ULL << 32))
            + ((values >> 16) & 0x000000FF000000FFU) * (1 + (10000ULL << 32)))
           >> 32;
}

// The value of the `run` digits at `at` (1 to 15), where 16 bytes can be read.
inline std::uint64_t valueOf(const char* at, std::size_t run)
{
    if (run <= 8) {
        return eightDigits(digitWord(at) << (8 * (8 - run)));
    }
    return eightDigits(digitWord(at) << (8 * (16 - run))) * 100000000U + eightDigits(digitWord(at + run - 8));
}

} // namespace DecimalDigits
