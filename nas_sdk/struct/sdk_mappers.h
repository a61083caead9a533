#pragma once

#include "nas_sdk/struct/sdk_object.h"
#include "nas_sdk/struct/sdk_total_list.h"

#include <nlohmann/json.hpp>

#include <QList>

// The three shapes of the endpoint facades' data mappers, for SdkResponse::fromJson.
namespace SdkMappers {

using Json = nlohmann::ordered_json;

// One record built from the data (a non-map gives an empty record).
template <class Record>
Record record(const Json& data)
{
    return Record(data);
}

// The data's map elements, each made a record, in order (a non-list gives an empty list).
template <class Record>
QList<Record> recordList(const Json& data)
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

// A paged list whose items are built by the item's constructor.
template <class Item>
SdkTotalList<Item> totalList(const Json& data)
{
    return SdkTotalList<Item>(data);
}

} // namespace SdkMappers
