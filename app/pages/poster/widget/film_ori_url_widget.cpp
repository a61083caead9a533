/*
 * Sets up a fixed-size picture view with a single web step, which needs no image loader.
 */
#include "app/pages/poster/widget/film_ori_url_widget.h"

FilmOriUrlWidget::FilmOriUrlWidget(const QString& address, QSize size, QWidget* parent)
    : PosterPictureView(PosterImages {}, {PictureStep::web(address)}, 10, parent)
{
    setFixedSize(size);
}
