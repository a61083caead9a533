/*
 * Checks the cloud drive, download and merge records, which wrap JSON whose key names and value
 * types vary with the source. Most tests run a table of JSON texts through a record and compare
 * one derived answer, such as a folder flag, a display name or a percentage. Nested records and
 * lists are built from the outer record's JSON when asked for, so a missing part reads as an empty
 * record. Lists differ in how they treat elements that are not objects: some drop them, some keep
 * them as empty records, and the merge results throw.
 */
#include "nas_sdk/struct/sdk_cloud_records.h"
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/struct/sdk_total_list.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Json = nlohmann::ordered_json;

TEST(SdkCloudRecordsTest, IsFolderReadsEitherDrivesMark)
{
    // Two spellings carry the mark, with different types: isdir must be the number 1 or its text,
    // isDir must be true or its text in any case. The types do not mix, so isDir with the number 1
    // is no folder, and neither is isdir with 2.
    const struct {
        const char* entry;
        bool expected;
    } cases[] = {
        {R"({"isdir": 1})", true},
        {R"({"isdir": "1"})", true},
        {R"({"isDir": true})", true},
        {R"({"isDir": "TRUE"})", true},
        {R"({"isdir": 0})", false},
        {R"({"isdir": 2})", false},
        {R"({"isDir": "yes"})", false},
        {R"({"isDir": 1})", false},
        {R"({})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(SdkPanListData(Json::parse(c.entry)).isFolder(), c.expected);
    }
}

TEST(SdkCloudRecordsTest, PathInfoCopiesTheEntryForEitherDrive)
{
    // The result is compared as dumped text, so key order and value types count as well: a
    // file_size of "7" must come out as the number 7, and fs_id must come out as text.
    const struct {
        const char* entry;
        const char* expected;
    } cases[] = {
        // Baidu: the listing's own integer, a numeric id read as its text.
        {R"({"fs_id": 123456789012, "isdir": 1, "path": "/apps/a", "file_name": "a", "file_size": 0})",
         R"({"fs_id":"123456789012","isdir":1,"path":"/apps/a","file_name":"a","file_size":0})"},
        // 139 cloud: 1 or 0 from the boolean.
        {R"({"fs_id": "F1", "isDir": true, "path": "/p", "file_name": "d", "file_size": "7"})",
         R"({"fs_id":"F1","isdir":1,"path":"/p","file_name":"d","file_size":7})"},
        {R"({"fs_id": "F2", "isDir": false, "path": "/p/f.txt", "file_name": "f.txt", "file_size": 12})",
         R"({"fs_id":"F2","isdir":0,"path":"/p/f.txt","file_name":"f.txt","file_size":12})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(SdkPanListData(Json::parse(c.entry)).pathInfo().toJson().dump(), c.expected);
    }
}

TEST(SdkCloudRecordsTest, ListReadersTreatNonObjectsAsTheirRuleSays)
{
    const Json mixed = Json::parse(R"([{"path": "/a", "task_id": 4, "id": "x"}, 7])");
    // ofMixed is the number of records made from the two-element list above: 1 when the 7 is
    // dropped, 2 when it is kept as an empty record. The value -1 marks a reader that throws.
    const struct {
        const char* reader;
        std::function<qsizetype(const Json&)> count;
        qsizetype ofMixed;
    } cases[] = {
        {"getFileList", [](const Json& list) { return SdkPanListData::getFileList(list).size(); }, 1},
        {"getTaskList", [](const Json& list) { return SdkPanTaskList::getTaskList(list).size(); }, 1},
        {"getTaskResultList",
         [](const Json& list) { return SdkAria2CreateTaskBackResultData::getTaskResultList(list).size(); }, 1},
        {"getFilesList", [](const Json& list) { return SdkAria2FileListItem::getFilesList(list).size(); }, 2},
        {"getResultsList", [](const Json& list) { return SdkM3u8Item::getResultsList(list).size(); }, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reader);
        if (c.ofMixed < 0) {
            EXPECT_THROW(c.count(mixed), SdkFormatError);
        } else {
            EXPECT_EQ(c.count(mixed), c.ofMixed);
        }
        // Even the throwing reader gives an empty list when the value is no array. The text "[]"
        // is a JSON string here and is not parsed again.
        EXPECT_EQ(c.count(Json()), 0);
        EXPECT_EQ(c.count(Json::object()), 0);
        EXPECT_EQ(c.count(Json("[]")), 0);
    }

    const QList<SdkAria2FileListItem> files = SdkAria2FileListItem::getFilesList(mixed);
    EXPECT_EQ(files[0].path(), QStringLiteral("/a"));
    // The kept 7 has no path, so its record reads an empty text.
    EXPECT_EQ(files[1].path(), QString());
}

TEST(SdkCloudRecordsTest, PagesReadTheirListsInOrder)
{
    // The "x" is dropped, so the entry named b moves up to index 1; an index into list() is not an
    // index into the JSON array.
    const SdkPanData folder(Json::parse(R"({"list": [{"file_name": "a"}, "x", {"file_name": "b"}]})"));
    const QList<SdkPanListData> entries = folder.list();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].getString("file_name"), QStringLiteral("a"));
    EXPECT_EQ(entries[1].getString("file_name"), QStringLiteral("b"));

    const SdkPanTaskData tasks(Json::parse(R"({"list": [null, {"task_id": "9", "dst_path": "/d/x"}]})"));
    ASSERT_EQ(tasks.list().size(), 1);
    EXPECT_EQ(tasks.list()[0].taskId(), 9);
}

