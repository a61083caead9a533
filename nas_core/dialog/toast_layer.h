#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <deque>
#include <memory>

class ClockTimer;
class QLabel;

// The toasts of one window, above its dialogs and transparent to the mouse.
//
// Queued toasts are shown one at a time at the bottom centre, each for its own time with a
// pause of 100 ms between two. Plain toasts are not queued: each shows at once at its own spot
// and goes after 1500 ms. The timers come from the UI worker's clock.
class ToastLayer : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultTime {1500};
    static constexpr std::chrono::milliseconds gap {100};

    explicit ToastLayer(QWidget* window);
    ~ToastLayer() override;

    void enqueue(const QString& message, std::chrono::milliseconds time = defaultTime);
    void showPlain(const QString& message);

    // The queued toast on screen, null when none.
    QLabel* current() const { return current_; }
    // Toasts waiting behind the one on screen.
    int waiting() const { return static_cast<int>(queue_.size()); }
    // Plain toasts on screen.
    QList<QLabel*> plainToasts() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Queued {
        QString message;
        std::chrono::milliseconds time;
    };
    struct Plain {
        QPointer<QLabel> label;
        std::unique_ptr<ClockTimer> timer;
    };

    void showNext();
    void finishCurrent();
    void placeCurrent();
    void placePlain(QLabel* label) const;

    std::deque<Queued> queue_;
    QLabel* current_ = nullptr;
    bool pausing_ = false;
    std::unique_ptr<ClockTimer> timer_;
    std::unique_ptr<ClockTimer> fadeTimer_;
    std::vector<Plain> plain_;
};
