#pragma once

#include "app/pages/video_player/cloud_film_source.h"
#include "app/pages/video_player/playback_progress.h"
#include "app/pages/video_player/player_entry.h"
#include "app/pages/video_player/player_wake_lock.h"
#include "app/pages/video_player/video_stream_opener.h"

#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_media_records.h"
#include "nas_video_player/mpv/mpv_options.h"
#include "nas_video_player/mpv/mpv_track.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class MpvPlayer;
class PlayerSdk;
struct MpvLogLine;

// What PlayerKitState asks of the rest of the program; each left empty takes the real one.
struct PlayerKitServices {
    VideoStreamOpener::Services opener;
    PlaybackProgress::Services progress;
    MpvOptions playerOptions = MpvOptions::videoPlayer();
    Clock* clock = nullptr; // null: the worker's clock
    // A method of the host's "window_control" channel ("enterFullScreen", "exitFullScreen").
    std::function<void(const QString& method)> windowControl;
    PlayerWakeLock::Call wakeLock;
    std::function<void(const QString& text)> toast;
    // A MOV file passed its stream check: this window gives it to the system player's window.
    // Empty: the file is not played (logged).
    std::function<void(const PlayerEntry& entry)> handOverMov;
    std::shared_ptr<CloudFilmSource> cloud; // null: CloudFilmSource::device()
};

// The controller of the libmpv player window. It plays the shared list's entries (device files
// and media-library films; MOV files go to the system player), mirrors the player into
// observable values that the window's views read (and partly write), hides the controls after
// 10 s without activity, saves the position every 30 s and around seeks and switches, moves to
// the next video at the end of one, and keeps the display awake while it lives. Widget-free.
class PlayerKitState final : public QObject {
    Q_OBJECT

public:
    using Services = PlayerKitServices;
    using Milliseconds = std::chrono::milliseconds;

