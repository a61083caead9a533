#pragma once

// Helpers shared by the tests of the value records that copy their JSON into typed fields.

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace value_record_test {

using Json = nlohmann::ordered_json;

// A value of the same JSON type that differs from `value`.
inline Json changed(const Json& value)
{
    if (value.is_string()) {
        return value.get<std::string>() + "x";
    }
    if (value.is_boolean()) {
        return !value.get<bool>();
    }
    if (value.is_number_integer()) {
        return value.get<long long>() + 1;
    }
    if (value.is_array()) {
        Json longer = value;
        longer.push_back(Json::object({{"name", "extra0"}}));
        return longer;
    }
    return "changed";
}

inline std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) {
        keys.push_back(key);
    }
    return keys;
}

// For every key of `full` but the skipped ones: a record read from `full` with only that key's
// value changed differs from the record read from `full`, and equal reads hash alike.
template <class Record, class Reader>
void expectEveryFieldCounts(const Json& full, Reader read, const std::vector<std::string>& skipped = {})
{
    const Record base = read(full);
    ASSERT_EQ(base, read(full));
    EXPECT_EQ(qHash(base), qHash(read(full)));
    for (const auto& [key, value] : full.items()) {
        if (std::find(skipped.begin(), skipped.end(), key) != skipped.end()) {
            continue;
        }
        SCOPED_TRACE(key);
        Json other = full;
        other[key] = changed(value);
        EXPECT_NE(read(other), base);
        EXPECT_NE(qHash(read(other)), qHash(base));
    }
}

} // namespace value_record_test
