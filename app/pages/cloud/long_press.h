#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include <QPoint>

#include <chrono>
#include <memory>

class Clock;
class ClockTimer;
class QWidget;

// Reports a left button held still on `target` for `hold` (a touch screen's long press, as the
// mouse gives it). Moving more than a few pixels or releasing first cancels it.
class LongPress final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultHold {600};

    // `clock` null: the worker's.
    explicit LongPress(QWidget* target, Clock* clock = nullptr, std::chrono::milliseconds hold = defaultHold);
    ~LongPress() override;

Q_SIGNALS:
    // Where the press was, in `target`'s coordinates.
    void held(const QPoint& position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<ClockTimer> timer_;
    std::chrono::milliseconds hold_;
    QPoint pressedAt_;
};
