/*
 * Takes the elements one by one and hands over the finished columns. A path or time is decoded,
 * counted against the size limit and then appended, so one past the limit throws before it reaches
 * its column.
 */
#include "nas_sdk/struct/photo_index_assembly.h"

#include "nas_sdk/struct/sdk_format_error.h"

#include <limits>
#include <string>

PhotoIndexAssembly::PhotoIndexAssembly(std::size_t count)
    : count_(count), columns_(new PhotoIndexColumns)
{
    reserveRows(count);
    columns_->paths.reserve(count);
}

void PhotoIndexAssembly::reserveRows(std::size_t count)
{
    // Checked before room is made, so a count above 4294967295 reserves nothing.
    if (count > std::numeric_limits<std::uint32_t>::max()) {
        throw SdkFormatError("photo index: too many items");
    }
    count_ = count;
    columns_->times.reserve(count);
    for (JsonValueColumn* column : {&columns_->livps, &columns_->types, &columns_->durations, &columns_->sizes}) {
        column->reserve(count);
    }
}

// One path of 97 bytes counts as 100 encoded, which allows 32 * 100 + 65536 = 68736 decoded bytes.
void PhotoIndexAssembly::tooLarge()
{
    throw SdkFormatError("photo index: the paths and times decode to more than " + std::to_string(expansionFactor)
                         + " times their size in the answer");
}

void PhotoIndexAssembly::path(std::optional<std::string_view> element)
{
    const std::string_view value = pathCodes_.next(element);
    account(element, value.size());
    columns_->paths.append(value, pathCodes_.keptBytes());
}

void PhotoIndexAssembly::time(std::optional<std::string_view> element)
{
    const std::string_view value = timeCodes_.next(element);
    account(element, value.size());
    columns_->times.append(value, timeCodes_.keptBytes());
}

PhotoIndexColumns::Pointer PhotoIndexAssembly::finish()
{
    columns_->paths.finish();
    columns_->times.finish();
    for (JsonValueColumn* column : {&columns_->livps, &columns_->types, &columns_->durations, &columns_->sizes}) {
        column->finish();
    }
    // The result is made before columns_ lets go, so the columns stay referenced throughout.
    PhotoIndexColumns::Pointer built(columns_.data());
    columns_.reset();
    return built;
}
