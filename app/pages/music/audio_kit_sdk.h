#pragma once

#include "app/pages/video_player/stream_session.h"

#include "nas_core/state/observable_value.h"
#include "nas_video_player/mpv/mpv_options.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class MpvPlayer;
struct MpvEndFile;

// What AudioKitSdk asks of the rest of the program; tests and demos name their own.
struct AudioKitServices {
    std::function<StreamSession()> session; // empty: StreamSession::current()
    std::optional<MpvOptions> playerOptions; // empty: the music player's options
    Clock* clock = nullptr;                  // null: the worker's clock
};

// The voice-message player of the chat assistant's list: one headless libmpv player shared by
// every voice row, the row that is current, its elapsed whole seconds and the playing state.
// 300 ms after a message ends it pauses and resets; that step belongs to this object and goes
// with it. Widget-free.
class AudioKitSdk final : public QObject {
    Q_OBJECT

public:
    using Services = AudioKitServices;

    static constexpr std::chrono::milliseconds endStep {300};
    static constexpr double startVolume = 50.0;

    // The start hook: the player and its events.
    explicit AudioKitSdk(Services services = {}, QObject* parent = nullptr);
    // The close hook: the events go, then the player.
    ~AudioKitSdk() override;

    // Whole seconds of the position, plus one.
    static int playSecondsOf(double positionSeconds);

    ObservableValue<int> playSeconds {0};
    ObservableValue<bool> isPlaying {false};
    ObservableValue<qint64> position {0}; // milliseconds
    ObservableValue<int> currentIndex {-1};

    // Makes `index` the current row; the same row changes nothing.
    void changeIndex(int index);

    // The rows' operations on the player.
    // The message's file (of the signed-in user) is opened, not started.
    bool open(const QString& absolutePath);
    // Waits until the player knows the duration, at most `bound`; false when it did not.
    QCoro::Task<bool> waitForDuration(std::chrono::milliseconds bound);
    void seek(double seconds);
    void playOrPause();
    // A tap on voice row `index` (the whole flow of a row): the music pauses, the row becomes
    // current, a message that does not play is opened (and resumed where it was), then play or pause.
    QCoro::Task<> tap(int index, QString absolutePath);

    MpvPlayer& player() const { return *player_; }

private:
    void updatePlaying();
    void onEnded(const MpvEndFile& end);
    void endNow();
    Clock& clock() const;

    Services services_;
    std::unique_ptr<MpvPlayer> player_;
    std::unique_ptr<ClockTimer> endTimer_;
    bool paused_ = true;
    bool loaded_ = false;
};
