/*
 * Turns a one-shot clock timer into something a coroutine can await, by having the timer's
 * callback queue a signal on a private object.
 */
#include "app/pages/video_player/clock_wait.h"

#include "nas_sdk/util/clock.h"

#include <QCoro/QCoroSignal>
#include <QObject>

#include <memory>

namespace {

class Fired final : public QObject {
    Q_OBJECT

Q_SIGNALS:
    void fired();
};

} // namespace

QCoro::Task<> waitOnClock(Clock& clock, std::chrono::milliseconds delay)
{
    const auto notifier = std::make_unique<Fired>();
    Fired* raw = notifier.get();
    // Declared after notifier, so it is destroyed before the object its callback points to.
    const std::unique_ptr<ClockTimer> timer = clock.singleShot(delay, [raw] {
        QMetaObject::invokeMethod(raw, &Fired::fired, Qt::QueuedConnection);
    });
    co_await qCoro(raw, &Fired::fired);
}

#include "clock_wait.moc"
