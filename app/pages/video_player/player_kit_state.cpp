/*
 * Drives one libmpv player through the entries of a shared list and mirrors its state into
 * observable values. play() picks the file, film or cloud path, the opener or the player itself
 * loads the address, and the player's signals then update position, duration, tracks and errors. A
 * step or an episode choice releases the old transcoding, pauses and saves before it plays the new
 * entry, because the release and the save read the entry still current. Methods that wait are
 * coroutines; playSerial_ and stopped_ tell them afterwards whether their work still counts.
 */
#include "app/pages/video_player/player_kit_state.h"

#include "app/pages/video_player/clock_wait.h"
#include "app/pages/video_player/player_events.h"
#include "app/pages/video_player/player_sdk.h"
#include "app/pages/video_player/player_time_text.h"
#include "app/pages/video_player/quality_list.h"
#include "app/pages/video_player/stream_check.h"
#include "app/pages/video_player/stream_session.h"
#include "app/pages/video_player/transcode_release.h"
#include "app/startup/app_channels.h"

#include "nas_core/state/page_guard.h"
#include "nas_core/utils/toast.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/server/network_manager.h"
#include "nas_sdk/struct/playable_item.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_video_player/mpv/mpv_events.h"
#include "nas_video_player/mpv/mpv_log_text.h"
#include "nas_video_player/mpv/mpv_player.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <cmath>

namespace {

using Milliseconds = std::chrono::milliseconds;

// Only the last path segment counts, so a dot in a folder name does not: "/a.mov/clip" has the
// name "clip" and gives false, "/a/clip.mov" gives true. The case of the extension does not
// matter.
bool isMovFile(const QString& path)
{
    const QString name = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot + 1).toUpper().contains(QLatin1String("MOV"));
}

QString entryPath(const PlayerEntry& entry)
{
    if (const PlayableItem* item = PlayerEntries::playable(entry)) {
        return item->absolutePath();
    }
    if (const SdkFilmsDetailList* film = PlayerEntries::film(entry)) {
        return film->absolutePath();
    }
    return {};
}

} // namespace

// The opener works on the player created just before it. The timers and the wake lock taken here
// run until stop(), which the destructor calls as well.
PlayerKitState::PlayerKitState(PlayerSdk& list, Services services, QObject* parent)
    : QObject(parent)
    , list_(list)
    , services_(std::move(services))
    , progress_(services_.progress)
    , player_(std::make_unique<MpvPlayer>(services_.playerOptions))
    , opener_(std::make_unique<VideoStreamOpener>(*player_, services_.opener))
    , wakeLock_(services_.wakeLock)
{
    if (!services_.cloud) {
        services_.cloud = CloudFilmSource::device();
    }
    if (!player_->isValid()) {
        Log::e(QStringLiteral("PlayerKitState: no player: ") + player_->creationError());
    }
    // The idle count starts now, so the controls get their full time before they are first hidden.
    lastActiveMs_ = clock().nowMs();
    // "paused" is the application suspended: the media is unloaded, the controller stays.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        Log::i(QStringLiteral("PlayerKitState: application state %1").arg(static_cast<int>(state)));
        if (state == Qt::ApplicationSuspended && player_ != nullptr) {
            player_->stop();
        }
    });
    idleTimer_ = clock().periodic(idleTick, [this] { idleTick_(); });
    progressTimer_ = clock().periodic(progressTick, [this] { progressTick_(); });
    connectPlayer();
    connect(opener_.get(), &VideoStreamOpener::qualitiesChanged, this, &PlayerKitState::syncQualities);
    connect(opener_.get(), &VideoStreamOpener::opened, this, &PlayerKitState::syncQualities);
    wakeLock_.hold();
}

PlayerKitState::~PlayerKitState()
{
    stop();
    // Its waiting open ends now, while the rest of the controller still lives.
    opener_.reset();
}

Clock& PlayerKitState::clock() const
{
    return services_.clock != nullptr ? *services_.clock : WorkerContext::current().clock();
}

void PlayerKitState::toast(const QString& text) const
{
    if (services_.toast) {
        services_.toast(text);
    } else {
        showQueuedToast(text);
    }
}

QStringList PlayerKitState::videoSizes() const
{
    return qualityTitles.value();
}

QString PlayerKitState::videoSize() const
{
    // An index outside the list, such as -1 or one left over from a longer list, gives an empty
    // text instead of a read out of range.
    const int index = videoSizeIndex;
    return index >= 0 && index < qualityTitles.value().size() ? qualityTitles.value()[index] : QString();
}

