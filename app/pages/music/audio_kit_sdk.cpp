/*
 * Plays one voice message at a time through a single mpv player and publishes the current row, the
 * elapsed seconds and the playing state. tap() fires the stop-music event, then switches to
 * another row, reopens a row whose file is no longer loaded, or toggles the loaded one. Files are
 * opened paused and started by the playOrPause() that follows. The playing state is derived in
 * updatePlaying() from loaded_ and paused_, which both the player's events and the methods here
 * write. A natural end arms a delayed step that pauses the player and resets the row.
 */
#include "app/pages/music/audio_kit_sdk.h"

#include "app/pages/music/music_play_manager.h"
#include "app/pages/video_player/clock_wait.h"
#include "app/pages/video_player/player_events.h"
#include "app/pages/video_player/stream_address.h"

#include "nas_core/state/page_guard.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_video_player/mpv/mpv_events.h"
#include "nas_video_player/mpv/mpv_log_text.h"
#include "nas_video_player/mpv/mpv_player.h"

#include <cmath>

namespace {

constexpr std::chrono::milliseconds durationPoll {50};

} // namespace

AudioKitSdk::AudioKitSdk(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , player_(std::make_unique<MpvPlayer>(services_.playerOptions.value_or(MusicPlayManager::playerOptions())))
{
    if (player_->isValid()) {
        Log::i(QStringLiteral("voice: the player is ready"));
    }
    connect(player_.get(), &MpvPlayer::pausedChanged, this, [this](bool paused) {
        paused_ = paused;
        updatePlaying();
    });
    connect(player_.get(), &MpvPlayer::fileLoaded, this, [this] {
        loaded_ = true;
        updatePlaying();
    });
    connect(player_.get(), &MpvPlayer::positionChanged, this, [this](double seconds) {
        position = static_cast<qint64>(seconds * 1000.0);
        playSeconds = playSecondsOf(seconds);
    });
    connect(player_.get(), &MpvPlayer::logLine, this,
        [](const MpvLogLine& line) { Log::i(QStringLiteral("voice: mpv ") + line.toString()); });
    connect(player_.get(), &MpvPlayer::fileEnded, this, &AudioKitSdk::onEnded);
}

AudioKitSdk::~AudioKitSdk()
{
    // The timer and the signal connections go before the members are destroyed, so nothing the
    // player emits while it closes reaches this object.
    endTimer_.reset();
    player_->disconnect(this);
}

int AudioKitSdk::playSecondsOf(double positionSeconds)
{
    // NaN, infinite and negative positions count as 0, so the result is at least 1 for them too:
    // 0.0 gives 1 and 2.7 gives 3.
    const double whole = std::isfinite(positionSeconds) && positionSeconds > 0 ? std::trunc(positionSeconds) : 0.0;
    return static_cast<int>(whole) + 1;
}

Clock& AudioKitSdk::clock() const
{
    return services_.clock != nullptr ? *services_.clock : WorkerContext::current().clock();
}

void AudioKitSdk::changeIndex(int index)
{
    currentIndex = index; // an equal value tells nobody
}

void AudioKitSdk::updatePlaying()
{
    const bool playing = loaded_ && !paused_;
    if (playing == isPlaying.value()) {
        return;
    }
    isPlaying = playing;
    Log::i(QStringLiteral("voice: playing %1").arg(playing ? QStringLiteral("yes") : QStringLiteral("no")));
    // This runs on each change into playing, so resuming after a pause sets the volume back to
    // startVolume as well.
    if (playing) {
        player_->setVolume(startVolume);
    }
}

void AudioKitSdk::onEnded(const MpvEndFile& end)
{
    // A file that failed or was stopped also clears loaded_, so the next tap on its row opens it
    // again instead of toggling; only a natural end goes on to the reset.
    loaded_ = false;
    updatePlaying();
    if (end.reason != MpvEndFile::Reason::eof) {
        return;
    }
    Log::i(QStringLiteral("voice: completed"));
    // Owned here: when this object goes first, the step never runs.
    endTimer_ = clock().singleShot(endStep, [this] { endNow(); });
}

void AudioKitSdk::endNow()
{
    player_->pause();
    // While this stays 0, a later tap on the current row skips the wait and the seek and starts
    // from the beginning.
    playSeconds = 0;
    currentIndex = 0;
}

bool AudioKitSdk::open(const QString& absolutePath)
{
    StreamSession session = services_.session ? services_.session() : StreamSession::current();
    const std::optional<QUrl> address = StreamAddress::file(session, session.uname, absolutePath);
    if (!address.has_value()) {
        Log::e(QStringLiteral("voice: no address for the message"));
        return false;
    }
    MpvPlayer::OpenOptions options;
    options.paused = true;
    // Known now, before the player tells it: the toggle that follows starts it.
    paused_ = true;
    // False means that either no address could be built or the player refused it; in the second
    // case paused_ has already been set.
    return player_->open(*address, options).has_value();
}

QCoro::Task<bool> AudioKitSdk::waitForDuration(std::chrono::milliseconds bound)
{
    const PageGuard guard {this};
    // The bound is counted in polls, not measured: 5 s allows at most 100 waits of 50 ms. The
    // check after the loop catches a duration that arrived during the last wait.
    for (auto waited = std::chrono::milliseconds(0); waited < bound; waited += durationPoll) {
        if (player_->duration() > 0) {
            co_return true;
        }
        auto waiting = waitOnClock(clock(), durationPoll);
        co_await std::move(waiting);
        // This object may have been destroyed during the wait, so the guard is tested before any
        // member is touched.
        if (!guard) {
            co_return false;
        }
    }
    co_return player_->duration() > 0;
}

void AudioKitSdk::seek(double seconds)
{
    player_->seek(seconds);
}

void AudioKitSdk::playOrPause()
{
    if (paused_) {
        player_->play();
    } else {
        player_->pause();
    }
}

QCoro::Task<> AudioKitSdk::tap(int index, QString absolutePath)
{
    const PageGuard guard {this};
    NasEventBus::fire(StopMusicPlayEvent {});
    if (currentIndex.value() != index) {
        changeIndex(index);
        playSeconds = 0;
        loaded_ = false;
        // Not playing from now on, not from when the player reports it: the clicked message
        // replaces the other one (a stop beside the replacing open races with it in the player).
        paused_ = true;
        updatePlaying();
        if (!open(absolutePath)) {
            // Without this stop the previous message would go on sounding while the new row is the
            // current one.
            player_->stop();
            co_return;
        }
        playOrPause();
        co_return;
    }
    // The same row, but its file has ended or never loaded. The seek waits up to 5 s for the
    // duration; if it stays unknown, the message starts without a seek.
    if (!isPlaying.value() && !loaded_) {
        if (!open(absolutePath)) {
            co_return;
        }
        if (playSeconds.value() >= 1) {
            auto waiting = waitForDuration(std::chrono::seconds(5));
            const bool known = co_await std::move(waiting);
            if (!guard) {
                co_return;
            }
            if (known) {
                seek(playSeconds.value());
            }
        }
    }
    playOrPause();
}
