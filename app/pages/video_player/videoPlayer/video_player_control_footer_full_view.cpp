/*
 * Joins the shared control bar to the system player's PlayerState. binding gives the bar pointers
 * to the state's observables to read and lambdas to act with, and create builds the bar from it
 * with this window's controls and spacing. The previous and next buttons run step, a coroutine
 * that releases the running stream before it starts the neighbouring entry. The list and the state
 * are held by reference or address, so the binding must not be used once either is gone.
 */
#include "app/pages/video_player/videoPlayer/video_player_control_footer_full_view.h"

#include "app/pages/video_player/player_sdk.h"
#include "app/pages/video_player/videoPlayer/player_state.h"
#include "app/pages/video_player/videoPlayer/video_player_volume_widget.h"

#include "nas_core/state/page_guard.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <utility>

namespace VideoPlayerControlFooterFullView {

namespace {

// Previous (next): a toast at the first (last) video, else the release and the switch.
QCoro::Task<> step(PlayerSdk& list, PlayerState& state, bool forward)
{
    const PageGuard guard {&state};
    const auto& common = nas_file_manager::t().common();
    // Checked before the release, so at either end of the list the running video keeps its stream.
    if (forward ? list.isPlayerLast() : list.isPlayerFirst()) {
        state.showToast(forward ? common.onTheLastOne() : common.onTheFirstOne());
        co_return;
    }
    state.showToast(forward ? common.switchingToNext() : common.switchingToPrevious());
    auto releasing = state.hlsStop();
    co_await std::move(releasing);
    // The state may be destroyed during the wait, and the code below uses it.
    if (!guard) {
        co_return;
    }
    // The neighbour is looked up after the wait, so it follows the list as it stands then. The
    // task is not awaited: a QCoro task runs on when its handle is dropped.
    auto playing = state.play(forward ? list.nextItem() : list.prevItem());
    Q_UNUSED(playing)
}

} // namespace

PlayerBarBinding binding(PlayerSdk& list, PlayerState& state)
{
    PlayerBarBinding binding;
    binding.progress.duration = &state.totalDuration;
    binding.progress.position = &state.position;
    binding.progress.dragging = &state.isDragging;
    binding.progress.pointer = &state.pointerPosition;
    binding.progress.buffered = [&state] { return state.bufferedRanges.value(); };
    binding.progress.seek = [&state](qint64 seconds) { state.seekTo(seconds); };
    // Playback pauses while the bar is dragged and goes on after the seek if it was playing.
    auto wasPlaying = std::make_shared<bool>(false);
    // The flag is shared on the heap because both lambdas, and each copy of the binding, must see
    // the same one.
    binding.progress.dragStarted = [&state, wasPlaying] {
        *wasPlaying = state.isPlaying.value();
        if (*wasPlaying) {
            state.pause();
        }
    };
    binding.progress.dragEnded = [&state, wasPlaying] {
        // Reading also resets the flag, so a second end without a new start does not resume. A
        // drag begun while paused stores false and stays paused.
        if (std::exchange(*wasPlaying, false)) {
            state.resume();
        }
    };
    binding.isPlaying = &state.isPlaying;
    binding.startTimeDuration = &state.startTimeDuration;
    binding.totalTimeDuration = &state.totalTimeDuration;
    binding.isFullScreen = &state.isFullScreen;
    binding.volume = &state.volume;
    binding.rate = &state.rate;
    binding.openMenu = &state.openMenu;
    binding.canHideControls = &state.canHideControls;
    binding.playPause = [&state] { state.playPause(); };
    binding.pause = [&state] { state.pause(); };
    binding.toggleFullScreen = [&state] { state.toggleFullScreen(); };
    binding.setSpeed = [&state](double speed) { state.setSpeed(speed); };
    binding.step = [&list, &state](bool forward) {
        auto stepping = step(list, state, forward);
        Q_UNUSED(stepping)
    };
    binding.currentMediaUrl = [&state] { return state.currentMediaUrl(); };
    binding.externalPlayerUrl = [&state] { return state.externalPlayerUrl(); };
    binding.volumeBar = [&state](QWidget* parent) { return new VideoPlayerVolumeWidget(state, parent); };
    // Hiding the controls clears the open menu: whichever menu shows closes.
    binding.onMenuHide = [&state](QObject* receiver, std::function<void(const QString&)> close) {
        // The receiver is the connection's context, so close is not called from here once the
        // receiver is gone. A change from one menu to another leaves a non-empty value and closes
        // nothing.
        QObject::connect(&state.openMenu, &Observable::changed, receiver, [&state, close = std::move(close)] {
            if (state.openMenu.value().isEmpty()) {
                for (const QString& menu : {PlayerState::speedMenu, PlayerState::volumeMenu, PlayerState::otherPlayerMenu}) {
                    close(menu);
                }
            }
        });
    };
    return binding;
}

MediaControlFooterFullView* create(PlayerSdk& list, PlayerState& state, DialogHost& host, QWidget* parent)
{
    PlayerRowSpacing spacing;
    spacing.afterNext = 10;
    spacing.volume = 20;
    spacing.episodes = 10;
    spacing.speed = 20;
    spacing.end = 36;
    spacing.beforePosition = 7;
    auto* bar = new MediaControlFooterFullView(binding(list, state), host, controls, parent, spacing);
    bar->setObjectName(QStringLiteral("systemPlayerBar"));
    return bar;
}

} // namespace VideoPlayerControlFooterFullView
