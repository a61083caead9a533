/*
 * Feeds small JSON objects to the file record classes and compares what their getters, setters and
 * list readers give back. The playable classes run through one table: a factory hands each out as
 * a PlayableItem, so a single JSON object shows which key a class reads its name, owner and kind
 * from. Other tests follow one record through shared copies, lists with foreign elements, the
 * response envelope and picture identity. The tests are independent of each other, and the one
 * object they could share, everyKey, is constant.
 */
#include "nas_sdk/struct/sdk_file_records.h"

#include "nas_sdk/struct/sdk_mappers.h"
#include "nas_sdk/struct/sdk_response.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <memory>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

// Each playable record class built from one JSON object, seen through the common view.
struct PlayableKind {
    // Goes into the failure trace, because the table row itself does not tell which class was
    // built.
    const char* name;
    // Each call builds a new record that the caller owns. Handing it out by base pointer lets one
    // loop drive classes of different types.
    std::function<std::unique_ptr<PlayableItem>(const Json&)> make;
};

// The record type is fixed by the template argument, so the lambda captures nothing and the name
// has to be given beside it. Record must derive from PlayableItem and be constructible from JSON.
template <class Record>
PlayableKind kind(const char* name)
{
    return {name, [](const Json& json) { return std::make_unique<Record>(json); }};
}

// Matching is exact: no case folding and no trimming, so " PIC" with its leading blank is unknown.
// The two directions are not inverse: toString gives "pic", and fileTypesFrom reads "pic" back as
// unknown.
TEST(FileTypesTest, OnlyTheUpperCaseWordsNameAKind)
{
    const struct {
        const char* text;
        FileTypes expected;
    } cases[] = {
        {"PIC", FileTypes::pic},     {"VIDEO", FileTypes::video}, {"pic", FileTypes::unknown},
        {"Video", FileTypes::unknown}, {"", FileTypes::unknown},   {" PIC", FileTypes::unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fileTypesFrom(QString::fromUtf8(c.text)), c.expected);
    }
    EXPECT_EQ(toString(FileTypes::pic), QStringLiteral("pic"));
    EXPECT_EQ(toString(FileTypes::video), QStringLiteral("video"));
    EXPECT_EQ(toString(FileTypes::unknown), QStringLiteral("unknown"));
}

// One object holding every key that some record reads a playable value from, each with a
// value that tells which key was read.
const Json everyKey{
    {"uname", "U_uname"},
    {"path_uname", "U_path"},
    {"absolute_path", "/a/b/derived.jpg"},
    {"file_name", "from_file_name"},
    {"name", "from_name"},
    {"file_type", "PIC"},
    {"ftype", "VIDEO"},
    {"has_livp", true},
};

// Conflicting values in everyKey make a wrong key visible: file_type says PIC while ftype says
// VIDEO, so the recycle record's video can't have come from file_type. The history records ignore
// both name keys and take "derived.jpg", the last part of absolute_path.
TEST(PlayableItemTest, EachRecordReadsItsOwnKeys)
{
    const struct {
        PlayableKind kind;
        const char* uname;
        const char* fileName;
        FileTypes fileType;
    } cases[] = {
        {kind<SdkFileItem>("SdkFileItem"), "U_uname", "from_file_name", FileTypes::pic},
        {kind<SdkSearchFileItem>("SdkSearchFileItem"), "U_uname", "from_file_name", FileTypes::pic},
        {kind<SdkRecycleAllItem>("SdkRecycleAllItem"), "U_uname", "from_file_name", FileTypes::video},
        {kind<SdkShareListItem>("SdkShareListItem"), "U_uname", "from_name", FileTypes::pic},
        {kind<SdkShortcutItem>("SdkShortcutItem"), "U_path", "from_file_name", FileTypes::pic},
        {kind<SdkRecentHistoryItem>("SdkRecentHistoryItem"), "U_path", "derived.jpg", FileTypes::video},
        {kind<SdkRecentHistoryPicture>("SdkRecentHistoryPicture"), "U_path", "derived.jpg", FileTypes::pic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.name);
        const auto item = c.kind.make(everyKey);
        EXPECT_EQ(item->uname(), QString::fromUtf8(c.uname));
        EXPECT_EQ(item->fileName(), QString::fromUtf8(c.fileName));
        EXPECT_EQ(item->fileType(), c.fileType);
        // Path and live flag are expected to be the same for all rows, so they are checked here
        // and not listed in the table.
        EXPECT_EQ(item->absolutePath(), QStringLiteral("/a/b/derived.jpg"));
        EXPECT_TRUE(item->livp());
    }
}

