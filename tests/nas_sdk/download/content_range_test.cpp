/*
 * Checks how a Content-Range header is read and how the result is matched against a resumed
 * download. One table feeds header texts to the parser and expects either a range or nothing. A
 * separate test asks whether a range is the tail of a file, given an offset and a total size.
 */
#include "nas_sdk/download/download/content_range.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct RangeText {
    const char* name;
    const char* header;
    // Empty when the parser must refuse the text. A `*` total is still well formed: the range is
    // there and its total is empty.
    std::optional<ContentRange> expected;
};

void PrintTo(const RangeText& c, std::ostream* out)
{
    *out << c.name;
}

class ContentRangeParse : public ::testing::TestWithParam<RangeText> { };

TEST_P(ContentRangeParse, ReadsOnlyAWellFormedRange)
{
    EXPECT_EQ(ContentRange::parse(GetParam().header), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Headers, ContentRangeParse,
    ::testing::Values(RangeText {"rest", "bytes 1000-2999/3000", ContentRange {1000, 2999, 3000}},
        RangeText {"unknownTotal", "bytes 0-9/*", ContentRange {0, 9, std::nullopt}},
        RangeText {"spaces", "  bytes 5-5/6 ", ContentRange {5, 5, 6}},
        RangeText {"empty", "", std::nullopt},
        RangeText {"otherUnit", "items 0-1/2", std::nullopt},
        RangeText {"unsatisfied", "bytes */3000", std::nullopt},
        RangeText {"openEnd", "bytes 1000-/3000", std::nullopt},
        RangeText {"lastBeforeFirst", "bytes 10-5/20", std::nullopt},
        RangeText {"pastTheTotal", "bytes 0-3000/3000", std::nullopt},
        RangeText {"negative", "bytes -1-5/10", std::nullopt},
        RangeText {"sign", "bytes +1-5/10", std::nullopt},
        RangeText {"tooBig", "bytes 0-1/99999999999999999999", std::nullopt},
        RangeText {"requestForm", "bytes=1000-", std::nullopt}),
    [](const ::testing::TestParamInfo<RangeText>& param) { return std::string(param.param.name); });

TEST(ContentRange, TheRestOfAFileIsItsExactTail)
{
    // Both ends are inclusive, so the tail of 3000 bytes ends at 2999. Each line below spoils one
    // value: start, end, total, then a total that is unknown.
    EXPECT_TRUE((ContentRange {1000, 2999, 3000}).isRestOf(1000, 3000));
    EXPECT_FALSE((ContentRange {0, 2999, 3000}).isRestOf(1000, 3000));
    EXPECT_FALSE((ContentRange {1000, 2998, 3000}).isRestOf(1000, 3000));
    EXPECT_FALSE((ContentRange {1000, 2999, 5000}).isRestOf(1000, 3000));
    EXPECT_FALSE((ContentRange {1000, 2999, std::nullopt}).isRestOf(1000, 3000));
}

} // namespace
