#pragma once

#include "nas_core/widgets/sliver_grid_delegate_with_grouped.h"

#include <QStackedWidget>
#include <QWidget>

#include <vector>

class QScrollArea;

// Device cards placed by the device-card grid geometry inside fixed margins. Any widgets will
// do; the grid takes them.
class NasDeviceGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int sideMargin = 120;
    static constexpr int endMargin = 30;

    explicit NasDeviceGrid(QWidget* parent = nullptr);

    // The earlier cards that are neither among these nor in `keep` are deleted.
    void setCards(std::vector<QWidget*> cards, const std::vector<QWidget*>& keep = {});
    const std::vector<QWidget*>& cards() const { return cards_; }
    // Lays the cards out for a width and takes the height they need.
    void layoutFor(int width);

private:
    SliverGridDelegateWithGrouped delegate_;
    std::vector<QWidget*> cards_;
};

// The body of the device lists once there is something to show: a single card alone in the
// middle of a band, any other number in the scrolling grid whose top and bottom fade out.
class NasDeviceCardsView : public QStackedWidget {
    Q_OBJECT

public:
    static constexpr int singleBandHeight = 400;
    static constexpr int singleCardSize = 380;
    // The share of the grid's height that fades out at the top and at the bottom.
    static constexpr double fadeShare = 0.08;

    explicit NasDeviceCardsView(QWidget* parent = nullptr);

    // One card is shown alone at 380 x 380; none or several go to the grid. The view takes the
    // cards and deletes the earlier ones that are not among them.
    void setCards(std::vector<QWidget*> cards);
    std::vector<QWidget*> cards() const;
    bool isSingle() const { return currentWidget() == single_; }
    NasDeviceGrid* grid() const { return grid_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearSingle(const std::vector<QWidget*>& keep);
    void fitGrid();

    QWidget* single_;
    QWidget* singleCard_ = nullptr;
    QScrollArea* scroll_;
    NasDeviceGrid* grid_;
};
