#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include <QPoint>
#include <QTimer>

class QWidget;

// Reports a left button held still on `target` for `holdMs` (a touch screen's long press, as the
// mouse gives it). Moving more than a few pixels or releasing first cancels it.
class LongPress final : public QObject {
    Q_OBJECT

public:
    static constexpr int defaultHoldMs = 600;

    explicit LongPress(QWidget* target, int holdMs = defaultHoldMs);

Q_SIGNALS:
    // Where the press was, in `target`'s coordinates.
    void held(const QPoint& position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer timer_;
    QPoint pressedAt_;
};
