/*
 * Plays MOV videos through a SystemVideoBackend and hands other videos over by a signal. play
 * stops the previous video, builds the address and creates the controller; playMedia then
 * initializes it, seeks and starts. From there the backend's valueChanged signal drives listen,
 * which copies the value into the observable properties and, at the end of a video, starts
 * moveToNext, which calls play again. Two periodic timers hide the idle control bar and save the
 * progress. While a coroutine waits, this object or its controller may go away, hence the guard,
 * controller and playSerial_ checks after waits.
 */
#include "app/pages/video_player/videoPlayer/player_state.h"

#include "app/pages/video_player/clock_wait.h"
#include "app/pages/video_player/player_events.h"
#include "app/pages/video_player/player_sdk.h"
#include "app/pages/video_player/player_time_text.h"
#include "app/pages/video_player/stream_address.h"
#include "app/pages/video_player/stream_check.h"
#include "app/pages/video_player/transcode_release.h"
#include "app/pages/video_player/videoPlayer/qt_multimedia_video_backend.h"

#include "nas_core/state/page_guard.h"
#include "nas_core/utils/toast.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/struct/playable_item.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_video_player/mpv/mpv_log_text.h"

#include <QMimeDatabase>

#include <algorithm>

namespace {

const QString movQuery = QStringLiteral("?caps=demin10X&ffmode=3");

bool isVideoEntry(const PlayerEntry& entry)
{
    const PlayableItem* item = PlayerEntries::playable(entry);
    if (item == nullptr) {
        return false;
    }
    if (PlayerEntries::isVideo(entry)) {
        return true;
    }
    // MatchExtension judges by the name alone, since the path belongs to the device and its
    // content cannot be read here.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(item->absolutePath(), QMimeDatabase::MatchExtension);
    return type.name().startsWith(QLatin1String("video/"));
}

} // namespace

// progress_ is built from the member services_, because the parameter has been moved from by then;
// services_ must therefore be declared before progress_.
PlayerState::PlayerState(PlayerSdk& list, Services services, QObject* parent)
    : QObject(parent)
    , list_(list)
    , services_(std::move(services))
    , progress_(services_.progress)
{
    if (!services_.backend) {
        services_.backend = QtMultimediaVideoBackend::factory();
    }
    lastActiveMs_ = clock().nowMs();
    idleTimer_ = clock().periodic(idleTick, [this] { idleTick_(); });
    progressTimer_ = clock().periodic(progressTick, [this] { progressTick_(); });
}

PlayerState::~PlayerState()
{
    // Raised first, so that the timer callbacks and moveToNext, which test it, do nothing from
    // here on.
    closed_ = true;
    stop();
}

bool PlayerState::isMovFile(const QString& path)
{
    // Looks at the last path segment only, so "a.mov/b.mp4" is no MOV file. The extension has to
    // contain "MOV", not equal it: "clip.movie" passes as well.
    const QString name = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot + 1).toUpper().contains(QLatin1String("MOV"));
}

Clock& PlayerState::clock() const
{
    return services_.clock != nullptr ? *services_.clock : WorkerContext::current().clock();
}

StreamSession PlayerState::session() const
{
    return services_.session ? services_.session() : StreamSession::current();
}

void PlayerState::showToast(const QString& text)
{
    Q_EMIT toastShown(text);
    if (services_.toast) {
        services_.toast(text);
    } else {
        showQueuedToast(text);
    }
}

bool PlayerState::isBuffering() const
{
    // Without an initialized controller the answer is true whatever buffering_ holds, so this
    // still reports buffering after stop has cleared the flag.
    if (controller_ == nullptr || !isInitialized.value()) {
        return true;
    }
    return buffering_;
}

void PlayerState::setBuffering(bool buffering)
{
    buffering_ = buffering;
    Q_EMIT bufferingChanged.changed();
}

QCoro::Task<> PlayerState::play(PlayerEntry entry, int start)
{
    // Raised before any check, so that a playMedia still waiting for an earlier video sees a
    // changed serial and gives up.
    ++playSerial_;
    // Must run before playItem_ is replaced, because it releases the transcoding of the item still
    // held there.
    stop();
    const PlayableItem* item = PlayerEntries::playable(entry);
    if (item == nullptr || !isVideoEntry(entry)) {
        Log::i(QStringLiteral("PlayerState: an entry that is no video is not played"));
        co_return;
    }
    // Set for a video that is handed over too, so the next stop sends a release for that one as
    // well.
    playItem_ = entry;
    if (!isMovFile(item->absolutePath())) {
        Log::i(QStringLiteral("PlayerState: not a MOV file, handed to the libmpv window"));
        Q_EMIT handOverRequested(entry);
        co_return;
    }
    const std::optional<QUrl> address = StreamAddress::variant(session(), item->uname(), item->absolutePath(), movQuery);
    if (!address.has_value()) {
        isErrorCodeText = nas_file_manager::t().mine().failedRetrieveVideoStreamInfo();
        showErrorView = true;
        co_return;
    }
    currentMediaUrl_ = *address;
    Log::i(QStringLiteral("PlayerState: play ") + MpvLogText::redacted(currentMediaUrl_.toString()));
    controller_ = services_.backend(currentMediaUrl_);
    hasController = true;
    auto playing = playMedia(start);
    co_await std::move(playing);
}

