/*
 * Checks rules on films, tags, episodes, membership days and picture addresses as plain functions:
 * values go in, a result comes out, and no test leaves state for another. Most rules have a table,
 * where a case struct holds input and expected result, one parameterized body runs every row, and
 * safeName() turns the row's name into a test name. Film data is built as JSON and wrapped in the
 * SDK types before a rule sees it. Rows can therefore also hold values that are absent or of the
 * wrong type.
 */
#include "nas_poster/rules/poster_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Json = SdkObject::Json;
using namespace PosterRules;

namespace {

// packId is raw JSON and not a number, so that a row can pass null or a text where an id belongs.
SdkFilmFilesItem file(qint64 fileId, Json packId, const char* updateTime, qint64 episode = -1)
{
    return SdkFilmFilesItem(Json {{"file_id", fileId}, {"pack_id", std::move(packId)}, {"update_time", updateTime},
        {"episode", episode}});
}

// Reduces the films to their ids in order, so one comparison covers which entries survived and
// where they stand.
std::vector<qint64> idsOf(const QList<SdkFilmFilesItem>& files)
{
    std::vector<qint64> ids;
    for (const SdkFilmFilesItem& item : files) {
        ids.push_back(item.fileId());
    }
    return ids;
}

// GoogleTest accepts only letters, digits and underscores in a test name, so everything else
// becomes an underscore. Names that differ only in such characters would then collide, and they
// have to be unique.
std::string safeName(std::string name)
{
    for (char& c : name) {
        // The cast is needed because isalnum() is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

} // namespace

// ---- watching merge ------------------------------------------------------------------------------

struct MergeCase {
    const char* name;
    QList<SdkFilmFilesItem> files;
    std::vector<qint64> kept; // file ids in order
};

class WatchingMerge : public ::testing::TestWithParam<MergeCase> {};

// Films of one pack are one series, and a film without a pack stands for itself. The latest update
// wins, but it takes the place of the entry it replaces, so the order of first appearance holds.
TEST_P(WatchingMerge, KeepsOneEntryPerSeriesAtTheFirstPosition)
{
    EXPECT_EQ(idsOf(mergeWatchingFiles(GetParam().files)), GetParam().kept);
}

// In the first row files 1 and 3 share pack 50; file 3 is a day later and takes the first place,
// so the result is 3, 2. Only a strictly later time replaces, and an unreadable time loses to a
// readable one. Pack ids and file ids share one key space: file 50 without a pack and file 9 of
// pack 50 both have the key 50, so they merge into 9.
INSTANTIATE_TEST_SUITE_P(Table, WatchingMerge,
    ::testing::Values(
        MergeCase {"later_time_replaces_in_place",
            {file(1, 50, "2026-01-01 10:00:00"), file(2, 0, "2026-01-01 09:00:00"), file(3, 50, "2026-01-02 10:00:00")},
            {3, 2}},
        MergeCase {"earlier_time_keeps_the_first",
            {file(1, 50, "2026-01-02 10:00:00"), file(3, 50, "2026-01-01 10:00:00")}, {1}},
        MergeCase {"equal_times_keep_the_first",
            {file(1, 50, "2026-01-01 10:00:00"), file(3, 50, "2026-01-01 10:00:00")}, {1}},
        MergeCase {"pack_0_and_minus_1_key_by_file_id",
            {file(7, 0, "2026-01-01 10:00:00"), file(8, -1, "2026-01-01 10:00:00"), file(7, -1, "2026-01-01 09:00:00")},
            {7, 8}},
        MergeCase {"bad_time_counts_as_oldest",
            {file(1, 50, "yesterday"), file(3, 50, "2026-01-01 10:00:00"), file(4, 50, "garbage")}, {3}},
        MergeCase {"pack_and_file_ids_share_one_key",
            {file(50, 0, "2026-01-01 10:00:00"), file(9, 50, "2027-01-01 10:00:00")}, {9}},
        MergeCase {"missing_pack_id_is_no_pack", {file(5, nullptr, ""), file(6, "x", "")}, {5, 6}}),
    [](const auto& param) { return safeName(param.param.name); });

// A text in place of the number and a missing field both read as 0.0, so a caller can't tell them
// from a real vote of zero.
TEST(VoteAverage, NoNumberReadsAsZero)
{
    EXPECT_EQ(voteAverageOf(SdkFilmFilesItem(Json {{"vote_average", "high"}})), 0.0);
    EXPECT_EQ(voteAverageOf(SdkFilmFilesItem(Json {{"vote_average", 7.5}})), 7.5);
    EXPECT_EQ(voteAverageOf(SdkFilmFilesItem(Json::object())), 0.0);
}

// The first argument is the file id, the second the pack id. 0 and -1 both mean no pack, and then
// the file id is used.
TEST(DetailId, PackUnlessZeroOrMinusOne)
{
    EXPECT_EQ(detailIdOf(3, 0), 3);
    EXPECT_EQ(detailIdOf(3, -1), 3);
    EXPECT_EQ(detailIdOf(3, 77), 77);
}

// ---- ultra tag ---------------------------------------------------------------------------------

struct UltraCase {
    const char* name;
    // Raw JSON, so that a row can pass something that is no list.
    Json tags;
    // Empty when the film has no ultra tag.
    const char* ultra;
    const char* mark;
};

class UltraTag : public ::testing::TestWithParam<UltraCase> {};

TEST_P(UltraTag, FromThePictureQualityTags)
{
    const SdkFilmsDetailList film(Json {{"tags", GetParam().tags}});
    EXPECT_EQ(ultraTagOf(film), QString::fromUtf8(GetParam().ultra));
    // The image follows from the tag alone, and everything but "4K" gives the 8k image, the empty
    // tag included. Whether a film has a mark at all has to be read from the tag, not from the
    // image.
    EXPECT_EQ(markImageOf(ultraTagOf(film)), QString::fromUtf8(GetParam().mark));
}

// A tag counts only with tagType 2 and its exact upper-case name. 4K beats 8K whatever their
// order, as the first row lists 8K first.
INSTANTIATE_TEST_SUITE_P(Table, UltraTag,
    ::testing::Values(
        UltraCase {"both_4k_and_8k_give_4k",
            Json::array({{{"name", "8K"}, {"tagType", 2}}, {{"name", "4K"}, {"tagType", 2}}}), "4K",
            "poster/icon_mark_4k"},
        UltraCase {"8k_alone", Json::array({{{"name", "8K"}, {"tagType", 2}}}), "8K", "poster/icon_mark_8k"},
        UltraCase {"4k_of_another_type", Json::array({{{"name", "4K"}, {"tagType", 1}}}), "", "poster/icon_mark_8k"},
        UltraCase {"lower_case_4k", Json::array({{{"name", "4k"}, {"tagType", 2}}}), "", "poster/icon_mark_8k"},
        UltraCase {"no_tags", Json::array(), "", "poster/icon_mark_8k"},
        UltraCase {"tags_no_list", "4K", "", "poster/icon_mark_8k"}),
    [](const auto& param) { return safeName(param.param.name); });

// ---- tag split ---------------------------------------------------------------------------------

TEST(TagSplit, ContentByTypeAndQualityByExactName)
{
    // The name "4K" comes twice, with type 1 and type 2, and each has to land in its own half.
    // "4k" and "BluRay" have the highest counts but names outside the quality set, so they show
    // that a high count does not let a tag in.
    const auto tags = SdkContentTagListData::getTagList(Json::array({
        {{"name", "4K"}, {"type", 1}, {"count", 3}},
        {{"name", "Drama"}, {"type", 1}, {"count", 9}},
        {{"name", "4k"}, {"type", 2}, {"count", 50}},
        {{"name", "BluRay"}, {"type", 2}, {"count", 40}},
        {{"name", "HDR"}, {"type", 2}, {"count", 4}},
        {{"name", "4K"}, {"type", 2}, {"count", 8}},
        {{"name", "10bit"}, {"type", 0}, {"count", 8}},
    }));
    const TagSplit split = splitTags(tags);
    QStringList content;
    for (const auto& tag : split.content) {
        content << tag.name();
    }
    QStringList quality;
    for (const auto& tag : split.quality) {
        quality << tag.name();
    }
    // Both halves are sorted by falling count: Drama with 9 stands before 4K with 3.
    EXPECT_EQ(content, (QStringList {QStringLiteral("Drama"), QStringLiteral("4K")}));
    // 10bit has type 0 and is still taken, so quality goes by the name. 4K and 10bit both count 8
    // and keep their order from the input, which needs a stable sort.
    EXPECT_EQ(quality, (QStringList {QStringLiteral("4K"), QStringLiteral("10bit"), QStringLiteral("HDR")}))
        << "equal counts keep the device's order";
}

// ---- episodes ----------------------------------------------------------------------------------

struct EpisodeCase {
    const char* name;
    Json answer;
    std::vector<qint64> episodes;
    // -1 is free to mean none because an episode with that number is left out of the list.
    qint64 recent; // the episode marked, -1 none
    // How many entries went to the series half of the split.
    int series;
};

class Episodes : public ::testing::TestWithParam<EpisodeCase> {};

TEST_P(Episodes, SortedKnownNumbersWithTheLatestPlayedMarked)
{
    const PackSplit split = splitPack(SdkFilmsDetailList::getFilmsDetailList(GetParam().answer));
    std::vector<qint64> numbers;
    qint64 recent = -1;
    for (const auto& episode : split.episodes) {
        numbers.push_back(episode.episode());
        if (episode.hasRecentPlay()) {
            // Must still be -1 when a mark turns up; a second marked episode would otherwise just
            // overwrite the first unnoticed.
            EXPECT_EQ(recent, -1) << "one mark at most";
            recent = episode.episode();
        }
    }
    EXPECT_EQ(numbers, GetParam().episodes);
    EXPECT_EQ(recent, GetParam().recent);
    EXPECT_EQ(split.series.size(), GetParam().series);
}

// The defaults describe an episode that was never played: no time and position 0.
Json episode(qint64 number, const char* playTime = "", qint64 pos = 0)
{
    return Json {{"ftype", 2}, {"episode", number}, {"play_time", playTime}, {"play_pos", pos}};
}

// In the first row -1 is dropped, the entry with ftype 10 goes to the series, and 3, 1, 2 are
// sorted to 1, 2, 3. The mark needs a position above 0 as well as the latest time: episode 2 has
// the later time but position 0, so episode 1 gets it. The last row exceeds 32 bits; cut to a
// signed int it would turn negative and no longer sort after 1.
INSTANTIATE_TEST_SUITE_P(Table, Episodes,
    ::testing::Values(
        EpisodeCase {"order_and_unknown_left_out",
            Json::array({episode(3), episode(-1), episode(1), {{"ftype", 10}}, episode(2)}), {1, 2, 3}, -1, 1},
        EpisodeCase {"latest_played_is_marked",
            Json::array({episode(1, "2026-01-01 10:00:00", 5), episode(2, "2026-03-01 10:00:00", 5),
                episode(3, "2026-02-01 10:00:00", 5)}),
            {1, 2, 3}, 2, 0},
        EpisodeCase {"position_0_is_not_played",
            Json::array({episode(1, "2026-01-01 10:00:00", 5), episode(2, "2026-03-01 10:00:00", 0)}), {1, 2}, 1, 0},
        EpisodeCase {"bad_time_is_oldest",
            Json::array({episode(1, "not a time", 5), episode(2, "2026-01-01 10:00:00", 5)}), {1, 2}, 2, 0},
        EpisodeCase {"never_played_marks_none", Json::array({episode(1), episode(2)}), {1, 2}, -1, 0},
        EpisodeCase {"episode_2_pow_31", Json::array({episode(2147483648LL), episode(1)}), {1, 2147483648LL}, -1, 0}),
    [](const auto& param) { return safeName(param.param.name); });

// ---- membership days ---------------------------------------------------------------------------

struct DaysCase {
    const char* name;
    // Seconds from now to the end of the membership, negative once it has passed.
    qint64 secondsAhead;
    int days;
};

class MembershipDays : public ::testing::TestWithParam<DaysCase> {};

TEST_P(MembershipDays, WholeDaysTowardZero)
{
    // A fixed time, passed in as an argument, keeps the result independent of the clock.
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0));
    EXPECT_EQ(remainingDays(now.addSecs(GetParam().secondsAhead), now), GetParam().days);
}

