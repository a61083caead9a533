#pragma once

#include "app/pages/video_player/videoPlayer/player_state.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

class DialogHost;
class MediaControlFooterFullView;
class PlayerSdk;
class QLabel;
class QPushButton;

// The system player's window, a full-window dialog for MOV files: the picture painted from the
// player's frames at its aspect ratio, the error view, the play icon, the top strip with the
// back arrow and the title, the control bar and the loading indicator. It plays the list's
// current entry through its own PlayerState; a video that is no MOV file is handed to the libmpv
// window (handOverRequested). When it closes it reports the viewing to the device's history.
class VideoPlayerPage final : public QWidget {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("systemPlayer");

    // `start`: none, or a whole number of seconds (0: none); anything else plays nothing. The
    // bar's menus and the episodes sheet show in `host`.
    VideoPlayerPage(PlayerSdk& list, DialogHost& host, QVariant start, PlayerState::Services services = {},
        QWidget* parent = nullptr);
    // Reports the history when it was not reported yet.
    ~VideoPlayerPage() override;

    PlayerState& state() const { return *state_; }
    MediaControlFooterFullView* controlBar() const { return bar_; }
    QWidget* errorView() const { return errorView_; }
    QLabel* errorText() const { return errorText_; }
    QWidget* loadingView() const { return loading_; }
    QPushButton* playIcon() const { return playIcon_; }
    const QImage& frame() const { return frame_; }
    QSize sizeHint() const override { return {16'000'000, 16'000'000}; }

    // Leaves full screen when on, reports the history and asks to close.
    void back();
    // The history entry of the viewing: the current entry's duration and position.
    void reportHistory();
    // The episodes sheet over one blurred frame of the picture.
    void openEpisodes();

Q_SIGNALS:
    void closeRequested();
    void handOverRequested(const PlayerEntry& entry);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void placeLayers();
    void retranslate();

    PlayerSdk& list_;
    std::unique_ptr<PlayerState> state_;
    QImage frame_;
    QWidget* top_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* errorView_ = nullptr;
    QLabel* errorText_ = nullptr;
    QPushButton* playIcon_ = nullptr;
    QWidget* loading_ = nullptr;
    QLabel* loadingText_ = nullptr;
    QPointer<DialogHost> host_;
    MediaControlFooterFullView* bar_ = nullptr;
    bool reported_ = false;
};
