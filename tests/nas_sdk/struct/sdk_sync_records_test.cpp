/*
 * Reads folder sync, peer, event and message answers through JSON-backed records. Keyed holders
 * turn a JSON object into a list by writing each entry's key into its record as the id, while list
 * readers make one record per array element. Other tests cover values worked out from several
 * keys, such as the sync progress or a message's play path, and values set after reading, which
 * copies of a record share. Text forms must hide the folder secrets that the JSON itself keeps.
 */
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/struct/sdk_mappers.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_sync_records.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Json = nlohmann::ordered_json;

// The ids of a holder's records, in order.
template <class Record>
QStringList idsOf(const QList<Record>& records)
{
    QStringList ids;
    for (const auto& record : records) {
        ids.append(record.id());
    }
    return ids;
}

TEST(SdkSyncRecordsTest, KeyedHoldersMakeOneRecordPerEntryInOrder)
{
    // The keys are deliberately not in alphabetical order: ordered_json keeps the order of the
    // text, so a holder that sorted its entries would fail.
    const Json answer = Json::parse(R"({"zeta": {"state": "idle", "globalBytes": 10}, "alpha": 7})");
    const struct {
        const char* holder;
        // The holders have different record types; reducing each to its list of ids lets one loop
        // check them all.
        std::function<QStringList(const Json&)> ids;
    } cases[] = {
        {"summary", [](const Json& json) { return idsOf(SdkVerySyncSummaryData(json).list); }},
        {"progress", [](const Json& json) { return idsOf(SdkVerySyncProgressParentData(json).list); }},
        {"other system", [](const Json& json) { return idsOf(SdkVerySyncOtherSystemCompletionData(json).list); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        EXPECT_EQ(c.ids(answer), (QStringList{QStringLiteral("zeta"), QStringLiteral("alpha")}));
        // Null, an array and a plain string all give an empty list and no exception. The array's
        // own id is ignored, because ids come from keys.
        EXPECT_TRUE(c.ids(Json()).isEmpty());
        EXPECT_TRUE(c.ids(Json::parse(R"([{"id": "a"}])")).isEmpty());
        EXPECT_TRUE(c.ids(Json("zeta")).isEmpty());
    }

    const QList<SdkVerySyncSummaryItemData> summaries = SdkVerySyncSummaryData(answer).list;
    EXPECT_EQ(summaries[0].getString("state"), QStringLiteral("idle"));
    EXPECT_EQ(summaries[0].getInt("globalBytes"), 10);
    EXPECT_EQ(summaries[1].json().dump(), R"({"id":"alpha"})"); // a non-object entry: only its id
}

TEST(SdkSyncRecordsTest, KeyedIdReplacesAnIdInsideTheEntry)
{
    // The entry already carries an id, and the outer key has to overwrite it, or lookups by folder
    // would use "stale".
    const SdkVerySyncSummaryData summary(Json::parse(R"({"folder-1": {"id": "stale", "state": "idle"}})"));
    ASSERT_EQ(summary.list.size(), 1);
    EXPECT_EQ(summary.list[0].id(), QStringLiteral("folder-1"));
}

TEST(SdkSyncRecordsTest, ConnectionsRejectEntriesThatAreNoObjects)
{
    const SdkVerySyncSystemConnectionsData good(Json::parse(
        R"({"connections": {"DEV-B": {"connected": true, "inBytesTotal": "12"}, "DEV-A": {"connected": false}}})"));
    const QList<SdkVerySyncConnectionsSubData> peers = good.connections().list;
    EXPECT_EQ(idsOf(peers), (QStringList{QStringLiteral("DEV-B"), QStringLiteral("DEV-A")}));
    EXPECT_TRUE(peers[0].connected());
    EXPECT_EQ(peers[0].getInt("inBytesTotal"), 12);
    EXPECT_FALSE(peers[1].connected());

    // One bad entry fails the whole read, even after the valid DEV-A. The holders above would
    // instead make a record with only an id.
    const SdkVerySyncSystemConnectionsData broken(Json::parse(R"({"connections": {"DEV-A": {}, "DEV-B": "up"}})"));
    // The exception comes from connections() and not from building the record, which is why the
    // construction stands outside this check.
    EXPECT_THROW(static_cast<void>(broken.connections()), SdkFormatError);

    // The strictness covers the entries only: a list, or nothing at all, under connections simply
    // means no peers.
    EXPECT_TRUE(SdkVerySyncSystemConnectionsData(Json::parse(R"({"connections": [1]})")).connections().list.isEmpty());
    EXPECT_TRUE(SdkVerySyncSystemConnectionsData().connections().list.isEmpty());
}

TEST(SdkSyncRecordsTest, ListReadersMakeARecordOfEveryElement)
{
    const Json mixed = Json::parse(R"([{"id": "f1", "name": "n"}, "x"])");
    const struct {
        const char* reader;
        std::function<qsizetype(const Json&)> count;
    } cases[] = {
        {"getVerySyncList", [](const Json& json) { return SdkVerySyncListItem::getVerySyncList(json).size(); }},
        {"getPeersList", [](const Json& json) { return SdkVerySyncPeers::getPeersList(json).size(); }},
        {"getEventList", [](const Json& json) { return SdkVerySyncEventItemData::getEventList(json).size(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reader);
        EXPECT_EQ(c.count(mixed), 2);
        EXPECT_EQ(c.count(Json()), 0);
        // An object is not read as a list of its values, so this gives 0 and not 1.
        EXPECT_EQ(c.count(Json::parse(R"({"a": {}})")), 0);
    }

    const QList<SdkVerySyncListItem> folders = SdkVerySyncListItem::getVerySyncList(mixed);
    EXPECT_EQ(folders[0].id(), QStringLiteral("f1"));
    // The "x" is kept as an empty record, so a reader's result is as long as the array it was
    // given.
    EXPECT_EQ(folders[1].json(), Json::object());
}

TEST(SdkSyncRecordsTest, ScanEventCarriesItsFolder)
{
    const QList<SdkVerySyncEventItemData> events = SdkVerySyncEventItemData::getEventList(Json::parse(
        R"([{"id": "41", "type": "FolderScanProgress", "data": {"folder": "f1", "current": 3, "total": 9}},
            {"id": 42, "type": "StateChanged", "data": "x"}])"));
    ASSERT_EQ(events.size(), 2);
    // The id was sent as text here and as a number in the second event; the reader returns a
    // number.
    EXPECT_EQ(events[0].id(), 41);
    EXPECT_EQ(events[0].data().folder(), QStringLiteral("f1"));
    EXPECT_EQ(events[0].data().getInt("total"), 9);
    // A data value that is no object still gives a record, whose readers return their defaults.
    EXPECT_EQ(events[1].data().folder(), QString());
}

TEST(SdkSyncRecordsTest, CopiedInFiguresStayInTheOneRecord)
{
    SdkVerySyncListItem folder(Json::parse(R"({"id": "f1", "path": "/disk0/a"})"));
    // The copy shares its underlying map with the original, so every setter called below on one
    // shows through the other. Code that needs an independent record has to build it from JSON
    // again.
    const SdkVerySyncListItem sameRecord = folder;
    folder.setRemarkName(QStringLiteral("a"));
    folder.setPaused(true);
    folder.setCurrent(5);
    folder.set("globalBytes", 200);
    folder.set("inSyncBytes", 50);
    EXPECT_EQ(sameRecord.remarkName(), QStringLiteral("a"));
    EXPECT_TRUE(sameRecord.paused());
    EXPECT_EQ(sameRecord.current(), 5);
    // 50 of 200 bytes are in sync, which gives 0.25.
    EXPECT_DOUBLE_EQ(sameRecord.syncProgress(), 0.25);
    // A fresh read of the same JSON does not see them.
    EXPECT_EQ(SdkVerySyncListItem::getVerySyncList(Json::array({Json::parse(R"({"id": "f1"})")}))[0].remarkName(),
              QString());
}

TEST(SdkSyncRecordsTest, SyncProgressNeverDividesByZero)
{
    // 30 of 120 gives 0.25, and 130 of 120 is capped at 1.0. A total that is zero or absent gives
    // 0.0 whatever the synced bytes say, and absent synced bytes give 0.0 too.
    const struct {
        const char* folder;
        double expected;
    } cases[] = {
        {R"({"inSyncBytes": 30, "globalBytes": 120})", 0.25},
        {R"({"inSyncBytes": 0, "globalBytes": 0})", 0.0},
        {R"({"inSyncBytes": 10})", 0.0},
        {R"({"inSyncBytes": 130, "globalBytes": 120})", 1.0},
        {R"({"globalBytes": 120})", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_DOUBLE_EQ(SdkVerySyncListItem(Json::parse(c.folder)).syncProgress(), c.expected);
    }
}

// Both secrets carry a recognisable prefix, which the masking test searches for. They are passed
// as two adjacent strings, so swapping them would still compile; the dump in the next test would
// catch it.
SyncFolderItem sampleFolder()
{
    return SyncFolderItem::create(QStringLiteral("abc-1"), QStringLiteral("/disk0/Sync"),
                                  QStringLiteral("RO-SECRET-1234"), QStringLiteral("RW-SECRET-5678"));
}

TEST(SdkSyncRecordsTest, CreatedFolderHasExactlyItsSixKeys)
{
    const SyncFolderItem folder = sampleFolder();
    // Comparing the whole dump also fixes the key order and the two false defaults, so a key added
    // by create fails here.
    EXPECT_EQ(folder.json().dump(),
              R"({"id":"abc-1","path":"/disk0/Sync","paused":false,"readOnlySecret":"RO-SECRET-1234",)"
              R"("readWriteSecret":"RW-SECRET-5678","selectiveEnabled":false})");
    EXPECT_EQ(folder.id(), QStringLiteral("abc-1"));
}

TEST(SdkSyncRecordsTest, TextFormsMaskTheSecrets)
{
    // One JSON value feeds the different records, so each has the same secrets to hide. The
    // response case shows that printing a record inside an envelope masks them as well.
    const Json answer = sampleFolder().json();
    const struct {
        const char* record;
        QString text;
    } cases[] = {
        {"SdkVerySyncListItem", SdkVerySyncListItem(answer).toString()},
        {"SdkQuicklySyncSecretData", SdkQuicklySyncSecretData(answer).toString()},
        {"SdkQuicklySyncCheckSecretData", SdkQuicklySyncCheckSecretData(answer).toString()},
        {"SyncFolderItem", sampleFolder().toString()},
        {"SdkResponse<SdkQuicklySyncSecretData>",
         SdkResponse<SdkQuicklySyncSecretData>::fromJson(Json{{"status", true}, {"msg", ""}, {"data", answer}},
                                                         SdkMappers::record<SdkQuicklySyncSecretData>)
             .toString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_FALSE(c.text.contains(QStringLiteral("RO-SECRET"))) << c.text.toStdString();
        EXPECT_FALSE(c.text.contains(QStringLiteral("RW-SECRET"))) << c.text.toStdString();
        // The id and path have to stay readable, so a text form that blanked everything would not
        // pass.
        EXPECT_TRUE(c.text.contains(QStringLiteral("abc-1")));
        EXPECT_TRUE(c.text.contains(QStringLiteral("/disk0/Sync")));
    }
    // The map itself keeps them for sending.
    EXPECT_EQ(SdkQuicklySyncSecretData(answer).readWriteSecret(), QStringLiteral("RW-SECRET-5678"));
}

TEST(SdkSyncRecordsTest, MessageBodyComesFromTextOnlyForTextMessages)
{
    // Only the exact word "text" selects the text object, and the path is then empty even though
    // image has one. Any other msgtype, including "TEXT" or none, reads image, so the text content
    // is ignored. An image without a path, or one that is a list, gives an empty path.
    const struct {
        const char* message;
        const char* content;
        const char* absolutePath;
    } cases[] = {
        {R"({"msgtype": "voice", "text": {"content": "t"}, "image": {"absolute_path": "/wx/v.amr"}})", "", "/wx/v.amr"},
        {R"({"msgtype": "text", "text": {"content": "hello"}, "image": {"absolute_path": "/wx/i.jpg"}})", "hello", ""},
        {R"({"text": {"content": "t"}, "image": {"absolute_path": "/wx/i.jpg"}})", "", "/wx/i.jpg"},
        {R"({"msgtype": "TEXT", "text": {"content": "t"}, "image": {"absolute_path": "/wx/i.jpg"}})", "", "/wx/i.jpg"},
        {R"({"msgtype": "image", "image": {"file_size": 10}})", "", ""},
        {R"({"msgtype": "image", "image": ["/wx/i.jpg"]})", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const SdkWxMsgListItem message(Json::parse(c.message));
        EXPECT_EQ(message.data().content(), QString::fromUtf8(c.content));
        EXPECT_EQ(message.absolutePath(), QString::fromUtf8(c.absolutePath));
    }
}

TEST(SdkSyncRecordsTest, MessageIsAlwaysAPlainPicture)
{
    // The JSON claims a video with a live part on purpose: msgtype, file_type and has_livp all
    // contradict what the record must report below.
    SdkWxMsgListItem message(Json::parse(
        R"({"itemid": "12", "msgtype": "video", "uname": "U1001", "file_type": "VIDEO", "has_livp": true,
            "image": {"absolute_path": "/.wx//clips/a.mp4", "duration": "8"}})"));
    // Going through the base reference checks what code that knows only PlayableItem will see.
    const PlayableItem& playable = message;
    EXPECT_EQ(playable.fileType(), FileTypes::pic);
    EXPECT_FALSE(playable.livp());
    EXPECT_EQ(playable.fileName(), QStringLiteral("a.mp4"));
    // The path joins uname, the image path and index.list, with doubled slashes collapsed:
    // "/.wx//clips/a.mp4" contributes ".wx/clips/a.mp4".
    EXPECT_EQ(playable.playInfoPath(), QStringLiteral("U1001/.wx/clips/a.mp4/index.list"));
    EXPECT_EQ(message.itemid(), 12);
    EXPECT_EQ(message.data().duration(), 8);

    // The answer holds no download status, so it reads -1 until one is set.
    EXPECT_EQ(message.downloadStatus(), -1);
    message.setDownloadStatus(1);
    message.setOrigin(true);
    EXPECT_EQ(message.downloadStatus(), 1);
    EXPECT_TRUE(message.origin());
}

TEST(SdkSyncRecordsTest, LocationCoordinatesMustBeNumbers)
{
    // The longitude is a whole number, which is accepted and read as 121.0.
    const SdkWxMsgData location(Json::parse(R"({"latitude": 31.2, "longitude": 121, "address": "x"})"));
    EXPECT_DOUBLE_EQ(location.latitude(), 31.2);
    EXPECT_DOUBLE_EQ(location.longitude(), 121.0);
    EXPECT_DOUBLE_EQ(SdkWxMsgData().latitude(), 0.0);
    // Text is refused here although counters such as duration accept it, where "8" reads as 8. An
    // absent coordinate gives 0.0, so that value does not prove a position was sent.
    EXPECT_THROW(static_cast<void>(SdkWxMsgData(Json::parse(R"({"latitude": "31.2"})")).latitude()), SdkFormatError);
}

} // namespace
