/*
 * Plays short clips on an MpvPlayer it owns and reduces that player's events to two states,
 * playing and buffering, each signalled only when it changes. A clip goes from fileStarted through
 * fileLoaded to playbackRestarted, and these steps move loaded_ and opening_. Playing is worked
 * out from loaded_ and the player's pause and end states, buffering from opening_ and the cache
 * state. play() and stop() leave the flags alone; the player's signals update them.
 */
#include "nas_video_player/clip/mpv_clip_player.h"

#include "nas_video_player/mpv/mpv_log_text.h"
#include "nas_video_player/mpv/mpv_video_widget.h"

#include "nas_sdk/log/log.h"

#include <utility>

namespace {

MpvOptions clipOptions(MpvOptions options)
{
    // Idle, so that the player stays after a clip; no window of libmpv's own before a view
    // of ours attaches; the last picture kept at the clip's end, so that the still fades back in
    // over it rather than over black.
    for (const auto& [name, value] : {std::pair {"idle", "yes"}, std::pair {"vo", "null"}, std::pair {"keep-open", "yes"}}) {
        // Only an option that is missing or empty is filled in, so a caller's own value, such as
        // another "vo", wins over these.
        if (options.value(QString::fromLatin1(name)).isEmpty()) {
            options.set(QString::fromLatin1(name), QString::fromLatin1(value));
        }
    }
    return options;
}

} // namespace

MpvClipPlayer::MpvClipPlayer(MpvOptions options, QObject* parent)
    : ClipPlayer(parent)
    , player_(std::make_unique<MpvPlayer>(clipOptions(std::move(options))))
{
    // Without a usable player nothing is connected, so isPlaying() stays false.
    if (!player_->isValid()) {
        return;
    }
    Log::i(QStringLiteral("MpvClipPlayer: ready"));
    // A clip is short and read once: seek anywhere, keep nothing behind or ahead.
    player_->setProperty(QStringLiteral("force-seekable"), QStringLiteral("yes"));
    player_->setProperty(QStringLiteral("cache"), QStringLiteral("no"));
    player_->setProperty(QStringLiteral("demuxer-readahead-secs"), QStringLiteral("0"));
    player_->setProperty(QStringLiteral("demuxer-max-back-bytes"), QStringLiteral("0"));

    // Clears what the previous clip left, so that a new clip counts as not playing until it is
    // loaded. If buffering_ still holds its initial true, no bufferingChanged is sent here.
    connect(player_.get(), &MpvPlayer::fileStarted, this, [this] {
        loaded_ = false;
        opening_ = true;
        setBuffering(true);
        updatePlaying();
    });
    connect(player_.get(), &MpvPlayer::fileLoaded, this, [this] {
        loaded_ = true;
        updatePlaying();
    });
    // Opening ends here and not at fileLoaded, since a loaded file need not have a picture yet.
    // The cache state is read again because changes reported while opening were hidden by
    // opening_.
    connect(player_.get(), &MpvPlayer::playbackRestarted, this, [this] {
        opening_ = false;
        setBuffering(player_->observed(QStringLiteral("paused-for-cache")).toBool());
        updatePlaying();
    });
    connect(player_.get(), &MpvPlayer::pausedForCacheChanged, this, [this](bool paused) {
        setBuffering(opening_ || paused);
    });
    connect(player_.get(), &MpvPlayer::pausedChanged, this, [this](bool) { updatePlaying(); });
    // With keep-open the clip stays loaded at its end, so this is the usual place where completion
    // is noticed. The playing state is updated first, so a slot of completed() already sees
    // isPlaying() as false.
    connect(player_.get(), &MpvPlayer::eofReachedChanged, this, [this](bool reached) {
        updatePlaying();
        if (reached) {
            Log::i(QStringLiteral("MpvClipPlayer: clip completed"));
            Q_EMIT completed();
        }
    });
    // Reached when the file is really closed. Only a natural end counts as completed; a stop or an
    // error does not.
    connect(player_.get(), &MpvPlayer::fileEnded, this, [this](const MpvEndFile& end) {
        loaded_ = false;
        opening_ = false;
        updatePlaying();
        if (end.reason == MpvEndFile::Reason::eof) {
            Q_EMIT completed();
        }
    });
    connect(player_.get(), &MpvPlayer::errorOccurred, this, [this](const MpvError& error) {
        Q_EMIT errorOccurred(error.text);
    });
    connect(player_.get(), &MpvPlayer::videoSizeChanged, this, &ClipPlayer::videoSizeChanged);
    connect(player_.get(), &MpvPlayer::logLine, this, [this](const MpvLogLine& line) { Q_EMIT logLine(line.toString()); });
}

MpvClipPlayer::~MpvClipPlayer() = default;

void MpvClipPlayer::play(const QUrl& clip, bool muted)
{
    // Set before the clip is opened, so that no sound slips out at its start.
    if (muted) {
        player_->setVolume(0.0);
    }
    // A refused address is reported through the same signal as the player's errors, with its text
    // redacted because it may end up in a log.
    if (!player_->open(clip).has_value()) {
        Q_EMIT errorOccurred(QStringLiteral("not a playable address: ") + MpvLogText::redacted(clip.toString()));
    }
}

void MpvClipPlayer::stop()
{
    player_->stop();
}

QWidget* MpvClipPlayer::createVideoView(QWidget* parent)
{
    return new MpvVideoWidget(*player_, QStringLiteral("auto"), parent);
}

// May be called after any event: it compares with the last state and stays silent if nothing
// changed. The flag is stored before the signal, so a slot that asks isPlaying() gets the new
// value.
void MpvClipPlayer::updatePlaying()
{
    const bool playing = loaded_ && !player_->isPaused() && !player_->isEofReached();
    if (playing != playing_) {
        playing_ = playing;
        Q_EMIT playingChanged(playing);
    }
}

void MpvClipPlayer::setBuffering(bool buffering)
{
    if (buffering != buffering_) {
        buffering_ = buffering;
        Q_EMIT bufferingChanged(buffering);
    }
}
