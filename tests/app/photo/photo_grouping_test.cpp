// The day grouping: order of days and entries, zones, times that do not read, and the shared
// day heads of the decoded index giving the same days as the texts.
#include "app/pages/photo/photo_grouping.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// An entry's place in the vector is its row, so the numbers in the expected lines count from 0 in
// this order.
struct Entry {
    std::string path;
    std::string time;
};

// The records as maps (each reads its own time text).
QList<SdkPhotoRemote> asMaps(const std::vector<Entry>& entries)
{
    QList<SdkPhotoRemote> photos;
    for (const Entry& entry : entries) {
        photos.append(SdkPhotoRemote(Json {{"absolute_path", entry.path}, {"create_time", entry.time}, {"file_type", "PIC"}}));
    }
    return photos;
}

// The records as rows of a decoded index (times share their day heads).
QList<SdkPhotoRemote> asIndex(const std::vector<Entry>& entries)
{
    Json paths = Json::array();
    Json times = Json::array();
    Json types = Json::array();
    Json zeros = Json::array();
    for (const Entry& entry : entries) {
        paths.push_back(entry.path);
        times.push_back(entry.time);
        types.push_back("PIC");
        // One zero per entry keeps the column as long as the others; the same array serves as the
        // live flag, the duration and the file size.
        zeros.push_back(0);
    }
    return SdkPhotoRemote::getPhotoListFromSlimAll(Json {{"absolute_pathL", paths}, {"create_timeL", times},
        {"file_typeL", types}, {"has_livpL", zeros}, {"durationL", zeros}, {"file_size", zeros}});
}

// Each group as "day: rows".
std::vector<std::string> describe(const PhotoDays& days)
{
    std::vector<std::string> lines;
    for (const PhotoGroup& group : days.groups) {
        // A group without a day holds the entries whose time could not be read.
        std::string line = group.day ? group.day->toString(Qt::ISODate).toStdString() : std::string("unknown");
        line += ':';
        for (const std::uint32_t row : group.rows) {
            line += ' ' + std::to_string(row);
        }
        lines.push_back(line);
    }
    return lines;
}

