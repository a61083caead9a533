/*
 * Switches a child between filling the space offered and being held at a minimum size inside two
 * nested scroll areas. Each resize passes through fit(), which compares the new size with the
 * minimums and sets the size limits, the scrollbars and the scroll positions for each direction on
 * its own.
 */
#include "nas_core/widgets/min_size.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {
QScrollArea* scrollView(QWidget* parent)
{
    auto* view = new QScrollArea(parent);
    view->setFrameShape(QFrame::NoFrame);
    view->setWidgetResizable(true);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return view;
}

int ceilOf(qreal value)
{
    return static_cast<int>(std::ceil(value));
}
} // namespace

MinSize::MinSize(QWidget* child, qreal minWidth, std::optional<qreal> minHeight, QWidget* parent)
    : QWidget(parent)
    , child_(child)
    , minWidth_(minWidth)
    , minHeight_(minHeight)
    , vertical_(scrollView(this))
    , horizontal_(scrollView(vertical_))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vertical_);
    vertical_->setObjectName(QStringLiteral("minSizeVertical"));
    horizontal_->setObjectName(QStringLiteral("minSizeHorizontal"));
    vertical_->setWidget(horizontal_);
    horizontal_->setWidget(child_);
}

void MinSize::resizeEvent(QResizeEvent* event)
{
    fit(event->size());
    QWidget::resizeEvent(event);
}

void MinSize::fit(QSize offered)
{
    // With a minimum of 300.5, an offer of 300 holds the child at 301, rounded up so that it never
    // falls below the minimum; an offer of 301 lets it go free.
    scrollsHorizontally_ = offered.width() <= minWidth_;
    scrollsVertically_ = minHeight_.has_value() && offered.height() <= *minHeight_;

    // Held at the minimum, the child cannot shrink below it and the view scrolls; otherwise it
    // takes whatever the view offers.
    child_->setMinimumWidth(scrollsHorizontally_ ? ceilOf(minWidth_) : 0);
    horizontal_->setHorizontalScrollBarPolicy(scrollsHorizontally_ ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The height limit goes on the inner view, because that is the widget the outer view scrolls.
    horizontal_->setMinimumHeight(scrollsVertically_ ? ceilOf(*minHeight_) : 0);
    vertical_->setVerticalScrollBarPolicy(scrollsVertically_ ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Back to the start, so that no offset from the scrolling state is left over.
    if (!scrollsHorizontally_) {
        horizontal_->horizontalScrollBar()->setValue(0);
    }
    if (!scrollsVertically_) {
        vertical_->verticalScrollBar()->setValue(0);
    }
}
