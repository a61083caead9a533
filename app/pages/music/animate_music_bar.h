#pragma once

#include <QWidget>

#include <array>
#include <chrono>

class QVariantAnimation;

// Four green level bars that rise and fall over a 3 s cycle, the mark of the playing row. The
// cycle runs only while the bars are shown.
class AnimateMusicBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int bars = 4;
    static constexpr int steps = 11;
    static constexpr qreal fullHeight = 40;
    static constexpr std::chrono::milliseconds cycle {3000};
    // Each bar's heights, as shares of the full height, one per step boundary.
    static const std::array<std::array<qreal, steps + 1>, bars> heights;

    explicit AnimateMusicBar(QWidget* parent = nullptr);
    ~AnimateMusicBar() override;

    // The share of the full height of `bar` at `progress` (0 .. 1) of the cycle, eased in and
    // out over the whole cycle, then linear within the step it falls in.
    static qreal fractionAt(int bar, qreal progress);
    bool isRunning() const;

    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* controller_;
};
