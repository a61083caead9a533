#pragma once

#include <QString>
#include <QStringList>

#include <string_view>

class FakeDevice;
class M3u8Endpoints;
class MediaEndpoints;

// What the players' sample folder needs beyond the streaming service, so that every player
// control can be tried by hand (fake_device --player-samples):
// - each video of the folder's top level offers two qualities and "0P";
// - the folder's "hls" lists are served under "/hls/" (the m3u8 film "/hls/index.m3u8");
// - POST "/moviewall/saveProgress" is answered (and recorded, as every request);
// - POST "/pan/getFileInfo" gives the film of the 139 cloud a `presentURL` on this device, except
//   for fs_id "expired" ("INVALID_THIRD_PARTY_ACCESS") and "missing" (no address).
class PlayerSamples {
public:
    static constexpr std::string_view expiredFsId = "expired";
    static constexpr std::string_view missingFsId = "missing";
    static constexpr std::string_view filmList = "/hls/index.m3u8";

    PlayerSamples(FakeDevice& device, MediaEndpoints& media, M3u8Endpoints& merges);
    PlayerSamples(const PlayerSamples&) = delete;
    PlayerSamples& operator=(const PlayerSamples&) = delete;

    // The video names given qualities, for the start text.
    const QStringList& videos() const { return videos_; }
    static QString startText();

private:
    QStringList videos_;
};