QCoro::Task<> PlayerState::playMedia(int start)
{
    const PageGuard guard {this};
    completionCount_ = 0;
    // Both are kept to tell after the wait whether this video is still the current one. The
    // pointer alone is not enough: a new controller could lie at the address of a freed one.
    SystemVideoBackend* used = controller_.get();
    const quint64 serial = playSerial_;
    // Connected before initialize, so that changes reported while it runs reach listen.
    connect(used, &SystemVideoBackend::valueChanged, this, &PlayerState::listen);
    connect(used, &SystemVideoBackend::frameChanged, this, &PlayerState::frameChanged);
    auto initializing = used->initialize(services_.initializeBound);
    const bool ready = co_await std::move(initializing);
    if (!guard || controller_.get() != used || serial != playSerial_) {
        co_return;
    }
    // Brings the properties up to date without relying on a signal; isInitialized, tested below,
    // is set there.
    listen();
    if (!ready) {
        auto checking = onError();
        co_await std::move(checking);
        if (!guard || controller_.get() != used) {
            co_return;
        }
    }
    // Tests the property and not `ready`, because listen may have set it while onError was
    // waiting.
    if (isInitialized.value()) {
        // A start of 0 or less plays from the beginning; 90 seeks to 90000 ms.
        if (start > 0) {
            used->seekTo(static_cast<qint64>(start) * 1000);
        }
        used->play();
    }
    // A QCoro task starts at the call and goes on when its task object is dropped, so the save
    // runs without holding up playback.
    auto saving = saveFilePlayProgress();
    Q_UNUSED(saving)
    NasEventBus::fire(StopMusicPlayEvent {});
}

void PlayerState::listen()
{
    const SystemVideoValue value = controller_ != nullptr ? controller_->value() : SystemVideoValue {};
    // Logs an error once per description, since the value can keep carrying it through many
    // changes.
    if (value.error != SystemVideoValue::Error::none && value.errorDescription != lastErrorText_) {
        lastErrorText_ = value.errorDescription;
        Log::e(QStringLiteral("PlayerState: the player failed: ") + MpvLogText::redacted(value.errorDescription));
    }
    isInitialized = value.isInitialized;
    aspectRatio = value.aspectRatio > 0 ? value.aspectRatio : 1.0;
    activeAudioTrack = value.activeAudioTrack;
    audioTrackCount = static_cast<int>(value.audioTracks.size());
    audioTrackMap = value.audioTracks;
    bufferedRanges = value.bufferedRanges;
    totalDuration = value.duration;
    // A resource error gets a translated text, other errors show the backend's own description,
    // and no error clears the text.
    switch (value.error) {
    case SystemVideoValue::Error::none:
        isErrorCodeText = QString();
        break;
    case SystemVideoValue::Error::resource:
        isErrorCodeText = nas_file_manager::t().mine().mediaResourceNotFound();
        break;
    default:
        isErrorCodeText = value.errorDescription;
        break;
    }
    buffering_ = value.isBuffering;
    isPlaying = value.isPlaying;
    position = value.position;
    rate = value.playbackSpeed;
    totalTimeDuration = PlayerTimeText::of(Milliseconds(totalDuration.value()));
    startTimeDuration = PlayerTimeText::of(Milliseconds(position.value()));
    Q_EMIT bufferingChanged.changed();
    // Before initialization a duration of 0 just means it is not known yet, so it must not raise
    // the error view below.
    if (!isInitialized.value()) {
        return;
    }
    // Has to come before the end test: with position 0 and duration 0 that test would hold at once
    // and skip to the next video.
    if (totalDuration.value() <= 0) {
        isErrorCodeText = nas_file_manager::t().common().videoLoadingFailed();
        showErrorView = true;
        return;
    }
    // atEnd covers a video whose last reported position stays below its duration.
    if (position.value() >= totalDuration.value() || value.atEnd) {
        // The end can be reported several times. The first report finds 0 and passes, later ones
        // return here; playMedia sets the count back for the next video.
        if (completionCount_++ > 0) {
            return;
        }
        if (list_.isPlayerLast()) {
            controller_->pause();
            return;
        }
        auto moving = moveToNext();
        Q_UNUSED(moving)
    }
}

