/*
 * Reads one bencoded value by recursive descent and writes small values back as bencode. parse()
 * starts a Reader at depth 0; a list or dictionary calls value() again for its items, while one
 * shared position moves forward over the input. A malformed piece gives an empty optional that is
 * passed straight up, so the caller gets the whole tree or nothing. On the writing side, list()
 * and dictionary() take pieces that are already encoded, so values nest by handing one result to
 * the next call.
 */
#include "tests/support/fake_device/bencode.h"

namespace {

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    // After a failure pos_ stays wherever reading stopped, so the Reader cannot go on from there.
    std::optional<BValue> value(int depth)
    {
        // The outermost value has depth 0, so 65 nested levels pass and the 66th fails. This
        // bounds the recursion, and with it the stack, for hostile input.
        if (pos_ >= bytes_.size() || depth > Bencode::maxDepth) {
            return std::nullopt;
        }
        BValue result;
        result.begin = pos_;
        const char c = bytes_[pos_];
        if (c == 'i') {
            ++pos_;
            const std::size_t close = bytes_.find('e', pos_);
            if (close == std::string_view::npos || close == pos_) {
                return std::nullopt;
            }
            try {
                std::size_t used = 0;
                result.integer = std::stoll(std::string(bytes_.substr(pos_, close - pos_)), &used);
                // stoll stops at the first character it cannot use: of "i4x2e" it takes 1 of 3
                // characters, and the value is refused.
                if (used != close - pos_) {
                    return std::nullopt;
                }
            } catch (...) {
                return std::nullopt;
            }
            pos_ = close + 1;
            result.kind = BValue::Kind::integer;
        } else if (c >= '0' && c <= '9') {
            auto read = string();
            if (!read) {
                return std::nullopt;
            }
            result.kind = BValue::Kind::text;
            result.text = std::move(*read);
        } else if (c == 'l' || c == 'd') {
            ++pos_;
            result.kind = c == 'l' ? BValue::Kind::list : BValue::Kind::dictionary;
            while (pos_ < bytes_.size() && bytes_[pos_] != 'e') {
                if (c == 'd') {
                    auto key = string();
                    if (!key) {
                        return std::nullopt;
                    }
                    auto item = value(depth + 1);
                    if (!item) {
                        return std::nullopt;
                    }
                    result.dictionary.emplace_back(std::move(*key), std::move(*item));
                } else {
                    auto item = value(depth + 1);
                    if (!item) {
                        return std::nullopt;
                    }
                    result.list.push_back(std::move(*item));
                }
            }
            // The loop ends at the closing 'e' or at the end of the input; the latter means an
            // unterminated list or dictionary.
            if (pos_ >= bytes_.size()) {
                return std::nullopt;
            }
            ++pos_;
        } else {
            return std::nullopt;
        }
        result.end = pos_;
        return result;
    }

    bool atEnd() const { return pos_ == bytes_.size(); }

private:
    std::optional<std::string> string()
    {
        const std::size_t colon = bytes_.find(':', pos_);
        // At most 12 digits, so the sum below cannot overflow a 64-bit size_t.
        if (colon == std::string_view::npos || colon == pos_ || colon - pos_ > 12) {
            return std::nullopt;
        }
        std::size_t length = 0;
        for (std::size_t i = pos_; i < colon; ++i) {
            if (bytes_[i] < '0' || bytes_[i] > '9') {
                return std::nullopt;
            }
            length = length * 10 + static_cast<std::size_t>(bytes_[i] - '0');
        }
        // Compared by subtraction, which cannot wrap because colon is a valid index. For "4:spam"
        // that is 6 - 1 - 1 = 4 bytes left, just enough.
        if (length > bytes_.size() - colon - 1) {
            return std::nullopt;
        }
        std::string text(bytes_.substr(colon + 1, length));
        pos_ = colon + 1 + length;
        return text;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

} // namespace

const BValue* BValue::find(std::string_view key) const
{
    // Duplicate keys are kept by the reader; the first one wins here.
    for (const auto& [name, value] : dictionary) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

namespace Bencode {

std::optional<BValue> parse(std::string_view bytes)
{
    Reader reader(bytes);
    auto value = reader.value(0);
    // Trailing bytes are an error too: "i1ei2e" gives nothing.
    if (!value || !reader.atEnd()) {
        return std::nullopt;
    }
    return value;
}

std::string text(std::string_view value)
{
    return std::to_string(value.size()) + ":" + std::string(value);
}

std::string integer(std::int64_t value)
{
    // Appended, not joined with "+": GCC 12 at -O3 warns falsely (-Wrestrict) about the join.
    std::string out = "i";
    out += std::to_string(value);
    out += 'e';
    return out;
}

std::string dictionary(const std::vector<std::pair<std::string, std::string>>& encodedEntries)
{
    std::string out = "d";
    for (const auto& [key, value] : encodedEntries) {
        // Only the key is encoded here: "a" with integer(1) gives "d1:ai1ee".
        out += text(key) + value;
    }
    return out + "e";
}

std::string list(const std::vector<std::string>& encodedItems)
{
    std::string out = "l";
    for (const std::string& item : encodedItems) {
        out += item;
    }
    return out + "e";
}

} // namespace Bencode