QUrl PlayerKitState::currentMediaUrl() const
{
    const SdkFilmsDetailList* film = PlayerEntries::film(filmItem_);
    const bool cloud = film != nullptr && film->storageType() == QLatin1String("Mobile139");
    return cloud ? cloudPlayUrl_ : opener_->currentMediaUrl();
}

void PlayerKitState::syncQualities()
{
    qualityTitles = QualityList::titles(opener_->plist());
    videoSizeIndex = opener_->videoSizeIndex();
}

qint64 PlayerKitState::positionSeconds() const
{
    // Whole seconds, rounded down: 12,999 ms is 12 s, so a reopen at this second repeats a moment
    // rather than skipping one.
    return position.value() / 1000;
}

qint64 PlayerKitState::durationSeconds() const
{
    return totalDuration.value() / 1000;
}

// ---- player events ------------------------------------------------------------------------

void PlayerKitState::connectPlayer()
{
    // Every connection names `this` as its receiver, so stop() can cut them all with one
    // disconnect before the player unloads its media.
    MpvPlayer* player = player_.get();
    connect(player, &MpvPlayer::pausedChanged, this, &PlayerKitState::onPaused);
    connect(player, &MpvPlayer::durationChanged, this, [this](double seconds) {
        totalDuration = ResumeValue::fromSeconds(seconds).count();
        totalTimeDuration = PlayerTimeText::of(Milliseconds(totalDuration.value()));
        // The duration may become known before or after the open answers, so playFile() makes the
        // same check after its wait; the first call that finds a duration uses up startToCheck_.
        restartIfWatchedToTheEnd();
    });
    // An audio switch is done once the player reports the track; paused, no position event
    // would end the loading indicator.
    connect(player, &MpvPlayer::audioTrackChanged, this, [this] {
        if (player_->isPaused()) {
            isLoading = false;
        }
    });
    connect(player, &MpvPlayer::positionChanged, this, &PlayerKitState::onPosition);
    connect(player, &MpvPlayer::pausedForCacheChanged, this, [this](bool buffering) {
        isLoading = buffering;
        hasChangeVideo = buffering;
        if (!buffering) {
            isShowErrorPlayerWidget = false;
        }
    });
    connect(player, &MpvPlayer::speedChanged, this, [this](double speed) { rate = speed; });
    connect(player, &MpvPlayer::volumeChanged, this, [this](double value) { volume = value; });
    connect(player, &MpvPlayer::errorOccurred, this, [this](const MpvError& error) {
        Log::e(QStringLiteral("PlayerKitState: ") + error.toString());
        isLoading = false;
    });
    connect(player, &MpvPlayer::logLine, this, &PlayerKitState::onLogLine);
    connect(player, &MpvPlayer::tracksChanged, this, &PlayerKitState::onTracks);
    connect(player, &MpvPlayer::eofReachedChanged, this, &PlayerKitState::onEndReached);
    connect(player, &MpvPlayer::videoSizeChanged, this, [this](QSize size) {
        videoWidth = size.width() > 0 ? size.width() : 1;
        videoHeight = size.height() > 0 ? size.height() : 1;
    });
}

void PlayerKitState::onPaused(bool paused)
{
    isPlaying = !paused;
    // Seeking opens with the first start of playback and stays open through a pause; stop() takes
    // it back.
    if (!paused) {
        isSeekable = true;
    }
}

void PlayerKitState::onPosition(double seconds)
{
    if (isPlaying) {
        isShowErrorPlayerWidget = false;
    }
    // Comes before the position is updated, because the store takes the previous one: at 10,000 ms
    // with an event of 10.5 s, 10,000 goes to the store and 10,500 becomes the position. During an
    // automatic move to the next entry nothing is stored, so late events cannot write under the
    // wrong key.
    if (resumeKey.has_value() && !isSwitching_) {
        progress_.storeResume(*resumeKey, Milliseconds(position.value()), Milliseconds(totalDuration.value()));
    }
    position = ResumeValue::fromSeconds(seconds).count();
    startTimeDuration = PlayerTimeText::of(Milliseconds(position.value()));
    const double duration = player_->duration();
    // A duration of 0 means not known yet: the last known total stays instead of dropping to 0.
    if (duration > 0) {
        totalDuration = ResumeValue::fromSeconds(duration).count();
        totalTimeDuration = PlayerTimeText::of(Milliseconds(totalDuration.value()));
    }
    const QSize size = player_->videoSize();
    videoWidth = size.width() > 0 ? size.width() : 1920;
    videoHeight = size.height() > 0 ? size.height() : 820;
    isSeekable = true;
    isLoading = false;
    hasChangeVideo = false;
}

