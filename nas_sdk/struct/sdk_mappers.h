#pragma once

#include "nas_sdk/struct/json_text.h"
#include "nas_sdk/struct/sdk_object.h"
#include "nas_sdk/struct/sdk_total_list.h"

#include <nlohmann/json.hpp>

#include <QList>

#include <utility>

// The three shapes of the endpoint facades' data mappers, for SdkResponse::fromJson.
namespace SdkMappers {

using Json = nlohmann::ordered_json;

// Each mapper is a function object, so that it can be handed to SdkResponse::fromJson as it is
// (SdkMappers::totalList<SdkFileItem>) and take the data as an rvalue where that saves a copy.

// A record made from the data; an empty record for a non-map.
template <class Record>
struct RecordMapper {
    Record operator()(const Json& data) const { return Record(data); }
    Record operator()(Json&& data) const { return Record(std::move(data)); }
};
template <class Record>
inline constexpr RecordMapper<Record> record {};

// The data's map elements, each made a record, in order (a non-list gives an empty list).
template <class Record>
struct RecordListMapper {
    QList<Record> operator()(const Json& data) const
    {
        QList<Record> records;
        if (!data.is_array()) {
            return records;
        }
        records.reserve(static_cast<qsizetype>(data.size()));
        for (const auto& element : data) {
            if (element.is_object()) {
                records.append(Record(element));
            }
        }
        return records;
    }
    // Given the data as an rvalue, each element is moved into its record.
    QList<Record> operator()(Json&& data) const
    {
        QList<Record> records;
        if (!data.is_array()) {
            return records;
        }
        records.reserve(static_cast<qsizetype>(data.size()));
        for (auto& element : data) {
            if (element.is_object()) {
                records.append(Record(std::move(element)));
            }
        }
        return records;
    }
};
template <class Record>
inline constexpr RecordListMapper<Record> recordList {};

// A paged list whose items share their maps with it; given the answer as an rvalue, the data
// is moved into the list rather than copied.
template <class Item>
struct TotalListMapper {
    SdkTotalList<Item> operator()(const Json& data) const { return SdkTotalList<Item>(data); }
    SdkTotalList<Item> operator()(Json&& data) const { return SdkTotalList<Item>(std::move(data)); }
};
template <class Item>
inline constexpr TotalListMapper<Item> totalList {};

// The data's text form, for calls whose data nobody reads (SdkDummyResponse, as
// SdkResponse::dummy reads an answer).
struct TextMapper {
    QString operator()(const Json& data) const { return JsonText::textOf(data); }
};
inline constexpr TextMapper text {};

} // namespace SdkMappers
