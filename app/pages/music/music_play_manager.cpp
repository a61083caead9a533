#include "app/pages/music/music_play_manager.h"

#include "app/pages/video_player/player_time_text.h"

#include "nas_sdk/log/log.h"
#include "nas_video_player/mpv/mpv_events.h"
#include "nas_video_player/mpv/mpv_log_text.h"
#include "nas_video_player/mpv/mpv_player.h"

#include <QCoreApplication>

#include <cmath>

namespace {

std::unique_ptr<MusicPlayManager>& theInstance()
{
    static std::unique_ptr<MusicPlayManager> manager;
    return manager;
}

qint64 millisecondsOf(double seconds)
{
    return std::isfinite(seconds) && seconds > 0 ? static_cast<qint64>(seconds * 1000.0) : 0;
}

} // namespace

MusicPlayManager& MusicPlayManager::instance()
{
    std::unique_ptr<MusicPlayManager>& manager = theInstance();
    if (manager == nullptr) {
        manager = std::make_unique<MusicPlayManager>();
        // Gone before the application object, so its player never outlives the event loop.
        if (QCoreApplication* application = QCoreApplication::instance()) {
            QObject::connect(application, &QObject::destroyed, [] { theInstance().reset(); });
        }
    }
    return *manager;
}

bool MusicPlayManager::hasInstance()
{
    return theInstance() != nullptr;
}

MusicPlayManager::MusicPlayManager(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

MusicPlayManager::~MusicPlayManager() = default;

MpvOptions MusicPlayManager::playerOptions()
{
    MpvOptions options;
    options.set(QStringLiteral("vo"), QStringLiteral("null"));
    options.set(QStringLiteral("vid"), QStringLiteral("no"));
    options.set(QStringLiteral("audio-display"), QStringLiteral("no"));
    options.set(QStringLiteral("idle"), QStringLiteral("yes"));
    // A computer without a sound device plays on a null output ("null"), so the music goes on.
    const QString output = qEnvironmentVariable("NAS_AUDIO_OUTPUT");
    if (!output.isEmpty()) {
        options.set(QStringLiteral("ao"), output);
    }
    return options;
}

StreamSession MusicPlayManager::session() const
{
    return services_.session ? services_.session() : StreamSession::current();
}

MpvPlayer& MusicPlayManager::player()
{
    if (player_ == nullptr) {
        player_ = std::make_unique<MpvPlayer>(services_.playerOptions.value_or(playerOptions()));
        paused_ = false;
        loaded_ = false;
        if (player_->isValid()) {
            Log::i(QStringLiteral("music: the player is ready"));
        }
        connectPlayer(*player_);
        Q_EMIT playerCreated(player_.get());
    }
    return *player_;
}

void MusicPlayManager::connectPlayer(MpvPlayer& made)
{
    connect(&made, &MpvPlayer::pausedChanged, this, [this](bool paused) {
        paused_ = paused;
        updatePlaying();
    });
    connect(&made, &MpvPlayer::fileLoaded, this, [this] {
        loaded_ = true;
        updatePlaying();
    });
    connect(&made, &MpvPlayer::positionChanged, this, &MusicPlayManager::onPosition);
    connect(&made, &MpvPlayer::volumeChanged, this, [this](double value) {
        volume = value;
        Log::i(QStringLiteral("music: volume %1").arg(value));
    });
    connect(&made, &MpvPlayer::logLine, this,
        [](const MpvLogLine& line) { Log::i(QStringLiteral("music: mpv ") + line.toString()); });
    connect(&made, &MpvPlayer::fileEnded, this, &MusicPlayManager::onEnded);
    connect(&made, &MpvPlayer::errorOccurred, this, [this](const MpvError& error) {
        if (error.kind == MpvError::Kind::loadFailed) {
            onError(error.text.isEmpty() ? QStringLiteral("loading failed") : error.text);
        }
    });
}

void MusicPlayManager::updatePlaying()
{
    const bool playing = loaded_ && !paused_;
    if (playing == isPlaying.value()) {
        return;
    }
    isPlaying = playing;
    Log::i(QStringLiteral("music: playing %1").arg(playing ? QStringLiteral("yes") : QStringLiteral("no")));
    if (playing && player_ != nullptr) {
        player_->setVolume(startVolume);
    }
}

void MusicPlayManager::onPosition(double seconds)
{
    position = millisecondsOf(seconds);
    positionText = PlayerTimeText::of(std::chrono::milliseconds(position.value()));
    if (player_ != nullptr) {
        duration = millisecondsOf(player_->duration());
        durationText = PlayerTimeText::of(std::chrono::milliseconds(duration.value()));
    }
}

void MusicPlayManager::onEnded(const MpvEndFile& end)
{
    loaded_ = false;
    updatePlaying();
    if (end.reason != MpvEndFile::Reason::eof) {
        return;
    }
    Log::i(QStringLiteral("music: completed"));
    const int length = static_cast<int>(playerList.value().size());
    if (length == 0) {
        return;
    }
    const int next = index.value() + 1;
    setIndex(next < length ? next : 0);
    auto playing = playerMusic();
    Q_UNUSED(playing)
}

void MusicPlayManager::onError(const QString& text)
{
    Log::i(QStringLiteral("music: error ") + MpvLogText::redacted(text));
    ++errorCount_;
    if (text.isEmpty() || errorCount_ != 1) {
        return;
    }
    // After the handler of the failing player returns, never inside it.
    const QPointer<MusicPlayManager> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) {
                auto skipping = self->skipOnError();
                Q_UNUSED(skipping)
            }
        },
        Qt::QueuedConnection);
}

