#pragma once

#include <QWidget>

#include <chrono>

class QVariantAnimation;

// The player page's disc and tone arm: the disc turns once every 20 s while music plays and
// stands still otherwise; the arm stands at the top right, its height 55 % of the window's,
// with a right margin of 70 on a wide window (55 % of its width above 700) and 190 otherwise.
// The turning runs only while the view is shown.
class MusicDiscView final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds turn {20'000};
    static constexpr int wideMargin = 70;
    static constexpr int narrowMargin = 190;
    static constexpr int armBottomMargin = 70;

    explicit MusicDiscView(QWidget* parent = nullptr);
    ~MusicDiscView() override;

    // The arm's right margin for a window this wide.
    static int armRightMargin(int windowWidth);
    // Sets the window size the view measures itself by.
    void setWindowSize(QSize size);
    void setTurning(bool turning);
    bool isTurning() const;
    // The disc's angle now, in degrees.
    qreal angle() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();

    QVariantAnimation* repeatController_;
    QSize window_ {1280, 800};
    bool turning_ = false;
};
