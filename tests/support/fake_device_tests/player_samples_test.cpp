// The players' sample set-up of the fake device: qualities with "0P" for each top-level video,
// the m3u8 film served under "/hls/", the film saves answered, and the 139 cloud's addresses.
#include "tests/support/fake_device_tests/device_client.h"

#include "tests/support/fake_device/m3u8_endpoints.h"
#include "tests/support/fake_device/media_endpoints.h"
#include "tests/support/fake_device/player_samples.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Json = nlohmann::ordered_json;

// The order in SetUp() matters: files first, then the samples over the two services, then the
// server. The requests then meet a complete set-up.
class FakeDevicePlayerSamples : public testing::Test {
protected:
    void SetUp() override
    {
        writeDeviceFile(device, QStringLiteral("sample.mp4"), "0123456789");
        writeDeviceFile(device, QStringLiteral("tracks.mkv"), "0123456789");
        writeDeviceFile(device, QStringLiteral("subs.ass"), "[Script Info]\n");
        writeDeviceFile(device, QStringLiteral("Movies/deeper.mp4"), "0123456789");
        // The smallest finished playlist: one segment of two seconds and an end mark. It lies in a
        // folder, so it does not count among the top-level videos.
        writeDeviceFile(device, QStringLiteral("hls/index.m3u8"), "#EXTM3U\n#EXTINF:2.0,\nsegment0.ts\n#EXT-X-ENDLIST\n");
        // Built only now, because the list of videos is taken from files that must already be on
        // the device.
        samples.emplace(device, media, merges);
        ASSERT_TRUE(device.start());
    }

    Json post(const std::string& path, const Json& body)
    {
        auto client = clientFor(device);
        const auto answer = client.Post(withSession(device, "/orvanas" + path), body.dump(), "application/json");
        return answer ? jsonOf(answer->body) : Json();
    }

    FakeDevice device;
    MediaEndpoints media {device};
    M3u8Endpoints merges {device};
    // Optional so that its construction can wait for SetUp(). It is declared last and so goes
    // before the services it was given.
    std::optional<PlayerSamples> samples;
};

TEST_F(FakeDevicePlayerSamples, TopLevelVideosOfferZeroP)
{
    // subs.ass is left out as it is no video, and Movies/deeper.mp4 because it lies below the top
    // level.
    EXPECT_EQ(samples->videos(), (QStringList {QStringLiteral("sample.mp4"), QStringLiteral("tracks.mkv")}));
    auto client = clientFor(device);
    const auto info = client.Get(withSession(device, "/orvanas/media/play/U1000/tracks.mkv/index.list?caps=demin10X"));
    ASSERT_TRUE(info);
    EXPECT_EQ(jsonOf(info->body), MediaEndpoints::playInfoWithUntranscoded());
    const auto deeper = client.Get(withSession(device, "/orvanas/media/play/U1000/Movies/deeper.mp4/index.list"));
    ASSERT_TRUE(deeper);
    // The file exists and is playable, yet it gets the plain answer, which shows that the extra
    // quality depends on where the file lies.
    EXPECT_EQ(jsonOf(deeper->body), MediaEndpoints::playInfoWithoutUntranscoded()) << "only the top level";
}

TEST_F(FakeDevicePlayerSamples, TheM3u8FilmIsServed)
{
    auto client = clientFor(device);
    // The address is used just as the constant has it, without the session query that the other
    // requests here carry.
    const auto list = client.Get(std::string(PlayerSamples::filmList));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
    EXPECT_NE(list->body.find("segment0.ts"), std::string::npos);
}

TEST_F(FakeDevicePlayerSamples, FilmSavesAreAnsweredAndRecorded)
{
    const Json answer = post("/moviewall/saveProgress", Json {{"absolute_path", "/hls/index.m3u8"}, {"play_pos", 12}});
    // The default is the opposite of what is expected, so an answer without a status fails the
    // check.
    EXPECT_EQ(answer.value("status", false), true);
    int saves = 0;
    for (const auto& request : device.requests()) {
        // Compares the path alone, since the recorded target also carries the session query.
        // Counting over the whole log keeps the check independent of other requests.
        saves += request.path == "/orvanas/moviewall/saveProgress" ? 1 : 0;
    }
    EXPECT_EQ(saves, 1);
}

TEST_F(FakeDevicePlayerSamples, CloudAddressesByFsId)
{
    const Json found = post("/pan/getFileInfo?panType=Mobile139", Json {{"fs_id", "fs-1"}});
    ASSERT_EQ(found.value("status", false), true);
    // The cloud's address for the film points back at this device, so a player that follows it
    // gets the playlist tested above.
    EXPECT_EQ(found["data"].value("presentURL", std::string()),
        device.baseUrl().toStdString() + std::string(PlayerSamples::filmList));

    // One fixed id stands for an expired account. Here too the default, true, makes a missing
    // status fail.
    const Json expired = post("/pan/getFileInfo", Json {{"fs_id", std::string(PlayerSamples::expiredFsId)}});
    EXPECT_EQ(expired.value("status", true), false);
    EXPECT_EQ(expired.value("msg", std::string()), "INVALID_THIRD_PARTY_ACCESS");

    const Json missing = post("/pan/getFileInfo", Json {{"fs_id", std::string(PlayerSamples::missingFsId)}});
    // A missing file is not a refusal: the status is true and only the address is absent, so a
    // caller has to look for presentURL itself.
    EXPECT_EQ(missing.value("status", false), true);
    EXPECT_FALSE(missing["data"].contains("presentURL"));
}

} // namespace