    static constexpr Milliseconds idleTick {1000};
    static constexpr int idleSeconds = 10;
    static constexpr Milliseconds progressTick {30'000};
    static constexpr Milliseconds lastEntryPause {300};
    // A cloud film that fails to open is reopened at most this often, this far apart.
    static constexpr int cloudRetries = 2;
    static constexpr Milliseconds cloudRetryPause {2000};
    static inline const QList<double> speeds {0.5, 1.0, 1.5, 2.0};
    // A file whose stored second lies this close to its end (or past it) was watched to the end:
    // it starts again from the beginning. The stored value of a file played to its very end is
    // its duration minus 5 s, so this covers it.
    static constexpr int watchedToTheEndWithin = 5;

    // The start hook: timers, player events and the wake lock. Nothing plays until play().
    PlayerKitState(PlayerSdk& list, Services services = {}, QObject* parent = nullptr);
    // The close hook: stop().
    ~PlayerKitState() override;

    MpvPlayer& player() const { return *player_; }
    PlayerSdk& list() const { return list_; }
    const VideoStreamOpener& opener() const { return *opener_; }

    // ---- observable state ---------------------------------------------------------------
    ObservableValue<bool> isPlaying {true};
    ObservableValue<bool> isLoading {true};
    ObservableValue<bool> hasChangeVideo {false};
    ObservableValue<bool> isSeekable {false};
    ObservableValue<bool> isShowErrorPlayerWidget {false};
    ObservableValue<QString> isErrorCodeText;
    ObservableValue<qint64> position {0};      // milliseconds
    ObservableValue<qint64> totalDuration {0}; // milliseconds
    ObservableValue<QString> startTimeDuration {QStringLiteral("00:00")};
    ObservableValue<QString> totalTimeDuration {QStringLiteral("00:00")};
    ObservableValue<double> volume {0.0};
    ObservableValue<double> rate {1.0};
    ObservableValue<int> videoWidth {1920};
    ObservableValue<int> videoHeight {820};
    ObservableValue<QList<MpvTrack>> audioTracks;
    ObservableValue<int> audioTrackCount {0};
    ObservableValue<QList<MpvTrack>> subtitleTracks;
    ObservableValue<std::optional<MpvTrack>> currentAudioTrack;
    ObservableValue<std::optional<MpvTrack>> currentSubtitleTrack;
    ObservableValue<bool> showControlBar {true};
    ObservableValue<bool> isFullScreen {false};
    // The progress bar's drag.
    ObservableValue<bool> isDragging {false};
    ObservableValue<QPointF> pointerPosition;
    // The volume bar's level and mute.
    ObservableValue<double> volumeLevel {50.0};
    ObservableValue<bool> isMuted {false};
    // The control bar's pop-up menu that is open ("" none): speed, quality, volume, otherPlayer.
    ObservableValue<QString> openMenu;
    // The titles of the stream's qualities (the opener's list) and the selected one's index.
    ObservableValue<QStringList> qualityTitles;
    ObservableValue<int> videoSizeIndex {-1};

    // Whether the mouse leaving the window may hide the controls.
    bool canHideControls = true;
    // Where position events store the resume second; the footer clears it before a switch.
    std::optional<QString> resumeKey;

    static inline const QString speedMenu = QStringLiteral("speed");
    static inline const QString qualityMenu = QStringLiteral("quality");
    static inline const QString volumeMenu = QStringLiteral("volume");
    static inline const QString otherPlayerMenu = QStringLiteral("otherPlayer");

    PlayerEntry playItem() const { return playItem_; }
    PlayerEntry filmItem() const { return filmItem_; }
    QStringList videoSizes() const;
    QString videoSize() const;
    // The address opened last, session included: never log it unredacted.
    QUrl currentMediaUrl() const;

    // ---- operations ---------------------------------------------------------------------
    // Starts an entry: a device file at its stored second, a film at its own position (a
    // direct stream at `start` when it is 1 or more). Each play is numbered: the steps of an
    // earlier one that resume after a later one began do nothing.
    QCoro::Task<> play(PlayerEntry entry, int start = 0);
    // Another quality of the stream, at the current second.
    QCoro::Task<> setVideoSize(QString title);
    // The quality menu's choice: the release, then the new quality at the current second.
    QCoro::Task<> switchQuality(QString title);
    // The previous (next) video of the list: the release, a pause and the save of the entry
    // still current, then the other entry plays. False at the first (last) video: nothing moves.
    QCoro::Task<bool> playPrevious();
    QCoro::Task<bool> playNext();
    // An entry chosen in the episodes list (its row among the list's videos): the list moves to
    // it, the stream is released and paused and the entry still current saved, then it plays.
    QCoro::Task<> playEpisode(PlayerEntry entry, int row);
    // Releases the device's transcoding before a switch, then waits 1500 ms; nothing for "0P".
    QCoro::Task<> hlsStop();

    void playPause();
    void pause();
    // Seeks to `seconds`, kept inside 0 .. the duration, then saves the position. Nothing while
    // the duration is unknown.
    QCoro::Task<> seekTo(qint64 seconds);
    void seekForward();
    void seekBack();
    void increaseVolume();
    void decreaseVolume();
    void setSpeed(double speed);
    void setAudioTrack(const MpvTrack& track);
    void setSubtitleTrack(const MpvTrack& track);
    void toggleFullScreen();
    void enterFullScreen();
    void exitFullScreen();

    // Shows the controls (restarting the idle countdown) or hides them.
    void setShowControlBar(bool shown);

    // The position saves: the film's in media-library mode, else the file's history entry.
    QCoro::Task<> savePosterPlayProgress();
    QCoro::Task<> saveFilePlayProgress();
    QCoro::Task<> saveProgress();

    // Unloads the media and saves; the close hook's work, also run by the destructor.
    void stop();

Q_SIGNALS:
    // A menu of the control bar is to close (the idle hide closes the external-player menu).
    void menuHideRequested(const QString& menu);
    // The 139 cloud sign-in has expired; the window asks the user and the media library opens
    // its cloud source dialog.
    void cloudLoginExpired();
    // The MOV hand-over happened: this window is to close.
    void handedOver();

private:
    void connectPlayer();
    void idleTick_();
    void progressTick_();
    void onPosition(double seconds);
    void onPaused(bool paused);
    void onTracks(const MpvTrackList& tracks);
    void onLogLine(const MpvLogLine& line);
    void onEndReached(bool reached);
    void restartIfWatchedToTheEnd();
    QCoro::Task<> moveToNext();
    QCoro::Task<bool> step(bool forward);
    QCoro::Task<> playFile(PlayerEntry entry, quint64 serial);
    QCoro::Task<> playFilm(PlayerEntry entry, int start, quint64 serial);
    QCoro::Task<> playCloudFilm(PlayerEntry entry, int start, quint64 serial);
    QCoro::Task<> retryCloudFilm();
    void takeOutcome(const VideoStreamOpener::Outcome& outcome);
    void showError(const QString& text);
    void syncQualities();
    QString stopPathOf() const;
    void toast(const QString& text) const;
    Clock& clock() const;
    qint64 positionSeconds() const;
    qint64 durationSeconds() const;

    PlayerSdk& list_;
    Services services_;
    PlaybackProgress progress_;
    std::unique_ptr<MpvPlayer> player_;
    std::unique_ptr<VideoStreamOpener> opener_;
    PlayerWakeLock wakeLock_;
    std::unique_ptr<ClockTimer> idleTimer_;
    std::unique_ptr<ClockTimer> progressTimer_;
    std::unique_ptr<ClockTimer> pauseTimer_;
    qint64 lastActiveMs_ = 0;
    PlayerEntry playItem_;
    PlayerEntry filmItem_;
    bool isSwitching_ = false;
    bool stopped_ = false;
    quint64 playSerial_ = 0;
    QUrl cloudPlayUrl_;
    int cloudRetriesLeft_ = 0;
    bool cloudRetrying_ = false;
    // The stored second a file was opened at, until its duration tells whether it was the end.
    std::optional<int> startToCheck_;
};