// Parts of a day are cut toward zero: 47 hours are 1.96 days and give 1, 49 hours give 2, and 84
// hours past are -3.5 days and give -3. The exception is the last day: 23 hours ahead give 1 where
// cutting alone would give 0. The result 0 thus covers both this very moment and the first day
// after the end.
INSTANTIATE_TEST_SUITE_P(Table, MembershipDays,
    ::testing::Values(DaysCase {"23_hours_ahead", 23 * 3600, 1}, DaysCase {"23_hours_past", -23 * 3600, 0},
        DaysCase {"47_hours_ahead", 47 * 3600, 1}, DaysCase {"49_hours_ahead", 49 * 3600, 2},
        DaysCase {"three_and_a_half_days_past", -84 * 3600, -3}, DaysCase {"now", 0, 0}),
    [](const auto& param) { return safeName(param.param.name); });

// ---- picture addresses -------------------------------------------------------------------------

struct UrlCase {
    const char* name;
    const char* origin;
    QString path;
    // The full address expected, with path and query already encoded.
    const char* address; // "" when nothing may be fetched
};

class PictureAddress : public ::testing::TestWithParam<UrlCase> {};

TEST_P(PictureAddress, EncodedSegmentsAndTheSession)
{
    // The session holds an "&" on purpose. It has to come out as %26, or it would end the sid
    // parameter early.
    EXPECT_EQ(libraryPictureUrl(QString::fromUtf8(GetParam().origin), GetParam().path, QStringLiteral("s&1"),
                  QStringLiteral("SN")),
        QString::fromUtf8(GetParam().address));
}

