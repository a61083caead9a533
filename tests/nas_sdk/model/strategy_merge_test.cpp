// Merging and comparing the device's module strategy with the composed one.
#include "nas_sdk/model/strategy_model.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

// Opens the comparison that the model keeps to itself.
class StrategyMaps : public StrategyModel {
public:
    using StrategyModel::isEqual;
};

// One call of deepMerge: overlay is laid over base and must give merged.
struct MergeCase {
    const char* name;
    Json base;
    Json overlay;
    Json merged; // dumped to compare key order and JSON types too
};

TEST(StrategyMergeTest, DeepMerge)
{
    // Two maps are merged key by key at any depth; for other pairs the overlay's value wins unless
    // it equals the base's. Equal values keep the base's form, so 1 under 1.0 stays 1. Base keys
    // keep their place and new ones follow. An overlay null replaces an existing value but adds no
    // key. In these braces a list made up of pairs that start with a text becomes a map, while {1,
    // 2} becomes a list.
    const MergeCase cases[] = {
        {"overlay switches a module off", {{"aria2", {{"enabled", true}}}}, {{"aria2", {{"enabled", false}}}},
            {{"aria2", {{"enabled", false}}}}},
        {"nested maps merge key by key", {{"pan", {{"enabled", true}, {"baiduCloud", true}}}},
            {{"pan", {{"baiduCloud", false}}}}, {{"pan", {{"enabled", true}, {"baiduCloud", false}}}}},
        {"overlay adds a module after the base's", {{"vrux", {{"enabled", true}}}}, {{"ipc", {{"enabled", false}}}},
            {{"vrux", {{"enabled", true}}}, {"ipc", {{"enabled", false}}}}},
        {"deeper maps merge too", {{"m", {{"a", {{"x", 1}, {"y", 2}}}}}}, {{"m", {{"a", {{"y", 3}, {"z", 4}}}}}},
            {{"m", {{"a", {{"x", 1}, {"y", 3}, {"z", 4}}}}}}},
        {"an equal list stays", {{"a", {1, 2}}}, {{"a", {1, 2}}}, {{"a", {1, 2}}}},
        {"a different list replaces", {{"a", {1, 2}}}, {{"a", {1, 3}}}, {{"a", {1, 3}}}},
        {"a map over a text replaces it", {{"a", "on"}}, {{"a", {{"enabled", true}}}}, {{"a", {{"enabled", true}}}}},
        {"a text over a map replaces it", {{"a", {{"enabled", true}}}}, {{"a", "off"}}, {{"a", "off"}}},
        {"a list over a map replaces it", {{"a", {{"k", 1}}}}, {{"a", {1}}}, {{"a", {1}}}},
        {"an equal real keeps the base's integer", {{"a", 1}}, {{"a", 1.0}}, {{"a", 1}}},
        {"a text is no boolean", {{"a", true}}, {{"a", "true"}}, {{"a", "true"}}},
        {"an overlay null for a missing key adds nothing", {{"a", 1}}, {{"b", nullptr}}, {{"a", 1}}},
        {"an overlay null replaces a value", {{"a", 1}}, {{"a", nullptr}}, {{"a", nullptr}}},
        {"an empty overlay keeps the base", {{"a", 1}}, Json::object(), {{"a", 1}}},
        {"an empty base takes the overlay", Json::object(), {{"a", {{"b", 1}}}}, {{"a", {{"b", 1}}}}},
    };
    for (const MergeCase& merge : cases) {
        SCOPED_TRACE(merge.name);
        const Json base = merge.base;
        const Json overlay = merge.overlay;

        // The texts are compared because Json treats 1 and 1.0 as equal, which would hide a
        // changed number type.
        EXPECT_EQ(StrategyModel::deepMerge(base, overlay).dump(), merge.merged.dump());
        // The merge must build a new value: both inputs are compared with the untouched originals
        // of the case.
        EXPECT_EQ(base, merge.base);
        EXPECT_EQ(overlay, merge.overlay);
    }
}

// In an expected difference, "old" is the value from a and "new" the one from b.
struct DifferenceCase {
    const char* name;
    Json a;
    Json b;
    Json differences;
};