QCoro::Task<> PlayerState::moveToNext()
{
    const PageGuard guard {this};
    setBuffering(true);
    showToast(nas_file_manager::t().common().switchingToNext());
    auto waiting = waitOnClock(clock(), nextPause);
    co_await std::move(waiting);
    // The guard is tested first, because closed_ is a member and must not be read once the object
    // is gone.
    if (!guard || closed_) {
        co_return;
    }
    // The next item is looked up after the pause, so it follows the list as it stands then.
    auto playing = play(list_.nextItem());
    co_await std::move(playing);
    if (!guard) {
        co_return;
    }
    setBuffering(false);
}

QCoro::Task<> PlayerState::onError()
{
    const PageGuard guard {this};
    // One check at a time: a second call returns without waiting for the first.
    if (isCheckingError_) {
        co_return;
    }
    const PlayableItem* item = PlayerEntries::playable(playItem_);
    if (item == nullptr) {
        co_return;
    }
    isCheckingError_ = true;
    // The last field, an empty connective, makes the check ask the device without testing the
    // network first.
    StreamCheck::Request request {item->uname(), session().uname, item->absolutePath(), StreamCheck::Player::system,
        services_.checkSilenceBound, {}};
    auto checking = StreamCheck::run(request);
    const StreamCheck::Outcome outcome = co_await std::move(checking);
    if (!guard) {
        co_return;
    }
    Log::i(QStringLiteral("PlayerState: the check of %1 answered %2")
               .arg(MpvLogText::redacted(currentMediaUrl_.toString()),
                   outcome.status ? QString::number(*outcome.status) : QStringLiteral("nothing")));
    switch (outcome.kind) {
    case StreamCheck::Outcome::Kind::refused:
        showToast(outcome.text);
        isErrorCodeText = outcome.text;
        showErrorView = true;
        break;
    // No answer proves nothing about the stream, so the error view is left as it is.
    case StreamCheck::Outcome::Kind::unreachable:
        Log::e(QStringLiteral("PlayerState: the stream check got no answer"));
        break;
    // Reached for a status with nothing to report or an unsafe path: the view then shows the text
    // that listen set last.
    default:
        showErrorView = true;
        break;
    }
    isCheckingError_ = false;
}

void PlayerState::stop()
{
    if (const PlayableItem* item = PlayerEntries::playable(playItem_)) {
        // Sent without waiting. release holds its own copy of the path, so it can finish after
        // this object is gone.
        auto releasing = TranscodeRelease::release(TranscodeRelease::stopPath(item->uname(), item->absolutePath()));
        Q_UNUSED(releasing)
    }
    if (controller_ != nullptr) {
        controller_->pause();
        // Disconnected before dispose, so that signals sent during the teardown do not reach
        // listen; this drops the frameChanged connection too.
        controller_->disconnect(this);
        controller_->dispose();
        controller_.reset();
    }
    hasController = false;
    buffering_ = false;
    isInitialized = false;
    isPlaying = false;
    showErrorView = false;
    Q_EMIT bufferingChanged.changed();
}

QCoro::Task<> PlayerState::hlsStop()
{
    const PageGuard guard {this};
    setBuffering(true);
    if (const PlayableItem* item = PlayerEntries::playable(playItem_)) {
        // Not awaited, so the pause below counts from the sending of the release and not from its
        // answer. TranscodeRelease::beforeSwitch awaits the answer first.
        auto releasing = TranscodeRelease::release(TranscodeRelease::stopPath(item->uname(), item->absolutePath()));
        Q_UNUSED(releasing)
    }
    Log::i(QStringLiteral("PlayerState: transcoding released, waiting"));
    auto waiting = waitOnClock(clock(), releasePause);
    co_await std::move(waiting);
    if (!guard) {
        co_return;
    }
    Log::i(QStringLiteral("PlayerState: waited after the release"));
}

QCoro::Task<> PlayerState::saveFilePlayProgress()
{
    // The progress timer runs from construction on, so a call without a controller is normal.
    if (controller_ == nullptr) {
        co_return;
    }
    // Position and duration are taken from one value, so they belong to the same moment.
    const SystemVideoValue value = controller_->value();
    auto saving = progress_.saveFile(playItem_, Milliseconds(value.position), Milliseconds(value.duration));
    co_await std::move(saving);
}

void PlayerState::playPause()
{
    if (!isInitialized.value()) {
        Log::i(QStringLiteral("PlayerState: play or pause before the player is ready"));
        return;
    }
    // isPlaying follows the backend's reports through listen, so it changes when the backend has
    // reacted, not at the call.
    if (isPlaying.value()) {
        pause();
    } else {
        resume();
    }
}

