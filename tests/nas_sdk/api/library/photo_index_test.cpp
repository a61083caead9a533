// The photo index call expands the compact answer into one record per item, and reads a
// malformed index as a failed envelope.
#include "tests/support/network_test_support.h"

#include "nas_sdk/api/library/nas_dcim.h"

#include <string>
#include <vector>

namespace {

using namespace network_test;

// One item of a generated collection, as the records must read it.
struct Item {
    std::string path;
    std::string time;
    std::string type;
    bool livp;
    // Zero for pictures, and for the video at index 0 as well, since a video's duration is its
    // index.
    int duration;
    qint64 size;
};

// Builds items from their index alone, so each run gives the same collection. With a count of 40,
// index 3 is `/photos/2023/IMG_1003.mp4`, taken `2023-05-13 08:30:13`, a video of duration 3 and
// size 4000. The different periods, 3 for videos and 4 for `livp`, produce mixed combinations;
// index 9 is both.
std::vector<Item> generatedItems(int count)
{
    std::vector<Item> items;
    for (int i = 0; i < count; ++i) {
        // The folder changes halfway, so one path shares far less with its predecessor than its
        // neighbours do. With 40 items that happens at index 20, whose coded path is
        // `11|4/trip/IMG_1020.jpg`.
        const std::string folder = i < count / 2 ? "/photos/2023/" : "/photos/2024/trip/";
        // Starting at 1000 keeps the number at four digits for up to 9000 items, so neighbouring
        // paths differ only near their end.
        const std::string number = std::to_string(1000 + i);
        const bool video = i % 3 == 0;
        items.push_back(Item {folder + "IMG_" + number + (video ? ".mp4" : ".jpg"),
            "2023-05-" + std::to_string(10 + i % 20) + " 08:30:" + std::to_string(10 + i % 50), video ? "VIDEO" : "PIC",
            i % 4 == 1, video ? i : 0, 1000 * static_cast<qint64>(i + 1)});
    }
    return items;
}

// The value written against the previous one, as the device front-codes a column.
std::string frontCoded(const std::string& previous, const std::string& value)
{
    // Counts the leading bytes both strings have in common. `/photos/2023/IMG_1000.mp4` followed
    // by `/photos/2023/IMG_1001.jpg` shares 20, giving `20|1.jpg`. An empty previous value gives
    // `0|` and the whole text; a repeated value gives its length and nothing after the bar.
    std::size_t shared = 0;
    while (shared < previous.size() && shared < value.size() && previous[shared] == value[shared]) {
        ++shared;
    }
    return std::to_string(shared) + "|" + value.substr(shared);
}

// Turns the items into parallel columns, where position n of each column belongs to item n. Only
// paths and times are front-coded, each against its own predecessor; the other four columns hold
// plain values.
Json compactIndexOf(const std::vector<Item>& items)
{
    Json paths = Json::array();
    Json times = Json::array();
    Json types = Json::array();
    Json livps = Json::array();
    Json durations = Json::array();
    Json sizes = Json::array();
    // Both start empty, so the first entry of each coded column carries its full text and can be
    // decoded without a predecessor.
    std::string previousPath;
    std::string previousTime;
    for (const Item& item : items) {
        paths.push_back(frontCoded(previousPath, item.path));
        times.push_back(frontCoded(previousTime, item.time));
        previousPath = item.path;
        previousTime = item.time;
        types.push_back(item.type);
        livps.push_back(item.livp);
        durations.push_back(item.duration);
        sizes.push_back(item.size);
    }
    return Json {{"absolute_pathL", paths}, {"create_timeL", times}, {"file_typeL", types}, {"has_livpL", livps},
        {"durationL", durations}, {"file_size", sizes}};
}

class PhotoIndex : public NetworkTest {
protected:
    void answerIndex(const Json& data)
    {
        device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/dcim/getAlbumSlimAll"),
            [data](const DeviceRequest&) { return DeviceEnvelope::success(data); }, RouteOptions {RouteAccess::open});
    }
};

TEST_F(PhotoIndex, ExpandsTheCompactAnswerInOrder)
{
    const std::vector<Item> items = generatedItems(40);
    answerIndex(compactIndexOf(items));

    const auto photos = await(NasDcim::getAlbumSlimAll(QStringLiteral("ALL"), QStringLiteral("ALL")));

    ASSERT_TRUE(photos.status) << photos.msg.toStdString();
    // The size is asserted, not just expected, because the loop below indexes the photos by the
    // item count.
    ASSERT_EQ(photos.data.size(), static_cast<qsizetype>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        const SdkPhotoRemote& photo = photos.data.at(static_cast<qsizetype>(i));
        const Item& item = items[i];
        EXPECT_EQ(photo.absolutePath().toStdString(), item.path);
        // The index has no title column; the title is the part of the path after its last slash.
        EXPECT_EQ(photo.title().toStdString(), item.path.substr(item.path.rfind('/') + 1));
        EXPECT_EQ(photo.getString("create_time").toStdString(), item.time);
        EXPECT_TRUE(photo.createtime().isValid());
        EXPECT_EQ(photo.fileType(), item.type == "VIDEO" ? FileTypes::video : FileTypes::pic);
        EXPECT_EQ(photo.livp(), item.livp);
        EXPECT_EQ(photo.duration().count(), item.duration);
        EXPECT_EQ(photo.getInt("file_size"), item.size);
        // No column carries a user name, so the accessor has to give an empty string.
        EXPECT_EQ(photo.uname(), QString());
    }
    // Comparing the dumped text pins the complete set of members under their singular names, and
    // also the form of the numbers: 1000 and 1000.0 would compare equal as JSON values but not as
    // text.
    EXPECT_EQ(photos.data.front().json().dump(), Json({{"absolute_path", items[0].path}, {"create_time", items[0].time},
        {"has_livp", items[0].livp}, {"file_type", items[0].type}, {"duration", items[0].duration},
        {"file_size", items[0].size}}).dump());
}

