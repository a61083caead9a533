#include "app/pages/wx_robot/wx_robot_masonry.h"

#include <algorithm>

WxRobotMasonry::WxRobotMasonry(int columns, int spacing, QWidget* parent)
    : QWidget(parent)
    , columns_(std::max(1, columns))
    , spacing_(spacing)
    , columnHeights_(static_cast<std::size_t>(columns_), 0)
{
}

int WxRobotMasonry::columnWidth() const
{
    return std::max(40, (width() - spacing_ * (columns_ - 1)) / columns_);
}

void WxRobotMasonry::place(QWidget* card)
{
    const auto shortest = std::min_element(columnHeights_.begin(), columnHeights_.end());
    const int column = static_cast<int>(shortest - columnHeights_.begin());
    const int cardWidth = columnWidth();
    const int cardHeight = card->hasHeightForWidth() ? card->heightForWidth(cardWidth) : std::max(card->sizeHint().height(), card->minimumHeight());
    card->setGeometry(column * (cardWidth + spacing_), *shortest, cardWidth, cardHeight);
    *shortest += cardHeight + spacing_;
    columnOfCard_.append(column);
    card->show();
}

void WxRobotMasonry::append(QWidget* card)
{
    card->setParent(this);
    cards_.append(card);
    place(card);
    updateGeometry();
    setMinimumHeight(sizeHint().height());
}

void WxRobotMasonry::resetCards(const QList<QWidget*>& cards)
{
    for (const QPointer<QWidget>& old : cards_) {
        if (old != nullptr && !cards.contains(old.data())) {
            old->deleteLater();
            old->hide();
        }
    }
    cards_.clear();
    for (QWidget* card : cards) {
        card->setParent(this);
        cards_.append(card);
    }
    relayout();
}

void WxRobotMasonry::relayout()
{
    std::fill(columnHeights_.begin(), columnHeights_.end(), 0);
    columnOfCard_.clear();
    for (const QPointer<QWidget>& card : cards_) {
        if (card != nullptr) {
            place(card);
        } else {
            columnOfCard_.append(-1);
        }
    }
    laidOutWidth_ = width();
    updateGeometry();
    setMinimumHeight(sizeHint().height());
}

int WxRobotMasonry::columnOf(const QWidget* card) const
{
    for (qsizetype i = 0; i < cards_.size(); ++i) {
        if (cards_.at(i) == card) {
            return columnOfCard_.value(i, -1);
        }
    }
    return -1;
}

QSize WxRobotMasonry::sizeHint() const
{
    const int tallest = *std::max_element(columnHeights_.begin(), columnHeights_.end());
    return QSize(width(), std::max(0, tallest - spacing_));
}

void WxRobotMasonry::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (width() != laidOutWidth_) {
        relayout();
    }
}
