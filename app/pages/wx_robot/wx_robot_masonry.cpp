/*
 * Lays cards out in columns and keeps widgets alive just around the visible part of the scroll
 * area. columnHeights_ holds the running bottom of the columns and decides where the next slot
 * lands. append and relayout place slots and end in grown, which publishes the new height and
 * calls realize; scrolling, showing and a resize at the same width go straight to realize. The
 * source has to be set before slots are added, since without it they measure 0 high and get no
 * card.
 */
#include "app/pages/wx_robot/wx_robot_masonry.h"

#include <QHash>

#include <algorithm>
#include <limits>

WxRobotMasonry::WxRobotMasonry(int columns, int spacing, QWidget* parent)
    : QWidget(parent)
    , columns_(std::max(1, columns))
    , spacing_(spacing)
    , columnHeights_(static_cast<std::size_t>(columns_), 0)
{
}

void WxRobotMasonry::setSource(Measure measure, Make make)
{
    measure_ = std::move(measure);
    make_ = std::move(make);
}

void WxRobotMasonry::setViewport(QWidget* viewport)
{
    viewport_ = viewport;
    realize();
}

void WxRobotMasonry::viewportMoved()
{
    realize();
}

int WxRobotMasonry::columnWidth() const
{
    // Integer division leaves the remainder at the right edge: width 1000 with 4 columns and
    // spacing 10 gives (1000 - 30) / 4 = 242, so 2 pixels stay free.
    return std::max(40, (width() - spacing_ * (columns_ - 1)) / columns_);
}

void WxRobotMasonry::place(int index)
{
    Slot& slot = slots_.at(static_cast<std::size_t>(index));
    // min_element returns the first of equal heights, so ties go to the left. With heights 110,
    // 60, 60 the slot lands in column 1 at y 60; a card 100 high then raises that column to 170 at
    // spacing 10.
    const auto shortest = std::min_element(columnHeights_.begin(), columnHeights_.end());
    const int column = static_cast<int>(shortest - columnHeights_.begin());
    const int cardWidth = columnWidth();
    const int cardHeight = measure_ ? std::max(0, measure_(index, cardWidth)) : 0;
    slot.rect = QRect(column * (cardWidth + spacing_), *shortest, cardWidth, cardHeight);
    slot.column = column;
    *shortest += cardHeight + spacing_;
    if (slot.card != nullptr) {
        slot.card->setGeometry(slot.rect);
    }
}

void WxRobotMasonry::append(const QList<qint64>& keys)
{
    for (const qint64 key : keys) {
        slots_.push_back(Slot {key, {}, -1, {}});
        place(slotCount() - 1);
    }
    grown();
}

void WxRobotMasonry::reset(const QList<qint64>& keys, const Reusable& reusable)
{
    QHash<qint64, QPointer<QWidget>> made;
    for (Slot& slot : slots_) {
        // If a key occurs twice, its first card is kept for reuse and the later one goes.
        if (slot.card != nullptr && !made.contains(slot.key)) {
            made.insert(slot.key, slot.card);
        } else {
            letGo(slot.card);
        }
    }
    slots_.clear();
    for (const qint64 key : keys) {
        Slot slot {key, {}, -1, {}};
        if (QPointer<QWidget> card = made.take(key); card != nullptr) {
            // slotCount() is the index the new slot is about to get, because the push follows.
            if (reusable && reusable(slotCount(), card.data())) {
                slot.card = card;
            } else {
                letGo(card);
            }
        }
        slots_.push_back(std::move(slot));
    }
    for (QPointer<QWidget>& card : made) {
        letGo(card);
    }
    relayout();
}

void WxRobotMasonry::letGo(QPointer<QWidget>& card)
{
    if (card != nullptr) {
        // Later: the card may be the one whose signal led here.
        card->hide();
        card->deleteLater();
    }
    card = nullptr;
}

void WxRobotMasonry::relayout()
{
    std::fill(columnHeights_.begin(), columnHeights_.end(), 0);
    for (int index = 0; index < slotCount(); ++index) {
        place(index);
    }
    laidOutWidth_ = width();
    grown();
}

void WxRobotMasonry::grown()
{
    updateGeometry();
    // The minimum height gives a resizable scroll area something to scroll over. A resize that
    // changes the height alone does not lay out again in resizeEvent, which keeps this from
    // looping.
    setMinimumHeight(sizeHint().height());
    realize();
}

QRect WxRobotMasonry::slotRect(int index) const
{
    return index >= 0 && index < slotCount() ? slots_.at(static_cast<std::size_t>(index)).rect : QRect();
}

int WxRobotMasonry::columnOfSlot(int index) const
{
    return index >= 0 && index < slotCount() ? slots_.at(static_cast<std::size_t>(index)).column : -1;
}

QList<QWidget*> WxRobotMasonry::cards() const
{
    QList<QWidget*> made;
    for (const Slot& slot : slots_) {
        if (slot.card != nullptr) {
            made.append(slot.card.data());
        }
    }
    return made;
}

QRect WxRobotMasonry::nearBand(int viewports) const
{
    if (viewport_ == nullptr || !viewport_->isAncestorOf(this)) {
        return QRect(0, 0, std::max(width(), 1), std::numeric_limits<int>::max() / 2);
    }
    const int seen = std::max(viewport_->height(), 1);
    // The viewport's top edge in grid coordinates. Scrolled to 1000 with a height of 600, one
    // viewport gives 400 to 2200 and two give -200 to 2800.
    const int top = mapFrom(viewport_.data(), QPoint(0, 0)).y();
    return QRect(0, top - seen * viewports, std::max(width(), 1), seen * (2 * viewports + 1));
}

void WxRobotMasonry::realize()
{
    const QRect near = nearBand(1);
    // The wider band for keeping stops small scrolls across one edge from making and dropping the
    // same card repeatedly.
    const QRect kept = nearBand(2);
    for (int index = 0; index < slotCount(); ++index) {
        Slot& slot = slots_.at(static_cast<std::size_t>(index));
        const bool inBand = slot.rect.top() < near.bottom() && slot.rect.bottom() >= near.top();
        if (slot.card == nullptr && inBand && make_) {
            QWidget* card = make_(index);
            if (card == nullptr) {
                continue;
            }
            card->setParent(this);
            slot.card = card;
            card->setGeometry(slot.rect);
            card->show();
        } else if (slot.card != nullptr && !(slot.rect.top() < kept.bottom() && slot.rect.bottom() >= kept.top())) {
            letGo(slot.card);
        }
    }
}

QSize WxRobotMasonry::sizeHint() const
{
    const int tallest = *std::max_element(columnHeights_.begin(), columnHeights_.end());
    // The column heights include the spacing below the last card, which is taken off here; an
    // empty grid is 0 high.
    return QSize(width(), std::max(0, tallest - spacing_));
}

void WxRobotMasonry::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (width() != laidOutWidth_) {
        relayout();
    } else {
        realize();
    }
}

void WxRobotMasonry::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    realize();
}
