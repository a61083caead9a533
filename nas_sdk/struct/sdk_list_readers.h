#pragma once

#include <nlohmann/json.hpp>

#include <QList>

// The two ways the record classes' static readers turn a JSON list into records.
namespace SdkListReaders {

using Json = nlohmann::ordered_json;

// One record per map element of `list`, in order; other elements are left out. A value that is
// no list gives no records.
template <class Record>
QList<Record> mapElements(const Json& list)
{
    QList<Record> records;
    if (!list.is_array()) {
        return records;
    }
    records.reserve(static_cast<qsizetype>(list.size()));
    for (const auto& element : list) {
        if (element.is_object()) {
            records.append(Record(element));
        }
    }
    return records;
}

// One record per element of `list`, in order; an element that is no map becomes an empty
// record. A value that is no list gives no records.
template <class Record>
QList<Record> everyElement(const Json& list)
{
    QList<Record> records;
    if (!list.is_array()) {
        return records;
    }
    records.reserve(static_cast<qsizetype>(list.size()));
    for (const auto& element : list) {
        records.append(Record(element));
    }
    return records;
}

} // namespace SdkListReaders