void PlayerKitState::onTracks(const MpvTrackList& tracks)
{
    // The player's list starts with the pseudo tracks "auto" and "no".
    QList<MpvTrack> audio {MpvTrack {0, MpvTrack::Type::audio, QStringLiteral("auto")},
        MpvTrack {-1, MpvTrack::Type::audio, QStringLiteral("no")}};
    audio.append(tracks.audio);
    // Two entries are the pseudo tracks alone, and then the audio list stays as it was; with one
    // real track the count is 3, pseudo tracks included.
    if (audio.size() > 2) {
        audioTrackCount = static_cast<int>(audio.size());
        audioTracks = audio;
    }
    QList<MpvTrack> subs {MpvTrack {0, MpvTrack::Type::sub, QStringLiteral("auto")},
        MpvTrack {-1, MpvTrack::Type::sub, QStringLiteral("no")}};
    for (const MpvTrack& track : tracks.sub) {
        // Tracks of this codec are not offered, yet one that the player has selected can still
        // show up as currentSubtitleTrack, which reads the unfiltered list.
        if (track.codec != QLatin1String("hdmv_pgs_subtitle")) {
            subs.append(track);
        }
    }
    subtitleTracks = subs;
    currentAudioTrack = tracks.selected(MpvTrack::Type::audio);
    currentSubtitleTrack = tracks.selected(MpvTrack::Type::sub);
}

void PlayerKitState::onLogLine(const MpvLogLine& line)
{
    Log::e(QStringLiteral("PlayerKitState: libmpv ") + line.toString());
    // Paused, nothing loads (the audio output complains about a track switched while paused);
    // the indicator would stay until playing again.
    if (!player_->isPaused()) {
        isLoading = true;
    }
    const bool openFailed = line.text.contains(QLatin1String("Failed to open"));
    // Runs after the indicator may have been switched on above, so a failed open ends it whether
    // or not the player is paused.
    if (openFailed) {
        isLoading = false;
        showError(nas_file_manager::t().mine().unableToOpenTheStream());
    }
    const SdkFilmsDetailList* film = PlayerEntries::film(filmItem_);
    if (film != nullptr && film->storageType() == QLatin1String("Mobile139")
        && (openFailed || line.text.contains(QLatin1String("No video or audio")))) {
        retryCloudFilm();
    }
}

void PlayerKitState::onEndReached(bool reached)
{
    if (!reached || stopped_) {
        return;
    }
    if (!list_.movesOnAtEnd()) {
        // Kept as a member so that stop() can cancel a pause still due.
        pauseTimer_ = clock().singleShot(lastEntryPause, [this] { pause(); });
        return;
    }
    moveToNext();
}

QCoro::Task<> PlayerKitState::moveToNext()
{
    const PageGuard self {this};
    // Set before the release, whose wait still lets position events in; with the flag up they
    // store nothing until play() has finished with the next entry.
    isSwitching_ = true;
    auto releasing = hlsStop();
    co_await std::move(releasing);
    if (!self || stopped_) {
        co_return;
    }
    pause();
    // Dropped so that the finished entry's key cannot take positions of the next; play() sets the
    // new key when the entry has a path.
    resumeKey.reset();
    auto playing = play(list_.nextItem());
    co_await std::move(playing);
    if (!self) {
        co_return;
    }
    isSwitching_ = false;
}

// ---- timers -------------------------------------------------------------------------------

void PlayerKitState::idleTick_()
{
    if (stopped_) {
        return;
    }
    // Whole seconds are compared: with a limit of 3, say, 3,999 ms counts as 3 and the controls
    // stay, while 4,000 ms hides them.
    if ((clock().nowMs() - lastActiveMs_) / 1000 <= idleSeconds) {
        return;
    }
    // Over the error view the controls stay: their back arrow is the way out.
    if (showControlBar && !isShowErrorPlayerWidget) {
        setShowControlBar(false);
        // Only this menu is asked to close along with the controls; another open menu is left
        // alone.
        if (openMenu.value() == otherPlayerMenu) {
            Q_EMIT menuHideRequested(otherPlayerMenu);
        }
    }
}

