/*
 * Shows short messages over a window in two independent ways. Queued toasts go round a cycle
 * driven by clock timers: showNext displays one, finishCurrent removes it and starts the pause,
 * and the end of the pause calls showNext again. Plain toasts skip the queue, and each has its own
 * timer. Both kinds are measured by fitted and placed again whenever the layer is resized.
 */
#include "nas_core/dialog/toast_layer.h"

#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QLabel>

#include <algorithm>
#include <utility>

namespace {
// Both callers pass an empty style, since the place functions set the real one once the box
// height, and with it the corner radius, is known.
QLabel* toastLabel(QWidget* parent, const QString& message, const QString& style)
{
    auto* label = new QLabel(message, parent);
    label->setFont(NasTextStyles::font(14));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet(style);
    label->setAccessibleName(message);
    return label;
}
constexpr std::chrono::milliseconds fadeTime {150};

// Fades a toast in or out; the overlay's own animation, on the event loop's time.
void fade(QLabel* label, qreal from, qreal to)
{
    // The fade in creates the effect and the fade out finds it again, so both animate the same
    // opacity.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(label->graphicsEffect());
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect(label);
        label->setGraphicsEffect(effect);
    }
    auto* animation = new QPropertyAnimation(effect, "opacity", label);
    animation->setDuration(static_cast<int>(fadeTime.count()));
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The box of a toast: as wide as its text on one line, wrapping only beyond `maxWidth`.
QSize fitted(const QLabel* label, int maxWidth, int padX, int padY)
{
    // With a limit of 340 and padX 25, a text 200 wide gives 201 + 50 = 251 and stays on one line.
    // A text 400 wide is cut to 340 and wraps within 290. The lower bound of 1 keeps the measuring
    // rectangle valid when the window is narrower than the margins.
    const QFontMetrics metrics(label->font());
    const int textWidth = metrics.horizontalAdvance(label->text()) + 1;
    const int width = qMin(maxWidth, textWidth + 2 * padX);
    const int inner = qMax(1, width - 2 * padX);
    const QRect text = metrics.boundingRect(QRect(0, 0, inner, 10000), Qt::TextWordWrap | Qt::AlignCenter, label->text());
    return {width, qMax(text.height(), metrics.height()) + 2 * padY};
}
} // namespace

ToastLayer::ToastLayer(QWidget* window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("toastLayer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    if (window != nullptr) {
        // Taken once. The class does not follow the window, so the layer has to be resized from
        // outside, and resizeEvent then moves the toasts.
        setGeometry(window->rect());
    }
    hide();
}

// Defined here because destroying the unique_ptr members needs the full ClockTimer type, which the
// header only declares.
ToastLayer::~ToastLayer() = default;

// Starts the cycle only when it is idle. While a toast is up or the pause runs, the message just
// waits, because a pending timer will reach it.
void ToastLayer::enqueue(const QString& message, std::chrono::milliseconds time)
{
    queue_.push_back(Queued {message, time});
    if (current_ == nullptr && !pausing_) {
        showNext();
    }
}

void ToastLayer::showNext()
{
    pausing_ = false;
    // With nothing waiting the cycle stops here, with current_ null and pausing_ false, so the
    // next enqueue shows its toast at once.
    if (queue_.empty()) {
        return;
    }
    const Queued next = queue_.front();
    queue_.pop_front();
    current_ = toastLabel(this, next.message, QString());
    current_->setObjectName(QStringLiteral("toast"));
    placeCurrent();
    current_->show();
    show();
    // Dialogs may have been opened since the last toast, so the layer is lifted above its siblings
    // again.
    raise();
    fade(current_, 0.0, 1.0);
    Clock& clock = WorkerContext::current().clock();
    // For the default 1500 ms the fade out starts at 1350 and this timer ends the toast at 1500.
    // The clamp below keeps the start from going negative for times under 150 ms.
    timer_ = clock.singleShot(next.time, [this] { finishCurrent(); });
    // The fade out ends as the time is up.
    fadeTimer_ = clock.singleShot(std::max(std::chrono::milliseconds(0), next.time - fadeTime), [this] {
        if (current_ != nullptr) {
            fade(current_, 1.0, 0.0);
        }
    });
}

