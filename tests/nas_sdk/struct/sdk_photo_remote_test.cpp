/*
 * Checks how a compact photo index, one JSON list per field, is expanded into photo records. Paths
 * and times are front-coded: "13|b.jpg" means the first 13 characters of the previous decoded
 * value followed by "b.jpg". Two helpers build valid indexes that the tests then bend, to show
 * which input decodes, which fails as a whole and which gives no photos. The last tests compare
 * records that view a row of the shared index with records that own a map, and count the
 * references to the index.
 */
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/struct/sdk_photo_remote.h"

#include <gtest/gtest.h>


#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// A compact index with the given path and time columns and `count` elements in each other one.
Json slimIndex(const Json& paths, const Json& times, std::size_t count)
{
    // The path and time lists are taken as given, without matching their length to count, so a
    // caller can build a bad index. The remaining columns hold harmless constants.
    Json index = Json::object();
    index["absolute_pathL"] = paths;
    index["create_timeL"] = times;
    index["file_typeL"] = Json::array();
    index["has_livpL"] = Json::array();
    index["durationL"] = Json::array();
    // This column's key has no trailing L, unlike the others.
    index["file_size"] = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        index["file_typeL"].push_back("PIC");
        index["has_livpL"].push_back(false);
        index["durationL"].push_back(0);
        index["file_size"].push_back(100);
    }
    return index;
}

// An index of the given paths, with as many times ("2024-01-01").
Json pathIndex(const Json& paths)
{
    // The times are plain texts without a bar, so they decode to themselves and a failure can only
    // come from the paths.
    return slimIndex(paths, Json(std::vector<Json>(paths.size(), "2024-01-01")), paths.size());
}

// Plain strings let a whole list be compared at once and print readably when it differs.
std::vector<std::string> decodedPaths(const QList<SdkPhotoRemote>& photos)
{
    std::vector<std::string> paths;
    for (const SdkPhotoRemote& photo : photos) {
        paths.push_back(photo.absolutePath().toStdString());
    }
    return paths;
}

// In the time column "18|5" keeps "2023-05-01 10:00:0" and adds "5"; "9|6 09:30:00" then keeps
// "2023-05-0" of that result. The fifth file type has no path and is ignored, since the paths set
// the number of photos.
TEST(SdkPhotoRemoteTest, ExpandsFrontCodedColumnsInAnswerOrder)
{
    const Json index = Json::parse(R"({
        "absolute_pathL": ["/photos/2023/a.jpg", "13|b.jpg", "0|/photos/2024/c.jpg", "/x/d.mov"],
        "create_timeL": ["2023-05-01 10:00:00", "18|5", "9|6 09:30:00", 7],
        "file_typeL": ["PIC", "PIC", "VIDEO", "VIDEO", "extra"],
        "has_livpL": [true, null, "true", false],
        "durationL": [0, 0, 12, "30"],
        "file_size": [10, 20, 30, 40]})");
    const QList<SdkPhotoRemote> photos = SdkPhotoRemote::getPhotoListFromSlimAll(index);
    ASSERT_EQ(photos.size(), 4);
    EXPECT_EQ(decodedPaths(photos),
              (std::vector<std::string>{"/photos/2023/a.jpg", "/photos/2023/b.jpg", "/photos/2024/c.jpg", "/x/d.mov"}));
    // The JSON of a record names single items, not columns, and its member order is part of the
    // comparison.
    EXPECT_EQ(photos[0].json(), Json::parse(R"({"absolute_path": "/photos/2023/a.jpg",
        "create_time": "2023-05-01 10:00:00", "has_livp": true, "file_type": "PIC", "duration": 0, "file_size": 10})"));
    EXPECT_EQ(photos[1].getString("create_time"), QStringLiteral("2023-05-01 10:00:05"));
    EXPECT_EQ(photos[2].getString("create_time"), QStringLiteral("2023-05-06 09:30:00"));
    EXPECT_EQ(photos[3].getString("create_time"), QString()); // a number stands for the empty text
    EXPECT_FALSE(photos[1].json().contains("has_livp")); // null, dropped like any null
    EXPECT_EQ(photos[2].get("has_livp"), Json("true"));  // other columns come as they are
    EXPECT_TRUE(photos[2].livp());
    EXPECT_FALSE(photos[3].livp());
    // The text "30" is converted on reading and taken as seconds.
    EXPECT_EQ(photos[3].duration(), 30s);
}

