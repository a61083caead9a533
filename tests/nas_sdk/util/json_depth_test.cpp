/*
 * Checks a JSON parser that limits how deeply lists and maps may nest. Refused text, whether too
 * deep, malformed or not valid UTF-8, comes back as a discarded value, and accepted text gives the
 * same values as the standard parser.
 */
#include "nas_sdk/util/json_depth.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string nested(int depth, char open, char close)
{
    return std::string(static_cast<std::size_t>(depth), open) + std::string(static_cast<std::size_t>(depth), close);
}

TEST(JsonDepthTest, ParsesUpToTheLimitAndRefusesDeeper)
{
    struct Case {
        const char* label;
        std::string text;
        bool parses;
    };
    std::string deepMaps;
    for (int depth = 0; depth < JsonDepth::maxDepth; ++depth) {
        deepMaps += R"({"a":)";
    }
    // The innermost value is a plain number, which adds no level, so this text has exactly
    // maxDepth levels.
    deepMaps += "1" + std::string(JsonDepth::maxDepth, '}');
    std::string flatList = "[0";
    // Long but only one level deep: entries side by side must not count towards the limit.
    for (int element = 0; element < 100000; ++element) {
        flatList += ",1";
    }
    flatList += "]";
    const Case cases[] = {
        {"listsAtTheLimit", nested(JsonDepth::maxDepth, '[', ']'), true},
        {"listsOneDeeper", nested(JsonDepth::maxDepth + 1, '[', ']'), false},
        {"mapsAtTheLimit", deepMaps, true},
        {"mapsOneDeeper", "[" + deepMaps + "]", false},
        {"millionLevels", nested(1000000, '[', ']'), false},
        {"deepOpeningOnly", std::string(1000000, '['), false},
        {"flatAndLong", flatList, true},
        {"malformed", R"({"a":)", false},
        {"trailingText", "[] x", false},
        {"invalidUtf8", "\"\xff\"", false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        EXPECT_EQ(!JsonDepth::parse(testCase.text).is_discarded(), testCase.parses);
    }
}

TEST(JsonDepthTest, KeepsValuesAsTheStandardParserReadsThem)
{
    // Includes the largest unsigned 64-bit number, and puts b before a to show that keys are not
    // sorted.
    const std::string text = R"({"b":1,"a":[3.0,-2,18446744073709551615,"t\u00e9",null,true]})";
    EXPECT_EQ(JsonDepth::parse(text), nlohmann::ordered_json::parse(text));
    EXPECT_EQ(JsonDepth::parse(text).begin().key(), "b");
}

} // namespace
