#pragma once

#include "app/pages/video_player/player_entry.h"
#include "app/pages/video_player/stream_session.h"

#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class LivpSdk;
class PlayerSdk;
class PreviewPictures;
class RawImageProcessor;

// What the preview's entry views need, handed down by the page.
struct PreviewViewServices {
    std::shared_ptr<PreviewPictures> pictures;
    std::shared_ptr<RawImageProcessor> raw;
    std::function<QCoro::Task<SdkResponse<SdkSearchFileItem>>(QString path, std::optional<QString> uname)> fileInfo;
    // Opens the player of a video entry at `startSeconds` (the player window's seam).
    std::function<void(PlayerEntry entry, qint64 startSeconds)> openPlayer;
    std::function<StreamSession()> session;
    // Addresses of a device file (full size, high thumbnail) for the RAW view.
    std::function<QString(QString path, QString owner)> originAddress;
    PlayerSdk* player = nullptr;
    LivpSdk* livp = nullptr;
};
