#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class PlayerProgressBar;
class PlayerSdk;
class PlayerState;
class QLabel;
class QPushButton;

// The system player window's bottom bar: the position, the seekable bar with the buffered
// ranges and the duration, then previous, play or pause, next, the volume, the speed and full
// screen. There is no audio-track, subtitle or quality control. Switching entries releases the
// device's transcoding and waits 1 s, without a pause or a progress report first.
class VideoPlayerControlFooterFullView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 110;

    VideoPlayerControlFooterFullView(PlayerSdk& list, PlayerState& state, QWidget* parent = nullptr);

    PlayerProgressBar* progressBar() const { return progress_; }
    QLabel* positionLabel() const { return position_; }
    QLabel* durationLabel() const { return duration_; }
    QPushButton* speedButton() const { return speed_; }
    QLabel* volumeLabel() const { return volume_; }

    // Previous (next): a toast at the first (last) video, else the release and the switch.
    void previous();
    void next();
    // The next speed of the list, after the last the first.
    void cycleSpeed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPushButton* iconButton(const QString& name, const QString& asset);
    void refresh();
    QCoro::Task<> step(bool forward);

    PlayerSdk& list_;
    PlayerState& state_;
    PlayerProgressBar* progress_ = nullptr;
    QLabel* position_ = nullptr;
    QLabel* duration_ = nullptr;
    QPushButton* play_ = nullptr;
    QPushButton* speed_ = nullptr;
    QLabel* volume_ = nullptr;
    QPushButton* fullScreen_ = nullptr;
};
