/*
 * Checks that RegionManager takes the region from the locale passed to initialize: the Chinese
 * locales in the table give domestic, the others international. Before that call it answers
 * international and has no system locale.
 */
#include "app/startup/region_manager.h"

#include <gtest/gtest.h>

namespace {

// The locale text is also the test's name suffix, so it may hold only letters, digits and
// underscores.
struct RegionCase {
    const char* locale;
    AppRegion region;
};

class RegionTableTest : public ::testing::TestWithParam<RegionCase> {};

TEST_P(RegionTableTest, TheSystemLanguageDecidesTheRegion)
{
    RegionManager manager;
    manager.initialize(QLocale(QString::fromLatin1(GetParam().locale)));
    EXPECT_EQ(manager.region(), GetParam().region);
    ASSERT_TRUE(manager.systemLocale());
}

INSTANTIATE_TEST_SUITE_P(Locales, RegionTableTest,
    ::testing::Values(RegionCase {"zh_CN", AppRegion::domestic}, RegionCase {"zh_TW", AppRegion::domestic},
        RegionCase {"zh_Hant_HK", AppRegion::domestic}, RegionCase {"en_US", AppRegion::international},
        RegionCase {"ja_JP", AppRegion::international}, RegionCase {"iw_IL", AppRegion::international}),
    [](const ::testing::TestParamInfo<RegionCase>& testCase) { return std::string(testCase.param.locale); });

TEST(RegionManagerTest, BeforeInitialisationTheRegionIsInternational)
{
    const RegionManager manager;
    EXPECT_EQ(manager.region(), AppRegion::international);
    EXPECT_FALSE(manager.systemLocale());
}

} // namespace
