/*
 * Prepares a fake device for trying the players by hand. Construction does all the work: it gives
 * the top-level videos their play info, hands an "hls" folder to the m3u8 endpoints and adds two
 * POST routes. The text for the start message is built from the same constants that the file info
 * route compares against.
 */
#include "tests/support/fake_device/player_samples.h"

#include "tests/support/fake_device/device_answer.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/m3u8_endpoints.h"
#include "tests/support/fake_device/media_endpoints.h"

#include <QDir>
#include <QFileInfo>

namespace {

using Json = nlohmann::ordered_json;

const QStringList videoPatterns {QStringLiteral("*.mp4"), QStringLiteral("*.mkv"), QStringLiteral("*.mov")};

} // namespace

PlayerSamples::PlayerSamples(FakeDevice& device, MediaEndpoints& media, M3u8Endpoints& merges)
{
    const QDir root(device.folder().root());
    // Only the root itself is listed, so videos in subfolders get no play info from here.
    videos_ = root.entryList(videoPatterns, QDir::Files, QDir::Name);
    for (const QString& name : videos_) {
        media.setPlayInfo(name.toStdString(), MediaEndpoints::playInfoWithUntranscoded());
    }
    // Without this folder nothing is served for filmList, though the route below still hands out
    // its address.
    if (root.exists(QStringLiteral("hls"))) {
        merges.serveHlsFolder(root.filePath(QStringLiteral("hls")));
    }

    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/moviewall/saveProgress")),
        [](const DeviceRequest&) { return DeviceEnvelope::success(Json::object()); });
    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/pan/getFileInfo")),
        [&device](const DeviceRequest& request) {
            const auto body = request.request.jsonBody();
            // A body that is missing, not JSON or not an object counts as an empty fs_id, which
            // gets the normal film answer.
            const std::string fsId = body && body->is_object() ? body->value("fs_id", std::string()) : std::string();
            if (fsId == expiredFsId) {
                return DeviceEnvelope::failure("INVALID_THIRD_PARTY_ACCESS");
            }
            if (fsId == missingFsId) {
                return DeviceEnvelope::success(Json::object());
            }
            // The base address is asked for at each request, not fixed at construction.
            return DeviceEnvelope::success(
                Json {{"fs_id", fsId}, {"presentURL", device.baseUrl().toStdString() + std::string(filmList)}});
        });
}

QString PlayerSamples::startText()
{
    return QStringLiteral("player samples: every video offers 480P, \"0P\" and 720P; the m3u8 film plays %1; "
                          "\"/pan/getFileInfo\" gives a presentURL (fs_id \"%2\": sign-in expired, \"%3\": none)")
        .arg(QString::fromLatin1(filmList.data(), static_cast<qsizetype>(filmList.size())),
            QString::fromLatin1(expiredFsId.data(), static_cast<qsizetype>(expiredFsId.size())),
            QString::fromLatin1(missingFsId.data(), static_cast<qsizetype>(missingFsId.size())));
}
