#pragma once

#include <QString>

// The pinyin of Chinese characters in the basic block U+4E00..U+9FA5: its first reading in capitals
// with no tone marks (中 reads ZHONG). ICU's transliterator is made on the first call
// and each character's reading is kept once found. Safe to call from any thread.
namespace Pinyin {

constexpr char32_t firstIdeograph = 0x4E00;
constexpr char32_t lastIdeograph = 0x9FA5;

inline bool isIdeograph(char32_t c)
{
    return c >= firstIdeograph && c <= lastIdeograph;
}

// The reading of an ideograph of the block; the character itself when ICU knows none, and the
// empty text outside the block.
QString of(char32_t ideograph);

} // namespace Pinyin