TEST(SdkCloudRecordsTest, AbsentBindingsAndPartsReadEmpty)
{
    // The 139 part is absent, so its record is empty and its counters read -1, while the text "1"
    // in the Baidu part still reads as a number.
    const SdkPanGlobalData global(Json::parse(R"({"Baidu": {"runningNum": 2, "failedNum": "1"}, "panTaskNum": 3})"));
    EXPECT_EQ(global.baiduGlobalData().runningNum(), 2);
    EXPECT_EQ(global.baiduGlobalData().failedNum(), 1);
    EXPECT_EQ(global.mobile139Data().runningNum(), -1);
    EXPECT_EQ(global.panTaskNum(), 3);

    // Sizes may arrive as text. With no bittorrent key, the chain bittorrent().info().name() still
    // works, as both steps give empty records.
    const SdkAria2ListItem link(Json::parse(R"({"gid": "g1", "totalLength": "1048576"})"));
    EXPECT_EQ(link.totalLength(), 1048576);
    EXPECT_EQ(link.downloadSpeed(), -1);
    EXPECT_EQ(link.bittorrent().mode(), QString());
    EXPECT_EQ(link.bittorrent().info().name(), QString());

    // The key is matched with its exact case: only the capital L spelling is read.
    EXPECT_EQ(SdkLoginData(Json::parse(R"({"loginUrl": "x"})")).loginUrl(), QString());
    EXPECT_EQ(SdkLoginData(Json::parse(R"({"LoginUrl": "x"})")).loginUrl(), QStringLiteral("x"));
}