// Each path segment is encoded while the slashes between them stay. A raw "#" would start the
// fragment and a raw "?" the query, so they become %23 and %3F, and the blank becomes %20. A path
// with "..", a path without a leading slash and an origin that is not http all give an empty
// address.
INSTANTIATE_TEST_SUITE_P(Table, PictureAddress,
    ::testing::Values(
        UrlCase {"plain", "http://127.0.0.1:8080", QStringLiteral("/.moviewall/poster/1.jpg"),
            "http://127.0.0.1:8080/orvanas/fs/file/.moviewall/poster/1.jpg?sid=s%261&nas=SN"},
        UrlCase {"hash_query_and_blank", "http://127.0.0.1:8080", QStringLiteral("/a b/#x?y.jpg"),
            "http://127.0.0.1:8080/orvanas/fs/file/a%20b/%23x%3Fy.jpg?sid=s%261&nas=SN"},
        UrlCase {"dot_dot", "http://127.0.0.1:8080", QStringLiteral("/a/../etc/passwd"), ""},
        UrlCase {"relative", "http://127.0.0.1:8080", QStringLiteral("a.jpg"), ""},
        UrlCase {"origin_no_http", "file:///", QStringLiteral("/a.jpg"), ""}),
    [](const auto& param) { return safeName(param.param.name); });

// The text must name the scheme itself: a host and path alone are refused, as are other schemes
// and a null string. A port after the host is allowed.
TEST(WebPicture, HttpOrHttpsWithAHostOnly)
{
    EXPECT_TRUE(isWebPictureUrl(QStringLiteral("https://image.example/p.jpg")));
    EXPECT_TRUE(isWebPictureUrl(QStringLiteral("http://localhost:80/p.jpg")));
    EXPECT_FALSE(isWebPictureUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(isWebPictureUrl(QStringLiteral("image.example/p.jpg")));
    EXPECT_FALSE(isWebPictureUrl(QString()));
    EXPECT_FALSE(isWebPictureUrl(QStringLiteral("ftp://host/p.jpg")));
}
