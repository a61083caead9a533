#pragma once

#include "nas_sdk/struct/small_copy.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A column of texts that share long heads (folders of paths, days of times). Each value is
// split after its last separator into a head, kept once for all values that share it, and a
// tail of its own. Append-only while building; read-only once built.
class SharedHeadTextColumn {
public:
    // `separators`: the characters after whose last occurrence a value is split (one or two).
    explicit SharedHeadTextColumn(std::string_view separators)
        : firstSeparator_(separators.front()), secondSeparator_(separators.back())
    {
    }

    void reserve(std::size_t rows);
    // Throws SdkFormatError when the tails outgrow what the column can address.
    // `unchangedBytes`: how many leading bytes `value` shares with the value appended before, as
    // far as the caller knows (they need not be looked at again).
    void append(std::string_view value, std::size_t unchangedBytes = 0)
    {
        // The usual value keeps the previous head: it lies within the unchanged bytes and no
        // separator follows them (none stands between its end and theirs).
        if (unchangedBytes > 0 && !headOf_.empty() && lastHeadLength_ <= unchangedBytes
            && !hasSeparator(value.substr(unchangedBytes))) {
            appendRow(lastHeadId_, lastHeadLength_, value);
            return;
        }
        appendWithHead(value, headLengthOf(value, 0));
    }
    // Drops what only building needs.
    void finish();

    std::size_t size() const { return headOf_.size(); }
    std::string value(std::size_t row) const;
    // A value's two parts: its head's number (shared by every value with that head), the head
    // itself, and the value's own tail. Readers that group by head work on the numbers.
    std::uint32_t headIdOf(std::size_t row) const { return headOf_[row]; }
    std::size_t headCount() const { return heads_.size(); }
    std::string_view head(std::uint32_t id) const { return heads_[id]; }
    std::string_view tail(std::size_t row) const;
    // The total of the values' lengths, in bytes.
    std::uint64_t decodedBytes() const { return decodedBytes_; }

private:
    // The head's length: after the last separator at or past `from`; 0 when there is none.
    std::size_t headLengthOf(std::string_view value, std::size_t from) const
    {
        for (std::size_t i = value.size(); i > from; --i) {
            const char c = value[i - 1];
            if (c == firstSeparator_ || c == secondSeparator_) {
                return i;
            }
        }
        return 0;
    }
    // Whether `text` holds a separator: eight bytes at a time, then byte by byte.
    bool hasSeparator(std::string_view text) const
    {
        constexpr std::uint64_t ones = 0x0101010101010101U;
        constexpr std::uint64_t highs = 0x8080808080808080U;
        const auto holds = [](std::uint64_t word, char c) {
            const std::uint64_t matched = word ^ (ones * static_cast<unsigned char>(c));
            return ((matched - ones) & ~matched & highs) != 0;
        };
        std::size_t i = 0;
        for (; text.size() - i >= sizeof(std::uint64_t); i += sizeof(std::uint64_t)) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + i, sizeof word);
            if (holds(word, firstSeparator_) || (secondSeparator_ != firstSeparator_ && holds(word, secondSeparator_))) {
                return true;
            }
        }
        for (; i < text.size(); ++i) {
            if (text[i] == firstSeparator_ || text[i] == secondSeparator_) {
                return true;
            }
        }
        return false;
    }
    void appendWithHead(std::string_view value, std::size_t headLength);
    void appendRow(std::uint32_t head, std::size_t headLength, std::string_view value)
    {
        const std::string_view tail = value.substr(headLength);
        if (tailBytes_ + tail.size() > maxTailBytes) {
            tooLarge();
        }
        if (tailRoom_ - tailBytes_ < tail.size()) {
            growTails(tail.size());
        }
        copySmall(tails_.get() + tailBytes_, tail.data(), tail.size());
        tailBytes_ += tail.size();
        headOf_.push_back(head);
        tailEnd_.push_back(static_cast<std::uint32_t>(tailBytes_));
        decodedBytes_ += value.size();
        lastHeadId_ = head;
        lastHeadLength_ = headLength;
    }
    [[noreturn]] static void tooLarge();
    // Makes room for `bytes` more bytes of tails (at least doubling), or for exactly the tails held.
    void growTails(std::size_t bytes);
    void resizeTails(std::size_t room);

    static constexpr std::size_t maxTailBytes = 0xFFFFFFFFU;

    char firstSeparator_;
    char secondSeparator_;
    std::deque<std::string> heads_; // a deque: its texts never move, so the map may view them
    std::unordered_map<std::string_view, std::uint32_t> headIds_;
    std::vector<std::uint32_t> headOf_;
    std::vector<std::uint32_t> tailEnd_;
    struct FreeBytes {
        void operator()(char* bytes) const { std::free(bytes); }
    };
    // tailRoom_ long, tailBytes_ of them used; resized in place where the allocator can.
    std::unique_ptr<char, FreeBytes> tails_;
    std::size_t tailBytes_ = 0;
    std::size_t tailRoom_ = 0;
    std::uint64_t decodedBytes_ = 0;
    std::uint32_t lastHeadId_ = 0; // the head of the value appended last
    std::size_t lastHeadLength_ = 0;
};
