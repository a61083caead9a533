/*
 * Copies the area's rectangle to the view once at construction and again at each resize event,
 * which it sees as an event filter.
 */
#include "app/pages/poster/widget/fill_parent.h"

#include <QEvent>

FillParent::FillParent(QWidget* view, QWidget* area)
    : QObject(view)
    , view_(view)
    , area_(area)
{
    if (area != nullptr) {
        area->installEventFilter(this);
        view->setGeometry(area->rect());
    }
}

bool FillParent::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == area_ && event->type() == QEvent::Resize) {
        view_->setGeometry(area_->rect());
    }
    // The event is not consumed, so the area still handles its own resize.
    return false;
}
