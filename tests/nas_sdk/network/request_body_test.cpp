/*
 * Checks that RequestBody::withoutEmpties drops null and empty-text entries from a map, keeps
 * values such as 0, false and [] in their order, and returns an array unchanged.
 */
#include "nas_sdk/network/request_body.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

TEST(RequestBodyTest, WithoutEmptiesDropsNullAndEmptyTextOnlyAndKeepsOrder)
{
    const Json map = {{"a", ""}, {"b", 0}, {"c", nullptr}, {"d", false}, {"e", "x"}, {"f", Json::array()}, {"g", ""}};
    EXPECT_EQ(RequestBody::withoutEmpties(map).dump(), R"({"b":0,"d":false,"e":"x","f":[]})");
    EXPECT_EQ(RequestBody::withoutEmpties(Json::object()).dump(), "{}");
    EXPECT_EQ(RequestBody::withoutEmpties(Json::array({""})).dump(), R"([""])") << "only maps lose entries";
}

} // namespace
