/*
 * Paints the shared library background across a widget that follows its parent's size through a
 * FillParent and takes no part in mouse handling.
 */
#include "app/pages/poster/widget/background_view.h"

#include "app/pages/poster/widget/fill_parent.h"
#include "app/pages/poster/widget/library_background.h"

#include <QPainter>

BackgroundView::BackgroundView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The picture covers the whole widget, so Qt need not clear it before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    new FillParent(this, parent);
    if (parent != nullptr) {
        // Puts it under the siblings that exist already; children added later stack above it
        // anyway.
        lower();
    }
}

void BackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal dpr = devicePixelRatioF();
    const QImage picture = LibraryBackground::at((QSizeF(size()) * dpr).toSize());
    painter.drawImage(QRectF(rect()), picture);
}
