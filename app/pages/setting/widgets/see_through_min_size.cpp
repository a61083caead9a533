/*
 * Turns off background filling for whichever views, contents and child exist;
 * QScrollArea::setWidget() turns it on again, so call this after the contents are set.
 */
#include "app/pages/setting/widgets/see_through_min_size.h"

#include "nas_core/widgets/min_size.h"

#include <QScrollArea>

void seeThrough(MinSize& minSize)
{
    for (QScrollArea* view : {minSize.verticalView(), minSize.horizontalView()}) {
        if (view != nullptr) {
            view->viewport()->setAutoFillBackground(false);
            if (view->widget() != nullptr) {
                view->widget()->setAutoFillBackground(false);
            }
        }
    }
    if (minSize.child() != nullptr) {
        minSize.child()->setAutoFillBackground(false);
    }
}
