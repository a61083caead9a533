#pragma once

#include "nas_sdk/struct/sdk_object.h"
#include "nas_sdk/struct/sdk_result_data.h"

#include <algorithm>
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
    SdkTotalList(Json&& map, ItemMapper itemMapper)
        : SdkObject(std::move(map)), itemMapper_(std::move(itemMapper))
    {
    }
    // Items that share their maps with the list (see SdkObject): no item map is copied.
    explicit SdkTotalList(const Json& map)
        requires std::constructible_from<T, const SharedNode&>
        : SdkObject(map)
    {
        dropNullsOfItems();
    }
    explicit SdkTotalList(Json&& map)
        requires std::constructible_from<T, const SharedNode&>
        : SdkObject(std::move(map))
    {
        dropNullsOfItems();
    }
    // Items built by T's own constructor from a copy of their map.
    explicit SdkTotalList(const Json& map)
        requires(!std::constructible_from<T, const SharedNode&> && std::constructible_from<T, const Json&>)
        : SdkTotalList(map, [](const Json& item) { return T(item); })
    {
    }
    SdkTotalList()
        requires std::constructible_from<T, const Json&> || std::constructible_from<T, const SharedNode&>
        : SdkTotalList(Json::object())
    {
    }

    // As SdkObject: copies only, so that no moved-from page is left without its mapper.
    SdkTotalList(const SdkTotalList&) = default;
    SdkTotalList& operator=(const SdkTotalList&) = default;
    ~SdkTotalList() = default;

    SDK_INT(total, "total")
    // The map elements of `list`, each through the item mapper, in order; built on every read.
    // Without a mapper the items share their maps with this list.
    QList<T> list() const
    {
        if constexpr (std::constructible_from<T, const SharedNode&>) {
            if (!itemMapper_) {
                return mapRecords<T>("list", [this](const Json& item) { return T(share(item)); });
            }
        }
        return mapRecords<T>("list", itemMapper_);
    }
    SDK_MAP_RECORD(result, SdkResultData, "result")

private:
    // Shared item maps must hold no nulls, as every record's map (see SdkObject(const Json&)).
    void dropNullsOfItems()
    {
        Json& map = mutableMap();
        const auto items = map.find("list");
        if (items == map.end() || !items->is_array()) {
            return;
        }
        for (Json& item : *items) {
            if (!item.is_object()) {
                continue;
            }
            const auto& members = item.get_ref<const Json::object_t&>();
            const auto isNull = [](const auto& member) { return member.second.is_null(); };
            if (std::none_of(members.begin(), members.end(), isNull)) {
                continue;
            }
            Json kept = Json::object();
            for (auto& [key, value] : item.get_ref<Json::object_t&>()) {
                if (!value.is_null()) {
                    kept.get_ref<Json::object_t&>().emplace_back(key, std::move(value));
                }
            }
            item = std::move(kept);
        }
    }

    ItemMapper itemMapper_;
};
