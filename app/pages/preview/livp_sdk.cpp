/*
 * Owns the clip player of the live photos and republishes its playing and buffering signals as
 * observable values. onInit() has to run before play() can do anything, and before a view asks for
 * player(), which is null until then. Errors, log lines and completion are only logged.
 */
#include "app/pages/preview/livp_sdk.h"

#include "app/pages/video_player/stream_address.h"

#include "nas_sdk/log/log.h"
#include "nas_video_player/clip/clip_player.h"
#include "nas_video_player/clip/mpv_clip_player.h"
#include "nas_video_player/mpv/mpv_log_text.h"

LivpSdk::LivpSdk(PlayerFactory factory, QObject* parent)
    : QObject(parent)
    , factory_(std::move(factory))
{
    if (!factory_) {
        factory_ = [] { return std::make_unique<MpvClipPlayer>(); };
    }
}

LivpSdk::~LivpSdk()
{
    // Disconnecting first keeps signals raised by stop() from reaching the handlers while this
    // object is being destroyed.
    if (player_ != nullptr) {
        player_->disconnect(this);
        player_->stop();
    }
}

void LivpSdk::onInit()
{
    // A second call keeps the existing player, so its signals are not connected twice.
    if (player_ != nullptr) {
        return;
    }
    player_ = factory_();
    connect(player_.get(), &ClipPlayer::playingChanged, this, [this](bool playing) {
        Log::i(QStringLiteral("player.stream.isPlaying :%1").arg(playing ? QLatin1String("true") : QLatin1String("false")));
        isPlaying = playing;
    });
    connect(player_.get(), &ClipPlayer::bufferingChanged, this, [this](bool buffering) {
        Log::i(QStringLiteral("player.stream.buffering :%1").arg(buffering ? QLatin1String("true") : QLatin1String("false")));
        isBuffering = buffering;
    });
    connect(player_.get(), &ClipPlayer::errorOccurred, this,
        [](const QString& text) { Log::e(QStringLiteral("player.stream.error :") + text); });
    connect(player_.get(), &ClipPlayer::logLine, this, [](const QString& text) { Log::i(QStringLiteral("player.stream.log :") + text); });
    connect(player_.get(), &ClipPlayer::completed, this, [] { Log::i(QStringLiteral("player.stream.completed")); });
}

std::optional<QUrl> LivpSdk::clipAddress(const StreamSession& session, const QString& absolutePath)
{
    std::optional<QUrl> address = StreamAddress::liveClip(session, absolutePath);
    if (address.has_value()) {
        // The address carries the session, so it is redacted before it reaches the log.
        Log::i(QStringLiteral("playPath:") + MpvLogText::redacted(address->toString(QUrl::FullyEncoded)));
    }
    return address;
}

void LivpSdk::play(const std::optional<QUrl>& clip)
{
    // Returns without stopping the player, so a clip that is already running goes on.
    if (!clip.has_value() || player_ == nullptr) {
        Log::i(QStringLiteral("LivpSdk: no clip to play"));
        return;
    }
    player_->play(*clip, true);
}

void LivpSdk::stop()
{
    if (player_ != nullptr) {
        player_->stop();
    }
}
