#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/extent/tutorial_player.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPropertyAnimation;
class QToolButton;

// The seekable line under the tutorial's controls: the played part and the handle in white on
// white at 15 %.
class TutorialProgressBar final : public QWidget {
    Q_OBJECT

public:
    explicit TutorialProgressBar(QWidget* parent = nullptr);

    void setProgress(qint64 positionMs, qint64 durationMs);

Q_SIGNALS:
    void seekRequested(qint64 positionMs);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    qint64 position_ = 0;
    qint64 duration_ = 0;
};

// The tutorial video of the offline installation help, 351 x 207: the video on black, its
// poster while it loads, and a control bar that slides in while the pointer is over it (play or
// pause, position / duration, mute, and the button that opens the video in the browser). It
// makes its own player when it is built, opens the tutorial of the current language paused,
// and releases the player when it closes.
class VideoPlayer final : public QWidget {
    Q_OBJECT

public:
    static constexpr int boxWidth = 351;
    static constexpr int boxHeight = 207;
    static constexpr int barHeight = 56;
    static constexpr int slideMs = 200;

    // `factory` empty: the program-wide one.
    explicit VideoPlayer(TutorialPlayerFactory factory = {}, QWidget* parent = nullptr);
    ~VideoPlayer() override;

    TutorialPlayer* player() const { return player_.get(); }
    const std::optional<QUrl>& address() const { return address_; }
    bool isControlBarShown() const { return barShown_; }
    QWidget* controlBar() const { return bar_; }
    QWidget* poster() const { return poster_; }
    QToolButton* playButton() const { return play_; }
    QToolButton* fullScreenButton() const { return fullScreen_; }

    // "01:05" (or "1:01:05" past an hour).
    static QString clockText(qint64 milliseconds);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showControlBar(bool shown);
    void refresh();
    void placeBar();
    void openInBrowser();

    std::unique_ptr<TutorialPlayer> player_;
    std::optional<QUrl> address_;
    QPointer<QWidget> surface_;
    QWidget* poster_;
    QWidget* bar_;
    QToolButton* play_;
    QLabel* time_;
    QToolButton* mute_;
    QToolButton* fullScreen_;
    TutorialProgressBar* progress_;
    QPropertyAnimation* slide_;
    bool barShown_ = false;
};