void PlayerKitState::progressTick_()
{
    // While the error view shows there is nothing to save; the ticks after it clears save again.
    if (stopped_ || isShowErrorPlayerWidget) {
        return;
    }
    // Starts at once and is not awaited: a QCoro task runs on when its handle is dropped.
    saveProgress();
}

void PlayerKitState::setShowControlBar(bool shown)
{
    // Showing restarts the idle count, also when the controls were already shown; hiding leaves it
    // alone.
    if (shown) {
        lastActiveMs_ = clock().nowMs();
    }
    showControlBar = shown;
}

// ---- playing ------------------------------------------------------------------------------

void PlayerKitState::showError(const QString& text)
{
    if (!text.isEmpty()) {
        isErrorCodeText = text;
    }
    isShowErrorPlayerWidget = true;
    setShowControlBar(true);
}

void PlayerKitState::takeOutcome(const VideoStreamOpener::Outcome& outcome)
{
    using Kind = VideoStreamOpener::Outcome::Kind;
    // The first three leave the loading state as it is: an opened stream ends it with its first
    // position event, and after a superseded one the newer play owns the indicator.
    switch (outcome.kind) {
    case Kind::opened:
    case Kind::notPlayable:
    case Kind::superseded:
        return;
    case Kind::refused:
        isLoading = false;
        if (outcome.checkStatus.has_value() && !outcome.text.isEmpty()) {
            toast(outcome.text);
        }
        showError(outcome.text);
        return;
    case Kind::failed:
        isLoading = false;
        showError(outcome.text.isEmpty() ? nas_file_manager::t().mine().failedRetrieveVideoStreamInfo() : outcome.text);
        return;
    }
}

QCoro::Task<> PlayerKitState::play(PlayerEntry entry, int start)
{
    // Each play gets a new number that waiting coroutines compare with their own: while entry A
    // waits with 4, playing B makes it 5, so A ends without touching B's state.
    const quint64 serial = ++playSerial_;
    startToCheck_.reset();
    opener_->supersede();
    cloudRetriesLeft_ = cloudRetries;
    const QString path = entryPath(entry);
    if (!path.isEmpty()) {
        resumeKey = path;
    }
    if (PlayerEntries::playable(entry) != nullptr) {
        auto playing = playFile(std::move(entry), serial);
        co_await std::move(playing);
    } else if (PlayerEntries::film(entry) != nullptr) {
        auto playing = playFilm(std::move(entry), start, serial);
        co_await std::move(playing);
    } else {
        Log::i(QStringLiteral("PlayerKitState: an entry that is no video is not played"));
    }
}

QCoro::Task<> PlayerKitState::playFile(PlayerEntry entry, quint64 serial)
{
    const PageGuard self {this};
    // Only one of the two is set while an entry plays; the saves and stopPathOf() tell a file from
    // a film by it, so both change together.
    playItem_ = entry;
    filmItem_ = nullptr;
    const PlayableItem* item = PlayerEntries::playable(entry);
    isShowErrorPlayerWidget = false;
    // A MOV file is not opened here but handed to another player. This path bypasses the opener,
    // so the stream check is run here, and a refusal still shows in this window.
    if (isMovFile(item->absolutePath())) {
        const StreamSession session = services_.opener.session ? services_.opener.session() : StreamSession::current();
        StreamCheck::Request check {item->uname(), session.uname, item->absolutePath(), StreamCheck::Player::mpv,
            services_.opener.checkSilenceBound, services_.opener.connective};
        if (!check.connective) {
            check.connective = [] {
                const std::shared_ptr<NetworkManager> network = NetworkManager::instance();
                return network == nullptr || network->connective();
            };
        }
        auto checking = StreamCheck::run(check);
        const StreamCheck::Outcome checked = co_await std::move(checking);
        // `self` is tested first because the serial is a member: once the controller is gone it
        // must not be read. The same pair follows the other waits for an open or an address.
        if (!self || serial != playSerial_) {
            co_return;
        }
        if (checked.stopsPlayback()) {
            isLoading = false;
            if (checked.kind == StreamCheck::Outcome::Kind::refused) {
                toast(checked.text);
            }
            showError(checked.kind == StreamCheck::Outcome::Kind::unsafePath
                    ? nas_file_manager::t().mine().failedRetrieveVideoStreamInfo()
                    : checked.text);
            co_return;
        }
        if (services_.handOverMov) {
            services_.handOverMov(entry);
            Q_EMIT handedOver();
        } else {
            Log::i(QStringLiteral("PlayerKitState: no system player for a MOV file"));
        }
        co_return;
    }
    const int start = progress_.fileStart(item->absolutePath());
    // Set before the open because the duration event can arrive while it waits. A start of 0 needs
    // no check.
    startToCheck_ = start > 0 ? std::optional<int>(start) : std::nullopt;
    auto opening = opener_->openFile(entry, start);
    const VideoStreamOpener::Outcome outcome = co_await std::move(opening);
    if (!self || serial != playSerial_) {
        co_return;
    }
    takeOutcome(outcome);
    restartIfWatchedToTheEnd();
}

