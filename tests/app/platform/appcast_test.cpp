/*
 * Checks how an update feed becomes an offer: the XML is parsed into items, versions are compared,
 * and the newest item above the running version is picked. The parsing and offer tests share one
 * feed, whose three items differ in where the version stands and in the kind of download link.
 */
#include "app/platform/appcast.h"

#include <gtest/gtest.h>

namespace {

const QByteArray feed = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
  <channel>
    <title>TarveloObrix</title>
    <item>
      <title>Version 1.9.0</title>
      <enclosure url="https://downloads.example.invalid/TarveloObrix-1.9.0.tar.gz" sparkle:version="1.9.0" length="1"/>
    </item>
    <item>
      <title>Version 1.10.2</title>
      <sparkle:version>1.10.2</sparkle:version>
      <enclosure url="https://downloads.example.invalid/TarveloObrix-1.10.2.tar.gz" length="1"/>
    </item>
    <item>
      <title>No download</title>
      <enclosure url="file:///etc/passwd" sparkle:version="9.0"/>
    </item>
  </channel>
</rss>)";

TEST(AppcastTest, ItemsWithVersionAndWebDownloadAreRead)
{
    const auto items = Appcast::parse(feed);
    ASSERT_TRUE(items);
    // The version is read from the enclosure's attribute as well as from its own element. The
    // third item is left out because its link is a file address, although 9.0 would be the highest
    // version.
    ASSERT_EQ(items->size(), 2);
    EXPECT_EQ(items->at(0).version, QStringLiteral("1.9.0"));
    EXPECT_EQ(items->at(1).version, QStringLiteral("1.10.2"));
    EXPECT_EQ(items->at(1).downloadUrl.host(), QStringLiteral("downloads.example.invalid"));
}

TEST(AppcastTest, BrokenXmlGivesNothing)
{
    // The elements are never closed, so the result is no list at all rather than an empty one.
    EXPECT_FALSE(Appcast::parse("<rss><channel><item>"));
}

struct VersionCase {
    const char* name;
    const char* left;
    const char* right;
    int sign;
};

class VersionCompareTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionCompareTest, ComparesNumberByNumber)
{
    const int result = Appcast::compareVersions(QString::fromLatin1(GetParam().left), QString::fromLatin1(GetParam().right));
    // Only the sign of the result counts, so it is reduced to -1, 0 or 1.
    EXPECT_EQ((result > 0) - (result < 0), GetParam().sign);
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionCompareTest,
    ::testing::Values(VersionCase {"tenAboveNine", "1.10", "1.9", 1}, VersionCase {"trailingZero", "1.2", "1.2.0", 0},
        VersionCase {"older", "0.1.0", "0.2", -1}, VersionCase {"same", "2.0.1", "2.0.1", 0}),
    [](const ::testing::TestParamInfo<VersionCase>& testCase) { return std::string(testCase.param.name); });

TEST(AppcastTest, TheNewestReleaseAboveTheRunningOneIsOffered)
{
    const auto items = Appcast::parse(feed);
    ASSERT_TRUE(items);
    // 1.9.5 lies between the two releases; compared as text, 1.10.2 would wrongly sort below it.
    const auto newer = Appcast::newerThan(*items, QStringLiteral("1.9.5"));
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->version, QStringLiteral("1.10.2"));
    EXPECT_FALSE(Appcast::newerThan(*items, QStringLiteral("1.10.2")));
}

} // namespace
