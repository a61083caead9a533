#include "nas_sdk/struct/shared_head_text_column.h"

#include "nas_sdk/struct/sdk_format_error.h"

#include <algorithm>
#include <cstring>
#include <limits>

void SharedHeadTextColumn::reserve(std::size_t rows)
{
    headOf_.reserve(rows);
    tailEnd_.reserve(rows);
}

void SharedHeadTextColumn::append(std::string_view value)
{
    // The head ends after the last separator.
    std::size_t headLength = 0;
    for (const char separator : separators_) {
        if (const void* last = memrchr(value.data(), separator, value.size())) {
            headLength = std::max(headLength, static_cast<std::size_t>(static_cast<const char*>(last) - value.data()) + 1);
        }
    }
    const std::string_view head = value.substr(0, headLength);
    const std::string_view tail = value.substr(head.size());

    std::uint32_t id = 0;
    if (!headOf_.empty() && heads_[headOf_.back()] == head) {
        id = headOf_.back(); // the common case: the same folder as the row before
    } else if (const auto found = headIds_.find(head); found != headIds_.end()) {
        id = found->second;
    } else {
        if (heads_.size() >= std::numeric_limits<std::uint32_t>::max()) {
            throw SdkFormatError("photo index: too many distinct heads");
        }
        id = static_cast<std::uint32_t>(heads_.size());
        heads_.emplace_back(head);
        headIds_.emplace(heads_.back(), id);
    }
    if (tails_.size() + tail.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw SdkFormatError("photo index: the texts are too large");
    }
    tails_.append(tail);
    headOf_.push_back(id);
    tailEnd_.push_back(static_cast<std::uint32_t>(tails_.size()));
    decodedBytes_ += value.size();
}

void SharedHeadTextColumn::finish()
{
    headIds_.clear();
    headIds_.rehash(0);
    tails_.shrink_to_fit();
}

std::string SharedHeadTextColumn::value(std::size_t row) const
{
    const std::uint32_t begin = row == 0 ? 0 : tailEnd_[row - 1];
    const std::string& head = heads_[headOf_[row]];
    std::string text;
    text.reserve(head.size() + (tailEnd_[row] - begin));
    text.append(head);
    text.append(tails_, begin, tailEnd_[row] - begin);
    return text;
}

std::string_view SharedHeadTextColumn::tail(std::size_t row) const
{
    const std::uint32_t begin = row == 0 ? 0 : tailEnd_[row - 1];
    return std::string_view(tails_).substr(begin, tailEnd_[row] - begin);
}
