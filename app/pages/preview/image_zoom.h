#pragma once

#include <QPointer>

#include <chrono>
#include <memory>

class Clock;
class ClockTimer;
class ZoomableImageView;

// The stepwise zoom of the preview's action bar: coarse steps (0.3) above scale 1, fine ones
// (0.1) below, from 0.8 up to 4; each step animates linearly over 150 ms on the given clock,
// around the fixed point (540, 0) of the view. A new step replaces a running one.
class ImageZoomWidget final {
public:
    static constexpr std::chrono::milliseconds stepTime {150};
    static constexpr double lowest = 0.8;
    static constexpr double highest = 4.0;

    // Where a step starts and ends, from the view's current scale `s`.
    struct Step {
        double from = 1.0;
        double to = 1.0;
    };
    static Step stepFrom(double s, bool zoomIn);

    explicit ImageZoomWidget(Clock& clock);
    ~ImageZoomWidget();
    ImageZoomWidget(const ImageZoomWidget&) = delete;
    ImageZoomWidget& operator=(const ImageZoomWidget&) = delete;

    // One step on `view`; nothing without a view or a picture in it.
    void onZoomTap(ZoomableImageView* view, bool zoomIn);
    bool isRunning() const;

private:
    void tick();

    Clock& clock_;
    std::unique_ptr<ClockTimer> timer_;
    QPointer<ZoomableImageView> view_;
    Step step_;
    qint64 startedMs_ = 0;
};
