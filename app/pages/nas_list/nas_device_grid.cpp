#include "app/pages/nas_list/nas_device_grid.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Paints white over the grid's first and last few per cent, so cards fade out at the edges;
// clicks pass through.
class EdgeFade : public QWidget {
public:
    explicit EdgeFade(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const double band = height() * NasDeviceCardsView::fadeShare;
        QLinearGradient top(0, 0, 0, band);
        top.setColorAt(0, Qt::white);
        top.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillRect(QRectF(0, 0, width(), band), top);
        QLinearGradient bottom(0, height() - band, 0, height());
        bottom.setColorAt(0, QColor(255, 255, 255, 0));
        bottom.setColorAt(1, Qt::white);
        painter.fillRect(QRectF(0, height() - band, width(), band), bottom);
    }
};

void discard(QWidget* card)
{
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

void NasDeviceGrid::setCards(std::vector<QWidget*> cards)
{
    for (QWidget* card : cards_) {
        discard(card);
    }
    cards_ = std::move(cards);
    for (QWidget* card : cards_) {
        card->setParent(this);
        card->show();
    }
    layoutFor(width());
}

void NasDeviceGrid::layoutFor(int width)
{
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
    , fade_(nullptr)
{
    setObjectName(QStringLiteral("nasDeviceCardsView"));
    auto* singleColumn = new QVBoxLayout(single_);
    singleColumn->setContentsMargins(0, 0, 0, 0);

    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(false);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(grid_);
    scroll_->viewport()->setAutoFillBackground(false);
    grid_->setAutoFillBackground(false);
    fade_ = new EdgeFade(scroll_->viewport());
    scroll_->viewport()->installEventFilter(this);
    addWidget(single_);
    addWidget(scroll_);
    setCurrentWidget(scroll_);
}

void NasDeviceCardsView::clearSingle()
{
    QLayout* column = single_->layout();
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
    clearSingle();
    if (cards.size() == 1) {
        grid_->setCards({});
        auto* band = new QWidget(single_);
        band->setObjectName(QStringLiteral("singleCardBand"));
        band->setFixedHeight(singleBandHeight);
        auto* row = new QHBoxLayout(band);
        singleCard_ = cards.front();
        singleCard_->setParent(band);
        singleCard_->setFixedSize(singleCardSize, singleCardSize);
        row->addWidget(singleCard_, 0, Qt::AlignCenter);
        auto* column = static_cast<QVBoxLayout*>(single_->layout());
        column->addStretch(1);
        column->addWidget(band);
        column->addStretch(1);
        setCurrentWidget(single_);
        return;
    }
    grid_->setCards(std::move(cards));
    setCurrentWidget(scroll_);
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
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        fitGrid();
        fade_->setGeometry(scroll_->viewport()->rect());
        fade_->raise();
    }
    return QStackedWidget::eventFilter(watched, event);
}
