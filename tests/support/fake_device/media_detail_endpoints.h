#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

class FakeDevice;
class MediaLibraryCatalog;

// What the film detail screens need of a fake device's media library, beside its catalog:
// favourites set and unset through "/moviewall/handleFavorite" (kept for the listings), series of
// 1 to 60 episodes with overviews and play times, and the technical data of a few files with
// known stream sets ("/moviewall/getFilmMetaData"; any other path answers the catalog's own set).
// Related films come from the catalog's tag listing. Routes are added at construction, after
// the catalog's, so this metadata answer wins.
class MediaDetailEndpoints {
public:
    using Json = nlohmann::ordered_json;

    // The series added, by episode count; the pack id is seriesBase + count.
    static constexpr std::int64_t seriesBase = 700000;
    static const std::vector<int>& seriesSizes();
    static std::int64_t seriesId(int episodes) { return seriesBase + episodes; }

    // Paths with a known stream set.
    static constexpr const char* videoAndTwoAudio = "/Meta/Two.Languages.2021.mkv";
    static constexpr const char* coverAndVideo = "/Meta/With.Cover.2019.mp4";
    static constexpr const char* audioOnly = "/Meta/Soundtrack.flac";
    static constexpr const char* videoOnly = "/Meta/Silent.Film.avi";
    static constexpr const char* hdrTagged = "/Meta/Bright.Night.2023.mkv";
    static constexpr const char* notNumbers = "/Meta/Odd.Numbers.mkv";
    static constexpr const char* unreadable = "/Meta/Broken.mkv";

    MediaDetailEndpoints(FakeDevice& device, MediaLibraryCatalog& catalog);

    // The technical data answered for a path (the `data` of the envelope).
    static Json metaDataOf(const std::string& absolutePath, const Json& fallback);

private:
    static void addSeries(MediaLibraryCatalog& catalog, int episodes);
};
