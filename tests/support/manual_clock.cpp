/*
 * Keeps a millisecond count that moves only in advance() and fires the timers falling due on the
 * way. Clock and timers share one list of raw pointers: a timer enters itself when built and
 * erases itself when destroyed, and the clock's destructor cuts the tie from its side. start()
 * only records a due time and a place in the starting order; advance() then picks the earliest due
 * timer until none is left up to its target.
 */
#include "tests/support/manual_clock.h"

#include <QDate>
#include <QTime>
#include <QTimeZone>

#include <algorithm>

class ManualClock::Timer final : public ClockTimer {
public:
    explicit Timer(ManualClock& clock)
        : clock_(&clock)
    {
        clock.timers_.push_back(this);
    }

    ~Timer() override
    {
        if (clock_ != nullptr) {
            std::erase(clock_->timers_, this);
        }
    }

    void start(std::chrono::milliseconds interval, bool repeating) override
    {
        if (clock_ == nullptr) {
            return;
        }
        // A repeating timer of no interval would fire for ever within one advance.
        interval_ = repeating ? std::max<qint64>(interval.count(), 1) : std::max<qint64>(interval.count(), 0);
        repeating_ = repeating;
        // During a callback nowMs_ is the firing timer's due time, so a 10 ms timer started by one
        // due at 100 is due at 110, still within an advance that reaches so far.
        due_ = clock_->nowMs_ + interval_;
        sequence_ = clock_->nextSequence_++;
        active_ = true;
    }

    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }

    // Fires once at its due time: a single-shot timer ends, a repeating one is due again a period later.
    void trigger()
    {
        // The state is settled before fire(), so a callback can stop or restart this timer. With a
        // period of 100 started at 0, an advance of 250 fires at 100 and 200 and leaves 300 due.
        if (repeating_) {
            due_ += interval_;
            sequence_ = clock_->nextSequence_++;
        } else {
            active_ = false;
        }
        fire();
    }

    bool isBefore(const Timer& other) const
    {
        return due_ < other.due_ || (due_ == other.due_ && sequence_ < other.sequence_);
    }

    qint64 due() const { return due_; }
    void detach() { clock_ = nullptr; active_ = false; }

private:
    ManualClock* clock_;
    qint64 interval_ = 0;
    qint64 due_ = 0;
    std::uint64_t sequence_ = 0;
    bool repeating_ = false;
    bool active_ = false;
};

ManualClock::ManualClock()
    : ManualClock(QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()))
{
}

ManualClock::ManualClock(const QDateTime& start)
    : nowMs_(start.toMSecsSinceEpoch())
{
}

ManualClock::~ManualClock()
{
    for (Timer* timer : timers_) {
        timer->detach();
    }
}

QDateTime ManualClock::now() const
{
    return QDateTime::fromMSecsSinceEpoch(nowMs_);
}

std::unique_ptr<ClockTimer> ManualClock::createTimer()
{
    return std::make_unique<Timer>(*this);
}

ManualClock::Timer* ManualClock::nextDue(qint64 until) const
{
    Timer* next = nullptr;
    for (Timer* timer : timers_) {
        if (timer->isActive() && timer->due() <= until && (next == nullptr || timer->isBefore(*next))) {
            next = timer;
        }
    }
    return next;
}

void ManualClock::advance(std::chrono::milliseconds step)
{
    const qint64 target = nowMs_ + std::max<qint64>(step.count(), 0);
    // Searched afresh each round, because a callback may have changed the list.
    while (Timer* timer = nextDue(target)) {
        nowMs_ = timer->due();
        timer->trigger();
    }
    nowMs_ = target;
}

std::size_t ManualClock::activeTimerCount() const
{
    return static_cast<std::size_t>(std::count_if(timers_.begin(), timers_.end(), [](const Timer* timer) {
        return timer->isActive();
    }));
}
