// --photo-index N: a made-up photo index of N entries over N / 40 days, filtered by type, phone
// and size, with drawn thumbnails (the device program has no fonts: nothing is written on them).
#include "tests/support/fake_device_tests/device_client.h"

#include "nas_sdk/struct/sdk_photo_remote.h"
#include "tests/support/fake_device/photo_index_endpoints.h"

#include <QImage>
#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The index is built on the device before SetUp() starts it. The listing is read through the
// client's own SdkPhotoRemote, so the tests also check that the made-up entries suit that parser.
class FakeDevicePhotoIndex : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(device.start()); }

    // The query goes into the address as it is, so values must already be percent-encoded. No
    // answer gives an empty list.
    QList<SdkPhotoRemote> index(const std::string& query)
    {
        auto client = clientFor(device);
        const auto answer = client.Get(withSession(device, "/orvanas/dcim/getAlbumSlimAll?expand=1&" + query));
        return answer ? SdkPhotoRemote::getPhotoListFromSlimAll(jsonOf(answer->body)["data"]) : QList<SdkPhotoRemote>();
    }

    FakeDevice device;
    // At 40 entries a day, 400 entries cover 10 days, the count that the listing test expects.
    PhotoIndexEndpoints photos {device, 400};
};

TEST_F(FakeDevicePhotoIndex, ListsTheMadeUpEntriesByTypePhoneAndSize)
{
    const QList<SdkPhotoRemote> all = index("ftype=ALL&model=ALL");
    ASSERT_EQ(all.size(), 400);
    QSet<QString> days;
    for (const SdkPhotoRemote& photo : all) {
        // The first ten characters of the time are its date, so the set ends up with one item per
        // day.
        days.insert(photo.getString("create_time").left(10));
    }
    EXPECT_EQ(days.size(), 10);
    EXPECT_EQ(index("ftype=ALL&model=ALL&size=100").size(), 100);
    for (const SdkPhotoRemote& video : index("ftype=VIDEO&model=ALL")) {
        EXPECT_EQ(video.fileType(), FileTypes::video);
        EXPECT_GT(video.duration().count(), 0);
    }
    for (const SdkPhotoRemote& photo : index("ftype=PIC&model=Pixel%207")) {
        EXPECT_TRUE(photo.absolutePath().startsWith(QStringLiteral("/Phone album/Pixel 7/")));
    }
}

TEST_F(FakeDevicePhotoIndex, DrawsTheThumbnailsOfItsEntriesOnly)
{
    auto client = clientFor(device);
    const QString path = index("ftype=PIC&model=ALL&size=1").front().absolutePath();
    // The slash is left out of the encoding to keep the path's segments, while a blank turns into
    // %20: "/Phone album/x" becomes "/Phone%20album/x".
    const std::string encoded = QUrl::toPercentEncoding(path, "/").toStdString();
    // The same picture must come with and without the user's name in the route.
    for (const std::string& route : {std::string("/orvanas/fs/thumbnail"), std::string("/orvanas/fs/thumbnail/U1000")}) {
        const auto answer = client.Get(withSession(device, route + encoded + "?quality=High"));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        // fromData gives a null image when the bytes do not decode as JPEG.
        EXPECT_FALSE(QImage::fromData(QByteArray::fromStdString(answer->body), "JPEG").isNull());
    }
    // A phone's folder is not enough: a name that the index does not hold gets 404.
    EXPECT_EQ(client.Get(withSession(device, "/orvanas/fs/thumbnail/Phone%20album/Pixel%207/nope.jpg"))->status, 404);
}

TEST_F(FakeDevicePhotoIndex, ListsThePhones)
{
    auto client = clientFor(device);
    const auto answer = client.Get(withSession(device, "/orvanas/user/getTerminalList?type=mobile"));
    ASSERT_TRUE(answer);
    const auto data = jsonOf(answer->body)["data"];
    EXPECT_EQ(data["total"], 2);
    EXPECT_EQ(data["list"][0]["file_name"], "Pixel 7");
}

} // namespace
