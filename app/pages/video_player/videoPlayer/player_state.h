#pragma once

#include "app/pages/video_player/playback_progress.h"
#include "app/pages/video_player/player_entry.h"
#include "app/pages/video_player/stream_session.h"
#include "app/pages/video_player/videoPlayer/system_video_backend.h"

#include "nas_core/state/observable_value.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointF>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class Clock;
class ClockTimer;
class PlayerSdk;

// What PlayerState asks of the rest of the program; each left empty takes the real one.
struct PlayerStateServices {
    std::function<StreamSession()> session; // empty: StreamSession::current()
    SystemVideoFactory backend;             // empty: Qt Multimedia with sound
    PlaybackProgress::Services progress;
    Clock* clock = nullptr; // null: the worker's clock
    std::function<void(const QString& text)> toast;
    // A method of the host's "window_control" channel ("enterFullScreen", "exitFullScreen").
    std::function<void(const QString& method)> windowControl;
    // The longest wait for the media to get ready before the stream check runs.
    std::chrono::milliseconds initializeBound {20'000};
    std::chrono::milliseconds checkSilenceBound {10'000};
};

// The controller of the system player's window, which plays MOV files through the system's
// media player: one untranscoded stream per file, started at the second it is given, the stream
// check only after a failed start, the end detected from the position (handled once), the file
// history saved every 30 s and at each start and seek, the controls hidden after 11 s without
// activity. Any other video is handed back to the libmpv window. Widget-free.
class PlayerState final : public QObject {
    Q_OBJECT

public:
    using Services = PlayerStateServices;
    using Milliseconds = std::chrono::milliseconds;

    static constexpr Milliseconds idleTick {1000};
    static constexpr int idleSeconds = 11;
    static constexpr Milliseconds progressTick {30'000};
    static constexpr Milliseconds nextPause {2000};
    static constexpr Milliseconds releasePause {1000};
    static inline const QList<double> speeds {0.5, 1.0, 1.5, 2.0};
    static inline const QString speedMenu = QStringLiteral("speed");
    static inline const QString volumeMenu = QStringLiteral("volume");
    static inline const QString otherPlayerMenu = QStringLiteral("otherPlayer");

    // The start hook: the idle and progress timers. Nothing plays until play().
    PlayerState(PlayerSdk& list, Services services = {}, QObject* parent = nullptr);
    // The close hook: stop().
    ~PlayerState() override;

    // Whether the system player plays this path (its extension, upper-cased, holds "MOV").
    static bool isMovFile(const QString& path);

    PlayerSdk& list() const { return list_; }
    SystemVideoBackend* controller() const { return controller_.get(); }

    // ---- observable state ---------------------------------------------------------------
    ObservableValue<bool> hasController {false};
    ObservableValue<bool> isInitialized {false};
    ObservableValue<double> aspectRatio {1.0};
    ObservableValue<QString> activeAudioTrack {QStringLiteral("-1")};
    ObservableValue<int> audioTrackCount {0};
    ObservableValue<QMap<QString, QString>> audioTrackMap;
    ObservableValue<QList<QPair<qint64, qint64>>> bufferedRanges; // milliseconds
    ObservableValue<bool> showErrorView {false};
    ObservableValue<double> volume {50.0}; // 0 .. 100
    // The volume bar's last clicked level (0 .. 100), the base of its drags, and whether a drag
    // took it to 0.
    ObservableValue<double> volumeLevel {50.0};
    ObservableValue<bool> isMuted {false};
    ObservableValue<bool> isPlaying {false};
    ObservableValue<qint64> totalDuration {0}; // milliseconds
    ObservableValue<qint64> position {0};      // milliseconds
    ObservableValue<double> rate {1.0};
    ObservableValue<QString> startTimeDuration {QStringLiteral("00:00")};
    ObservableValue<QString> totalTimeDuration {QStringLiteral("00:00")};
    ObservableValue<QString> isErrorCodeText;
    ObservableValue<bool> showControlBar {true};
    ObservableValue<bool> isFullScreen {false};
    ObservableValue<bool> isDragging {false};
    ObservableValue<QPointF> pointerPosition;
    // The control bar's pop-up menu that is open ("" none).
    ObservableValue<QString> openMenu;

    // Loading: while there is no controller or it is not initialised, else the player's flag.
    bool isBuffering() const;
    // Tells the buffering state's readers.
    Observable bufferingChanged;

    bool canHideControls = true;
    int completionCount() const { return completionCount_; }
    PlayerEntry playItem() const { return playItem_; }
    // The address played, session included: never log it unredacted.
    QUrl currentMediaUrl() const { return currentMediaUrl_; }
    QUrl externalPlayerUrl() const { return currentMediaUrl_; }

    // ---- operations ---------------------------------------------------------------------
    // Plays a MOV entry from `start` seconds (0: the beginning); another video is handed to
    // the libmpv window (handOverRequested); anything else is ignored.
    QCoro::Task<> play(PlayerEntry entry, int start = 0);
    void playPause();
    void resume();
    void pause();
    void seekTo(qint64 seconds);
    void seekForward();
    void seekBack();
    void increaseVolume();
    void decreaseVolume();
    void setSpeed(double speed);
    // Sets the player's volume (0 .. 100) when there is a player; the shown volume is not changed.
    void setPlayerVolume(double volume);
    void toggleFullScreen();
    // The episodes sheet's row `row`: the list moves to the entry and it plays, without a release
    // or a progress report first.
    void playEpisode(const PlayerEntry& entry, int row);
    // Releases the device's transcoding of the entry, then waits 1 s.
    QCoro::Task<> hlsStop();
    // The file history of the playing entry, at the player's position.
    QCoro::Task<> saveFilePlayProgress();
    // Unloads the media; saves nothing.
    void stop();
    // Shows the controls (restarting the idle countdown) or hides them; the menus close.
    void setShowControlBar(bool shown);
    // Use of an open menu: the controls' idle time starts again, the menu stays.
    void noteActivity();
    // The player's value changed.
    void listen();
    // A toast (the services' one, else the window's), also told by toastShown.
    void showToast(const QString& text);

Q_SIGNALS:
    // `entry` is no MOV file: this window is to close and the libmpv window to open on it.
    void handOverRequested(const PlayerEntry& entry);
    void frameChanged(const QImage& frame);
    void toastShown(const QString& text);

private:
    QCoro::Task<> playMedia(int start);
    QCoro::Task<> onError();
    QCoro::Task<> moveToNext();
    void hideMenuBar();
    void idleTick_();
    void progressTick_();
    void setBuffering(bool buffering);
    Clock& clock() const;
    StreamSession session() const;

    PlayerSdk& list_;
    Services services_;
    PlaybackProgress progress_;
    std::unique_ptr<SystemVideoBackend> controller_;
    std::unique_ptr<ClockTimer> idleTimer_;
    std::unique_ptr<ClockTimer> progressTimer_;
    qint64 lastActiveMs_ = 0;
    PlayerEntry playItem_;
    QUrl currentMediaUrl_;
    QString lastErrorText_;
    int completionCount_ = 0;
    bool isCheckingError_ = false;
    bool buffering_ = false;
    bool closed_ = false;
    quint64 playSerial_ = 0;
};
