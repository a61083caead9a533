// The map functions with which the device's module strategy and the composed strategy are
// merged and compared.
#include "nas_sdk/model/strategy_model.h"

#include <cstddef>
#include <utility>

namespace {

using Json = nlohmann::ordered_json;

// Texts, numbers, booleans and null are the same value when they are equal (1 and 1.0 too); a
// map or a list only when it is the very same node.
bool sameValue(const Json& a, const Json& b)
{
    // Tested before ==, which would compare the contents of two structures at full depth.
    if (a.is_structured() || b.is_structured()) {
        return &a == &b;
    }
    return a == b;
}

} // namespace

bool StrategyModel::isEqual(const Json& a, const Json& b)
{
    if (sameValue(a, b)) {
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // Keys are unique within a map, so equal sizes plus every key of a found in b prove the
        // same key set; b needs no pass of its own.
        if (a.size() != b.size()) {
            return false;
        }
        for (const auto& [key, value] : a.items()) {
            const auto other = b.find(key);
            // {"x":1} and {"x":1.0} pass, while {"x":[1]} and a separate {"x":[1]} fail because
            // their lists are different nodes.
            if (other == b.end() || !sameValue(value, *other)) {
                return false;
            }
        }
        return true;
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t index = 0; index < a.size(); ++index) {
            if (!sameValue(a[index], b[index])) {
                return false;
            }
        }
        return true;
    }
    return false;
}

StrategyModel::Json StrategyModel::deepMerge(const Json& base, const Json& overlay)
{
    // A base that is not a map counts as an empty one, so the result is a map whatever comes in.
    Json merged = base.is_object() ? base : Json::object();
    if (!overlay.is_object()) {
        return merged;
    }
    // Stands in as null for a key the base lacks, so an overlay null under such a key compares
    // equal and adds nothing.
    static const Json missing;
    for (const auto& [key, value] : overlay.items()) {
        const auto found = merged.find(key);
        const Json& old = found != merged.end() ? *found : missing;
        if (old.is_object() && value.is_object()) {
            // {"enabled":true,"n":1} overlaid with {"enabled":false} gives
            // {"enabled":false,"n":1}.
            Json nested = deepMerge(old, value);
            *found = std::move(nested);
        } else if (!isEqual(old, value)) {
            // ordered_json keeps its members in a vector, so a new key can move them all; found
            // and old must not be used after this line.
            merged[key] = value;
        }
    }
    return merged;
}

StrategyModel::Json StrategyModel::getDifferences(const Json& a, const Json& b)
{
    Json differences = Json::object();
    if (!a.is_object() || !b.is_object()) {
        return differences;
    }
    for (const auto& [key, left] : a.items()) {
        const auto found = b.find(key);
        if (found == b.end()) {
            continue;
        }
        const Json& right = *found;
        if (left.is_object() && right.is_object()) {
            Json nested = getDifferences(left, right);
            // Maps without differences are left out, so an empty result means that no shared key
            // differs at any depth.
            if (!nested.empty()) {
                differences[key] = std::move(nested);
            }
        } else if (!sameValue(left, right)) {
            // With a {"n":1,"m":2} and b {"n":3} the result is {"n":{"old":1,"new":3}}; m is
            // skipped because b lacks it.
            differences[key] = Json {{"old", left}, {"new", right}};
        }
    }
    return differences;
}
