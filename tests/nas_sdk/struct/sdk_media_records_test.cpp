/*
 * Checks the film, scrape and playback records against JSON in the shape they read. The list
 * readers are run through one table of lambdas, the getters on three larger bodies. The rest
 * covers defaults, shared maps and the quality list that SdkPlayInfo builds. Most odd values fall
 * back to a default; a mistyped real number and a quality without an address raise SdkFormatError
 * instead.
 */
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/struct/sdk_media_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

// Two maps stand among a number and a text, so a reader that filters gives 2 and one that does not
// gives 4.
TEST(SdkMediaRecordsTest, ListReadersKeepOnlyMapsButTheFileListTakesEveryElement)
{
    const Json list = Json::parse(R"([7, {"name": "a"}, "text", {"name": "b"}])");
    const struct {
        const char* reader;
        // Reduces readers with different element types to a count, so that one loop can compare
        // them.
        std::function<qsizetype(const Json&)> count;
    } readers[] = {
        {"getFilmsDetailList", [](const Json& l) { return SdkFilmsDetailList::getFilmsDetailList(l).size(); }},
        {"getImages", [](const Json& l) { return SdkFilmDetailImages::getImages(l).size(); }},
        {"getTags", [](const Json& l) { return SdkFilmDetailTags::getTags(l).size(); }},
        {"getStreams", [](const Json& l) { return SdkMetaSteamsItem::getStreams(l).size(); }},
        {"getScrapeListList", [](const Json& l) { return SdkScrapeListData::getScrapeListList(l).size(); }},
        {"getTagList", [](const Json& l) { return SdkContentTagListData::getTagList(l).size(); }},
        {"getPanList", [](const Json& l) { return SdkPosterPanList::getPanList(l).size(); }},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.reader);
        EXPECT_EQ(reader.count(list), 2);
        // A text in place of the list gives an empty result, not an error.
        EXPECT_EQ(reader.count(Json("not a list")), 0);
    }

    // Here elements keep their positions: the number and the text at 0 and 2 become empty records,
    // so "b" is still at index 3. Code that walks the files must expect entries without a name.
    const QList<SdkFilmFilesItem> files = SdkFilmFilesItem::getFileList(list);
    ASSERT_EQ(files.size(), 4);
    EXPECT_TRUE(files[0].json().empty());
    EXPECT_EQ(files[1].name(), QStringLiteral("a"));
    EXPECT_TRUE(files[2].json().empty());
    EXPECT_EQ(files[3].name(), QStringLiteral("b"));

    // The getter on the enclosing record follows the same rule as the direct call.
    const SdkFilmData data(Json{{"files", list}, {"tcount", 40}});
    EXPECT_EQ(data.files().size(), 4);
    EXPECT_EQ(data.tcount(), 40);
}

TEST(SdkMediaRecordsTest, GettersReadTheirWireKeys)
{
    const SdkFilmsDetailList film(Json::parse(R"({
        "total_episode": 12, "ori_url": "http://o", "ultra_tag": "4K", "recent_play": "TRUE",
        "play_pos": 95, "storage_type": "Mobile139", "fs_id": "f1", "taskId": 3, "task_id": 99,
        "vote_average": 7.5, "director": ["d"], "cast": "nobody",
        "poster": [{"file": "/p.jpg", "oriUrl": "http://src"}, 1],
        "tags": [{"name": "8K", "tagType": 2}, "x"]})"));
    EXPECT_EQ(film.totalEpisode(), 12);
    EXPECT_EQ(film.oriUrl(), QStringLiteral("http://o"));
    EXPECT_EQ(film.ultraTag(), QStringLiteral("4K"));
    // The text "TRUE" counts as true, whatever its case.
    EXPECT_TRUE(film.hasRecentPlay());
    EXPECT_EQ(film.playPos(), 95);
    EXPECT_EQ(film.storageType(), QStringLiteral("Mobile139"));
    EXPECT_EQ(film.fsId(), QStringLiteral("f1"));
    EXPECT_EQ(film.taskId(), 3); // `taskId`, not the scrape list's `task_id`
    EXPECT_DOUBLE_EQ(film.vote_average(), 7.5);
    EXPECT_EQ(film.director(), Json::array({"d"}));
    // "nobody" is not a list, so the result is an empty list and not a list of one name.
    EXPECT_EQ(film.cast(), Json::array());
    // Nested record lists drop elements that are not maps: the 1 after the poster and the "x"
    // after the tag are gone.
    ASSERT_EQ(film.poster().size(), 1);
    EXPECT_EQ(film.poster()[0].file(), QStringLiteral("/p.jpg"));
    EXPECT_EQ(film.poster()[0].oriUrl(), QStringLiteral("http://src"));
    EXPECT_TRUE(film.backdrop().isEmpty());
    ASSERT_EQ(film.tags().size(), 1);
    EXPECT_EQ(film.tags()[0].tagType(), 2);

    // Both spellings of the task key are present with different numbers. This record must take 5
    // from task_id, the reverse of the film above.
    const SdkScrapeListData source(Json::parse(R"({"task_id": 5, "taskId": 6, "storage_user": "u",
        "detail": {"progress": 40, "currentFile": "/a.mkv", "index": 2, "total": 9}})"));
    EXPECT_EQ(source.taskId(), 5);
    EXPECT_EQ(source.storageUser(), QStringLiteral("u"));
    EXPECT_EQ(source.detail().progress(), 40);
    EXPECT_EQ(source.detail().currentFile(), QStringLiteral("/a.mkv"));
    // No status is given at the top level, so the integer default shows.
    EXPECT_EQ(source.status(), -1);

    const SdkFilmMetaData meta(Json::parse(R"({"metadata": {"format": {"format_name": "matroska", "bit_rate": 800},
        "streams": [{"codec_type": "audio", "level": "3", "tags": {"language": "eng"}}, null]}, "tags": [1]})"));
    EXPECT_EQ(meta.metadata().format().format_name(), QStringLiteral("matroska"));
    // The getter's type decides, not the JSON's: the number 800 comes out as text, while the text
    // "3" of level comes out as a number.
    EXPECT_EQ(meta.metadata().format().bit_rate(), QStringLiteral("800"));
    ASSERT_EQ(meta.metadata().streams().size(), 1);
    EXPECT_EQ(meta.metadata().streams()[0].level(), 3);
    EXPECT_EQ(meta.metadata().streams()[0].tags().language(), QStringLiteral("eng"));
    // These tags are the raw JSON list, so the plain 1 stays, unlike the tag records of a film.
    EXPECT_EQ(meta.tags(), Json::array({1}));
}