// Runs inside the callback of timer_, which is why that timer may be stopped here but not
// destroyed.
void ToastLayer::finishCurrent()
{
    if (current_ != nullptr) {
        current_->hide();
        current_->deleteLater();
        current_ = nullptr;
    }
    timer_->stop();
    fadeTimer_.reset();
    // Keeps an enqueue during the 100 ms from calling showNext early, as current_ is already null
    // by now.
    pausing_ = true;
    // A new timer for the pause; the finished one is released here, outside its own callback.
    auto pause = WorkerContext::current().clock().singleShot(gap, [this] { showNext(); });
    std::swap(timer_, pause);
    // `pause` now holds the timer whose callback is running; it is released after the call.
    QMetaObject::invokeMethod(this, [finished = std::shared_ptr<ClockTimer>(std::move(pause))] {}, Qt::QueuedConnection);
}

// Every plain toast gets the same spot, so a newer one covers an older one still showing.
void ToastLayer::showPlain(const QString& message)
{
    QLabel* label = toastLabel(this, message, QString());
    label->setObjectName(QStringLiteral("plainToast"));
    placePlain(label);
    label->show();
    show();
    raise();
    // The callback only hides and deletes the label. Erasing its entry in plain_ there would
    // destroy the timer in the middle of its own call, so that waits for a later showPlain.
    auto timer = WorkerContext::current().clock().singleShot(defaultTime, [label, alive = PageGuard {label}] {
        if (alive) {
            label->hide();
            label->deleteLater();
        }
    });
    // Finished plain toasts are swept out as new ones arrive.
    std::erase_if(plain_, [](const Plain& p) { return p.label.isNull() || p.label->isHidden(); });
    plain_.push_back(Plain {label, std::move(timer)});
}

QList<QLabel*> ToastLayer::plainToasts() const
{
    QList<QLabel*> shown;
    for (const Plain& p : plain_) {
        if (p.label != nullptr && !p.label->isHidden()) {
            shown.append(p.label.data());
        }
    }
    return shown;
}

void ToastLayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCurrent();
    for (const Plain& p : plain_) {
        if (p.label != nullptr) {
            placePlain(p.label);
        }
    }
}

// Also sets the style, since the radius depends on the height, which can change when a new width
// wraps the text differently. The padding there must match the 25 and 10 given to fitted, or the
// text would not fit its box.
void ToastLayer::placeCurrent()
{
    if (current_ == nullptr) {
        return;
    }
    // 30 from the sides, 50 from the bottom.
    const QSize box = fitted(current_, qMax(0, width() - 60), 25, 10);
    // A corner radius of 20, or less where the box is too low for it.
    const NasPalette& palette = NasPalette::current();
    current_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: %3px; padding: 10px 25px; }")
                                .arg(cssColor(palette.toast), cssColor(palette.onToast))
                                .arg(qMin(20, box.height() / 2)));
    current_->setGeometry((width() - box.width()) / 2, height() - 50 - box.height(), box.width(), box.height());
}

// Uses narrower margins than a queued toast and sits 20 from the bottom instead of 50. The padding
// of 15 and 8 again appears both in fitted and in the style, and the two must agree.
void ToastLayer::placePlain(QLabel* label) const
{
    const QSize box = fitted(label, qMax(0, width() - 40), 15, 8);
    // A pill: the corners as round as the box allows.
    const NasPalette& palette = NasPalette::current();
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: %3px; padding: 8px 15px; }")
                             .arg(cssColor(palette.toast), cssColor(palette.onToast))
                             .arg(box.height() / 2));
    label->setGeometry((width() - box.width()) / 2, height() - 20 - box.height(), box.width(), box.height());
}
