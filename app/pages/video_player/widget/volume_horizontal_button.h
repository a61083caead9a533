#pragma once

#include <QSlider>
#include <QWidget>

class MpvPlayer;
class QToolButton;
class QVariantAnimation;

// A speaker button with a horizontal volume slider that opens while the mouse is over the
// control, for a libmpv player (the tutorial video's). The button mutes and restores; the wheel
// moves the volume by 5; the slider sets it. It follows the player's volume reports.
class VolumeHorizontalButton final : public QWidget {
    Q_OBJECT

public:
    static constexpr int openBoxWidth = 82;
    static constexpr int closedBoxWidth = 12;
    static constexpr int sliderWidth = 52;
    static constexpr int sliderInset = 12;
    static constexpr int animationMs = 150;
    static constexpr double wheelStep = 5;

    explicit VolumeHorizontalButton(MpvPlayer& player, QWidget* parent = nullptr);

    double volume() const { return volume_; }
    bool isHovered() const { return hovered_; }
    bool isMuted() const { return muted_; }
    // The asset the speaker shows now: off at 0, down below 50, up otherwise.
    QString iconAsset() const;
    static QString iconAssetFor(double volume);
    QToolButton* speaker() const { return speaker_; }
    QSlider* slider() const { return slider_; }
    // The slider box's width as drawn now (animated between the closed and open widths).
    int boxWidth() const;

    // The speaker button: mute, restore, or from a silent start full volume.
    void toggleMute();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void setHovered(bool hovered);
    void follow(double volume);
    void refresh();

    MpvPlayer& player_;
    QToolButton* speaker_;
    QWidget* box_;
    QSlider* slider_;
    QVariantAnimation* opening_;
    double volume_ = 0;
    double volumeBeforeMute_ = 0;
    bool hovered_ = false;
    bool muted_ = false;
};

// The slider of VolumeHorizontalButton: a thin white track, filled white up to the value and
// white at 24% beyond it, and a white disc of radius 6 without shadow or halo.
class VolumeHorizontalSlider final : public QSlider {
    Q_OBJECT

public:
    explicit VolumeHorizontalSlider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void setFromPointer(qreal x);
};
