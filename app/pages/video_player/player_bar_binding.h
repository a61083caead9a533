#pragma once

#include "app/pages/video_player/widget/player_progress_bar.h"

#include "nas_core/state/observable_value.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

// What a player window's control bar reads and calls on its controller, so that one bar class
// serves the libmpv window and the system player's window. The observables belong to the
// controller and outlive the bar; an empty hook or a null observable leaves that part out.
struct PlayerBarBinding {
    // The seekable bar.
    PlayerProgressBar::Binding progress;

    // The row.
    ObservableValue<bool>* isPlaying = nullptr;
    ObservableValue<QString>* startTimeDuration = nullptr;
    ObservableValue<QString>* totalTimeDuration = nullptr;
    ObservableValue<bool>* isFullScreen = nullptr;
    ObservableValue<double>* volume = nullptr; // 0 .. 100
    ObservableValue<double>* rate = nullptr;
    ObservableValue<QString>* openMenu = nullptr;
    bool* canHideControls = nullptr;
    std::function<void()> playPause;
    std::function<void()> pause;
    std::function<void()> toggleFullScreen;
    std::function<void(double speed)> setSpeed;
    // After a speed is chosen; empty: nothing.
    std::function<void()> afterSpeedChosen;
    // Previous (false) or next (true), toasts included.
    std::function<void(bool forward)> step;
    // The address played and the one handed to an external program (the sign-in included).
    std::function<QUrl()> currentMediaUrl;
    std::function<QUrl()> externalPlayerUrl;
    // The volume menu's bar.
    std::function<QWidget*(QWidget* parent)> volumeBar;

    // Qualities (libmpv only).
    ObservableValue<QStringList>* qualityTitles = nullptr;
    ObservableValue<int>* videoSizeIndex = nullptr;
    std::function<QStringList()> videoSizes;
    std::function<QString()> videoSize;
    std::function<void(const QString& title)> switchQuality;
    // Subtitles (libmpv only): whether the stream has subtitle tracks.
    std::function<bool()> hasSubtitleTracks;

    // Connects `close` to the controller's requests to close a menu of the bar; `receiver` ends
    // the connection.
    std::function<void(QObject* receiver, std::function<void(const QString& menu)> close)> onMenuHide;
};
