/*
 * Pins the exact JSON text that PathInfoL::toJson() gives, and checks that StringUtils::isNotEmpty
 * treats a null string, an empty string and an absent optional alike.
 */
#include "nas_sdk/struct/path_info_l.h"
#include "nas_sdk/struct/string_utils.h"

#include <gtest/gtest.h>

namespace {

TEST(PathInfoLTest, ToJsonKeepsTheKeyOrderAndTypes)
{
    const PathInfoL entry{QStringLiteral("123"), 1, QStringLiteral("/a/b"), QStringLiteral("b"), 42};
    EXPECT_EQ(entry.toJson().dump(), R"({"fs_id":"123","isdir":1,"path":"/a/b","file_name":"b","file_size":42})");
}

TEST(StringUtilsTest, IsNotEmpty)
{
    EXPECT_FALSE(StringUtils::isNotEmpty(QString()));
    EXPECT_FALSE(StringUtils::isNotEmpty(QStringLiteral("")));
    EXPECT_FALSE(StringUtils::isNotEmpty(std::optional<QString>()));
    // A single space counts as content, so nothing is trimmed before the check.
    EXPECT_TRUE(StringUtils::isNotEmpty(QStringLiteral(" ")));
    EXPECT_TRUE(StringUtils::isNotEmpty(std::optional<QString>(QStringLiteral("a"))));
}

} // namespace