// A lower-case word, a number and a missing key all end as unknown rather than as an error. The
// last two lines pin the exceptions to file_type: a recycle record does not read it at all, and a
// history item stays a video even when it says PIC.
TEST(PlayableItemTest, KindsFromTextsOtherThanTheWordsAreUnknown)
{
    EXPECT_EQ(SdkFileItem(Json{{"file_type", "pic"}}).fileType(), FileTypes::unknown);
    EXPECT_EQ(SdkFileItem(Json{{"file_type", 1}}).fileType(), FileTypes::unknown);
    EXPECT_EQ(SdkFileItem(Json::object()).fileType(), FileTypes::unknown);
    EXPECT_EQ(SdkRecycleAllItem(Json{{"file_type", "PIC"}}).fileType(), FileTypes::unknown);
    EXPECT_EQ(SdkRecentHistoryItem(Json{{"file_type", "PIC"}}).fileType(), FileTypes::video);
}

// Both play paths are the owner, then the path, then "/index.list" or "/index.stop", with repeated
// slashes merged. "//Movies//a.mp4" for U1000 gives "U1000/Movies/a.mp4/index.list". No slash is
// put between owner and path, so "c.jpg" gives "U1000c.jpg/index.list". Without an owner the
// leading slash goes too. A path ending in a slash has an empty file name.
TEST(PlayableItemTest, DerivedNameAndPlayPaths)
{
    const struct {
        const char* uname;
        const char* path;
        const char* fileName;
        const char* playInfoPath;
        const char* stopPath;
    } cases[] = {
        {"U1000", "/Movies/a.mp4", "a.mp4", "U1000/Movies/a.mp4/index.list", "U1000/Movies/a.mp4/index.stop"},
        {"U1000", "//Movies//a.mp4", "a.mp4", "U1000/Movies/a.mp4/index.list", "U1000/Movies/a.mp4/index.stop"},
        {"", "/Movies/a.mp4", "a.mp4", "Movies/a.mp4/index.list", "Movies/a.mp4/index.stop"},
        {"U1000", "/a/b/", "", "U1000/a/b/index.list", "U1000/a/b/index.stop"},
        {"U1000", "c.jpg", "c.jpg", "U1000c.jpg/index.list", "U1000c.jpg/index.stop"},
        {"", "", "", "index.list", "index.stop"},
    };
    for (const auto& c : cases) {
        // Owner and path together name the row, since the owner alone repeats.
        SCOPED_TRACE(std::string(c.uname) + " " + c.path);
        const SdkRecentHistoryPicture picture =
            SdkRecentHistoryPicture::create(QString::fromUtf8(c.uname), QString::fromUtf8(c.path), false);
        EXPECT_EQ(picture.fileName(), QString::fromUtf8(c.fileName));
        EXPECT_EQ(picture.playInfoPath(), QString::fromUtf8(c.playInfoPath));
        EXPECT_EQ(picture.stopPath(), QString::fromUtf8(c.stopPath));
    }
}

TEST(SdkFileItemTest, RecycleBinEntriesAreNeverUsbOrSystemEntries)
{
    const Json flags{{"is_usb", true}, {"is_sys_dir", true}};
    const SdkFileItem listed(flags);
    const SdkRecycleAllItem recycled(flags);
    // Read through the base type, as code that handles SdkFileItem would see it: the flags must
    // stay false there as well, although the JSON holds true for both.
    const SdkFileItem& recycledAsFile = recycled;
    EXPECT_TRUE(listed.isUSB());
    EXPECT_TRUE(listed.isSystem());
    EXPECT_FALSE(recycledAsFile.isUSB());
    EXPECT_FALSE(recycledAsFile.isSystem());
}

// The copy is taken before the writes and is only read, yet it shows all of them, because copies
// share one JSON map.
TEST(SdkFileItemTest, SettersWriteTheWireKeysSeenByEveryCopy)
{
    SdkFileItem item(Json{{"file_name", "old.jpg"}, {"file_size", "12"}});
    const SdkFileItem copy = item;
    item.setFileName(QStringLiteral("new.jpg"));
    item.setAbsolutePath(QStringLiteral("/p/new.jpg"));
    item.setFileSize(34);
    item.setModifyTime(QStringLiteral("..."));
    item.setCreateTime(QStringLiteral("2024"));
    item.setDownloadStatus(1);
    // ordered_json compares members in order, so this also pins the layout: file_name and
    // file_size keep their places when overwritten, and new keys follow in the order of the setter
    // calls. The text "12" has become the number 34, and the download status sits under "status".
    EXPECT_EQ(copy.json(), Json::parse(R"({"file_name": "new.jpg", "file_size": 34, "absolute_path": "/p/new.jpg",
                                           "modify_time": "...", "create_time": "2024", "status": 1})"));
    EXPECT_EQ(copy.fileSize(), 34);
    EXPECT_EQ(copy.downloadStatus(), 1);
}

