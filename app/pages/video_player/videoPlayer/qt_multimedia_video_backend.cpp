#include "app/pages/video_player/videoPlayer/qt_multimedia_video_backend.h"

#include <QAudioOutput>
#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QMediaMetaData>
#include <QMediaTimeRange>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

constexpr std::chrono::milliseconds pollStep {50};

} // namespace

QtMultimediaVideoBackend::QtMultimediaVideoBackend(QUrl address, bool withAudio, QObject* parent)
    : SystemVideoBackend(parent)
    , address_(std::move(address))
    , player_(std::make_unique<QMediaPlayer>())
{
    if (withAudio) {
        audio_ = new QAudioOutput(player_.get());
        player_->setAudioOutput(audio_);
    }
    sink_ = new QVideoSink(player_.get());
    player_->setVideoSink(sink_);
    connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        if (disposed_ || !frame.isValid()) {
            return;
        }
        const QSize size = frame.size();
        if (size.height() > 0) {
            const double ratio = static_cast<double>(size.width()) / size.height();
            if (ratio != value_.aspectRatio) {
                value_.aspectRatio = ratio;
                Q_EMIT valueChanged();
            }
        }
        Q_EMIT frameChanged(frame.toImage());
    });
    const auto changed = [this] { refresh(); };
    connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this, changed);
    connect(player_.get(), &QMediaPlayer::errorOccurred, this, changed);
    connect(player_.get(), &QMediaPlayer::durationChanged, this, changed);
    connect(player_.get(), &QMediaPlayer::positionChanged, this, changed);
    connect(player_.get(), &QMediaPlayer::playbackStateChanged, this, changed);
    connect(player_.get(), &QMediaPlayer::playbackRateChanged, this, changed);
    connect(player_.get(), &QMediaPlayer::bufferProgressChanged, this, changed);
    connect(player_.get(), &QMediaPlayer::tracksChanged, this, changed);
    connect(player_.get(), &QMediaPlayer::activeTracksChanged, this, changed);
    connect(player_.get(), &QMediaPlayer::metaDataChanged, this, changed);
}

QtMultimediaVideoBackend::~QtMultimediaVideoBackend()
{
    dispose();
}

SystemVideoFactory QtMultimediaVideoBackend::factory(bool withAudio)
{
    const bool sound = withAudio && qEnvironmentVariable("NAS_AUDIO_OUTPUT") != QLatin1String("null");
    return [sound](const QUrl& address) -> std::unique_ptr<SystemVideoBackend> {
        return std::make_unique<QtMultimediaVideoBackend>(address, sound);
    };
}

SystemVideoValue::Error QtMultimediaVideoBackend::errorOf(QMediaPlayer::Error error)
{
    switch (error) {
    case QMediaPlayer::NoError:
        return SystemVideoValue::Error::none;
    case QMediaPlayer::ResourceError:
        return SystemVideoValue::Error::resource;
    case QMediaPlayer::FormatError:
        return SystemVideoValue::Error::format;
    case QMediaPlayer::NetworkError:
        return SystemVideoValue::Error::network;
    case QMediaPlayer::AccessDeniedError:
        return SystemVideoValue::Error::access;
    }
    return SystemVideoValue::Error::other;
}

void QtMultimediaVideoBackend::refresh()
{
    if (disposed_ || player_ == nullptr) {
        return;
    }
    SystemVideoValue next = value_;
    const QMediaPlayer::MediaStatus status = player_->mediaStatus();
    // Initialised once initialize() has seen the media ready (with its duration when it has one).
    next.isInitialized = ready_ && status != QMediaPlayer::InvalidMedia;
    const QSize resolution = player_->metaData().value(QMediaMetaData::Resolution).toSize();
    if (resolution.isValid() && resolution.height() > 0) {
        next.aspectRatio = static_cast<double>(resolution.width()) / resolution.height();
    }
    const QList<QMediaMetaData> tracks = player_->audioTracks();
    next.audioTracks.clear();
    for (int track = 0; track < tracks.size(); ++track) {
        QString name = tracks.at(track).stringValue(QMediaMetaData::Title);
        if (name.isEmpty()) {
            name = tracks.at(track).stringValue(QMediaMetaData::Language);
        }
        next.audioTracks.insert(QString::number(track), name);
    }
    next.activeAudioTrack = tracks.isEmpty() ? QStringLiteral("-1") : QString::number(player_->activeAudioTrack());
    next.bufferedRanges.clear();
    for (const QMediaTimeRange::Interval& interval : player_->bufferedTimeRange().intervals()) {
        next.bufferedRanges.append({interval.start(), interval.end()});
    }
    next.duration = player_->duration();
    next.position = player_->position();
    next.error = errorOf(player_->error());
    next.errorDescription = player_->errorString();
    next.isBuffering = status == QMediaPlayer::LoadingMedia || status == QMediaPlayer::BufferingMedia
        || status == QMediaPlayer::StalledMedia;
    next.isPlaying = player_->playbackState() == QMediaPlayer::PlayingState;
    next.playbackSpeed = player_->playbackRate();
    next.atEnd = status == QMediaPlayer::EndOfMedia;
    if (!(next == value_)) {
        value_ = next;
        Q_EMIT valueChanged();
    }
}

QCoro::Task<bool> QtMultimediaVideoBackend::initialize(std::chrono::milliseconds bound)
{
    const QPointer<QtMultimediaVideoBackend> self(this);
    player_->setSource(address_);
    refresh();
    // GStreamer may tell the media loaded before it knows the duration: ready means both.
    const auto settled = [this] {
        const QMediaPlayer::MediaStatus status = player_->mediaStatus();
        const bool loaded = status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia;
        return player_->error() != QMediaPlayer::NoError || status == QMediaPlayer::InvalidMedia
            || (loaded && player_->duration() > 0);
    };
    // Polled: the player's status is read where it stands, every few milliseconds.
    const QDeadlineTimer deadline(bound);
    while (!settled() && !deadline.hasExpired()) {
        auto waiting = QCoro::sleepFor(pollStep);
        co_await std::move(waiting);
        if (!self || disposed_) {
            co_return false;
        }
    }
    const bool ready = player_->error() == QMediaPlayer::NoError
        && (player_->mediaStatus() == QMediaPlayer::LoadedMedia || player_->mediaStatus() == QMediaPlayer::BufferedMedia);
    ready_ = ready;
    refresh();
    co_return ready;
}

void QtMultimediaVideoBackend::play()
{
    if (!disposed_) {
        player_->play();
    }
}

void QtMultimediaVideoBackend::pause()
{
    if (!disposed_) {
        player_->pause();
    }
}

void QtMultimediaVideoBackend::seekTo(qint64 milliseconds)
{
    if (!disposed_) {
        player_->setPosition(milliseconds);
    }
}

void QtMultimediaVideoBackend::setVolume(double volume)
{
    if (disposed_) {
        return;
    }
    value_.volume = std::clamp(volume, 0.0, 1.0);
    if (audio_ != nullptr) {
        audio_->setVolume(static_cast<float>(value_.volume));
    }
    Q_EMIT valueChanged();
}

void QtMultimediaVideoBackend::setSpeed(double speed)
{
    if (!disposed_) {
        player_->setPlaybackRate(speed);
    }
}

void QtMultimediaVideoBackend::dispose()
{
    if (disposed_) {
        return;
    }
    disposed_ = true;
    if (player_ != nullptr) {
        player_->disconnect(this);
        sink_->disconnect(this);
        player_->stop();
        player_.reset();
    }
}