void PlayerKitState::restartIfWatchedToTheEnd()
{
    const double duration = player_->duration();
    if (!startToCheck_.has_value() || duration <= 0) {
        return;
    }
    const int start = *startToCheck_;
    // Used up before the comparison, so a later change of the duration cannot send the viewer back
    // to the beginning.
    startToCheck_.reset();
    // The fraction of the duration is dropped first: with 100.7 s and a margin of 5, say, a start
    // of 95 begins again and 94 stays.
    if (start < static_cast<qint64>(duration) - watchedToTheEndWithin) {
        return;
    }
    Log::i(QStringLiteral("PlayerKitState: stored at %1 s of %2 s, the end: from the beginning").arg(start).arg(duration));
    player_->seek(0);
    // Set at once, so that neither the display nor a save made before the next position event
    // still has the old place.
    position = 0;
    startTimeDuration = PlayerTimeText::ofSeconds(0);
}

QCoro::Task<> PlayerKitState::playFilm(PlayerEntry entry, int start, quint64 serial)
{
    const PageGuard self {this};
    filmItem_ = entry;
    playItem_ = nullptr;
    const SdkFilmsDetailList* film = PlayerEntries::film(entry);
    const int stored = progress_.filmStart(*film);
    if (film->storageType() == QLatin1String("Mobile139")) {
        auto playing = playCloudFilm(entry, stored, serial);
        co_await std::move(playing);
        co_return;
    }
    const bool direct = film->absolutePath().endsWith(QLatin1String("m3u8"));
    // The caller's start counts only for a path that ends in m3u8 and from 1 s up: 120 then beats
    // the stored second, 0 does not. Cloud films have already left with the stored one.
    auto opening = opener_->openFilm(entry, direct && start >= 1 ? start : stored);
    const VideoStreamOpener::Outcome outcome = co_await std::move(opening);
    if (!self || serial != playSerial_) {
        co_return;
    }
    takeOutcome(outcome);
}

QCoro::Task<> PlayerKitState::playCloudFilm(PlayerEntry entry, int start, quint64 serial)
{
    const PageGuard self {this};
    const SdkFilmsDetailList* film = PlayerEntries::film(entry);
    Log::i(QStringLiteral("PlayerKitState: cloud film ") + film->fsId());
    // A playlist path goes through the opener; for other cloud films the address is asked for by
    // fsId, opened on the player directly and kept in cloudPlayUrl_ for the retries.
    if (film->absolutePath().endsWith(QLatin1String("m3u8"))) {
        auto opening = opener_->openFilm(entry, start);
        const VideoStreamOpener::Outcome outcome = co_await std::move(opening);
        if (self && serial == playSerial_) {
            takeOutcome(outcome);
        }
        co_return;
    }
    auto asking = services_.cloud->address(film->fsId());
    const CloudFilmSource::Answer answer = co_await std::move(asking);
    if (!self || serial != playSerial_) {
        co_return;
    }
    const auto& mine = nas_file_manager::t().mine();
    switch (answer.kind) {
    case CloudFilmSource::Answer::Kind::address:
        break;
    case CloudFilmSource::Answer::Kind::noAddress:
        showError(mine.playbackAddressUnavailable());
        co_return;
    case CloudFilmSource::Answer::Kind::loginExpired:
        showError(nas_file_manager::t().poster().panLoginFailure());
        Q_EMIT cloudLoginExpired();
        co_return;
    case CloudFilmSource::Answer::Kind::failed:
        showError(mine.failedRetrieveVideoStreamInfo());
        co_return;
    }
    cloudPlayUrl_ = answer.url;
    MpvPlayer::OpenOptions options;
    if (start > 0) {
        options.start = start;
    }
    Log::i(QStringLiteral("PlayerKitState: opening the cloud address ") + MpvLogText::redacted(cloudPlayUrl_.toString()));
    if (!player_->open(cloudPlayUrl_, options).has_value()) {
        showError(mine.failedRetrieveVideoStreamInfo());
        co_return;
    }
    // Only after the open was accepted, so a failed start does not pause the music.
    NasEventBus::fire(StopMusicPlayEvent {});
    auto saving = savePosterPlayProgress();
    co_await std::move(saving);
}

