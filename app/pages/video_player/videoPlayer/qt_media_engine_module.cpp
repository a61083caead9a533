/*
 * Wraps a QMediaPlayer in the plain engine interface and exports one C-named function that makes
 * such an engine. Player signals reach the owner as a single "changed" callback without data,
 * after which the owner reads the getters; video frames travel separately, as images. Both paths
 * run through one receiver object, so destroying it cuts them together. The remaining methods
 * forward to the player or translate its enums and metadata into the interface's own types.
 */
#include "app/pages/video_player/videoPlayer/qt_media_engine.h"

#include <QAudioOutput>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMediaTimeRange>
#include <QObject>
#include <QVideoFrame>
#include <QVideoSink>

#include <type_traits>

namespace {

// A QMediaPlayer with an audio output (when asked) and a video sink whose frames become images.
class QtMediaPlayerEngine final : public QtMediaEngine {
public:
    QtMediaPlayerEngine(bool withAudio, Listener listener)
        : listener_(std::move(listener))
        , player_(std::make_unique<QMediaPlayer>())
    {
        // Without audio no output is created and audio_ stays null, which setVolume() checks for.
        if (withAudio) {
            audio_ = new QAudioOutput(player_.get());
            player_->setAudioOutput(audio_);
        }
        sink_ = new QVideoSink(player_.get());
        player_->setVideoSink(sink_);
        // The receiver, not the sink, is the connection's context: deleting it disconnects this
        // lambda, which captures a raw `this`.
        QObject::connect(sink_, &QVideoSink::videoFrameChanged, receiver_.get(), [this](const QVideoFrame& frame) {
            // An invalid frame carries no picture, so it is dropped before the conversion to an
            // image.
            if (frame.isValid() && listener_.frame) {
                listener_.frame(frame.toImage(), frame.size());
            }
        });
        // Shared by the ten connections below. The signals' arguments are ignored, since the
        // listener reads the current state back through the getters.
        const auto changed = [this] {
            if (listener_.changed) {
                listener_.changed();
            }
        };
        QMediaPlayer* player = player_.get();
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, receiver_.get(), changed);
        QObject::connect(player, &QMediaPlayer::errorOccurred, receiver_.get(), changed);
        QObject::connect(player, &QMediaPlayer::durationChanged, receiver_.get(), changed);
        QObject::connect(player, &QMediaPlayer::positionChanged, receiver_.get(), changed);
        QObject::connect(player, &QMediaPlayer::playbackStateChanged, receiver_.get(), changed);
        QObject::connect(player, &QMediaPlayer::playbackRateChanged, receiver_.get(), changed);
        QObject::connect(player, &QMediaPlayer::bufferProgressChanged, receiver_.get(), changed);
        QObject::connect(player, &QMediaPlayer::tracksChanged, receiver_.get(), changed);
        QObject::connect(player, &QMediaPlayer::activeTracksChanged, receiver_.get(), changed);
        QObject::connect(player, &QMediaPlayer::metaDataChanged, receiver_.get(), changed);
    }

    // Members are destroyed in reverse order, so player_ goes before receiver_. Silencing first
    // keeps signals sent during the player's teardown from reaching the listener.
    ~QtMediaPlayerEngine() override { silence(); }

    void setSource(const QUrl& address) override { player_->setSource(address); }
    void play() override { player_->play(); }
    void pause() override { player_->pause(); }
    void stop() override { player_->stop(); }
    void setPosition(qint64 milliseconds) override { player_->setPosition(milliseconds); }
    void setPlaybackRate(double rate) override { player_->setPlaybackRate(rate); }
    void setVolume(float volume) override
    {
        if (audio_ != nullptr) {
            audio_->setVolume(volume);
        }
    }
    void silence() override
    {
        receiver_.reset(); // ends every connection to the listener
        // Also releases whatever the callbacks captured; the emptied functions fail the checks
        // made before each call.
        listener_ = {};
    }