// A fixed zone east of UTC for the whole suite, so that UTC and local dates differ at night.
class PhotoGroupingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const char* old = std::getenv("TZ");
        // The text is copied before `setenv` runs, since changing the environment may invalidate
        // the pointer from `getenv`. `hadZone` keeps an unset variable apart from an empty one, so
        // that the teardown can restore either.
        savedZone = old != nullptr ? std::string(old) : std::string();
        hadZone = old != nullptr;
        setenv("TZ", "Asia/Shanghai", 1);
        // The C library takes up a changed TZ only after this call.
        tzset();
    }
    static void TearDownTestSuite()
    {
        if (hadZone) {
            setenv("TZ", savedZone.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    static void expectBothWays(const std::vector<Entry>& entries, const std::vector<std::string>& expected)
    {
        EXPECT_EQ(describe(PhotoGrouping::group(PhotoGrouping::Times::of(asMaps(entries)))), expected) << "as maps";
        const QList<SdkPhotoRemote> index = asIndex(entries);
        // Checks that the index really is read through its columns; otherwise the second
        // comparison could pass on the same per-record path as the first.
        EXPECT_TRUE(PhotoGrouping::Times::of(index).viewsColumns());
        EXPECT_EQ(describe(PhotoGrouping::group(PhotoGrouping::Times::of(index))), expected) << "as an index";
    }

    static inline std::string savedZone;
    static inline bool hadZone = false;
};

TEST_F(PhotoGroupingTest, DaysComeInTheOrderOfTheirFirstEntry)
{
    // Row 1 lies between two entries of 1 May, yet rows 0 and 2 form one group, placed first
    // because row 0 opens it. Within the day the rows keep list order: 10:00 stays before 08:00.
    expectBothWays({{"/a.jpg", "2026-05-01 10:00:00"}, {"/b.jpg", "2026-04-30 09:00:00"}, {"/c.jpg", "2026-05-01 08:00:00"}},
        {"2026-05-01: 0 2", "2026-04-30: 1"});
}

TEST_F(PhotoGroupingTest, AZonedTimeIsReadInUtcAPlainOneAsLocal)
{
    // The zone is UTC+8, so 23:30Z is already 07:30 on 2 May locally, but its UTC day is 1 May.
    // 01:00+08:00 on 2 May is 17:00 UTC on 1 May, and 12:00 +02:00 is 10:00 UTC. The plain 23:30
    // keeps the date it is written with.
    expectBothWays({{"/late-utc.jpg", "2026-05-01T23:30:00Z"}, {"/late-local.jpg", "2026-05-01 23:30:00"},
                       {"/offset.jpg", "2026-05-02T01:00:00+08:00"}, {"/spaced.jpg", "2026-05-01 12:00:00 +02:00"}},
        {"2026-05-01: 0 1 2 3"});
}

TEST_F(PhotoGroupingTest, TimesThatDoNotReadMakeOneLastGroup)
{
    // Row 0 has no readable time and still does not put its group first: the unknown group follows
    // the dated ones. Nine fraction digits and a date without a time both read, while month 13 and
    // hour 25 do not.
    expectBothWays({{"/empty.jpg", ""}, {"/a.jpg", "2026-05-01 10:00:00"}, {"/word.jpg", "yesterday"},
                       {"/month13.jpg", "2026-13-01 10:00:00"}, {"/hour25.jpg", "2026-05-01 25:00:00"},
                       {"/b.jpg", "2026-05-01 11:00:00.123456789"}, {"/date-only.jpg", "2026-05-02"}},
        {"2026-05-01: 1 5", "2026-05-02: 6", "unknown: 0 2 3 4"});
}

TEST_F(PhotoGroupingTest, TheGroupedListPointsAtHeadersAndRows)
{
    // The list becomes header, rows 0 and 2, header, rows 1 and 3: six positions for four photos
    // in two days.
    const QList<SdkPhotoRemote> photos = asIndex({{"/a.jpg", "2026-05-01 10:00:00"}, {"/b.jpg", "2026-04-30 09:00:00"},
        {"/c.jpg", "2026-05-01 08:00:00"}, {"/a.jpg", "2026-04-30 08:00:00"}});
    const PhotoGroupList grouped = PhotoGrouping::groupList(photos);
    ASSERT_EQ(grouped.size(), 6);
    EXPECT_EQ(grouped.kinds(), (std::vector<SliverGridItemType> {SliverGridItemType::header, SliverGridItemType::item,
                                   SliverGridItemType::item, SliverGridItemType::header, SliverGridItemType::item,
                                   SliverGridItemType::item}));
    EXPECT_TRUE(grouped.at(0).isHeader());
    // `row` counts in the photo list, not in the grouped list: position 2 is the second tile of
    // the first day, which is photo 2.
    EXPECT_EQ(grouped.at(2).row, 2);
    EXPECT_EQ(grouped.at(3).group, 1);
    EXPECT_TRUE(grouped.at(3).isHeader());
    EXPECT_EQ(grouped.at(5).row, 3);
    // A position past the end or below zero gives group -1 instead of failing.
    EXPECT_EQ(grouped.at(6).group, -1);
    EXPECT_EQ(grouped.at(-1).group, -1);
    // One path twice is listed twice, under each of its days.
    EXPECT_EQ(grouped.pathsOf(1), QStringList({"/b.jpg", "/a.jpg"}));
    EXPECT_EQ(grouped.headerPosition(1), 3);
}

TEST_F(PhotoGroupingTest, NothingGivesNoGroups)
{
    const PhotoGroupList grouped = PhotoGrouping::groupList({});
    EXPECT_TRUE(grouped.isEmpty());
    // With no groups even position 0 is out of range, and asking for the paths of group 0 gives an
    // empty list.
    EXPECT_EQ(grouped.at(0).group, -1);
    EXPECT_TRUE(grouped.pathsOf(0).isEmpty());
}

} // namespace
