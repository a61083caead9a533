/*
 * Shows a changing set of card widgets either in a scrolling grid or, for one card, centred on a
 * page of its own. Cards move between the two: the side that gives one up is told through `keep`
 * not to delete it, and the other side then becomes its parent. The grid computes its own height
 * from a width, and that width follows the scroll area's viewport.
 */
#include "app/pages/nas_list/nas_device_grid.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Lets the grid's content fade out over its first and last few per cent: an opacity mask that
// runs from transparent to opaque and back, over whatever lies behind the grid.
void addEdgeFade(QWidget* target)
{
    QLinearGradient mask(0, 0, 0, 1);
    // Makes the coordinates shares of the target's size, so the fade follows each resize: a
    // viewport 500 pixels high fades over 40 at either end.
    mask.setCoordinateMode(QGradient::ObjectBoundingMode);
    mask.setColorAt(0, Qt::transparent);
    mask.setColorAt(NasDeviceCardsView::fadeShare, Qt::black);
    mask.setColorAt(1 - NasDeviceCardsView::fadeShare, Qt::black);
    mask.setColorAt(1, Qt::transparent);
    auto* effect = new QGraphicsOpacityEffect(target);
    // The effect starts at 0.7 by default, which would dim the fully visible middle too.
    effect->setOpacity(1.0);
    effect->setOpacityMask(QBrush(mask));
    target->setGraphicsEffect(effect);
}

void discard(QWidget* card)
{
    // Hidden at once, since deletion waits for the event loop; the wait lets a handler still
    // running inside the card finish.
    card->hide();
    card->deleteLater();
}

} // namespace

// ---- grid ---------------------------------------------------------------------------------------

NasDeviceGrid::NasDeviceGrid(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("nasDeviceGrid"));
}

void NasDeviceGrid::setCards(std::vector<QWidget*> cards, const std::vector<QWidget*>& keep)
{
    // A card named in `keep` leaves the grid's list but stays its child, so the caller has to give
    // it a new parent.
    for (QWidget* card : cards_) {
        if (std::find(cards.begin(), cards.end(), card) == cards.end()
            && std::find(keep.begin(), keep.end(), card) == keep.end()) {
            discard(card);
        }
    }
    cards_ = std::move(cards);
    for (QWidget* card : cards_) {
        card->setParent(this);
        // Changing the parent hides a widget, so it has to be shown again.
        card->show();
    }
    layoutFor(width());
}

void NasDeviceGrid::layoutFor(int width)
{
    // A width of 1240 leaves 1000 for the cards, which are then shifted by 120 to the right and 30
    // down. Below 240 the inner width stays at 0 instead of turning negative.
    const double inner = std::max(0, width - 2 * sideMargin);
    const SliverGroupedGridLayout layout = delegate_.getLayout(inner);
    for (int index = 0; index < static_cast<int>(cards_.size()); ++index) {
        const SliverGridGeometry place = layout.getGeometryForChildIndex(index);
        cards_[static_cast<size_t>(index)]->setGeometry(qRound(sideMargin + place.crossAxisOffset),
            qRound(endMargin + place.scrollOffset), qRound(place.crossAxisExtent), qRound(place.mainAxisExtent));
    }
    const double content = layout.computeMaxScrollOffset(static_cast<int>(cards_.size()));
    setFixedHeight(qRound(content) + 2 * endMargin);
}

// ---- single card or grid ------------------------------------------------------------------------

NasDeviceCardsView::NasDeviceCardsView(QWidget* parent)
    : QStackedWidget(parent)
    , single_(new QWidget(this))
    , scroll_(new QScrollArea(this))
    , grid_(new NasDeviceGrid)
{
    setObjectName(QStringLiteral("nasDeviceCardsView"));
    auto* singleColumn = new QVBoxLayout(single_);
    singleColumn->setContentsMargins(0, 0, 0, 0);

    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(false);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(grid_);
    scroll_->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which switches the background fill on.
    grid_->setAutoFillBackground(false);
    addEdgeFade(scroll_->viewport());
    scroll_->viewport()->installEventFilter(this);
    addWidget(single_);
    addWidget(scroll_);
    setCurrentWidget(scroll_);
}

void NasDeviceCardsView::clearSingle(const std::vector<QWidget*>& keep)
{
    if (singleCard_ != nullptr && std::find(keep.begin(), keep.end(), singleCard_) != keep.end()) {
        // Goes on in the grid or in a new band: out of the band before the band goes.
        singleCard_->setParent(nullptr);
        // Undoes the fixed 380 x 380; otherwise the grid's setGeometry could not give the card
        // another size.
        singleCard_->setMinimumSize(0, 0);
        singleCard_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    QLayout* column = single_->layout();
    // takeAt hands over the item but not its widget, so each is disposed of separately; the
    // stretches have no widget.
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            discard(widget);
        }
        delete item;
    }
    singleCard_ = nullptr;
}

void NasDeviceCardsView::setCards(std::vector<QWidget*> cards)
{
    if (cards.size() == 1 && singleCard_ == cards.front() && isSingle()) {
        return; // the same card alone
    }
    clearSingle(cards);
    if (cards.size() == 1) {
        // Empties the grid first while sparing the card, which may be coming from there.
        grid_->setCards({}, cards);
        auto* band = new QWidget(single_);
        band->setObjectName(QStringLiteral("singleCardBand"));
        band->setFixedHeight(singleBandHeight);
        auto* row = new QHBoxLayout(band);
        singleCard_ = cards.front();
        singleCard_->setParent(band);
        singleCard_->setFixedSize(singleCardSize, singleCardSize);
        row->addWidget(singleCard_, 0, Qt::AlignCenter);
        singleCard_->show();
        auto* column = static_cast<QVBoxLayout*>(single_->layout());
        column->addStretch(1);
        column->addWidget(band);
        column->addStretch(1);
        setCurrentWidget(single_);
        return;
    }
    grid_->setCards(std::move(cards));
    setCurrentWidget(scroll_);
    // setCards has laid the cards out for the grid's previous width, so they are placed again for
    // the viewport's.
    fitGrid();
}

std::vector<QWidget*> NasDeviceCardsView::cards() const
{
    if (isSingle()) {
        return singleCard_ != nullptr ? std::vector<QWidget*> {singleCard_} : std::vector<QWidget*> {};
    }
    return grid_->cards();
}

void NasDeviceCardsView::fitGrid()
{
    const int width = scroll_->viewport()->width();
    grid_->setFixedWidth(width);
    grid_->layoutFor(width);
}

bool NasDeviceCardsView::eventFilter(QObject* watched, QEvent* event)
{
    // Watches the viewport, not this widget, because a vertical scroll bar that appears narrows
    // the viewport alone.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        fitGrid();
    }
    return QStackedWidget::eventFilter(watched, event);
}