TEST_F(PhotoIndex, MalformedIndexFailsAsAWhole)
{
    Json index = compactIndexOf(generatedItems(5));
    // Leaves four durations beside five entries in the other columns. The fifth item would have no
    // duration, and the call refuses the whole index instead of returning the four complete items.
    index["durationL"].erase(index["durationL"].size() - 1);
    answerIndex(index);

    const auto photos = await(NasDcim::getAlbumSlimAll());

    EXPECT_FALSE(photos.status);
    EXPECT_EQ(photos.msg, NasHttp::dataFormatErrorCode);
    EXPECT_TRUE(photos.data.isEmpty());
}

TEST_F(PhotoIndex, AnIndexThatWouldDecodeIntoFarMoreThanItsAnswerIsRefusedWhole)
{
    // A path of 3,000 bytes, then 20,000 elements of a few bytes that each copy it whole: 60 MB
    // from an answer of about 200 kB.
    constexpr int copies = 20000;
    // The slash and 2999 letters make exactly 3000 bytes, the number that the following entries
    // refer to.
    Json paths = Json::array({"/" + std::string(2999, 'a')});
    for (int i = 0; i < copies; ++i) {
        paths.push_back("3000|");
    }
    // One value for each of the 20,001 paths, so the columns are equally long and a length
    // mismatch cannot be what gets the index refused.
    const Json others(std::vector<Json>(copies + 1, Json(0)));
    answerIndex(Json {{"absolute_pathL", paths}, {"create_timeL", others}, {"file_typeL", others},
        {"has_livpL", others}, {"durationL", others}, {"file_size", others}});

    const auto photos = await(NasDcim::getAlbumSlimAll());

    EXPECT_FALSE(photos.status);
    EXPECT_EQ(photos.msg, NasHttp::dataFormatErrorCode);
    EXPECT_TRUE(photos.data.isEmpty());
}

TEST_F(PhotoIndex, DataThatIsNoIndexGivesNoItems)
{
    // Data that is not an object counts as no photos and keeps the true status, in contrast to an
    // object whose columns disagree, which fails.
    answerIndex(Json::array({1, 2}));
    const auto fromList = await(NasDcim::getAlbumSlimAll());
    EXPECT_TRUE(fromList.status);
    EXPECT_TRUE(fromList.data.isEmpty());

    // Registered for the path already answered above; the message checked below shows that this
    // later answer is the one served.
    device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/dcim/getAlbumSlimAll"),
        [](const DeviceRequest&) { return DeviceEnvelope::failure("MSG_DCIM_NOT_READY"); },
        RouteOptions {RouteAccess::open});
    const auto refused = await(NasDcim::getAlbumSlimAll());
    EXPECT_FALSE(refused.status);
    EXPECT_EQ(refused.msg, QStringLiteral("MSG_DCIM_NOT_READY"));
}

TEST_F(PhotoIndex, TransportFailureIsAFailedEnvelope)
{
    // A real answer cut short: without the route the cut would fall on a 404 answer, which Qt
    // reports as that status or as the closed connection depending on timing.
    answerIndex(compactIndexOf(generatedItems(3)));
    device.misbehave(PathPattern::exact("/orvanas/dcim/getAlbumSlimAll"), Misbehaviour::cutBodyAfter(3));

    const auto photos = await(NasDcim::getAlbumSlimAll());

    EXPECT_FALSE(photos.status);
    // A broken transfer is told apart by its error kind, whereas a malformed index is reported
    // through the message.
    EXPECT_EQ(photos.err(), NasError::networkError);
    EXPECT_TRUE(photos.data.isEmpty());
}

TEST_F(PhotoIndex, RawCallGivesTheBodyItself)
{
    const Json index = compactIndexOf(generatedItems(3));
    answerIndex(index);

    const Json body = await(NasDcim::getAlbumSlimAllRaw());

    // The raw call returns the whole envelope, with status and message around the index, and
    // leaves the columns front-coded.
    EXPECT_EQ(body, DeviceEnvelope::make(true, "", index));
}

} // namespace
