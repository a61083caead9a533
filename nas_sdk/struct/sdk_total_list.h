#pragma once

#include "nas_sdk/struct/sdk_object.h"
#include "nas_sdk/struct/sdk_result_data.h"

#include <concepts>
#include <functional>
#include <utility>

// One page of a paged list answer: the total count, the page's items and, for the
// offline-download list, its counters. The items are built by the mapper given per call.
template <class T>
class SdkTotalList : public SdkObject {
public:
    using ItemMapper = std::function<T(const Json&)>;

    SdkTotalList(const Json& map, ItemMapper itemMapper)
        : SdkObject(map), itemMapper_(std::move(itemMapper))
    {
    }
    // Items built by T's constructor from their JSON map.
    explicit SdkTotalList(const Json& map)
        requires std::constructible_from<T, const Json&>
        : SdkTotalList(map, [](const Json& item) { return T(item); })
    {
    }
    SdkTotalList()
        requires std::constructible_from<T, const Json&>
        : SdkTotalList(Json::object())
    {
    }

    // As SdkObject: copies only, so that no moved-from page is left without its mapper.
    SdkTotalList(const SdkTotalList&) = default;
    SdkTotalList& operator=(const SdkTotalList&) = default;
    ~SdkTotalList() = default;

    SDK_INT(total, "total")
    // The map elements of `list`, each through the item mapper, in order; built on every read.
    QList<T> list() const { return mapRecords<T>("list", itemMapper_); }
    SDK_MAP_RECORD(result, SdkResultData, "result")

private:
    ItemMapper itemMapper_;
};
