/*
 * Builds a fixed-size picture view from one thumbnail step, with the user's name read once, at
 * construction.
 */
#include "app/pages/poster/widget/film_thumbnail_widget.h"

namespace {

QList<PictureStep> thumbnailOf(const PosterImages& images, const QString& path)
{
    // Calling an empty std::function throws, so a missing name source gives an empty name instead.
    return {PictureStep::thumbnail(path, images.uname ? images.uname() : QString())};
}

} // namespace

FilmThumbnailWidget::FilmThumbnailWidget(PosterImages images, const QString& path, QSize size, QWidget* parent)
    : PosterPictureView(images, thumbnailOf(images, path), 12, parent)
{
    setFixedSize(size);
}
