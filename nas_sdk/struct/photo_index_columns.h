#pragma once

#include "nas_sdk/struct/json_value_column.h"
#include "nas_sdk/struct/shared_head_text_column.h"

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <string_view>

// The decoded compact photo index, one column per field, shared read-only by the records that
// view its rows (SdkPhotoRemote). Paths and times are kept decoded, with their folders and days
// kept once; the other columns hold their values as they came.
struct PhotoIndexColumns : QSharedData {
    using Json = nlohmann::ordered_json;
    using Pointer = QExplicitlySharedDataPointer<const PhotoIndexColumns>;

    // The keys of a row's object, in their order.
    static constexpr std::array<std::string_view, 6> itemKeys{"absolute_path", "create_time", "has_livp",
                                                             "file_type",     "duration",    "file_size"};

    SharedHeadTextColumn paths{"/"};
    SharedHeadTextColumn times{" T"};
    JsonValueColumn livps;
    JsonValueColumn types;
    JsonValueColumn durations;
    JsonValueColumn sizes;

    std::size_t size() const { return paths.size(); }
    // The value of `key` in row `row`: null for a null value and for keys that rows do not have.
    Json field(std::size_t row, std::string_view key) const;
    // The row as the object of a record: the keys in itemKeys order, nulls left out.
    Json object(std::size_t row) const;
};