// Each count refers to the previous decoded value, not to its coded form. "15|b.jpg" keeps
// "/photos/2023/a." and so gives "a.b.jpg"; the count is not moved back to a folder boundary. The
// number 5 decodes to an empty text and becomes the new previous value. In "2|b|c" the "c" is
// dropped. A leading plus is accepted: "+2|x" after "/abc" gives "/ax".
TEST(SdkPhotoRemoteTest, FrontCodingRules)
{
    const struct {
        const char* name;
        Json paths;
        std::vector<std::string> expected;
    } cases[] = {
        {"first element against the empty text", Json::array({"0|x"}), {"x"}},
        {"counts are taken exactly", Json::array({"/photos/2023/a.jpg", "15|b.jpg"}),
         {"/photos/2023/a.jpg", "/photos/2023/a.b.jpg"}},
        {"a number stands for the empty text", Json::array({"/a/b", 5, "0|c", "1|d"}), {"/a/b", "", "c", "cd"}},
        {"the suffix ends at the second bar", Json::array({"/a", "2|b|c", "3|"}), {"/a", "/ab", "/ab"}},
        {"a whole previous value", Json::array({"/abc", "4|", "+2|x"}), {"/abc", "/abc", "/ax"}},
        {"plain texts restart the chain", Json::array({"/a/b", "/c", "2|d"}), {"/a/b", "/c", "/cd"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodedPaths(SdkPhotoRemote::getPhotoListFromSlimAll(pathIndex(c.paths))), c.expected);
    }
}

// The text has 8 code units but 15 UTF-8 bytes, so counting bytes or whole characters would give
// other results. Of the counts 0 to 9, three must throw: 4 and 7 cut an emoji in half, and 9
// exceeds the text.
TEST(SdkPhotoRemoteTest, CountsCharactersAsUtf16CodeUnits)
{
    // é is two UTF-8 bytes, 中 three, 😀 four (and two UTF-16 code units).
    const QString previous = QStringLiteral("/é中😀x😀");
    ASSERT_EQ(previous.size(), 8);
    for (qsizetype units = 0; units <= previous.size() + 1; ++units) {
        SCOPED_TRACE(units);
        const Json paths = Json::array({previous.toStdString(), std::to_string(units) + "|s"});
        // The range tests come first because at() needs a valid index. A count right behind a high
        // surrogate would keep half a pair, which UTF-8 can't express.
        const bool splitsPair = units > 0 && units <= previous.size() && previous.at(units - 1).isHighSurrogate();
        if (units > previous.size() || splitsPair) {
            EXPECT_THROW(SdkPhotoRemote::getPhotoListFromSlimAll(pathIndex(paths)), SdkFormatError);
            continue;
        }
        const QList<SdkPhotoRemote> photos = SdkPhotoRemote::getPhotoListFromSlimAll(pathIndex(paths));
        ASSERT_EQ(photos.size(), 2);
        EXPECT_EQ(photos[1].absolutePath(), previous.left(units) + QLatin1Char('s'));
    }
}

// One bad element or column makes the whole call throw, so callers get no partial photo list.
// Counts are read more strictly than getInt reads numbers: blanks and hexadecimal are refused. A
// count may not exceed the previous value, which is empty for the first element and after a
// number, so "3|x" and "1|x" fail there. A bar in a plain path fails too: "/a" is then taken for
// the count.
TEST(SdkPhotoRemoteTest, EveryMalformedIndexFailsWhole)
{
    const Json one = Json::array({"/a"});
    const struct {
        const char* name;
        Json index;
    } cases[] = {
        {"durationL one short", [] {
             Json index = pathIndex(Json::array({"/a", "/b"}));
             // Leaves one duration for two paths. A column that is too short is an error, while
             // one that is too long is not.
             index["durationL"].erase(1);
             return index;
         }()},
        {"create_timeL missing", [&one] {
             Json index = pathIndex(one);
             index.erase("create_timeL");
             return index;
         }()},
        {"file_size no list", [&one] {
             Json index = pathIndex(one);
             // A single number in place of a column is not spread over the rows.
             index["file_size"] = 100;
             return index;
         }()},
        {"only the paths", Json{{"absolute_pathL", one}}},
        {"count no number", pathIndex(Json::array({"/a", "x|b"}))},
        {"count empty", pathIndex(Json::array({"/a", "|b"}))},
        {"count with a space", pathIndex(Json::array({"/a", " 1|b"}))},
        {"count hexadecimal", pathIndex(Json::array({"/a", "0x1|b"}))},
        {"count real", pathIndex(Json::array({"/a", "1.0|b"}))},
        {"count negative", pathIndex(Json::array({"/a", "-1|b"}))},
        {"count beyond the previous value", pathIndex(Json::array({"/a", "3|b"}))},
        {"count beyond 64 bits", pathIndex(Json::array({"/a", "99999999999999999999999|b"}))},
        {"first element front-coded", pathIndex(Json::array({"3|x"}))},
        {"after a number", pathIndex(Json::array({"/abc", 7, "1|x"}))},
        {"time column", slimIndex(one, Json::array({"9|x"}), 1)},
        {"path with a bar", pathIndex(Json::array({"/a|b.jpg"}))},
        {"previous value no UTF-8", pathIndex(Json::array({"/\xff", "2|x"}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(SdkPhotoRemote::getPhotoListFromSlimAll(c.index), SdkFormatError);
    }
}

// Without a path list the answer counts as empty, not as malformed. The last case shows that the
// other columns are not examined then: it has two durations and no times, yet nothing throws.
TEST(SdkPhotoRemoteTest, NoPathsGiveNoPhotos)
{
    for (const Json& data : {Json::object(), Json(), Json::array({1}), Json("x"),
                             Json{{"absolute_pathL", "not a list"}, {"durationL", {1, 2}}}}) {
        SCOPED_TRACE(data.dump());
        EXPECT_TRUE(SdkPhotoRemote::getPhotoListFromSlimAll(data).isEmpty());
    }
}

// A photo record has no owner, so the play path is the file path without its leading slash,
// followed by "/index.list".
TEST(SdkPhotoRemoteTest, RecordGetters)
{
    const SdkPhotoRemote video(Json::parse(R"({"absolute_path": "/DCIM/2024/clip.mov", "create_time": "2024-02-29T23:59:58",
        "has_livp": false, "file_type": "VIDEO", "duration": 75, "file_size": 1})"));
    EXPECT_EQ(video.title(), QStringLiteral("clip.mov"));
    EXPECT_EQ(video.fileName(), QStringLiteral("clip.mov"));
    EXPECT_EQ(video.fileType(), FileTypes::video);
    EXPECT_EQ(video.duration(), 75s);
    EXPECT_EQ(video.uname(), QString());
    EXPECT_EQ(video.playInfoPath(), QStringLiteral("DCIM/2024/clip.mov/index.list"));
    EXPECT_EQ(video.createtime(), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));

    const SdkPhotoRemote bare(Json{{"absolute_path", "name.jpg"}, {"file_type", "video"}});
    EXPECT_EQ(bare.title(), QStringLiteral("name.jpg"));
    // Lower-case "video" is not one of the known words.
    EXPECT_EQ(bare.fileType(), FileTypes::unknown);
    // The integer default for a missing value passes through as -1 seconds, so callers must check
    // for a negative duration.
    EXPECT_EQ(bare.duration(), -1s);
    EXPECT_FALSE(bare.livp());
    // There is no default time: a missing text throws just like an unreadable one. The cast only
    // discards the result.
    EXPECT_THROW(static_cast<void>(bare.createtime()), SdkFormatError);
    EXPECT_THROW(static_cast<void>(SdkPhotoRemote(Json{{"create_time", "yesterday"}}).createtime()), SdkFormatError);
}

// The second row is built from awkward values: a number as file type, the text "True", a real
// duration and a null size. The row view and the map must agree on all of them, so that callers
// need not know which form they hold.
TEST(SdkPhotoRemoteTest, RowRecordsReadAsMapRecordsAndTakeTheirOwnMapOnWrite)
{
    const Json index = Json::parse(R"({
        "absolute_pathL": ["/DCIM/2024/clip.mov", "11|a.jpg"],
        "create_timeL": ["2024-02-29T23:59:58", "2024-03-01 08:00:00"],
        "file_typeL": ["VIDEO", 3], "has_livpL": [false, "True"], "durationL": [75, 2.5], "file_size": [1, null]})");
    const QList<SdkPhotoRemote> rows = SdkPhotoRemote::getPhotoListFromSlimAll(index);
    // A separate expansion of the same index, so that asking these records for their JSON can't
    // change the ones under test.
    const QList<SdkPhotoRemote> mapped = SdkPhotoRemote::getPhotoListFromSlimAll(index);
    ASSERT_EQ(rows.size(), 2);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const SdkPhotoRemote& fresh = rows[i];
        const SdkPhotoRemote map(mapped[i].json()); // json() gives mapped[i] a map of its own
        // The first pass checks the row record, the second the map record against itself, which
        // also shows that its named getters match the generic ones.
        for (const SdkPhotoRemote* record : {&fresh, &map}) {
            EXPECT_EQ(record->absolutePath(), map.getString("absolute_path"));
            EXPECT_EQ(record->title(), map.title());
            EXPECT_EQ(record->fileType(), map.fileType());
            EXPECT_EQ(record->livp(), map.livp());
            EXPECT_EQ(record->duration(), map.duration());
            EXPECT_EQ(record->uname(), QString());
            EXPECT_EQ(record->playInfoPath(), map.playInfoPath());
            EXPECT_EQ(record->createtime(), map.createtime());
            // Each item key goes through each of these getters, mismatched types included, so the
            // fallbacks are compared too. getDouble is left out because it throws on a wrong type.
            for (const std::string_view key : PhotoIndexColumns::itemKeys) {
                EXPECT_EQ(record->getString(key), map.getString(key));
                EXPECT_EQ(record->getInt(key), map.getInt(key));
                EXPECT_EQ(record->getBool(key), map.getBool(key));
                EXPECT_EQ(record->get(key), map.get(key));
                EXPECT_EQ(record->getMap(key), map.getMap(key));
                EXPECT_EQ(record->getList(key), map.getList(key));
            }
            // A key outside the index columns behaves like a missing member of a map.
            EXPECT_EQ(record->get("absent"), Json());
            EXPECT_EQ(record->getInt("absent"), -1);
        }
        EXPECT_EQ(fresh.toString(), map.toString());
    }
    EXPECT_DOUBLE_EQ(SdkPhotoRemote::getPhotoListFromSlimAll(index)[1].getDouble("duration"), 2.5);
    EXPECT_THROW(static_cast<void>(SdkPhotoRemote::getPhotoListFromSlimAll(index)[0].getDouble("file_type")),
                 SdkFormatError);

    // A write gives the written record a map of its own; the copies made before keep the row.
    QList<SdkPhotoRemote> photos = SdkPhotoRemote::getPhotoListFromSlimAll(index);
    // Row records differ here from map records, whose copies would see the write.
    const SdkPhotoRemote before = photos[0];
    photos[0].set("absolute_path", "/moved.mov");
    EXPECT_EQ(photos[0].absolutePath(), QStringLiteral("/moved.mov"));
    // The other fields of the row must be carried over into the new map.
    EXPECT_EQ(photos[0].getInt("duration"), 75);
    EXPECT_EQ(before.absolutePath(), QStringLiteral("/DCIM/2024/clip.mov"));
    // This path was coded as "11|a.jpg" against the first one. It still starts with "/DCIM/2024/",
    // because the write did not touch the index.
    EXPECT_EQ(photos[1].absolutePath(), QStringLiteral("/DCIM/2024/a.jpg"));
}

// Counts references to show that the index lives as long as something still views it, and that
// dropping records releases it.
TEST(SdkPhotoRemoteTest, EachRowRecordHoldsTheIndexItViews)
{
    const QList<SdkPhotoRemote> made
        = SdkPhotoRemote::getPhotoListFromSlimAll(pathIndex(Json {"/a/1.jpg", "3|2.jpg", "/b/3.jpg"}));
    ASSERT_EQ(made.size(), 3);
    // Holds a reference of its own, which is the 1 in the sums below.
    PhotoIndexColumns::Pointer columns(made[0].columns());
    ASSERT_TRUE(columns);
    // Reads the current count at each call, so the same expression serves after every step.
    const auto holders = [&columns] { return columns->ref.loadRelaxed(); };

    QList<SdkPhotoRemote> photos = SdkPhotoRemote::fromColumns(columns);
    EXPECT_EQ(holders(), 1 + 3 + 3); // this pointer, the records made first, the list
    SdkPhotoRemote kept = photos[2];
    // Copying a record adds one holder: 7 + 1.
    EXPECT_EQ(holders(), 8);
    photos.clear();
    // Clearing the list releases its three, which leaves this pointer, the three records made
    // first and the kept copy.
    EXPECT_EQ(holders(), 5);
    // The row is still readable although the list it was copied from is empty.
    EXPECT_EQ(kept.absolutePath(), QStringLiteral("/b/3.jpg"));
    kept.set("absolute_path", "/c/4.jpg"); // a map of its own; the row's reference stays until it goes
    EXPECT_EQ(kept.columns(), nullptr);
    // A null index gives no records and must not be dereferenced.
    EXPECT_TRUE(SdkPhotoRemote::fromColumns(PhotoIndexColumns::Pointer()).isEmpty());
    EXPECT_EQ(holders(), 5);
}

} // namespace
