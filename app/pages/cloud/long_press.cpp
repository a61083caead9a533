#include "app/pages/cloud/long_press.h"

#include <QMouseEvent>
#include <QWidget>

namespace {

constexpr int stillDistance = 6;

} // namespace

LongPress::LongPress(QWidget* target, int holdMs)
    : QObject(target)
{
    timer_.setSingleShot(true);
    timer_.setInterval(holdMs);
    connect(&timer_, &QTimer::timeout, this, [this] { Q_EMIT held(pressedAt_); });
    target->installEventFilter(this);
}

bool LongPress::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressedAt_ = mouse->position().toPoint();
            timer_.start();
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (timer_.isActive() && (mouse->position().toPoint() - pressedAt_).manhattanLength() > stillDistance) {
            timer_.stop();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::Leave:
    case QEvent::Hide:
        timer_.stop();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
