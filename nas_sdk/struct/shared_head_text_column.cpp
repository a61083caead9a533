#include "nas_sdk/struct/shared_head_text_column.h"

#include "nas_sdk/struct/sdk_format_error.h"

#include <algorithm>
#include <limits>

void SharedHeadTextColumn::reserve(std::size_t rows)
{
    headOf_.reserve(rows);
    tailEnd_.reserve(rows);
}

std::size_t SharedHeadTextColumn::headLengthOf(std::string_view value, std::size_t from) const
{
    // The head ends after the last separator at or past `from`; 0 when there is none.
    const char first = separators_.empty() ? '\0' : separators_.front();
    const char last = separators_.empty() ? '\0' : separators_.back();
    if (separators_.size() <= 2) {
        for (std::size_t i = value.size(); i > from; --i) {
            const char c = value[i - 1];
            if ((c == first || c == last) && !separators_.empty()) {
                return i;
            }
        }
        return 0;
    }
    for (std::size_t i = value.size(); i > from; --i) {
        if (separators_.find(value[i - 1]) != std::string_view::npos) {
            return i;
        }
    }
    return 0;
}

void SharedHeadTextColumn::append(std::string_view value, std::size_t unchangedBytes)
{
    std::size_t headLength = 0;
    bool previousHead = false;
    if (unchangedBytes > 0 && !headOf_.empty() && lastHeadLength_ <= unchangedBytes) {
        // The previous head lies within the unchanged bytes and no separator follows it there:
        // unless the rest has one, the value has the previous head.
        headLength = headLengthOf(value, unchangedBytes);
        previousHead = headLength == 0;
        headLength = previousHead ? lastHeadLength_ : headLength;
    } else {
        headLength = headLengthOf(value, 0);
    }
    const std::string_view head = value.substr(0, headLength);
    const std::string_view tail = value.substr(headLength);

    std::uint32_t id = lastHeadId_;
    if (previousHead || (!headOf_.empty() && heads_[lastHeadId_] == head)) {
        // the common case: the same folder as the row before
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
    lastHeadId_ = id;
    lastHeadLength_ = headLength;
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
