// JsonScanner::integer() reads an integer where it is delimited, as plainInteger() reads the
// literal, whether or not a whole block of the text follows it; anything else it leaves alone.
#include "nas_sdk/struct/json_scanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

TEST(JsonScannerIntegerTest, ReadsTheIntegersPlainIntegerReadsAndLeavesTheRest)
{
    // The minimum is written as -largest - 1 because 9223372036854775808 does not fit a signed
    // 64-bit literal that could then be negated.
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    // Rows without a value are the two numbers just outside the 64-bit range, larger ones, leading
    // zeros, a lone minus, fractions, exponents and values that are no numbers. "-0" is read, as
    // 0.
    const struct {
        const char* literal;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"0", 0}, {"-0", 0}, {"7", 7}, {"-7", -7}, {"42", 42}, {"1500000", 1500000}, {"12345678", 12345678},
        {"123456789", 123456789}, {"-123456789", -123456789}, {"999999999999999", 999999999999999},
        {"1000000000000000", 1000000000000000}, {"1234567890123456", 1234567890123456},
        {"9223372036854775807", largest}, {"-9223372036854775808", -largest - 1},
        {"9223372036854775808", std::nullopt}, {"-9223372036854775809", std::nullopt},
        {"18446744073709551615", std::nullopt}, {"99999999999999999999", std::nullopt}, {"01", std::nullopt},
        {"-01", std::nullopt}, {"00", std::nullopt}, {"-", std::nullopt}, {"1.5", std::nullopt}, {"1e3", std::nullopt},
        {"2E-1", std::nullopt}, {"-0.0", std::nullopt}, {"true", std::nullopt}, {"\"1\"", std::nullopt},
    };
    for (const auto& c : cases) {
        // The last ending adds 30 characters and the first only one, so a short literal is read
        // both near the end of the text and far from it.
        for (const std::string& after : {std::string(","), std::string("]}"), std::string(", \"abcdefghijklmnopqrstuvwxyz\"")}) {
            const std::string text = std::string(c.literal) + after;
            SCOPED_TRACE(text);
            if (c.value) {
                EXPECT_EQ(JsonScanner::plainInteger(c.literal), c.value);
            }
            JsonScanner scanner(text);
            EXPECT_EQ(scanner.integer(), c.value);
            // A refusal must consume nothing: "1500000" moves the offset to 7, while "1.5" leaves
            // it at 0 and not after the 1.
            EXPECT_EQ(scanner.offset(), c.value ? std::string(c.literal).size() : 0U);
        }
    }
}

} // namespace