QCoro::Task<> PlayerKitState::retryCloudFilm()
{
    // Bounded: a cloud address that keeps failing is reopened twice per entry, 2 s apart, at
    // the current position.
    if (cloudRetrying_ || cloudRetriesLeft_ <= 0) {
        co_return;
    }
    if (cloudPlayUrl_.isEmpty()) {
        showError(nas_file_manager::t().mine().playbackAddressUnavailable());
        co_return;
    }
    const PageGuard self {this};
    const quint64 serial = playSerial_;
    --cloudRetriesLeft_;
    // Several log lines can come from one failure; the flag lets only the first of them start a
    // wait.
    cloudRetrying_ = true;
    auto waiting = waitOnClock(clock(), cloudRetryPause);
    co_await std::move(waiting);
    if (!self) {
        co_return;
    }
    // Cleared before the serial is compared, otherwise an entry begun during the wait could never
    // retry.
    cloudRetrying_ = false;
    if (serial != playSerial_ || stopped_) {
        co_return;
    }
    MpvPlayer::OpenOptions options;
    if (positionSeconds() > 0) {
        options.start = static_cast<double>(positionSeconds());
    }
    Log::i(QStringLiteral("PlayerKitState: reopening the cloud address, %1 retries left").arg(cloudRetriesLeft_));
    player_->open(cloudPlayUrl_, options);
    auto saving = savePosterPlayProgress();
    co_await std::move(saving);
}

QCoro::Task<> PlayerKitState::setVideoSize(QString title)
{
    const PageGuard self {this};
    isShowErrorPlayerWidget = false;
    if (playItem_ == nullptr && filmItem_ == nullptr) {
        co_return;
    }
    // No new serial is taken, as the same entry goes on; it resumes at the whole second, 83 for
    // 83,900 ms.
    const quint64 serial = playSerial_;
    const int start = static_cast<int>(positionSeconds());
    Log::i(QStringLiteral("PlayerKitState: quality %1 at %2 s").arg(title).arg(start));
    auto opening = opener_->openQuality(title, start);
    const VideoStreamOpener::Outcome outcome = co_await std::move(opening);
    if (!self || serial != playSerial_) {
        co_return;
    }
    // Read again even after a failed open, so titles and index show what the opener really has.
    syncQualities();
    takeOutcome(outcome);
}

QCoro::Task<> PlayerKitState::switchQuality(QString title)
{
    const PageGuard self {this};
    // The quality is the playing entry's: when another play began during the release (the end
    // of the media moved on, a step, an episode), it is not applied to that one.
    const quint64 serial = playSerial_;
    // Must come before the new quality is opened: hlsStop() reads videoSize(), which still names
    // the old one.
    auto releasing = hlsStop();
    co_await std::move(releasing);
    if (!self || stopped_) {
        co_return;
    }
    if (serial != playSerial_) {
        Log::i(QStringLiteral("PlayerKitState: quality %1 dropped, another entry plays").arg(title));
        co_return;
    }
    auto switching = setVideoSize(title);
    co_await std::move(switching);
}

QCoro::Task<bool> PlayerKitState::playPrevious()
{
    auto stepping = step(false);
    const bool moved = co_await std::move(stepping);
    co_return moved;
}

QCoro::Task<bool> PlayerKitState::playNext()
{
    auto stepping = step(true);
    const bool moved = co_await std::move(stepping);
    co_return moved;
}

QCoro::Task<bool> PlayerKitState::step(bool forward)
{
    if (forward ? list_.isPlayerLast() : list_.isPlayerFirst()) {
        co_return false;
    }
    // The list is guarded too, since it is held by reference and used again after the waits.
    const PageGuard self {this, &list_};
    hasChangeVideo = true;
    auto releasing = hlsStop();
    co_await std::move(releasing);
    if (!self || stopped_) {
        co_return false;
    }
    if (!forward) {
        list_.setCurrentTitle(QString());
    }
    pause();
    // The entry still current is saved before the list moves on.
    auto saving = saveProgress();
    co_await std::move(saving);
    if (!self || stopped_) {
        co_return false;
    }
    resumeKey.reset();
    if (forward) {
        list_.setCurrentTitle(QString());
    }
    const PlayerEntry next = forward ? list_.nextItem() : list_.prevItem();
    // Not awaited, so true means that the step was made, not that the entry plays.
    play(next);
    co_return true;
}

