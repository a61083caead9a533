/*
 * Drives one engine for one address and publishes its state as a value snapshot. The engine's
 * "changed" callback leads to refresh(), which rereads the getters and signals only when something
 * differs; frames take their own path and may correct the aspect ratio. initialize() has to run
 * before playback, as it is what gives the engine its source. After dispose(), or when no engine
 * could be made, the playback controls do nothing.
 */
#include "app/pages/video_player/videoPlayer/qt_multimedia_video_backend.h"

#include "app/pages/video_player/videoPlayer/qt_media_engine_library.h"

#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QPointer>

#include <algorithm>

namespace {

// Readiness or disposal is noticed up to about 50 ms late; a bound of 20 s allows roughly 400
// checks.
constexpr std::chrono::milliseconds pollStep {50};

using Status = QtMediaEngine::Status;

} // namespace

QtMultimediaVideoBackend::QtMultimediaVideoBackend(QUrl address, bool withAudio, QObject* parent)
    : SystemVideoBackend(parent)
    , address_(std::move(address))
{
    QtMediaEngine::Listener listener;
    // The callbacks hold a raw `this`, which dispose() makes harmless by silencing the engine
    // before this object goes.
    listener.changed = [this] { refresh(); };
    listener.frame = [this](const QImage& frame, QSize size) { showFrame(frame, size); };
    player_ = QtMediaEngineLibrary::create(withAudio, std::move(listener));
}

void QtMultimediaVideoBackend::showFrame(const QImage& frame, QSize size)
{
    if (disposed_) {
        return;
    }
    if (size.height() > 0) {
        // The frame's own size gives the ratio, so media without a resolution in its metadata gets
        // one too: 1920 by 1080 gives about 1.78. The new ratio is announced before the frame it
        // belongs to.
        const double ratio = static_cast<double>(size.width()) / size.height();
        if (ratio != value_.aspectRatio) {
            value_.aspectRatio = ratio;
            Q_EMIT valueChanged();
        }
    }
    Q_EMIT frameChanged(frame);
}

QtMultimediaVideoBackend::~QtMultimediaVideoBackend()
{
    dispose();
}

SystemVideoFactory QtMultimediaVideoBackend::factory(bool withAudio)
{
    // The environment is read when the factory is made, not for each player it creates later.
    const bool sound = withAudio && qEnvironmentVariable("NAS_AUDIO_OUTPUT") != QLatin1String("null");
    return [sound](const QUrl& address) -> std::unique_ptr<SystemVideoBackend> {
        return std::make_unique<QtMultimediaVideoBackend>(address, sound);
    };
}

SystemVideoValue::Error QtMultimediaVideoBackend::errorOf(QtMediaEngine::Error error)
{
    switch (error) {
    case QtMediaEngine::Error::none:
        return SystemVideoValue::Error::none;
    case QtMediaEngine::Error::resource:
        return SystemVideoValue::Error::resource;
    case QtMediaEngine::Error::format:
        return SystemVideoValue::Error::format;
    case QtMediaEngine::Error::network:
        return SystemVideoValue::Error::network;
    case QtMediaEngine::Error::access:
        return SystemVideoValue::Error::access;
    case QtMediaEngine::Error::other:
        break;
    }
    return SystemVideoValue::Error::other;
}

void QtMultimediaVideoBackend::refresh()
{
    if (disposed_ || player_ == nullptr) {
        return;
    }
    // Starting from the old value keeps what the engine does not report: the volume, and the
    // aspect ratio when the metadata has no resolution.
    SystemVideoValue next = value_;
    const Status status = player_->status();
    // Initialised once initialize() has seen the media ready (with its duration when it has one).
    next.isInitialized = ready_ && status != Status::invalid;
    const QSize resolution = player_->resolution();
    if (resolution.isValid() && resolution.height() > 0) {
        next.aspectRatio = static_cast<double>(resolution.width()) / resolution.height();
    }
    const QStringList tracks = player_->audioTrackNames();
    next.audioTracks.clear();
    for (int track = 0; track < tracks.size(); ++track) {
        // Tracks are keyed by their index as text, "0", "1" and so on, the same form
        // activeAudioTrack takes below, so the active track can be looked up in the map.
        next.audioTracks.insert(QString::number(track), tracks.at(track));
    }
    next.activeAudioTrack = tracks.isEmpty() ? QStringLiteral("-1") : QString::number(player_->activeAudioTrack());
    next.bufferedRanges = player_->bufferedRanges();
    next.duration = player_->duration();
    next.position = player_->position();
    next.error = errorOf(player_->error());
    next.errorDescription = player_->errorString();
    next.isBuffering = status == Status::loading || status == Status::buffering || status == Status::stalled;
    next.isPlaying = player_->isPlaying();
    next.playbackSpeed = player_->playbackRate();
    next.atEnd = status == Status::endOfMedia;
    // Stored before the signal, so that a slot calling value() sees the new state.
    if (!(next == value_)) {
        value_ = next;
        Q_EMIT valueChanged();
    }
}

