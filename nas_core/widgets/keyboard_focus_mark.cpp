/*
 * Watches the events of the whole application and keeps one outline widget around the control that
 * got the focus by keyboard. A focus-in event leads to follow(), which puts the ring into the
 * control's parent; place() fits it again whenever the control moves or resizes, and drop() hides
 * it on focus loss, hiding, reparenting, destruction or a mouse press. target_ and targetGone_
 * change together, so that the end of an earlier target cannot hide the ring of the present one.
 */
#include "nas_core/widgets/keyboard_focus_mark.h"

#include "nas_core/style/nas_palette.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QWidget>

namespace {
// With a 2 px stroke at the outer edge of these 3 px, 1 px stays free between ring and control.
constexpr int outside = 3; // the ring's reach outside the control, its width included
constexpr qreal ringWidth = 2.0;
constexpr qreal ringRadius = 6.0;
const char* const ownMarkProperty = "nasDrawsOwnFocusMark";

QPointer<KeyboardFocusMark>& theMark()
{
    // The pointer turns null when the application deletes the mark, so it never dangles.
    static QPointer<KeyboardFocusMark> mark;
    return mark;
}

bool fromKeyboard(Qt::FocusReason reason)
{
    // A plain setFocus() carries OtherFocusReason and so shows no ring.
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

bool wantsMark(const QWidget* widget)
{
    return !widget->isWindow() && widget->parentWidget() != nullptr && !widget->property(ownMarkProperty).toBool();
}

// The outline itself: transparent, never in the way of the mouse or the focus.
class FocusRing final : public QWidget {
public:
    explicit FocusRing(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("keyboardFocusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(NasPalette::current().accent, ringWidth));
        // The pen is centred on its path, so half its width (1 px) comes off each side to keep the
        // stroke inside the widget.
        const qreal inset = ringWidth / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), ringRadius, ringRadius);
    }
};
} // namespace

KeyboardFocusMark::KeyboardFocusMark(QApplication* application)
    : QObject(application)
{
    setObjectName(QStringLiteral("keyboardFocusMark"));
    application->installEventFilter(this);
}

void KeyboardFocusMark::install(QApplication* application)
{
    if (application == nullptr || theMark() != nullptr) {
        return;
    }
    theMark() = new KeyboardFocusMark(application);
}

void KeyboardFocusMark::markDrawnByItself(QWidget* widget)
{
    if (widget != nullptr) {
        widget->setProperty(ownMarkProperty, true);
    }
}

QWidget* KeyboardFocusMark::markedWidget()
{
    const KeyboardFocusMark* mark = theMark();
    if (mark == nullptr || mark->ring_ == nullptr || mark->ring_->isHidden()) {
        return nullptr;
    }
    return mark->target_.data();
}

bool KeyboardFocusMark::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (fromKeyboard(static_cast<QFocusEvent*>(event)->reason()) && wantsMark(widget)) {
                follow(widget);
            } else if (widget != target_) {
                drop();
            }
        }
        break;
    case QEvent::FocusOut:
    case QEvent::Hide:
    case QEvent::ParentChange:
        if (watched == target_) {
            drop();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (watched == target_) {
            place();
        }
        break;
    case QEvent::MouseButtonPress:
        drop();
        break;
    default:
        break;
    }
    // The filter only observes: every event goes on to its receiver.
    return false;
}

void KeyboardFocusMark::follow(QWidget* target)
{
    QObject::disconnect(targetGone_);
    target_ = target;
    // The ring belongs to the parent, not to the target, so it would stay on screen after the
    // target is destroyed.
    targetGone_ = connect(target, &QObject::destroyed, this, [this] { drop(); });
    // In the control's parent, so that a scrolled list clips it as it clips the control.
    QWidget* parent = target->parentWidget();
    // The ring is reused among siblings and made anew for another parent; the QPointer is null if
    // the old parent took the ring with it.
    if (ring_ == nullptr || ring_->parentWidget() != parent) {
        delete ring_.data();
        ring_ = new FocusRing(parent);
    }
    place();
    ring_->show();
    ring_->raise();
}

void KeyboardFocusMark::place()
{
    const QWidget* target = target_;
    if (target == nullptr || ring_ == nullptr) {
        return;
    }
    QWidget* parent = ring_->parentWidget();
    // A control of 80x30 at (10,10) gets a ring of 86x36 at (7,7); at (0,0) the part beyond the
    // parent's edge is cut, leaving 83x33 at (0,0).
    const QRect inParent(target->mapTo(parent, QPoint(0, 0)), target->size());
    // Inside the parent's edge when the control touches it, so that the ring is never cut off.
    ring_->setGeometry(inParent.adjusted(-outside, -outside, outside, outside).intersected(parent->rect()));
    ring_->update();
}

void KeyboardFocusMark::drop()
{
    // Works without a target too, which lets each mouse press call it.
    QObject::disconnect(targetGone_);
    target_ = nullptr;
    if (ring_ != nullptr) {
        ring_->hide();
    }
}
