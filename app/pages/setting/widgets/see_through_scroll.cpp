/*
 * Turns off background filling on the area, its viewport and its widget, if it has one.
 */
#include "app/pages/setting/widgets/see_through_scroll.h"

#include <QScrollArea>

void seeThrough(QScrollArea& scroll)
{
    scroll.setAutoFillBackground(false);
    scroll.viewport()->setAutoFillBackground(false);
    if (scroll.widget() != nullptr) {
        scroll.widget()->setAutoFillBackground(false);
    }
}
