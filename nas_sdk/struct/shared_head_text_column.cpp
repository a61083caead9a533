/*
 * Builds the column row by row: a value's head is looked up or stored once, its tail goes to the
 * end of one shared byte block, and the row keeps just a head number and a tail end. Reading joins
 * the two again. Call finish() after the last append.
 */
#include "nas_sdk/struct/shared_head_text_column.h"

#include "nas_sdk/struct/sdk_format_error.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

void SharedHeadTextColumn::reserve(std::size_t rows)
{
    headOf_.reserve(rows);
    tailEnd_.reserve(rows);
}

void SharedHeadTextColumn::appendWithHead(std::string_view value, std::size_t headLength)
{
    const std::string_view head = value.substr(0, headLength);
    std::uint32_t id = lastHeadId_;
    // Before the first row lastHeadId_ is 0 while heads_ is still empty, so the row check must
    // come first.
    if (!headOf_.empty() && heads_[lastHeadId_] == head) {
        // the common case: the same folder as the row before
    } else if (const auto found = headIds_.find(head); found != headIds_.end()) {
        id = found->second;
    } else {
        if (heads_.size() >= std::numeric_limits<std::uint32_t>::max()) {
            throw SdkFormatError("photo index: too many distinct heads");
        }
        id = static_cast<std::uint32_t>(heads_.size());
        heads_.emplace_back(head);
        // The key views the stored copy, as `head` points into the caller's text.
        headIds_.emplace(heads_.back(), id);
    }
    appendRow(id, headLength, value);
}

void SharedHeadTextColumn::growTails(std::size_t bytes)
{
    resizeTails(std::max({tailRoom_ * 2, tailBytes_ + bytes, std::size_t {4096}}));
}

void SharedHeadTextColumn::resizeTails(std::size_t room)
{
    if (room == tailRoom_) {
        return;
    }
    if (room == 0) {
        tails_.reset();
        tailRoom_ = 0;
        return;
    }
    // realloc: a large block grows and shrinks without a copy where the allocator can.
    auto* const moved = static_cast<char*>(std::realloc(tails_.get(), room));
    // A failed realloc leaves the old block alive and still owned by tails_.
    if (moved == nullptr) {
        throw std::bad_alloc();
    }
    // realloc has already disposed of the old block, so it is let go without a second free.
    static_cast<void>(tails_.release());
    tails_.reset(moved);
    tailRoom_ = room;
}

void SharedHeadTextColumn::tooLarge()
{
    throw SdkFormatError("photo index: the texts are too large");
}

void SharedHeadTextColumn::finish()
{
    headIds_.clear();
    headIds_.rehash(0);
    resizeTails(tailBytes_);
}

std::string SharedHeadTextColumn::value(std::size_t row) const
{
    // With '/' as separator, "/a/b.jpg" and "/a/c.png" store "b.jpgc.png" with ends 5 and 10; row
    // 1 starts at 5.
    const std::uint32_t begin = row == 0 ? 0 : tailEnd_[row - 1];
    const std::string& head = heads_[headOf_[row]];
    std::string text;
    text.reserve(head.size() + (tailEnd_[row] - begin));
    text.append(head);
    text.append(tails_.get() + begin, tailEnd_[row] - begin);
    return text;
}

std::string_view SharedHeadTextColumn::tail(std::size_t row) const
{
    const std::uint32_t begin = row == 0 ? 0 : tailEnd_[row - 1];
    return std::string_view(tails_.get() + begin, tailEnd_[row] - begin);
}
