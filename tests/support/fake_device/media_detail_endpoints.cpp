/*
 * Fills a media library catalog with made-up series and answers two routes about its films. The
 * constructor adds the series first, then registers the favourite route, which changes the
 * catalog, and the metadata route, which matches the asked path against a few fixed ones and
 * otherwise hands on the catalog's own answer. The handlers hold only a pointer to the catalog,
 * not to this object, so it is the catalog that must live as long as the routes.
 */
#include "tests/support/fake_device/media_detail_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/media_library_catalog.h"
#include "tests/support/fake_device/request_fields.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

using Json = nlohmann::ordered_json;
using namespace RequestFields;

namespace {

Json stream(const char* type, const char* codec)
{
    return Json {{"codec_type", type}, {"codec_name", codec}};
}

// The common 1920x1080 stream; cases that need another picture change fields of the returned copy.
// Sizes are numbers, while bits_per_raw_sample is text.
Json videoStream()
{
    Json video = stream("video", "h264");
    video["codec_long_name"] = "H.264 / AVC / MPEG-4 AVC";
    video["level"] = 41;
    video["width"] = 1920;
    video["height"] = 1080;
    video["color_space"] = "bt709";
    video["bits_per_raw_sample"] = "8";
    return video;
}

Json audioStream(const char* codec, const char* layout, const char* language, const char* title)
{
    Json audio = stream("audio", codec);
    // The std::string makes this a comparison of text, not of pointers. Any codec other than "aac"
    // gets the AC-3 name.
    audio["codec_long_name"] = std::string(codec) == "aac" ? "AAC (Advanced Audio Coding)" : "ATSC A/52A (AC-3)";
    audio["channel_layout"] = layout;
    audio["sample_rate"] = "48000";
    audio["tags"] = {{"language", language}, {"title", title}};
    return audio;
}

Json answerOf(Json format, Json streams, Json tags)
{
    return Json {{"metadata", {{"format", std::move(format)}, {"streams", std::move(streams)}}}, {"tags", std::move(tags)}};
}

// Duration and bit rate are taken as Json so that a case can pass any value, even text that is no
// number; the size is always an integer.
Json format(const char* name, Json duration, Json bitRate, std::int64_t size)
{
    return Json {{"format_name", name}, {"duration", std::move(duration)}, {"bit_rate", std::move(bitRate)}, {"size", size}};
}

std::string timeText(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

} // namespace

const std::vector<int>& MediaDetailEndpoints::seriesSizes()
{
    static const std::vector<int> sizes {1, 2, 14, 30, 60};
    return sizes;
}

Json MediaDetailEndpoints::metaDataOf(const std::string& absolutePath, const Json& fallback)
{
    if (absolutePath == videoAndTwoAudio) {
        // Size, duration and bit rate agree: 5400 s * 5000000 bit/s / 8 = 3375000000 bytes. Keep
        // this when changing one of them; the next four cases follow the same sum.
        return answerOf(format("matroska,webm", "5400.500000", "5000000", 3375000000LL),
            Json::array({videoStream(), audioStream("aac", "stereo", "eng", "English"),
                audioStream("ac3", "5.1(side)", "chi", "Mandarin")}),
            Json::array());
    }
    if (absolutePath == coverAndVideo) {
        // The cover is itself a "video" stream and comes first, so a reader that takes the first
        // video stream gets the 600x900 picture instead of the film.
        Json cover = stream("video", "mjpeg");
        cover["width"] = 600;
        cover["height"] = 900;
        return answerOf(format("mov,mp4,m4a,3gp,3g2,mj2", "3725", "2500000", 1164062500LL),
            Json::array({cover, videoStream(), audioStream("aac", "stereo", "eng", "")}), Json::array());
    }
    if (absolutePath == audioOnly) {
        // Just under a minute, which shows whether a reader rounds the duration or cuts it off.
        return answerOf(format("flac", "59.900000", "900000", 6738750LL),
            Json::array({audioStream("aac", "stereo", "und", "Theme")}), Json::array());
    }
    if (absolutePath == videoOnly) {
        // 360000 s is 100 hours, so the hours need three digits; there is no audio stream at all.
        return answerOf(format("avi", "360000", "800000", 36000000000LL), Json::array({videoStream()}), Json::array());
    }
    if (absolutePath == hdrTagged) {
        Json video = videoStream();
        video["codec_name"] = "hevc";
        video["width"] = 3840;
        video["height"] = 2160;
        video["color_space"] = "bt2020nc";
        video["bits_per_raw_sample"] = "10";
        // The dynamic range names travel in `tags`, beside `metadata`, not inside the video
        // stream.
        return answerOf(format("matroska,webm", "7200", "25000000", 22500000000LL),
            Json::array({video, audioStream("ac3", "5.1", "eng", "")}), Json::array({"HDR10", "HLG"}));
    }
    if (absolutePath == notNumbers) {
        // Duration and bit rate are text without a usable number, while the streams and the size
        // stay well formed.
        return answerOf(format("matroska,webm", "NaN", "fast", 1000LL),
            Json::array({videoStream(), audioStream("aac", "mono", "eng", "")}), Json::array());
    }
    if (absolutePath == unreadable) {
        // Both members have the wrong type: text in place of the metadata object and a number in
        // place of the tag array.
        return Json {{"metadata", "not a description"}, {"tags", 7}};
    }
    return fallback;
}

// Adds one record for the series itself and one for each episode, tied together by pack_id. In the
// series record file_id equals pack_id and the episode is -1.
void MediaDetailEndpoints::addSeries(MediaLibraryCatalog& catalog, int episodes)
{
    const std::int64_t packId = seriesId(episodes);
    const std::string title = "Long Road " + std::to_string(episodes);
    const std::string folder = "/Series/Long.Road." + std::to_string(episodes);
    // A fixed start rather than the current time, so every run gives the same records.
    const QDateTime base(QDate(2026, 11, 20), QTime(20, 0, 0));
    const Json tags = Json::array({{{"name", "Drama"}, {"tagType", 1}}, {{"name", "History"}, {"tagType", 1}}});
    catalog.addRecord(Json {{"file_id", packId}, {"pack_id", packId}, {"ftype", 10}, {"episode", -1},
                          {"total_episode", episodes}, {"title", title}, {"name", "Long.Road." + std::to_string(episodes)},
                          {"absolute_path", folder}, {"overview", "A series of " + std::to_string(episodes) + " episodes."},
                          {"release_year", "2022"}, {"vote_average", 6.5}, {"favorite", 0}, {"duration", 0},
                          {"play_pos", 0}, {"play_time", ""}, {"storage_type", "local"}, {"fs_id", ""},
                          {"update_time", timeText(base)}, {"create_time", timeText(base)},
                          {"cast", Json::array({"D. Lead"})}, {"director", Json::array({"E. Maker"})}, {"tags", tags},
                          {"poster", Json::array()}, {"backdrop", Json::array()}},
        2, false, "");
    // Episodes are added in reverse so that an answer in list order is not in episode order; the
    // one in the middle was played last.
    const int recent = (episodes + 1) / 2;
    for (int e = episodes; e >= 1; --e) {
        // The factor 100 leaves two digits for the episode: series 14 has pack id 700014 and
        // episodes 70001401 to 70001414. With more than 100 episodes the ids would run into those
        // of the next pack id.
        const std::int64_t id = packId * 100 + e;
        // Halving rounds up, so a single episode counts as played: `recent` is 1 for 1 or 2
        // episodes, 7 for 14 and 30 for 60. Later episodes have no play time and position 0.
        const bool played = e <= recent;
        // Each played episode is an hour later than the one before, which makes `recent` the
        // latest. Of 14 episodes, the seventh was played at 2026-11-21 03:00:00.
        const std::string playTime = played ? timeText(base.addSecs(3600LL * e)) : "";
        catalog.addRecord(Json {{"file_id", id}, {"pack_id", packId}, {"ftype", 2}, {"episode", e},
                              {"total_episode", episodes}, {"title", title}, {"name", "E" + std::to_string(e) + ".mkv"},
                              {"absolute_path", folder + "/E" + std::to_string(e) + ".mkv"},
                              {"overview", "Episode " + std::to_string(e) + " of " + title + "."},
                              {"release_year", "2022"}, {"vote_average", 6.5}, {"favorite", 0}, {"duration", 2400},
                              {"play_pos", played ? 60 * e : 0}, {"play_time", playTime},
                              {"recent_play", e == recent}, {"storage_type", "local"}, {"fs_id", ""},
                              {"update_time", timeText(base)}, {"create_time", timeText(base)}, {"tags", tags},
                              {"poster", Json::array()}, {"backdrop", Json::array()}},
            2, true, playTime);
    }
}

MediaDetailEndpoints::MediaDetailEndpoints(FakeDevice& device, MediaLibraryCatalog& catalog)
{
    for (const int episodes : seriesSizes()) {
        addSeries(catalog, episodes);
    }
    MediaLibraryCatalog* const library = &catalog;
    const auto api = [](const char* path) { return PathPattern::exact(FakeDevice::apiPath(path)); };
    device.addRoute(HttpMethod::post, api("/moviewall/handleFavorite"), [library](const DeviceRequest& request) {
        const auto body = objectBody(request.request);
        const auto ids = body ? integers(*body, "file_idL") : std::nullopt;
        const auto action = body ? text(*body, "action") : std::nullopt;
        // A missing list, a missing action and an unknown action are all refused before any
        // favourite changes.
        if (!ids || !action || (*action != QLatin1String("add") && *action != QLatin1String("remove"))) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        // Ids are applied in order and nothing is rolled back: if the second of three is unknown,
        // the first stays changed and the third is not tried.
        for (const std::int64_t id : *ids) {
            if (!library->setFavourite(id, *action == QLatin1String("add"))) {
                return DeviceEnvelope::failure(DeviceCodes::notFound);
            }
        }
        return DeviceEnvelope::success(nullptr);
    });
    device.addRoute(HttpMethod::post, api("/moviewall/getFilmMetaData"), [library](const DeviceRequest& request) {
        const auto body = objectBody(request.request);
        const auto path = body ? text(*body, "absolute_path") : std::nullopt;
        if (!path) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        const std::string asked = path->toStdString();
        // The catalog is asked for every path, also for the fixed ones, where its answer is then
        // dropped.
        return DeviceEnvelope::success(metaDataOf(asked, library->metaData(asked)));
    });
}
