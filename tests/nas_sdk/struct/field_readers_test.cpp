/*
 * Pins how single fields are read from a JSON map without ever demanding the right type. A reader
 * takes a map and a key and falls back to a default when the key is missing or the value does not
 * fit: -1 for numbers, an empty text, false or an empty list. The table cases are wrapped into a
 * map under the key k, and their text is put into the trace so that a failure names its value.
 */
#include "nas_sdk/struct/field_readers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

Json mapWith(const std::optional<Json>& value)
{
    // A missing value gives a map without the key, which is a different input from a null stored
    // under the key.
    return value ? Json{{"k", *value}} : Json::object();
}

std::string describe(const std::optional<Json>& value)
{
    return value ? value->dump() : "(missing)";
}

TEST(FieldReadersTest, NumReaderParsesIntegersAndReals)
{
    // Texts are parsed as well, including outer blanks, hexadecimal and exponents. The text 1e999
    // exceeds the range of a double and gives the default, not infinity.
    const struct {
        std::optional<Json> value;
        double expected;
    } cases[] = {
        {Json(3), 3.0},         {Json(2.5), 2.5},     {Json("2.5"), 2.5},   {Json(" -4 "), -4.0},
        {Json("0x10"), 16.0},   {Json("1e3"), 1000.0}, {Json(".5"), 0.5},   {Json("abc"), -1.0},
        {Json("1e"), -1.0},     {Json(true), -1.0},   {Json::array(), -1.0}, {std::nullopt, -1.0},
        {Json("1e999"), -1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.value));
        EXPECT_EQ(FieldReaders::numReader(mapWith(c.value), "k"), c.expected);
    }
    // NaN is unequal to itself, so it cannot be a row of the table above, which compares with
    // EXPECT_EQ.
    EXPECT_TRUE(std::isnan(FieldReaders::numReader(mapWith(Json("NaN")), "k")));
    EXPECT_EQ(FieldReaders::numReader(mapWith(Json("-Infinity")), "k"), -std::numeric_limits<double>::infinity());
}

TEST(FieldReadersTest, IntReaderIsExactForIntegersAndTruncatesReals)
{
    constexpr qint64 big = 9007199254740993; // 2^53 + 1: not exact as a real
    // Integers must not pass through a double, which would make the big value 9007199254740992.
    // Values above the range are clamped, so 1e300 gives 9223372036854775807. Reals are cut toward
    // zero, so -2.9 gives -2.
    const struct {
        std::optional<Json> value;
        qint64 expected;
    } cases[] = {
        {Json(big), big},
        {Json("9007199254740993"), big},
        {Json(std::numeric_limits<std::uint64_t>::max()), std::numeric_limits<qint64>::max()},
        {Json(2.9), 2},
        {Json(-2.9), -2},
        {Json("7.8"), 7},
        {Json(1e300), std::numeric_limits<qint64>::max()},
        {Json("NaN"), -1},
        {Json("x"), -1},
        {Json(false), -1},
        {std::nullopt, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.value));
        EXPECT_EQ(FieldReaders::intReader(mapWith(c.value), "k"), c.expected);
    }
}

TEST(FieldReadersTest, StringBoolAndListReadersAreLenient)
{
    EXPECT_EQ(FieldReaders::stringReader(mapWith(std::nullopt), "k"), QString());
    EXPECT_EQ(FieldReaders::stringReader(mapWith(Json()), "k"), QString());
    EXPECT_EQ(FieldReaders::stringReader(mapWith(Json(3.0)), "k"), QStringLiteral("3.0"));
    // Texts inside a list appear without the quotes that JSON would put around them.
    EXPECT_EQ(FieldReaders::stringReader(mapWith(Json::array({"a", 1})), "k"), QStringLiteral("[a, 1]"));
    EXPECT_TRUE(FieldReaders::boolReader(mapWith(Json("TRUE")), "k"));
    // The number 1 does not count as true, although the text TRUE does.
    EXPECT_FALSE(FieldReaders::boolReader(mapWith(Json(1)), "k"));
    EXPECT_EQ(FieldReaders::listReader(mapWith(Json::array({1})), "k"), Json::array({1}));
    EXPECT_EQ(FieldReaders::listReader(mapWith(Json::object()), "k"), Json::array());
    // A map that is no object reads as if the key were missing.
    for (const Json& notAMap : {Json(), Json::array({1}), Json("k")}) {
        EXPECT_EQ(FieldReaders::stringReader(notAMap, "k"), QString());
        EXPECT_EQ(FieldReaders::intReader(notAMap, "k"), -1);
        EXPECT_EQ(FieldReaders::listReader(notAMap, "k"), Json::array());
    }
}

} // namespace
