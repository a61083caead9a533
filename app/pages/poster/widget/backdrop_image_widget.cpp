/*
 * Fills the two painting hooks of PosterPictureView for a full-view backdrop with square corners:
 * the library's background goes underneath, and a flat panel colour is laid over it when the one
 * step fails or is empty.
 */
#include "app/pages/poster/widget/backdrop_image_widget.h"

#include "app/pages/poster/widget/library_background.h"
#include "nas_core/style/nas_palette.h"

#include <QPainter>

BackdropImageWidget::BackdropImageWidget(PosterImages images, const QString& path, QWidget* parent)
    : PosterPictureView(images, {path.isEmpty() ? PictureStep {} : PictureStep::library(path)}, 0, parent)
{
}

void BackdropImageWidget::paintUnderlay(QPainter& painter)
{
    // Asked for in device pixels, then drawn into the logical rectangle, so a high-density screen
    // gets a sharp picture.
    const QImage background = LibraryBackground::at((QSizeF(size()) * devicePixelRatioF()).toSize());
    painter.drawImage(QRectF(rect()), background);
}

void BackdropImageWidget::paintFailure(QPainter& painter)
{
    painter.fillRect(rect(), NasPalette::current().posterPanel);
}
