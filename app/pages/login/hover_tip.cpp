/*
 * Watches an anchor widget's events and shows or hides a label placed in the anchor's window. The
 * label is made at the first showing and reused while the window stays the same. Text, style and
 * position are worked out anew at each showing.
 */
#include "app/pages/login/hover_tip.h"

#include "nas_core/style/nas_palette.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kMaxWidth = 280;
constexpr int kGap = 6;
constexpr int kEdgeMargin = 12;

} // namespace

HoverTip::HoverTip(QWidget* anchor, QString text)
    : QObject(anchor)
    , anchor_(anchor)
    , text_(std::move(text))
{
    // The tip is also the anchor's child, so it is deleted with it and needs no other owner.
    anchor->installEventFilter(this);
    anchor->setAccessibleDescription(text_);
}

HoverTip::~HoverTip()
{
    // The card belongs to the window, not to the tip, so it would outlive the tip. If the window
    // deleted it first, the pointer is null and nothing happens.
    delete card_.data();
}

void HoverTip::setText(const QString& text)
{
    text_ = text;
    if (anchor_ != nullptr) {
        anchor_->setAccessibleDescription(text);
    }
    if (card_ != nullptr) {
        card_->setText(text);
        // A visible card goes through show() again, because a new text changes its size and so its
        // position.
        if (isShown()) {
            show();
        }
    }
}

bool HoverTip::isShown() const
{
    return card_ != nullptr && card_->isVisible();
}

bool HoverTip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == anchor_) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::FocusIn:
            show();
            break;
        case QEvent::Leave:
        case QEvent::FocusOut:
        case QEvent::Hide:
        // The press only hides the card; the event still goes on to the anchor, so a click works
        // as usual.
        case QEvent::MouseButtonPress:
            hide();
            break;
        case QEvent::ToolTip:
            return true; // this card instead of the system's
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void HoverTip::show()
{
    if (anchor_ == nullptr || text_.isEmpty()) {
        return;
    }
    QWidget* window = anchor_->window();
    // If the anchor has moved to another window, the old card is in the wrong one and is replaced.
    if (card_ == nullptr || card_->parentWidget() != window) {
        delete card_.data();
        card_ = new QLabel(window);
        card_->setObjectName(QStringLiteral("hoverTip"));
        card_->setWordWrap(true);
        card_->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* shadow = new QGraphicsDropShadowEffect(card_);
        shadow->setBlurRadius(16);
        shadow->setOffset(0, 2);
        shadow->setColor(NasPalette::current().shadow);
        card_->setGraphicsEffect(shadow);
    }
    const NasPalette& palette = NasPalette::current();
    // Set at each showing, so the card takes the palette's present colours.
    card_->setStyleSheet(QStringLiteral("QLabel#hoverTip { background: %1; color: %2; border: 1px solid %3;"
                                        " border-radius: 6px; padding: 8px 12px; font-size: 13px; }")
                             .arg(cssColor(palette.surface), cssColor(palette.text), cssColor(palette.divider)));
    card_->setText(text_);
    card_->setMaximumWidth(kMaxWidth);
    card_->adjustSize();
    const QSize size = card_->size();
    const QPoint below = anchor_->mapTo(window, QPoint(anchor_->width() / 2, anchor_->height() + kGap));
    // Centred, then kept 12 pixels off the sides: centre 380, card 200 and window 400 give 280,
    // cut to 188. The inner max keeps the upper limit from falling below the lower, which
    // std::clamp requires.
    const int left = std::clamp(below.x() - size.width() / 2, kEdgeMargin, std::max(kEdgeMargin, window->width() - size.width() - kEdgeMargin));
    int top = below.y();
    // With a window 600 high and a card of 40, a top of 560 needs 612 and so moves above.
    if (top + size.height() + kEdgeMargin > window->height()) {
        // No room below: above the icon instead.
        top = anchor_->mapTo(window, QPoint(0, 0)).y() - kGap - size.height();
    }
    top = std::clamp(top, kEdgeMargin, std::max(kEdgeMargin, window->height() - size.height() - kEdgeMargin));
    card_->move(left, top);
    card_->raise();
    card_->show();
}

void HoverTip::hide()
{
    if (card_ != nullptr) {
        card_->hide();
    }
}