// Of five elements the number, the text and the null are dropped, so positions in the result can
// differ from those in the JSON: "b" moves from 3 to 1. A value that is no list gives an empty
// result and no error.
TEST(SdkFileItemTest, ListsKeepOnlyTheMapElements)
{
    const QList<SdkShareListItem> shares =
        SdkShareListItem::getListList(Json::parse(R"([{"name": "a"}, 5, "x", {"name": "b"}, null])"));
    ASSERT_EQ(shares.size(), 2);
    EXPECT_EQ(shares[0].fileName(), QStringLiteral("a"));
    EXPECT_EQ(shares[1].fileName(), QStringLiteral("b"));
    EXPECT_TRUE(SdkShareListItem::getListList(Json::object()).isEmpty());

    // The nested list follows the same rule through its getter, and "none" in place of a list
    // reads as empty.
    const SdkRecentHistoryItem history(
        Json::parse(R"({"pictureL": [{"absolute_path": "/1.jpg"}, 7, {"absolute_path": "/2.jpg"}]})"));
    const QList<SdkRecentHistoryPicture> pictures = history.pictureL();
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[1].absolutePath(), QStringLiteral("/2.jpg"));
    EXPECT_TRUE(SdkRecentHistoryItem(Json{{"pictureL", "none"}}).pictureL().isEmpty());
}

TEST(SdkFileItemTest, FolderPageThroughTheEnvelope)
{
    const Json answer = Json::parse(R"({"status": true, "msg": "", "data": {"total": 2,
        "list": [{"file_name": "a.jpg", "file_size": 10, "is_file": true}, 1,
                 {"file_name": "b", "file_size": "x", "is_file": "false"}]}})");
    // The second argument turns the "data" member into the typed payload; the envelope itself
    // knows nothing of the element type.
    const auto response = SdkResponse<SdkTotalList<SdkFileItem>>::fromJson(answer, SdkMappers::totalList<SdkFileItem>);
    const QList<SdkFileItem> items = response.data.list();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(response.data.total(), 2);
    EXPECT_EQ(items[0].fileSize(), 10);
    EXPECT_TRUE(items[0].isFile());
    // "x" is no number, so the size reads as -1, the same value a missing number gives. Callers
    // must not add it up as a size.
    EXPECT_EQ(items[1].fileSize(), -1);
    EXPECT_FALSE(items[1].isFile());
}

// Identity is owner plus path. The live flag and the file type differ between the two records here
// and must not count.
TEST(SdkRecentHistoryPictureTest, SameOwnerAndPathIsTheSamePicture)
{
    const SdkRecentHistoryPicture picture =
        SdkRecentHistoryPicture::create(QStringLiteral("U1"), QStringLiteral("/a.jpg"), true);
    EXPECT_EQ(picture.json(), Json::parse(R"({"path_uname": "U1", "absolute_path": "/a.jpg", "has_livp": true})"));

    const SdkRecentHistoryPicture otherFlags(
        Json{{"path_uname", "U1"}, {"absolute_path", "/a.jpg"}, {"has_livp", false}, {"file_type", "PIC"}});
    EXPECT_EQ(picture, otherFlags);
    // Equal pictures must hash alike, otherwise the set below could keep both.
    EXPECT_EQ(qHash(picture), qHash(otherFlags));
    EXPECT_NE(picture, SdkRecentHistoryPicture::create(QStringLiteral("U2"), QStringLiteral("/a.jpg"), true));
    EXPECT_NE(picture, SdkRecentHistoryPicture::create(QStringLiteral("U1"), QStringLiteral("/b.jpg"), true));
    // The owner is compared in its text form, so the number 5 and the text "5" name the same
    // owner.
    EXPECT_EQ(SdkRecentHistoryPicture(Json{{"path_uname", 5}}), SdkRecentHistoryPicture(Json{{"path_uname", "5"}}));

    const QSet<SdkRecentHistoryPicture> viewed{picture, otherFlags};
    EXPECT_EQ(viewed.size(), 1);
    using Pictures = SdkResponse<QList<SdkRecentHistoryPicture>>;
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((Pictures{true, {}, {picture}}), (Pictures{true, {}, {otherFlags}}));
}

// A path exists when its value reads as the integer 1, so the text "1" counts and the boolean true
// does not. An unlisted path is simply absent.
TEST(SdkFileListExistTest, OnlyOneMeansThePathExists)
{
    const SdkFileListExist answer(Json::parse(R"({"infoM": {"/a": 1, "/b": 0, "/c": "1", "/d": true}})"));
    EXPECT_TRUE(answer.exists(QStringLiteral("/a")));
    EXPECT_FALSE(answer.exists(QStringLiteral("/b")));
    EXPECT_TRUE(answer.exists(QStringLiteral("/c")));
    EXPECT_FALSE(answer.exists(QStringLiteral("/d")));
    EXPECT_FALSE(answer.exists(QStringLiteral("/missing")));
    // Entries with other values are not filtered out; only exists judges them.
    EXPECT_EQ(answer.infoM().size(), 4U);
    // A list of paths is not a map, so even a path named in it does not exist.
    EXPECT_FALSE(SdkFileListExist(Json{{"infoM", Json::array({"/a"})}}).exists(QStringLiteral("/a")));
    EXPECT_EQ(SdkFileListWidthExclude(Json{{"count", "7"}}).count(), 7);
}

} // namespace