void PlayerState::resume()
{
    if (controller_ != nullptr) {
        controller_->play();
    }
}

void PlayerState::pause()
{
    if (controller_ != nullptr) {
        controller_->pause();
    }
}

void PlayerState::seekTo(qint64 seconds)
{
    if (controller_ == nullptr) {
        return;
    }
    // Takes seconds without limiting them to the video; seekForward and seekBack limit theirs
    // beforehand.
    controller_->seekTo(seconds * 1000);
    auto saving = saveFilePlayProgress();
    Q_UNUSED(saving)
}

void PlayerState::seekForward()
{
    if (controller_ == nullptr) {
        return;
    }
    // The division drops the milliseconds: at 12700 ms of 15400 ms, min(12 + 5, 15) seeks to
    // second 15.
    const qint64 at = controller_->value().position / 1000;
    const qint64 end = controller_->value().duration / 1000;
    seekTo(std::min(at + 5, end));
}

void PlayerState::seekBack()
{
    if (controller_ == nullptr) {
        return;
    }
    const qint64 at = controller_->value().position / 1000;
    // At 3900 ms this is max(3 - 5, 0), the start of the video.
    seekTo(std::max<qint64>(at - 5, 0));
}

void PlayerState::increaseVolume()
{
    if (controller_ == nullptr) {
        return;
    }
    // The backend counts from 0 to 1, the property from 0 to 100: 0.98 becomes 98 + 5 = 103, is
    // limited to 100 and goes back as 1.0.
    const double next = std::clamp(controller_->value().volume * 100.0 + 5.0, 0.0, 100.0);
    Log::i(QStringLiteral("PlayerState: volume %1").arg(next));
    volume = next;
    controller_->setVolume(next / 100.0);
}

void PlayerState::decreaseVolume()
{
    if (controller_ == nullptr) {
        return;
    }
    const double next = std::clamp(controller_->value().volume * 100.0 - 5.0, 0.0, 100.0);
    Log::i(QStringLiteral("PlayerState: volume %1").arg(next));
    volume = next;
    controller_->setVolume(next / 100.0);
}

void PlayerState::setSpeed(double speed)
{
    if (controller_ != nullptr) {
        controller_->setSpeed(speed);
    }
}

void PlayerState::toggleFullScreen()
{
    // isFullScreen just selects the request and is not changed here.
    if (services_.windowControl) {
        services_.windowControl(isFullScreen.value() ? QStringLiteral("exitFullScreen") : QStringLiteral("enterFullScreen"));
    }
}

void PlayerState::setShowControlBar(bool shown)
{
    // Showing the bar restarts the idle count; with an old time stamp the next idle tick could
    // hide it again at once.
    if (shown) {
        lastActiveMs_ = clock().nowMs();
    }
    showControlBar = shown;
    hideMenuBar();
}

void PlayerState::noteActivity()
{
    lastActiveMs_ = clock().nowMs();
}

void PlayerState::setPlayerVolume(double level)
{
    if (controller_ == nullptr) {
        return;
    }
    // Takes the 0 to 100 scale and limits it, so 45 goes to the backend as 0.45 and 130 as 1.0.
    const double next = std::clamp(level, 0.0, 100.0);
    Log::i(QStringLiteral("PlayerState: volume %1").arg(next));
    controller_->setVolume(next / 100.0);
}

void PlayerState::playEpisode(const PlayerEntry& entry, int row)
{
    if (list_.pageController().page().has_value()) {
        list_.pageController().jumpToPage(static_cast<int>(list_.items.value().indexOf(entry)));
    } else {
        // No page view is attached (the media library): the list's poster index moves instead.
        list_.tempPlayerPosterIndex = row;
        list_.setCurrentTitle(PlayerSdk::itemTitle(entry));
    }
    // Runs without being awaited; if another entry is chosen meanwhile, the raised playSerial_
    // ends this one after its initialization.
    auto playing = play(entry);
    Q_UNUSED(playing)
}

void PlayerState::hideMenuBar()
{
    openMenu = QString();
}

void PlayerState::idleTick_()
{
    if (closed_) {
        return;
    }
    // The division counts full seconds: 2999 ms idle counts as 2, so the bar hides once the last
    // of the idleSeconds is complete.
    if (showControlBar.value() && (clock().nowMs() - lastActiveMs_) / 1000 >= idleSeconds) {
        setShowControlBar(false);
    }
}

void PlayerState::progressTick_()
{
    if (closed_) {
        progressTimer_->stop();
        return;
    }
    auto saving = saveFilePlayProgress();
    Q_UNUSED(saving)
}