QCoro::Task<> PlayerKitState::playEpisode(PlayerEntry entry, int row)
{
    const PageGuard self {this, &list_};
    if (list_.pageController().page().has_value()) {
        list_.pageController().jumpToPage(static_cast<int>(list_.items.value().indexOf(entry)));
    } else {
        // The media library shows no page view: the list's poster index moves instead.
        list_.tempPlayerPosterIndex = row;
        list_.setCurrentTitle(PlayerSdk::itemTitle(entry));
    }
    hasChangeVideo = true;
    // The list has moved already, but playItem_ and filmItem_ change only when play() runs, so the
    // release and the save still concern the old entry.
    auto releasing = hlsStop();
    co_await std::move(releasing);
    if (!self || stopped_) {
        co_return;
    }
    pause();
    auto saving = saveProgress();
    co_await std::move(saving);
    if (!self || stopped_) {
        co_return;
    }
    resumeKey.reset();
    play(entry);
}

QString PlayerKitState::stopPathOf() const
{
    // A file is released under the user name of its own record, a film under that of the session.
    if (const PlayableItem* item = PlayerEntries::playable(playItem_)) {
        return TranscodeRelease::stopPath(item->uname(), item->absolutePath());
    }
    if (const SdkFilmsDetailList* film = PlayerEntries::film(filmItem_)) {
        const StreamSession session = services_.opener.session ? services_.opener.session() : StreamSession::current();
        return TranscodeRelease::stopPath(session.uname, film->absolutePath());
    }
    return {};
}

QCoro::Task<> PlayerKitState::hlsStop()
{
    const QString selected = videoSize();
    if (selected == QualityList::untranscodedTitle) {
        co_return;
    }
    const QString path = stopPathOf();
    if (path.isEmpty()) {
        co_return;
    }
    isLoading = true;
    Log::i(QStringLiteral("PlayerKitState: releasing the transcoding"));
    // Nothing of the controller is touched after this wait, so no guard is needed here; the
    // callers test their own.
    auto releasing = TranscodeRelease::beforeSwitch(selected, path, clock());
    co_await std::move(releasing);
}

// ---- controls -----------------------------------------------------------------------------

void PlayerKitState::playPause()
{
    // Asks the player itself rather than isPlaying, which follows only with the pausedChanged
    // event.
    if (player_->isPaused()) {
        player_->play();
    } else {
        player_->pause();
    }
}

void PlayerKitState::pause()
{
    player_->pause();
}

QCoro::Task<> PlayerKitState::seekTo(qint64 seconds)
{
    // libmpv reads a negative absolute target from the end: the target stays inside the media.
    const qint64 duration = durationSeconds();
    // Without a known duration the call does nothing, not even a save.
    if (duration <= 0) {
        co_return;
    }
    // For a duration of 90 s, 120 becomes 90 and -5 becomes 0.
    const qint64 target = std::clamp<qint64>(seconds, 0, duration);
    player_->seek(static_cast<double>(target));
    // Set before the player answers, so the save takes the new place and a second quick press
    // counts from it.
    position = target * 1000;
    startTimeDuration = PlayerTimeText::ofSeconds(target);
    auto saving = saveProgress();
    co_await std::move(saving);
}

void PlayerKitState::seekForward()
{
    // At 88 s of 90 the target is 90. With no duration known it is 0, and seekTo() then ignores
    // the call.
    const qint64 target = std::min(positionSeconds() + 5, durationSeconds());
    Log::i(QStringLiteral("PlayerKitState: forward to %1 s").arg(target));
    seekTo(target);
}

void PlayerKitState::seekBack()
{
    seekTo(std::max<qint64>(positionSeconds() - 5, 0));
}

void PlayerKitState::increaseVolume()
{
    // From the volume last set or reported, so that quick presses add up before the player answers.
    const double value = std::min(volume.value() + 5, 100.0);
    volume = value;
    player_->setVolume(value);
}

void PlayerKitState::decreaseVolume()
{
    const double value = std::max(volume.value() - 5, 0.0);
    volume = value;
    player_->setVolume(value);
}

void PlayerKitState::setSpeed(double speed)
{
    // `rate` is not set here; it follows with the player's speedChanged event.
    player_->setSpeed(speed);
}

