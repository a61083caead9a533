// The fake device's streaming service: play information by file name, counted releases, the
// check's statuses, ranged streams behind the session, and HLS lists whose segments carry it.
#include "tests/support/fake_device_tests/device_client.h"

#include "tests/support/fake_device/media_endpoints.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

// Serves a ten-byte film, whose digits show which range came back, and an HLS list with one
// relative segment and one absolute file URI.
class FakeDeviceMedia : public testing::Test {
protected:
    void SetUp() override
    {
        writeDeviceFile(device, QStringLiteral("Movies/a.mp4"), "0123456789");
        writeDeviceFile(device, QStringLiteral("hls/index.m3u8"), "#EXTM3U\n#EXTINF:2.0,\nseg0.ts\n#EXTINF:2.0,\nfile:///x.ts\n");
        ASSERT_TRUE(device.start());
    }

    FakeDevice device;
    // Built on the device, so it must be declared after it.
    MediaEndpoints media {device};
};

TEST_F(FakeDeviceMedia, PlayInformationByFileName)
{
    auto client = clientFor(device);
    const auto standard = client.Get(withSession(device, "/orvanas/media/play/U1000/Movies/a.mp4/index.list?caps=demin10X"));
    ASSERT_TRUE(standard);
    EXPECT_EQ(jsonOf(standard->body), MediaEndpoints::playInfoWithoutUntranscoded());

    // The body is set by bare file name, while the request reaches it through the account and
    // folder path. It replaces the standard answer for that film.
    media.setPlayInfoBody("a.mp4", "[1]");
    const auto custom = client.Get(withSession(device, "/orvanas/media/play/U1000/Movies/a.mp4/index.list"));
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->body, "[1]");
}

TEST_F(FakeDeviceMedia, ReleasesAreCounted)
{
    auto client = clientFor(device);
    for (int i = 0; i < 2; ++i) {
        const auto answer = client.Get(withSession(device, "/orvanas/media/play/U1000/Movies/a.mp4/index.stop"));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
    }
    // The key is the part of the path after "play/". Both requests hit the same one, so the count
    // for it and the total agree at 2.
    EXPECT_EQ(media.stopCount("U1000/Movies/a.mp4/index.stop"), 2);
    EXPECT_EQ(media.stopCount(), 2);
}

TEST_F(FakeDeviceMedia, TheChecksStatuses)
{
    auto client = clientFor(device);
    // The paths passed in start with a slash, which gives "U1000//Movies/a.mp4" with a double
    // slash; the check must accept that form. A request without an answer gives -1, which matches
    // none of the expected statuses.
    const auto head = [&](const std::string& path) {
        const auto answer = client.Head(withSession(device, "/orvanas/media/play/U1000/" + path + "?caps=demin10X&ffmode=3"));
        return answer ? answer->status : -1;
    };
    EXPECT_EQ(head("/Movies/a.mp4"), 200);
    EXPECT_EQ(head("/Movies/missing.mp4"), 404);
    // The set status takes the place of the 200 that this same file gave just before.
    media.setCheckStatus("a.mp4", 429);
    EXPECT_EQ(head("/Movies/a.mp4"), 429);
    const auto refused = client.Head("/orvanas/media/play/U1000//Movies/a.mp4?sid=wrong&nas=x");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
}

TEST_F(FakeDeviceMedia, StreamsAreRangedAndNeedTheSession)
{
    auto client = clientFor(device);
    // Starting at byte 4 of ten leaves the six bytes "456789".
    const auto ranged = client.Get(withSession(device, "/orvanas/media/play/U1000/Movies/a.mp4?caps=demin10X&ffmode=3"),
        {{"Range", "bytes=4-"}});
    ASSERT_TRUE(ranged);
    EXPECT_EQ(ranged->status, 206);
    EXPECT_EQ(ranged->body, "456789");

    const auto sidOnly = client.Get("/orvanas/media/play/U1000/Movies/a.mp4?sid=" + device.options().sessionId.toStdString());
    ASSERT_TRUE(sidOnly);
    EXPECT_EQ(sidOnly->status, 200) << "a direct stream carries sid alone";
    const auto wrong = client.Get("/orvanas/media/play/U1000/Movies/a.mp4?sid=wrong");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 403);
}

TEST_F(FakeDeviceMedia, HlsSegmentsCarryTheListsQuery)
{
    auto client = clientFor(device);
    // The sid of the list request must reappear on the relative segment, since a player fetches
    // that address as written and streams are refused without a valid session. The file URI has to
    // stay untouched.
    const auto list = client.Get("/orvanas/media/play/U1000/hls/index.m3u8?sid=" + device.options().sessionId.toStdString());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->body, "#EXTM3U\n#EXTINF:2.0,\nseg0.ts?sid=" + device.options().sessionId.toStdString()
                              + "\n#EXTINF:2.0,\nfile:///x.ts\n");
}

} // namespace