QCoro::Task<> MusicPlayManager::skipOnError()
{
    const int length = static_cast<int>(playerList.value().size());
    if (length == 0) {
        co_return;
    }
    if (skippedIndexes_.size() >= length) {
        Log::i(QStringLiteral("music: every entry failed, stopped"));
        if (player_ != nullptr) {
            player_->stop();
        }
        co_return;
    }
    const int next = index.value() + 1;
    setIndex(next < length ? next : 0);
    skippedIndexes_.append(index.value());
    Log::i(QStringLiteral("music: playing the next entry, %1").arg(index.value()));
    auto playing = playerMusic();
    co_await std::move(playing);
}

bool MusicPlayManager::initPlayerList(int at, const QVariantList& records)
{
    QList<MusicModel> models = MusicModel::fromRecords(records, session());
    playerList = models;
    index = at;
    // Skips of an earlier list do not count against this one.
    skippedIndexes_.clear();
    auto playing = playerMusic();
    Q_UNUSED(playing)
    const std::optional<MusicModel> current = currentItem();
    if (!current.has_value()) {
        Log::e(QStringLiteral("music: the list has no entry to play"));
        return false;
    }
    title = current->name;
    return true;
}

QCoro::Task<> MusicPlayManager::playerMusic()
{
    const std::optional<MusicModel> current = currentItem();
    if (!current.has_value()) {
        co_return;
    }
    MpvPlayer& made = player();
    Log::i(QStringLiteral("music: open ") + current->toString());
    if (!made.open(current->url).has_value()) {
        // Counted as the entry's failure, after this returns.
        const QPointer<MusicPlayManager> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self) {
                    self->errorCount_ = 0;
                    self->onError(QStringLiteral("the address was refused"));
                }
            },
            Qt::QueuedConnection);
        co_return;
    }
    made.play();
    // The open and the play are sent: the errors that come now are this entry's.
    errorCount_ = 0;
}

void MusicPlayManager::setIndex(int row)
{
    index = row;
    if (const std::optional<MusicModel> current = currentItem()) {
        title = current->name;
    }
}

std::optional<MusicModel> MusicPlayManager::currentItem()
{
    const QList<MusicModel>& list = playerList.value();
    const int length = static_cast<int>(list.size());
    if (length == 0) {
        return std::nullopt;
    }
    if (index.value() >= length) {
        index = 0;
    } else if (index.value() < 0) {
        index = length - 1;
    }
    const MusicModel& current = list.at(index.value());
    title = current.name;
    return current;
}

QCoro::Task<> MusicPlayManager::seekTo(std::chrono::milliseconds target)
{
    if (player_ != nullptr) {
        player_->seek(static_cast<double>(target.count()) / 1000.0);
    }
    co_return;
}

QCoro::Task<> MusicPlayManager::dispose(bool isDispose)
{
    index = 0;
    errorCount_ = 0;
    playerList = QList<MusicModel> {};
    skippedIndexes_.clear();
    showMiniView = false;
    loaded_ = false;
    updatePlaying();
    position = 0;
    positionText = QStringLiteral("00:00");
    if (player_ == nullptr) {
        co_return;
    }
    player_->stop();
    if (isDispose) {
        Log::i(QStringLiteral("music: the player is released"));
        // Its queued events go with it; nothing here hears them any more.
        MpvPlayer* released = player_.release();
        disconnect(released, nullptr, this, nullptr);
        released->deleteLater();
    }
    co_return;
}

void MusicPlayManager::playOrPause()
{
    if (player_ == nullptr) {
        return;
    }
    if (isPlaying.value()) {
        player_->pause();
    } else {
        player_->play();
    }
}

void MusicPlayManager::pause()
{
    if (player_ != nullptr) {
        player_->pause();
    }
}

void MusicPlayManager::playNext()
{
    jumpTo(index.value() + 1);
}

void MusicPlayManager::playPrevious()
{
    jumpTo(index.value() - 1);
}

void MusicPlayManager::jumpTo(int row)
{
    if (playerList.value().isEmpty()) {
        return;
    }
    setIndex(row);
    auto playing = playerMusic();
    Q_UNUSED(playing)
}