TEST(SdkCloudRecordsTest, DownloadTaskIsNamedAfterItsTorrentOrFirstFile)
{
    // The torrent's name wins when it is not empty. Otherwise the last part of the first file's
    // path is taken, so "/d/Album/x.mp3" gives "x.mp3" and the second file plays no part. A first
    // file that is not an object gives an empty name instead of an error.
    const struct {
        const char* task;
        const char* expected;
    } cases[] = {
        {R"({"bittorrent": {"mode": "multi", "info": {"name": "Album"}}, "files": [{"path": "/d/x.mp3"}]})", "Album"},
        {R"({"bittorrent": {"info": {"name": ""}}, "files": [{"path": "/d/Album/x.mp3"}, {"path": "/d/y"}]})", "x.mp3"},
        {R"({"files": [{"path": "plain.iso"}]})", "plain.iso"},
        {R"({"files": [7]})", ""},
        {R"({})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.task);
        EXPECT_EQ(SdkAria2ListItem(Json::parse(c.task)).displayName(), QString::fromUtf8(c.expected));
    }
}

TEST(SdkCloudRecordsTest, OfflineListCarriesItsCountersInResult)
{
    // The element type of the page also decides the type of result(), which is how the download
    // counters can be read from it here.
    const SdkTotalList<SdkAria2ListItem> page(Json::parse(
        R"({"total": 1, "list": [{"gid": "g"}], "result": {"numActive": "1", "numStoppedTotal": 5}})"));
    ASSERT_EQ(page.list().size(), 1);
    EXPECT_EQ(page.list()[0].gid(), QStringLiteral("g"));
    EXPECT_EQ(page.result().numActive(), 1);
    EXPECT_EQ(page.result().numStoppedTotal(), 5);
}

TEST(SdkCloudRecordsTest, CreateErrorTellsARefusedLink)
{
    // Having an error is not enough: code 2 with a message is no refusal, and neither is the text
    // code "1" with an empty message.
    const struct {
        const char* result;
        bool refused;
    } cases[] = {
        {R"({"id": "1"})", false},
        {R"({"error": {"code": 1, "message": "not downloadable"}})", true},
        {R"({"error": {"code": "1", "message": ""}})", false},
        {R"({"error": {"code": 2, "message": "busy"}})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(SdkAria2CreateTaskBackResultData(Json::parse(c.result)).error().isRefusedLink(), c.refused);
    }
}

TEST(SdkCloudRecordsTest, TaskProgressNeverDividesByZero)
{
    // 50 of 200 gives 25, and 300 of 200 is held at 100. The row with the largest qint64 in both
    // fields would overflow if the current size were multiplied by 100 as an integer before the
    // division. A size of zero or an absent one gives 0.
    const struct {
        const char* task;
        double expected;
    } cases[] = {
        {R"({"cur_size": 50, "size": 200})", 25.0},
        {R"({"cur_size": "200", "size": "200"})", 100.0},
        {R"({"cur_size": 300, "size": 200})", 100.0},
        {R"({"cur_size": 9223372036854775807, "size": 9223372036854775807})", 100.0},
        {R"({"cur_size": 5, "size": 0})", 0.0},
        {R"({"cur_size": 5})", 0.0},
        {R"({})", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.task);
        EXPECT_DOUBLE_EQ(SdkPanTaskList(Json::parse(c.task)).progressPercent(), c.expected);
    }
}

TEST(SdkCloudRecordsTest, MergeAnswerWithoutObjectIsAFailure)
{
    // The text "success" on its own must not pass for a status: that is read from an object's key
    // only.
    for (const char* answer : {"null", "[1, 2]", R"("success")", "7"}) {
        SCOPED_TRACE(answer);
        const SdkM3u8Data data(Json::parse(answer));
        EXPECT_EQ(data.status(), QString());
        EXPECT_FALSE(data.isSuccess());
        EXPECT_TRUE(data.results().isEmpty());
    }
    // The status and the results are read independently. isSuccess() stays true with a broken
    // list, and the error comes when results() is called, so callers need to be ready for it
    // there.
    const SdkM3u8Data broken(Json::parse(R"({"status": "success", "results": [{"source": "s"}, 7]})"));
    EXPECT_TRUE(broken.isSuccess());
    EXPECT_THROW(static_cast<void>(broken.results()), SdkFormatError);
}

TEST(SdkCloudRecordsTest, MergeItemDecodesItsTargetPath)
{
    // The path is percent-decoded, with %2F as a slash and %20 as a space. devicePath() puts a
    // slash in front; taskName() drops the first segment, here disk0.
    const SdkM3u8Item item(Json::parse(R"({"dest": "disk0%2FDownloads%2Fmy%20show.mp4"})"));
    EXPECT_EQ(item.devicePath(), QStringLiteral("/disk0/Downloads/my show.mp4"));
    EXPECT_EQ(item.taskName(), QStringLiteral("Downloads/my show.mp4"));

    // Without a slash there is no segment to drop, so the task name is the whole text. The three
    // escaped bytes are one UTF-8 character, U+4E2D.
    const SdkM3u8Item flat(Json::parse(R"({"dest": "a%E4%B8%AD.mp4"})"));
    EXPECT_EQ(flat.devicePath(), QStringLiteral("/a") + QChar(0x4E2D) + QStringLiteral(".mp4"));
    EXPECT_EQ(flat.taskName(), QStringLiteral("a") + QChar(0x4E2D) + QStringLiteral(".mp4"));

    // An escape cut short, such as %2 at the end, is kept as it stands.
    EXPECT_EQ(SdkM3u8Item(Json::parse(R"({"dest": "d/a%2"})")).devicePath(), QStringLiteral("/d/a%2"));
    EXPECT_EQ(SdkM3u8Item().devicePath(), QStringLiteral("/"));
    EXPECT_EQ(SdkM3u8Item().taskName(), QString());
}

TEST(SdkCloudRecordsTest, MergeItemProgressAndRate)
{
    // Progress is hadcount over totalcount as a fraction, 5 of 10 giving 0.5, and a total of zero
    // gives 0. The rate is the first bitrate divided by 8, so 800 bits give 100 bytes. The stop
    // and pending rows give no rate despite a bitrate of 800, and a negative, non-numeric, empty
    // or non-array bitrate also gives 0.
    const struct {
        const char* item;
        double progress;
        double bytesPerSecond;
    } cases[] = {
        {R"({"status": "start", "hadcount": 5, "totalcount": 10, "bitrate": [800, 1]})", 0.5, 100.0},
        {R"({"status": "complete", "hadcount": "10", "totalcount": "10", "bitrate": ["1600"]})", 1.0, 200.0},
        {R"({"status": "stop", "hadcount": 0, "totalcount": 10, "bitrate": [800]})", 0.0, 0.0},
        {R"({"status": "pending", "hadcount": 3, "totalcount": 0, "bitrate": [800]})", 0.0, 0.0},
        {R"({"status": "start", "bitrate": []})", 0.0, 0.0},
        {R"({"status": "start", "bitrate": [-8]})", 0.0, 0.0},
        {R"({"status": "start", "bitrate": ["fast"]})", 0.0, 0.0},
        {R"({"status": "start", "bitrate": 800})", 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const SdkM3u8Item item(Json::parse(c.item));
        EXPECT_DOUBLE_EQ(item.progress(), c.progress);
        EXPECT_DOUBLE_EQ(item.bytesPerSecond(), c.bytesPerSecond);
    }
}

} // namespace