// A missing real reads as 0.0, but a present value of another type throws, even the text "8.1".
// Integers behave differently, since they also accept numeric text.
TEST(SdkMediaRecordsTest, MissingValuesReadAsDefaultsAndAMistypedRealFails)
{
    const SdkFilmsDetailList empty;
    EXPECT_EQ(empty.file_id(), -1);
    EXPECT_EQ(empty.name(), QString());
    EXPECT_FALSE(empty.hasRecentPlay());
    EXPECT_DOUBLE_EQ(empty.vote_average(), 0.0);
    EXPECT_TRUE(empty.poster().isEmpty());

    EXPECT_THROW(SdkFilmsDetailList(Json{{"vote_average", "8.1"}}).vote_average(), SdkFormatError);
    EXPECT_THROW(SdkFilmFilesItem(Json{{"vote_average", true}}).vote_average(), SdkFormatError);
}

TEST(SdkMediaRecordsTest, SettersChangeTheRecordForEveryHolder)
{
    QList<SdkFilmsDetailList> shown = SdkFilmsDetailList::getFilmsDetailList(Json::parse(R"([{"file_id": 1}])"));
    // A copy of the element, taken before the writes; it shares the element's map and so sees both
    // changes without being fetched again.
    const SdkFilmsDetailList heldByAnotherScreen = shown[0];
    shown[0].setFavorite(1);
    shown[0].setHasRecentPlay(true);
    EXPECT_EQ(heldByAnotherScreen.favorite(), 1);
    EXPECT_TRUE(heldByAnotherScreen.hasRecentPlay());
    // The values are stored as a number and a boolean under the wire keys, behind the member that
    // was there before.
    EXPECT_EQ(heldByAnotherScreen.json(), Json::parse(R"({"file_id": 1, "favorite": 1, "recent_play": true})"));
}

// Each member whose value is a list becomes one quality: the key is its title and the second
// element its url. Going through the body, "size" is skipped as a number and "skipped" as no map,
// which leaves 1080P, 720P and 0P in order. A third element is ignored, and a null in second place
// gives an empty url.
TEST(SdkMediaRecordsTest, PlayInfoTakesEachListEntryOfEachPlistMap)
{
    const SdkPlayInfo info(Json::parse(R"({
        "plist": [{"1080P": ["/a", "?q=1080"], "size": 3, "720P": ["/b", "?q=720", "extra"]},
                  "skipped", {"0P": ["/c", null]}],
        "info": {"base": {"name": "x"}}})"));
    const QList<SdkPlayItemInfo>& qualities = info.plist();
    ASSERT_EQ(qualities.size(), 3);
    EXPECT_EQ(qualities[0].title(), QStringLiteral("1080P"));
    EXPECT_EQ(qualities[0].url(), QStringLiteral("?q=1080"));
    EXPECT_EQ(qualities[1].title(), QStringLiteral("720P"));
    EXPECT_EQ(qualities[1].url(), QStringLiteral("?q=720"));
    EXPECT_EQ(qualities[2].title(), QStringLiteral("0P"));
    EXPECT_EQ(qualities[2].url(), QString());
    EXPECT_EQ(info.info().base().getString("name"), QStringLiteral("x"));
    EXPECT_EQ(info.getList("plist").size(), 3); // the body is kept as it came

    EXPECT_TRUE(SdkPlayInfo(Json::object()).plist().isEmpty());
    // Here plist is a map instead of a list; it yields no qualities and no error.
    EXPECT_TRUE(SdkPlayInfo(Json{{"plist", {{"k", "v"}}}}).plist().isEmpty());
    EXPECT_TRUE(SdkPlayInfo().plist().isEmpty());
}

// A quality list with fewer than two elements makes construction itself throw. In the second body
// 1P is complete, but the empty 2P still fails the whole record, so no partial quality list
// appears.
TEST(SdkMediaRecordsTest, PlayInfoFailsOnAQualityWithoutAddress)
{
    for (const char* body : {R"({"plist": [{"720P": ["/only"]}]})", R"({"plist": [{"1P": ["/a", "u"], "2P": []}]})"}) {
        SCOPED_TRACE(body);
        EXPECT_THROW(SdkPlayInfo{Json::parse(body)}, SdkFormatError);
    }
}

} // namespace
