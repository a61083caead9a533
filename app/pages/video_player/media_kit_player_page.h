#pragma once

#include "app/pages/video_player/player_kit_state.h"

#include "nas_core/dialog/dialog_host.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class ClockTimer;
class MediaControlFooterFullView;
class MediaControlView;
class MpvPlayer;
class PlayerSdk;
class QLabel;
class QPropertyAnimation;
class QShortcut;
class QTimer;
class QToolButton;

// The libmpv player window, a full-window dialog: the picture, the play icon, the on-screen text
// of the hot keys, the error view, the top strip, the control bar and the loading indicator. It
// plays the list's current entry through its own PlayerKitState. Hot keys (Space, arrows, Enter)
// are window shortcuts; its buttons never take the focus. It closes by closeRequested.
class MediaKitPlayerPage final : public QWidget {
    Q_OBJECT

public:
    struct Services {
        PlayerKitServices kit;
        // The picture of the player; empty: an MpvVideoWidget (which needs a real display).
        std::function<QWidget*(MpvPlayer& player, QWidget* parent)> videoOutput;
    };

    static constexpr std::chrono::milliseconds oscTime {2000};

    // `start`: the start argument: none, or a whole number of seconds (0: none). Anything else
    // plays nothing.
    MediaKitPlayerPage(PlayerSdk& list, DialogHost& host, QVariant start, Services services, QWidget* parent = nullptr);
    ~MediaKitPlayerPage() override;

    PlayerKitState& state() const { return *state_; }
    MediaControlView* topOverlay() const { return top_; }
    MediaControlFooterFullView* controlBar() const { return bar_; }
    QWidget* errorView() const { return errorView_; }
    QLabel* errorText() const { return errorText_; }
    QWidget* loadingView() const { return loading_; }
    QToolButton* playIcon() const { return playIcon_; }
    QLabel* oscLabel() const { return osc_; }
    bool isOscVisible() const;
    // The picture as it shows now (for the episodes sheet's backdrop).
    QImage grabFrame() const;

    // The on-screen text on the left of the picture for 2 s.
    void showOsc(const QString& text);
    // Leaves full screen when on and asks to close.
    void back();

    // Fills the window it is shown in.
    QSize sizeHint() const override { return {16'000'000, 16'000'000}; }

    // The start argument as a start second: 0 for none, none when it is no whole number.
    static std::optional<int> startSecond(const QVariant& start);

Q_SIGNALS:
    void closeRequested();
    void audioTracksRequested();
    void subtitleTracksRequested();
    void subtitleFilesRequested();
    void episodesRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildLayers(const Services& services);
    void makeHotKeys();
    void slideControls(bool shown);
    void refreshError();
    void refreshLoading();
    void retranslate();
    void placeLayers();

    PlayerSdk& list_;
    QPointer<DialogHost> host_;
    std::unique_ptr<PlayerKitState> state_;
    QWidget* video_ = nullptr;
    QWidget* tapArea_ = nullptr;
    QToolButton* playIcon_ = nullptr;
    QLabel* osc_ = nullptr;
    QWidget* errorView_ = nullptr;
    QLabel* errorText_ = nullptr;
    MediaControlView* top_ = nullptr;
    MediaControlFooterFullView* bar_ = nullptr;
    QWidget* loading_ = nullptr;
    QLabel* loadingText_ = nullptr;
    QPropertyAnimation* topSlide_ = nullptr;
    QPropertyAnimation* barSlide_ = nullptr;
    std::unique_ptr<ClockTimer> oscTimer_;
    bool controlsShown_ = true;
};
