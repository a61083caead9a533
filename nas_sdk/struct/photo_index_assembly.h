#pragma once

#include "nas_sdk/struct/front_coded_column.h"
#include "nas_sdk/struct/photo_index_columns.h"

#include <QExplicitlySharedDataPointer>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Builds the columns of a photo index of a known number of items, one column after the
// other, from the elements of the answer's lists; shared by the reading of a parsed answer and
// of its bytes. Paths and times are front-coded; their decoded total may be at most
// expansionFactor times their encoded size (plus slackBytes), so that a small answer cannot
// decode into gigabytes. Throws SdkFormatError past either limit or for an element that does
// not decode.
class PhotoIndexAssembly {
public:
    static constexpr std::uint64_t expansionFactor = 32;
    static constexpr std::uint64_t slackBytes = 64 * 1024;

    explicit PhotoIndexAssembly(std::size_t count);

    // For paths decoded before their number is known (an assembly made with count 0): sets the
    // number of items once the paths are in, and makes room for the other columns.
    void reserveRows(std::size_t count);

    // The next element of `absolute_pathL` / `create_timeL`: its text, nothing when it is no text.
    void path(std::optional<std::string_view> element);
    void time(std::optional<std::string_view> element);
    // The same for elements read by FrontCodedLiteral.
    void path(const FrontCodedLiteral::Element& element)
    {
        const std::string_view value = pathCodes_.next(element);
        account(element.content.size(), value.size());
        columns_->paths.append(value, pathCodes_.keptBytes());
    }
    void time(const FrontCodedLiteral::Element& element)
    {
        const std::string_view value = timeCodes_.next(element);
        account(element.content.size(), value.size());
        columns_->times.append(value, timeCodes_.keptBytes());
    }
    JsonValueColumn& livps() { return columns_->livps; }
    JsonValueColumn& types() { return columns_->types; }
    JsonValueColumn& durations() { return columns_->durations; }
    JsonValueColumn& sizes() { return columns_->sizes; }

    std::size_t count() const { return count_; }
    // The built columns; the assembly is spent.
    PhotoIndexColumns::Pointer finish();

private:
    void account(std::optional<std::string_view> element, std::size_t decodedBytes)
    {
        // An element's size in the answer: its text with quotes and comma; a few bytes otherwise.
        encodedBytes_ += element ? element->size() + 3 : 4;
        decodedBytes_ += decodedBytes;
        if (decodedBytes_ > expansionFactor * encodedBytes_ + slackBytes) {
            tooLarge();
        }
    }
    void account(std::size_t textBytes, std::size_t decodedBytes)
    {
        encodedBytes_ += textBytes + 3;
        decodedBytes_ += decodedBytes;
        if (decodedBytes_ > expansionFactor * encodedBytes_ + slackBytes) {
            tooLarge();
        }
    }
    [[noreturn]] static void tooLarge();

    std::size_t count_;
    QExplicitlySharedDataPointer<PhotoIndexColumns> columns_;
    FrontCodedColumn pathCodes_{"absolute_pathL"};
    FrontCodedColumn timeCodes_{"create_timeL"};
    std::uint64_t encodedBytes_ = 0;
    std::uint64_t decodedBytes_ = 0;
};
