#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <vector>

// A grid of cards in `columns` columns, `spacing` apart both ways, each card as high as its
// content. A new card goes into the shortest column; the cards already placed stay where they
// are. Removing cards or a new width lays out all cards again.
class WxRobotMasonry final : public QWidget {
public:
    explicit WxRobotMasonry(int columns = 4, int spacing = 10, QWidget* parent = nullptr);

    // Appends a card (the grid takes it as a child).
    void append(QWidget* card);
    // Lays out these cards in this order (those not given are deleted).
    void resetCards(const QList<QWidget*>& cards);
    const QList<QPointer<QWidget>>& cards() const { return cards_; }
    // The column a card went into.
    int columnOf(const QWidget* card) const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int columnWidth() const;
    void place(QWidget* card);
    void relayout();

    const int columns_;
    const int spacing_;
    QList<QPointer<QWidget>> cards_;
    std::vector<int> columnHeights_;
    QList<int> columnOfCard_;
    int laidOutWidth_ = -1;
};