TEST(StrategyMergeTest, GetDifferences)
{
    // Only keys found in both maps are compared, and two maps are entered rather than reported
    // whole. So a flag changed inside aria2 appears as aria2, enabled, old and new, and the
    // unchanged x is left out. Two separate lists are reported even with equal content, unlike in
    // deepMerge, where an equal list counts as no change. Numbers compare by value, so 2 and 2.0
    // give no entry.
    const DifferenceCase cases[] = {
        {"equal maps", {{"aria2", {{"enabled", true}}}}, {{"aria2", {{"enabled", true}}}}, Json::object()},
        {"a changed flag inside a module", {{"aria2", {{"enabled", true}, {"x", 1}}}},
            {{"aria2", {{"enabled", false}, {"x", 1}}}}, {{"aria2", {{"enabled", {{"old", true}, {"new", false}}}}}}},
        {"keys of one map only are not reported", {{"a", 1}, {"b", 2}}, {{"b", 2}, {"c", 3}}, Json::object()},
        {"a type change", {{"a", 1}}, {{"a", "1"}}, {{"a", {{"old", 1}, {"new", "1"}}}}},
        {"a map against a text", {{"a", {{"k", 1}}}}, {{"a", "k"}}, {{"a", {{"old", {{"k", 1}}}, {"new", "k"}}}}},
        {"lists of equal content still differ", {{"a", {1, 2}}}, {{"a", {1, 2}}},
            {{"a", {{"old", {1, 2}}, {"new", {1, 2}}}}}},
        {"an integer equals its real", {{"a", 2}}, {{"a", 2.0}}, Json::object()},
        {"null against a value", {{"a", nullptr}}, {{"a", 0}}, {{"a", {{"old", nullptr}, {"new", 0}}}}},
        {"differences in the order of the first map", {{"b", 1}, {"a", 1}}, {{"a", 2}, {"b", 2}},
            {{"b", {{"old", 1}, {"new", 2}}}, {"a", {{"old", 1}, {"new", 2}}}}},
    };
    for (const DifferenceCase& difference : cases) {
        SCOPED_TRACE(difference.name);
        // Comparing texts also checks the order: b comes before a because the first map has it so.
        EXPECT_EQ(StrategyModel::getDifferences(difference.a, difference.b).dump(), difference.differences.dump());
    }
}

TEST(StrategyMergeTest, GetDifferencesOfOneMapWithItself)
{
    // Two separate copies of the list {1, 2} would be reported as different. Passing the same
    // object twice gives nothing, so identity has to count as equality here.
    const Json strategy {{"a", {1, 2}}, {"m", {{"k", {{"x", 1}}}}}};
    EXPECT_EQ(StrategyModel::getDifferences(strategy, strategy), Json::object());
}

struct EqualityCase {
    const char* name;
    Json a;
    Json b;
    bool equal;
};

TEST(StrategyMergeTest, IsEqual)
{
    // Maps and lists are equal if they have the same size and their direct children match as plain
    // values. A map or list among the children makes the result false even when its content is the
    // same, so {{1}, {2}} does not equal its copy. An empty map and an empty list differ by type.
    const EqualityCase cases[] = {
        {"equal integers", 1, 1, true},
        {"an integer and its real", 1, 1.0, true},
        {"a text and a number", "1", 1, false},
        {"a boolean and its text", true, "true", false},
        {"two nulls", nullptr, nullptr, true},
        {"null and false", nullptr, false, false},
        {"maps of equal values", {{"a", 1}, {"b", "x"}}, {{"a", 1}, {"b", "x"}}, true},
        {"maps with a different value", {{"a", 1}}, {{"a", 2}}, false},
        {"maps with another key", {{"a", 1}}, {{"b", 1}}, false},
        {"a map with one key more", {{"a", 1}}, {{"a", 1}, {"b", 2}}, false},
        {"maps holding equal maps look one level deep", {{"a", {{"b", 1}}}}, {{"a", {{"b", 1}}}}, false},
        {"equal lists", {1, "x", true}, {1, "x", true}, true},
        {"lists of another length", {1, 2}, {1, 2, 3}, false},
        {"lists holding equal lists look one level deep", {{1}, {2}}, {{1}, {2}}, false},
        {"a map and a list", Json::object(), Json::array(), false},
        {"two empty maps", Json::object(), Json::object(), true},
    };
    for (const EqualityCase& equality : cases) {
        SCOPED_TRACE(equality.name);
        EXPECT_EQ(StrategyMaps::isEqual(equality.a, equality.b), equality.equal);
    }
}

TEST(StrategyMergeTest, IsEqualOfANodeWithItself)
{
    // A separate copy of this nested map would compare as unequal, as the one-level cases show.
    // The same node on both sides must be recognised before any child is looked at.
    const Json nested {{"a", {{"b", 1}}}};
    EXPECT_TRUE(StrategyMaps::isEqual(nested, nested));
}

} // namespace