void PlayerKitState::setAudioTrack(const MpvTrack& track)
{
    // Both title and id must match, so a real track that happens to be titled "auto" is still
    // selected by its id.
    if (track.title == QLatin1String("auto") && track.id == 0) {
        player_->selectAudioTrack(QStringLiteral("auto"));
    } else if (track.title == QLatin1String("no") && track.id == -1) {
        player_->selectAudioTrack(QStringLiteral("no"));
    } else {
        player_->selectAudioTrack(track.id);
    }
}

void PlayerKitState::setSubtitleTrack(const MpvTrack& track)
{
    if (track.title == QLatin1String("auto") && track.id == 0) {
        player_->selectSubtitleTrack(QStringLiteral("auto"));
    } else if (track.title == QLatin1String("no") && track.id == -1) {
        player_->selectSubtitleTrack(QStringLiteral("no"));
    } else {
        player_->selectSubtitleTrack(track.id);
        // libmpv does not draw a selected track while subtitles are hidden, so picking one
        // switches them on.
        player_->setProperty(QStringLiteral("sub-visibility"), true);
    }
}

void PlayerKitState::toggleFullScreen()
{
    if (isFullScreen) {
        exitFullScreen();
    } else {
        enterFullScreen();
    }
}

void PlayerKitState::enterFullScreen()
{
    if (services_.windowControl) {
        services_.windowControl(QStringLiteral("enterFullScreen"));
    } else {
        AppChannels::invoke(QStringLiteral("window_control"), QStringLiteral("enterFullScreen"));
    }
}

void PlayerKitState::exitFullScreen()
{
    if (services_.windowControl) {
        services_.windowControl(QStringLiteral("exitFullScreen"));
    } else {
        AppChannels::invoke(QStringLiteral("window_control"), QStringLiteral("exitFullScreen"));
    }
}

// ---- saves and stop -----------------------------------------------------------------------

QCoro::Task<> PlayerKitState::savePosterPlayProgress()
{
    const SdkFilmsDetailList* film = PlayerEntries::film(filmItem_);
    if (film == nullptr) {
        co_return;
    }
    // The copy lives in this coroutine, so the save can finish after the controller is gone;
    // nothing after the wait may use a member. The film is passed by value to saveFilm() for the
    // same reason.
    PlaybackProgress progress = progress_;
    auto saving = progress.saveFilm(*film, Milliseconds(position.value()), Milliseconds(totalDuration.value()));
    co_await std::move(saving);
}

QCoro::Task<> PlayerKitState::saveFilePlayProgress()
{
    if (playItem_ == nullptr) {
        co_return;
    }
    // Copied for the same reason as in the film save; the entry passed along keeps its record
    // alive.
    PlaybackProgress progress = progress_;
    auto saving = progress.saveFile(playItem_, Milliseconds(position.value()), Milliseconds(totalDuration.value()));
    co_await std::move(saving);
}

QCoro::Task<> PlayerKitState::saveProgress()
{
    // The list decides which save runs; when it does not fit the playing entry, that save finds
    // null and does nothing.
    if (list_.isPlayPoster) {
        auto saving = savePosterPlayProgress();
        co_await std::move(saving);
    } else {
        auto saving = saveFilePlayProgress();
        co_await std::move(saving);
    }
}

void PlayerKitState::stop()
{
    if (stopped_) {
        return;
    }
    // Set, with a new serial, before anything else, so coroutines still waiting find on waking
    // that their work no longer counts.
    stopped_ = true;
    ++playSerial_;
    opener_->supersede();
    idleTimer_.reset();
    progressTimer_.reset();
    pauseTimer_.reset();
    // Cut before the player stops, so that events caused by the unloading cannot undo the values
    // reset below.
    disconnect(player_.get(), nullptr, this, nullptr);
    // The device keeps a transcoding slot per stream: a file's is released whatever plays, a
    // film's unless the untranscoded stream plays.
    const QString stopPath = stopPathOf();
    if (!stopPath.isEmpty() && (playItem_ != nullptr || videoSize() != QualityList::untranscodedTitle)) {
        TranscodeRelease::release(stopPath);
    }
    // Not awaited: the save carries its own values and outlives the window.
    saveProgress();
    // Comes after the save has started, which reads position and duration before its first wait.
    player_->stop();
    list_.setCurrentTitle(QString());
    isLoading = false;
    isSeekable = false;
    isPlaying = false;
    isShowErrorPlayerWidget = false;
    wakeLock_.release();
}