QCoro::Task<bool> QtMultimediaVideoBackend::initialize(std::chrono::milliseconds bound)
{
    // The coroutine can outlive this object while it sleeps, so the guard lives in the coroutine's
    // frame.
    const QPointer<QtMultimediaVideoBackend> self(this);
    if (disposed_) {
        co_return false;
    }
    if (player_ == nullptr) {
        value_.error = SystemVideoValue::Error::other;
        value_.errorDescription = QStringLiteral("Qt Multimedia did not load: ") + QtMediaEngineLibrary::loadError();
        Q_EMIT valueChanged();
        co_return false;
    }
    player_->setSource(address_);
    refresh();
    // GStreamer may tell the media loaded before it knows the duration: ready means both.
    const auto settled = [this] {
        // Loaded media with duration 0 does not settle the wait. If the duration stays 0, the loop
        // runs to the deadline, and the check after it still accepts the media as ready.
        const Status status = player_->status();
        const bool loaded = status == Status::loaded || status == Status::buffered;
        return player_->error() != QtMediaEngine::Error::none || status == Status::invalid
            || (loaded && player_->duration() > 0);
    };
    // Polled: the player's status is read where it stands, every few milliseconds.
    const QDeadlineTimer deadline(bound);
    while (!settled() && !deadline.hasExpired()) {
        auto waiting = QCoro::sleepFor(pollStep);
        co_await std::move(waiting);
        // The guard is tested first because disposed_ cannot be read once the object is gone.
        // Disposal must end the loop too, since it resets the player_ that settled() reads.
        if (!self || disposed_) {
            co_return false;
        }
    }
    const Status status = player_->status();
    const bool ready = player_->error() == QtMediaEngine::Error::none && (status == Status::loaded || status == Status::buffered);
    // Set before the refresh, so isInitialized is already published when the caller resumes.
    ready_ = ready;
    refresh();
    co_return ready;
}

void QtMultimediaVideoBackend::play()
{
    if (!disposed_ && player_ != nullptr) {
        player_->play();
    }
}

void QtMultimediaVideoBackend::pause()
{
    if (!disposed_ && player_ != nullptr) {
        player_->pause();
    }
}

// The value's position is not touched here; it follows when the engine reports the change and
// refresh() runs.
void QtMultimediaVideoBackend::seekTo(qint64 milliseconds)
{
    if (!disposed_ && player_ != nullptr) {
        player_->setPosition(milliseconds);
    }
}

void QtMultimediaVideoBackend::setVolume(double volume)
{
    if (disposed_) {
        return;
    }
    // Kept even without an engine or audio output, on a scale of 0 to 1: 1.4 is stored as 1.0. The
    // signal is sent even when the volume is unchanged.
    value_.volume = std::clamp(volume, 0.0, 1.0);
    if (player_ != nullptr) {
        player_->setVolume(static_cast<float>(value_.volume));
    }
    Q_EMIT valueChanged();
}

void QtMultimediaVideoBackend::setSpeed(double speed)
{
    if (!disposed_ && player_ != nullptr) {
        player_->setPlaybackRate(speed);
    }
}

void QtMultimediaVideoBackend::dispose()
{
    if (disposed_) {
        return;
    }
    // Set first, so that a nested call returns at once and refresh() does nothing from here on.
    disposed_ = true;
    if (player_ != nullptr) {
        // Silenced before stopping, so that the signals stop() causes do not come back into this
        // object. The last value stays readable.
        player_->silence();
        player_->stop();
        player_.reset();
    }
}
