/*
 * Measures a press by watching the target's events through a filter: a left press starts a timer,
 * and release, leave, hide or too much movement stops it, so held() is emitted when none of these
 * comes first. The filter consumes nothing, so the target still receives the press and the release
 * that belong to a hold.
 */
#include "app/pages/cloud/long_press.h"

#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QMouseEvent>
#include <QWidget>

namespace {

constexpr int stillDistance = 6;

} // namespace

LongPress::LongPress(QWidget* target, Clock* clock, std::chrono::milliseconds hold)
    : QObject(target)
    , timer_((clock != nullptr ? *clock : WorkerContext::current().clock()).createTimer())
    , hold_(hold)
{
    // Reports the point of the press, even if the pointer has drifted a little since.
    timer_->setCallback([this] { Q_EMIT held(pressedAt_); });
    target->installEventFilter(this);
}

LongPress::~LongPress() = default;

bool LongPress::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressedAt_ = mouse->position().toPoint();
            timer_->start(hold_, false);
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Manhattan length adds both axes: a drift of 3 and 3 gives 6 and is tolerated, 4 and 3
        // gives 7 and cancels.
        if (timer_->isActive() && (mouse->position().toPoint() - pressedAt_).manhattanLength() > stillDistance) {
            timer_->stop();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::Leave:
    case QEvent::Hide:
        timer_->stop();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
