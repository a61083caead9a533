/*
 * Chooses a tile's picture view from its row and the pictures its film carries. The first picture
 * gives a view with a device step, a web step or both; without one the row decides between
 * placeholder and thumbnail. The views are made without a parent, so the caller has to take
 * ownership.
 */
#include "app/pages/poster/widget/poster_tile_picture.h"

#include "app/pages/poster/widget/film_thumbnail_widget.h"

namespace PosterTilePicture {

namespace {

// A picture's device copy, else its web address, then its web address.
QList<PictureStep> stepsOf(const SdkFilmDetailImages& picture)
{
    QList<PictureStep> steps;
    if (!picture.file().isEmpty()) {
        steps.append(PictureStep::library(picture.file()));
    }
    // An empty address makes an empty step, which the view drops.
    steps.append(PictureStep::web(picture.oriUrl()));
    return steps;
}

} // namespace

QWidget* make(Row row, const SdkFilmsDetailList& film, const PosterImages& images, QSize size)
{
    const QList<SdkFilmDetailImages> pictures = row == Row::watching ? film.backdrop() : film.poster();
    if (!pictures.isEmpty()) {
        auto* view = new PosterPictureView(images, stepsOf(pictures.first()), 12);
        view->resize(size);
        return view;
    }
    if (row == Row::recent) {
        // With no steps the view fails at its first drawing and so paints the placeholder panel.
        auto* view = new PosterPictureView(images, {}, 12);
        view->resize(size);
        return view;
    }
    return new FilmThumbnailWidget(images, film.absolutePath(), size);
}

} // namespace PosterTilePicture
