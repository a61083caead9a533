/*
 * Turns a tap on zoom in or out into a start and a target scale, puts the view at the start at
 * once, then moves it to the target from a periodic timer. Progress comes from the clock and not
 * from counted ticks, so a late tick does not stretch the step.
 */
#include "app/pages/preview/image_zoom.h"

#include "app/pages/preview/zoomable_image_view.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"

#include <algorithm>
#include <cmath>

namespace {

// To two decimals, as the scale is read and written.
double rounded(double value)
{
    return std::round(value * 100.0) / 100.0;
}

constexpr std::chrono::milliseconds frame {16};

} // namespace

// Zooming out lowers the start itself, so both ends are equal: 1.6 gives {1.3, 1.3} going out and
// {1.6, 1.9} going in.
ImageZoomWidget::Step ImageZoomWidget::stepFrom(double s, bool zoomIn)
{
    s = rounded(s);
    if (!zoomIn) {
        if (s > 1.0) {
            s = rounded(s - 0.3);
        } else if (s > lowest) {
            s = rounded(s - 0.1);
        } else {
            s = lowest;
        }
    }
    double target = 0;
    if (zoomIn) {
        target = s >= highest ? highest : (s >= 1.0 ? s + 0.3 : s + 0.1);
        // Near the top the target is cut: 3.9 + 0.3 becomes 4.0.
        target = std::min(rounded(target), highest);
    } else {
        target = s > lowest ? s : lowest;
    }
    return Step {s, target};
}

ImageZoomWidget::ImageZoomWidget(Clock& clock)
    : clock_(clock)
{
}

ImageZoomWidget::~ImageZoomWidget() = default;

bool ImageZoomWidget::isRunning() const
{
    return timer_ != nullptr && timer_->isActive();
}

void ImageZoomWidget::onZoomTap(ZoomableImageView* view, bool zoomIn)
{
    if (view == nullptr || !view->hasImage()) {
        return;
    }
    step_ = stepFrom(view->scale(), zoomIn);
    Log::i(QStringLiteral("totalScale :%1").arg(step_.from));
    timer_.reset();
    view_ = view;
    startedMs_ = clock_.nowMs();
    view->setScale(step_.from, QPointF(540, 0));
    timer_ = clock_.periodic(frame, [this] { tick(); });
}

void ImageZoomWidget::tick()
{
    // The view can be destroyed in mid-step, which empties the QPointer.
    if (view_ == nullptr) {
        timer_->stop();
        return;
    }
    // 75 ms in, this is 0.5; the clamp makes a late last tick land exactly on the target.
    const double done = std::clamp(static_cast<double>(clock_.nowMs() - startedMs_) / static_cast<double>(stepTime.count()), 0.0, 1.0);
    view_->setScale(step_.from + (step_.to - step_.from) * done, QPointF(540, 0));
    if (done >= 1.0) {
        timer_->stop();
    }
}