    Status status() const override
    {
        switch (player_->mediaStatus()) {
        case QMediaPlayer::NoMedia:
            return Status::noMedia;
        case QMediaPlayer::LoadingMedia:
            return Status::loading;
        case QMediaPlayer::LoadedMedia:
            return Status::loaded;
        case QMediaPlayer::StalledMedia:
            return Status::stalled;
        case QMediaPlayer::BufferingMedia:
            return Status::buffering;
        case QMediaPlayer::BufferedMedia:
            return Status::buffered;
        case QMediaPlayer::EndOfMedia:
            return Status::endOfMedia;
        case QMediaPlayer::InvalidMedia:
            return Status::invalid;
        }
        // Reached only for a value outside the cases above, which then counts as unplayable media.
        // With no default label, the compiler can warn when an enumerator is not handled.
        return Status::invalid;
    }

    Error error() const override
    {
        switch (player_->error()) {
        case QMediaPlayer::NoError:
            return Error::none;
        case QMediaPlayer::ResourceError:
            return Error::resource;
        case QMediaPlayer::FormatError:
            return Error::format;
        case QMediaPlayer::NetworkError:
            return Error::network;
        case QMediaPlayer::AccessDeniedError:
            return Error::access;
        }
        return Error::other;
    }

    QString errorString() const override { return player_->errorString(); }
    qint64 duration() const override { return player_->duration(); }
    qint64 position() const override { return player_->position(); }
    bool isPlaying() const override { return player_->playbackState() == QMediaPlayer::PlayingState; }
    double playbackRate() const override { return player_->playbackRate(); }
    // When the metadata has no resolution, the empty variant converts to an invalid QSize, as the
    // interface promises.
    QSize resolution() const override { return player_->metaData().value(QMediaMetaData::Resolution).toSize(); }

    QStringList audioTrackNames() const override
    {
        QStringList names;
        for (const QMediaMetaData& track : player_->audioTracks()) {
            // A name is appended even when title and language are both empty, so that a name's
            // index stays the track's number. For example, a track titled "Commentary" followed by
            // an untitled French one gives "Commentary", "French".
            QString name = track.stringValue(QMediaMetaData::Title);
            if (name.isEmpty()) {
                name = track.stringValue(QMediaMetaData::Language);
            }
            names.append(name);
        }
        return names;
    }

    int activeAudioTrack() const override { return player_->activeAudioTrack(); }

    QList<QPair<qint64, qint64>> bufferedRanges() const override
    {
        QList<QPair<qint64, qint64>> ranges;
        // One pair per separate stretch, in milliseconds: with the first 10 s and the stretch from
        // 60 s to 75 s buffered, the result is (0, 10000), (60000, 75000).
        for (const QMediaTimeRange::Interval& interval : player_->bufferedTimeRange().intervals()) {
            ranges.append({interval.start(), interval.end()});
        }
        return ranges;
    }

private:
    Listener listener_;
    // The context of the connections to the listener.
    std::unique_ptr<QObject> receiver_ = std::make_unique<QObject>();
    std::unique_ptr<QMediaPlayer> player_;
    QAudioOutput* audio_ = nullptr; // children of the player
    QVideoSink* sink_ = nullptr;
};

} // namespace

// C linkage keeps the symbol's name unmangled, so the loader can find it by the string in
// createEntry. The engine is returned through the pointer, replacing anything the caller's
// unique_ptr held.
extern "C" Q_DECL_EXPORT void nasQtMediaEngineCreate(bool withAudio, QtMediaEngine::Listener listener, std::unique_ptr<QtMediaEngine>* engine)
{
    *engine = std::make_unique<QtMediaPlayerEngine>(withAudio, std::move(listener));
}

// The entry point's type is the one the loader expects.
static_assert(std::is_same_v<decltype(&nasQtMediaEngineCreate), QtMediaModule::CreateFunction>);
