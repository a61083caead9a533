/*
 * Translates between an MpvPlayer and the TutorialPlayer interface. The player's signals keep
 * `loaded_` and `buffering_` up to date and are passed on as one changed(), after which listeners
 * read the state back through the getters. Times are seconds on the player's side and milliseconds
 * on this one. After release() the commands return early, while position and duration are still
 * read from the player.
 */
#include "app/pages/extent/mpv_tutorial_player.h"

#include "nas_video_player/mpv/mpv_player.h"
#include "nas_video_player/mpv/mpv_video_widget.h"

namespace {

constexpr double mutedVolume = 0.0;
constexpr double fullVolume = 100.0;

} // namespace

MpvTutorialPlayer::MpvTutorialPlayer(QObject* parent)
    : TutorialPlayer(parent)
    , player_(std::make_unique<MpvPlayer>())
{
    // Leaves the surface null and connects nothing, so whoever makes this object has to ask
    // isValid() before using it.
    if (!player_->isValid()) {
        return;
    }
    surface_ = new MpvVideoWidget(*player_);
    connect(player_.get(), &MpvPlayer::fileStarted, this, [this] {
        loaded_ = false;
        // Counts as buffering from the start of the file until playback first restarts or the
        // cache state changes.
        buffering_ = true;
        Q_EMIT changed();
    });
    connect(player_.get(), &MpvPlayer::fileLoaded, this, [this] {
        loaded_ = true;
        Q_EMIT changed();
    });
    connect(player_.get(), &MpvPlayer::playbackRestarted, this, [this] {
        // Asks for the cache state instead of assuming false, as playback can restart while the
        // cache is still filling.
        buffering_ = player_->observed(QStringLiteral("paused-for-cache")).toBool();
        Q_EMIT changed();
    });
    connect(player_.get(), &MpvPlayer::pausedForCacheChanged, this, [this](bool paused) {
        buffering_ = paused;
        Q_EMIT changed();
    });
    connect(player_.get(), &MpvPlayer::fileEnded, this, [this] {
        loaded_ = false;
        buffering_ = false;
        Q_EMIT changed();
    });
    // The signals in each list share a signature, which lets one loop connect them; their values
    // are dropped because the getters read them afresh.
    for (auto signal : {&MpvPlayer::pausedChanged, &MpvPlayer::eofReachedChanged}) {
        connect(player_.get(), signal, this, [this](bool) { Q_EMIT changed(); });
    }
    for (auto signal : {&MpvPlayer::positionChanged, &MpvPlayer::durationChanged}) {
        connect(player_.get(), signal, this, [this](double) { Q_EMIT changed(); });
    }
}

MpvTutorialPlayer::~MpvTutorialPlayer()
{
    // The widget frees its render context from the player's handle: it goes first.
    delete surface_.data();
}

bool MpvTutorialPlayer::isValid() const
{
    return player_->isValid();
}

QWidget* MpvTutorialPlayer::surface()
{
    return surface_.data();
}

void MpvTutorialPlayer::open(const QUrl& address, bool play)
{
    if (released_) {
        return;
    }
    MpvPlayer::OpenOptions options;
    options.paused = !play;
    player_->open(address, options);
}

void MpvTutorialPlayer::pause()
{
    if (!released_) {
        player_->pause();
    }
}

void MpvTutorialPlayer::playOrPause()
{
    if (released_ || !loaded_) {
        return;
    }
    // Goes back to the start first, so that play after the end shows the video again.
    if (player_->isEofReached()) {
        player_->seek(0.0);
    }
    if (player_->isPaused()) {
        player_->play();
    } else {
        player_->pause();
    }
}

void MpvTutorialPlayer::seek(qint64 positionMs)
{
    if (!released_ && loaded_) {
        // Milliseconds to seconds: 1500 becomes 1.5.
        player_->seek(static_cast<double>(positionMs) / 1000.0);
    }
}

// Muting sets the volume to 0 and unmuting sets it to 100, so no earlier volume is restored.
void MpvTutorialPlayer::setMuted(bool muted)
{
    if (released_) {
        return;
    }
    muted_ = muted;
    player_->setVolume(muted ? mutedVolume : fullVolume);
    Q_EMIT changed();
}

bool MpvTutorialPlayer::isPlaying() const
{
    // Waiting for the cache still counts as playing; VideoPlayer relies on this to show its poster
    // while a started video buffers.
    return !released_ && loaded_ && !player_->isPaused() && !player_->isEofReached();
}

qint64 MpvTutorialPlayer::positionMs() const
{
    // The fraction is cut off, not rounded: 12.3456 s gives 12345.
    return static_cast<qint64>(player_->position() * 1000.0);
}

qint64 MpvTutorialPlayer::durationMs() const
{
    return static_cast<qint64>(player_->duration() * 1000.0);
}

void MpvTutorialPlayer::release()
{
    if (released_) {
        return;
    }
    // The flags change before stop(), so a listener called meanwhile already sees a released
    // player.
    released_ = true;
    loaded_ = false;
    buffering_ = false;
    player_->stop();
    Q_EMIT changed();
}
